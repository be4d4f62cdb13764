// The real launcher: a notification added through the platform starts "tavrenolix-device launcher"
// detached, which starts a real program at the due time with the command line as one argument.
#include "DeviceToolTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/notify/LauncherLock.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using tvx_test::DeviceToolTest;

// Bounds on real waits for other processes; they only keep a broken build from hanging.
constexpr int kPollMs = 20;
constexpr int kBoundMs = 20'000;

template <typename Condition> bool waitFor(Condition condition) {
    plat::RealClock clock;
    for (int waited = 0; waited < kBoundMs; waited += kPollMs) {
        if (condition())
            return true;
        clock.Sleep(kPollMs);
    }
    return condition();
}

class LauncherIntegrationTest : public DeviceToolTest {
protected:
    void SetUp() override {
        DeviceToolTest::SetUp();
        std::filesystem::create_directories(m_folder);
        m_record = m_folder / "argv.txt";
        ::setenv("TVX_ARGV_RECORD", m_record.c_str(), 1);
        ::setenv("TAVRENOLIX_DEVICE_TOOL", TVX_DEVICE_TOOL, 1);
        plat::SetLauncherStartHook(nullptr);
    }
    void TearDown() override {
        // The launcher is not our child: let it end before its folder goes.
        EXPECT_TRUE(waitFor([&] { return !plat::LauncherLock::IsHeld(m_folder / "launcher.lock"); }));
        ::unsetenv("TVX_ARGV_RECORD");
        ::unsetenv("TAVRENOLIX_DEVICE_TOOL");
        DeviceToolTest::TearDown();
    }

    std::filesystem::path m_record;
};

TEST_F(LauncherIntegrationTest, LauncherStartsTheProgramAtItsTimeWithItsCommandLine) {
    const std::wstring arguments = L"timer_notification_05_01 with \"spaces\"; and $HOME";
    int64_t due = *plat::SystemTimeToTicks(plat::RealClock().LocalTime()) + plat::kTicksPerSecond;
    plat::NotificationTrigger trigger;
    trigger.application = plat::Utf8ToWide(TVX_ARGV_RECORDER);
    trigger.arguments = arguments;
    trigger.startTime = *plat::TicksToSystemTime(due);
    ASSERT_NE(plat::CeSetUserNotificationEx(0, trigger), 0u);

    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(m_record); })) << "the program never started";
    std::ifstream file(m_record);
    std::string startedAt, argument, extra;
    std::getline(file, startedAt);
    std::getline(file, argument);
    EXPECT_FALSE(std::getline(file, extra)) << "more than one argument";
    EXPECT_GE(std::stoll(startedAt), due) << "started before its time";
    EXPECT_EQ(argument, plat::WideToUtf8(arguments));

    std::vector<plat::NotificationHandle> left;
    ASSERT_TRUE(plat::CeGetUserNotificationHandles(left, 500));
    EXPECT_TRUE(left.empty()) << "a fired notification is removed";
}

} // namespace
