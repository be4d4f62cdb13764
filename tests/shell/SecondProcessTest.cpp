// Tests of real second copies of the program: started while this process runs the application, they
// hand their command lines over the single-instance socket and end; the running copy brings its main
// window to the front and hands the timer notification to its receivers.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ShellEnvironment.h"
#include "TestApp.h"
#include "platform/core/Process.h"
#include "platform/instance/SingleInstance.h"
#include "platform/ui/Windowing.h"
#include "shell/AppMessages.h"

namespace {

using namespace plat::ui;

constexpr UINT kMsgStartCopies = WM_APP + 1;
constexpr std::uint32_t kCopyWaitMs = 60'000;
// Only a guard against a hang: the test fails if it fires.
constexpr UINT kGuardMs = 90'000;
constexpr std::uintptr_t kGuardTimer = 1;

std::optional<int> RunCopy(const std::vector<std::string>& args) {
    const auto pid = plat::StartProcess(ShellEnvironment::ProgramFile(), args);
    if (!pid)
        return std::nullopt;
    return plat::WaitForProcess(*pid, kCopyWaitMs);
}

TEST(SecondProcess, ForwardsToTheRunningCopyAndEnds) {
    plat::SingleInstance::Claim claim = plat::SingleInstance::ClaimOrConnect("MainWindow");
    ASSERT_TRUE(claim.isFirst()) << claim.error;

    std::optional<int> frontCopyExit;
    std::optional<int> timerCopyExit;
    bool shown = false;
    bool guardFired = false;
    TimerRecorder recorder;
    WNDPROC previous;
    TestApp app;
    app.SetInstanceServer(std::move(claim.server));

    auto finishWhenDone = [&](HWND main) {
        if (shown && !recorder.received.empty())
            DestroyWindow(main);
    };
    app.onStarted = [&](TestApp& started) {
        const HWND main = started.MainHandle();
        started.GetMainWindow()->AddTimerListener(&recorder);
        recorder.onNotify = [&, main] { finishWhenDone(main); };
        previous = SetWindowProc(main, [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == kMsgStartCopies) {
                // The copies only need the socket, which takes their records while this thread waits.
                frontCopyExit = RunCopy({"--headless"});
                timerCopyExit = RunCopy({"--headless", "timer_notification_05_01"});
                return LRESULT{0};
            }
            if (message == WM_SHOWWINDOW && wParam != 0) {
                shown = true;
                finishWhenDone(hwnd);
            }
            if (message == WM_TIMER && wParam == kGuardTimer) {
                guardFired = true;
                DestroyWindow(hwnd);
                return LRESULT{0};
            }
            return CallWindowProc(previous, hwnd, message, wParam, lParam);
        });
        SetTimer(main, kGuardTimer, kGuardMs);
        PostMessage(main, kMsgStartCopies, 0, 0);
    };

    EXPECT_EQ(app.WinMain(1, 0, L"", SW_SHOW), 0);

    EXPECT_FALSE(guardFired);
    EXPECT_EQ(frontCopyExit, 0);
    EXPECT_EQ(timerCopyExit, 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(recorder.received, (std::vector<std::pair<int, int>>{{5, 1}}));
}

TEST(SecondProcess, ARecordSentWhileTheProgramStartsWaitsForTheMainWindow) {
    plat::SingleInstance::Claim claim = plat::SingleInstance::ClaimOrConnect("MainWindow");
    ASSERT_TRUE(claim.isFirst()) << claim.error;
    // Started before the application exists, as the program's entry does.
    ASSERT_TRUE(CApp::StartInstanceServer(*claim.server));
    auto copy = plat::SingleInstance::Connect("MainWindow");
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->post(kMsgTimerNotification, 5, 1));
    // The answer to a later request on the same connection says the post was taken off the socket.
    ASSERT_TRUE(copy->send(plat::InstanceRecord::BoxesRecord()));
    ASSERT_EQ(copy->receive(std::chrono::seconds(10)).status, plat::InstanceClient::Reply::Status::Record);

    TimerRecorder recorder;
    TestApp app;
    app.SetInstanceServer(std::move(claim.server));
    app.onStarted = [&](TestApp& started) {
        const HWND main = started.MainHandle();
        started.GetMainWindow()->AddTimerListener(&recorder);
        recorder.onNotify = [main] { DestroyWindow(main); };
        SetTimer(main, kGuardTimer, kGuardMs,
                 [](HWND hwnd, UINT, std::uintptr_t, std::uint32_t) { DestroyWindow(hwnd); });
    };

    EXPECT_EQ(app.WinMain(1, 0, L"", SW_SHOW), 0);

    EXPECT_EQ(recorder.received, (std::vector<std::pair<int, int>>{{5, 1}}));
}

} // namespace
