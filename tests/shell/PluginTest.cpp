// Tests of other programs speaking to the running application over its single-instance socket: a
// plug-in registered after start-up gets every manager's status, then the place notice, over its own
// connection; a request for the screen is written and answered.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "ShellEnvironment.h"
#include "TestApp.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "platform/core/Paths.h"
#include "platform/instance/SingleInstance.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"
#include "shell/WindowMain.h"

namespace {

using namespace plat::ui;

// The plug-in thread posts this as its last act, to end the program's message loop.
constexpr UINT kMsgPluginDone = WM_APP + 2;
// Only a guard against a hang: the test fails if it fires.
constexpr auto kReceiveGuard = std::chrono::seconds(60);

TEST(Plugin, RegisteredOverTheSocketGetsEveryStatusThenThePlaceNotice) {
    // This first claim of the name yields the server. The claim made later in the thread finds the
    // name taken and yields a client connected to it, both within one process.
    plat::SingleInstance::Claim claim = plat::SingleInstance::ClaimOrConnect("MainWindow");
    ASSERT_TRUE(claim.isFirst()) << claim.error;

    std::vector<plat::InstanceRecord> received;
    bool sent = false;
    std::thread plugin;
    // Declared out here because the window procedure below refers to it for as long as the window
    // lives, long after onStarted has returned.
    WNDPROC previous;
    TestApp app;
    // The server is handed over before WinMain runs, so the application can answer as soon as it
    // has started.
    app.SetInstanceServer(std::move(claim.server));
    app.onStarted = [&](TestApp& started) {
        const HWND main = started.MainHandle();
        previous = SetWindowProc(main, [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == kMsgPluginDone) {
                // A window can be destroyed only by the thread that created it, which is why the
                // plug-in thread posts a message instead of doing this itself.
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
                    // The guard applies to each record anew, not to the whole exchange. A timeout
                    // or a closed connection gives another status and ends the loop.
                    const auto reply = other.client->receive(
                        std::chrono::duration_cast<std::chrono::milliseconds>(kReceiveGuard));
                    if (reply.status != plat::InstanceClient::Reply::Status::Record)
                        break;
                    received.push_back(reply.record);
                    // The place notice is expected last, so reading stops here and it becomes the
                    // last element checked below.
                    if (reply.record.message == CWindowMain::kMsgPluginPlace)
                        break;
                }
            }
            // Posted even if no connection was made, because WinMain would otherwise not return.
            PostMessage(main, kMsgPluginDone, 0, 0);
        });
    };

    EXPECT_EQ(app.WinMain(1, 0, L"", SW_SHOW), 0);
    // The thread writes sent and received without a lock, so they may be read only after this
    // join.
    plugin.join();

    EXPECT_TRUE(sent);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().message, CWindowMain::kMsgPluginPlace);
    bool location = false;
    bool phone = false;
    // The order of the statuses before the place notice is left open. It is enough that the
    // location and the phone each appear somewhere.
    for (const plat::InstanceRecord& record : received) {
        location |= record.message == CWindowMain::kMsgPluginLocation;
        phone |= record.message == CWindowMain::kMsgPluginStatus && record.wParam == CMgr::kIdPhone;
    }
    EXPECT_TRUE(location);
    EXPECT_TRUE(phone);
}

TEST(ScreenRequest, OverTheSocketTheScreenIsWrittenInTheDeviceFolderAndAnswered) {
    plat::SingleInstance::Claim claim = plat::SingleInstance::ClaimOrConnect("MainWindow");
    ASSERT_TRUE(claim.isFirst()) << claim.error;
    const std::filesystem::path screen = plat::DeviceFolder() / plat::kScreenshotFile;
    // An old picture must not pass for the one requested here.
    std::filesystem::remove(screen);

    // Stays empty if the connection, the sending or the reply fails, and the ASSERT below then
    // stops the test.
    std::optional<plat::InstanceRecord> answer;
    std::thread other;
    TestApp app;
    app.SetInstanceServer(std::move(claim.server));
    app.onStarted = [&](TestApp& started) {
        const HWND main = started.MainHandle();
        other = std::thread([&, main] {
            plat::SingleInstance::Claim tool = plat::SingleInstance::ClaimOrConnect("MainWindow");
            if (tool.client && tool.client->send(plat::InstanceRecord::ScreenshotRecord())) {
                // The answer comes back over the same connection on which the request was sent.
                const auto reply = tool.client->receive(
                    std::chrono::duration_cast<std::chrono::milliseconds>(kReceiveGuard));
                if (reply.status == plat::InstanceClient::Reply::Status::Record)
                    answer = reply.record;
            }
            // Ends the program in every case, also after a failed request, so that WinMain returns
            // and the thread can be joined.
            PostMessage(main, WM_CLOSE, 0, 0);
        });
    };
    // Set for the WM_CLOSE with which this test ends the program, and put back to 0 once it has
    // returned.
    CRegistrySettings::GetInstance()->SetDWORD(Settings::kAllowWindowsCloseTvx, 1);

    EXPECT_EQ(app.WinMain(1, 0, L"", SW_SHOW), 0);
    other.join();
    CRegistrySettings::GetInstance()->SetDWORD(Settings::kAllowWindowsCloseTvx, 0);

    ASSERT_TRUE(answer);
    // The answer is the screenshot record with its flag set to true, which tells it from the
    // request.
    EXPECT_EQ(*answer, plat::InstanceRecord::ScreenshotRecord(true));
    std::string error;
    const HBITMAP bitmap = LoadImageFile(screen, &error);
    ASSERT_TRUE(bitmap) << error;
    BITMAP info{};
    EXPECT_TRUE(GetObject(bitmap, info));
    EXPECT_EQ(info.bmWidth, 240);
    DeleteObject(bitmap);
}

} // namespace
