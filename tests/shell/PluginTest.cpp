// Tests of a plug-in of another program, speaking to the running application over its single-instance
// socket: registered after start-up, it gets every manager's status, then the place notice, over its
// own connection.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "ShellEnvironment.h"
#include "TestApp.h"
#include "platform/instance/SingleInstance.h"
#include "platform/ui/Windowing.h"
#include "shell/WindowMain.h"

namespace {

using namespace plat::ui;

constexpr UINT kMsgPluginDone = WM_APP + 2;
// Only a guard against a hang: the test fails if it fires.
constexpr auto kReceiveGuard = std::chrono::seconds(60);

TEST(Plugin, RegisteredOverTheSocketGetsEveryStatusThenThePlaceNotice) {
    plat::SingleInstance::Claim claim = plat::SingleInstance::ClaimOrConnect("MainWindow");
    ASSERT_TRUE(claim.isFirst()) << claim.error;

    std::vector<plat::InstanceRecord> received;
    bool sent = false;
    std::thread plugin;
    WNDPROC previous;
    TestApp app;
    app.SetInstanceServer(std::move(claim.server));
    app.onStarted = [&](TestApp& started) {
        const HWND main = started.MainHandle();
        previous = SetWindowProc(main, [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == kMsgPluginDone) {
                DestroyWindow(hwnd);
                return LRESULT{0};
            }
            return CallWindowProc(previous, hwnd, message, wParam, lParam);
        });
        // The plug-in reads on its own thread while this one runs the program's loop.
        plugin = std::thread([&, main] {
            plat::SingleInstance::Claim other = plat::SingleInstance::ClaimOrConnect("MainWindow");
            if (other.client) {
                sent = other.client->post(CWindowMain::kMsgPluginWindow, 4242, 0);
                for (;;) {
                    const auto reply = other.client->receive(
                        std::chrono::duration_cast<std::chrono::milliseconds>(kReceiveGuard));
                    if (reply.status != plat::InstanceClient::Reply::Status::Record)
                        break;
                    received.push_back(reply.record);
                    if (reply.record.message == CWindowMain::kMsgPluginPlace)
                        break;
                }
            }
            PostMessage(main, kMsgPluginDone, 0, 0);
        });
    };

    EXPECT_EQ(app.WinMain(1, 0, L"", SW_SHOW), 0);
    plugin.join();

    EXPECT_TRUE(sent);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().message, CWindowMain::kMsgPluginPlace);
    bool location = false;
    bool phone = false;
    for (const plat::InstanceRecord& record : received) {
        location |= record.message == CWindowMain::kMsgPluginLocation;
        phone |= record.message == CWindowMain::kMsgPluginStatus && record.wParam == CMgr::kIdPhone;
    }
    EXPECT_TRUE(location);
    EXPECT_TRUE(phone);
}

} // namespace
