// Tests of the entry: as a second copy it finds the running copy's socket, hands over its command line
// and returns 0 without building anything; as the first copy it runs and lets the socket go at the end.
#include "shell/WinMain.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

#include "ShellEnvironment.h"
#include "platform/core/Event.h"
#include "platform/core/Text.h"
#include "platform/instance/SingleInstance.h"
#include "platform/ui/Windowing.h"
#include "shell/App.h"
#include "shell/AppMessages.h"

namespace {

constexpr std::uint32_t kDeliveryWaitMs = 30'000;

struct Case {
    const char* name;
    const wchar_t* commandLine;
    plat::InstanceRecord expected;
};

class ForwardingCopy : public ::testing::TestWithParam<Case> {};

TEST_P(ForwardingCopy, HandsItsCommandLineToTheRunningCopy) {
    const Case& c = GetParam();
    plat::SingleInstance::Claim running = plat::SingleInstance::ClaimOrConnect("MainWindow");
    ASSERT_TRUE(running.isFirst()) << running.error;
    std::mutex lock;
    std::optional<plat::InstanceRecord> received; // guarded by lock
    plat::Event arrived(true, false);
    ASSERT_TRUE(running.server->start([&](const plat::InstanceRecord& record) {
        std::lock_guard guard(lock);
        received = record;
        arrived.Set();
    }));

    EXPECT_EQ(WinMain(1, 0, c.commandLine, 5), 0);

    ASSERT_EQ(arrived.Wait(kDeliveryWaitMs), plat::WaitResult::Signaled) << plat::WideToUtf8(c.commandLine);
    running.server->stop();
    std::lock_guard guard(lock);
    EXPECT_EQ(*received, c.expected);
    // Nothing of the application was built by the forwarding copy.
    EXPECT_EQ(CApp::GetApp(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ForwardingCopy,
                         ::testing::Values(Case{"Empty", L"", plat::InstanceRecord::BringToFrontRecord()},
                                           Case{"Timer", L"timer_notification_05_01",
                                                plat::InstanceRecord::Post(kMsgTimerNotification, 5, 1)},
                                           Case{"Idle", L"iddle_notification",
                                                plat::InstanceRecord::Post(kMsgIdleNotification, 0, 0)}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(FirstCopy, RunsUntilTheLoopEndsAndLetsTheNextCopyRun) {
    plat::ui::ScreenOptions headless;
    headless.display = plat::ui::ScreenOptions::Display::Headless;
    SetDisplayOptions(headless);
    // Read by the message loop as soon as it starts.
    plat::ui::PostQuitMessage(0);

    EXPECT_EQ(WinMain(1, 0, L"", 5), 0);

    EXPECT_EQ(CApp::GetApp(), nullptr);
    plat::SingleInstance::Claim next = plat::SingleInstance::ClaimOrConnect("MainWindow");
    EXPECT_TRUE(next.isFirst()) << next.error;
}

} // namespace
