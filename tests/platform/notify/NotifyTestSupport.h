// Fixture of the notification tests: a temporary device folder for the process's device database, the
// virtual clock, and a launcher start hook that only counts.
#pragma once

#include "platform/core/Clock.h"
#include "platform/notify/UserNotifications.h"
#include "platform/registry/DeviceDb.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tvx_test {

// Supplies a fixed start time, 09:00 on 1 January 2024, builders for timed triggers, and a fixture
// that gives each test its own device folder. The fixture's clock begins at the same start time,
// so trigger times are offsets from the test's first "now".
inline const plat::SystemTime kStart{2024, 1, 1, 1, 9, 0, 0, 0};
inline constexpr const wchar_t* kOwnPath = L"\\Program Files\\Tavrenolix\\Tavrenolix.exe";

inline plat::SystemTime minutesAfterStart(int minutes) {
    // Going through ticks lets minutes carry into hours and days: 75 gives 10:15, and negative
    // values go back.
    auto ticks = *plat::SystemTimeToTicks(kStart) + minutes * plat::kTicksPerMinute;
    return *plat::TicksToSystemTime(ticks);
}

inline plat::NotificationTrigger timedTrigger(std::wstring application, std::optional<std::wstring> arguments,
                                              const plat::SystemTime& start) {
    plat::NotificationTrigger trigger;
    trigger.application = std::move(application);
    trigger.arguments = std::move(arguments);
    trigger.startTime = start;
    return trigger;
}

class NotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvx-notify-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the folder name is taken from the string
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        ::setenv("TAVRENOLIX_DEVICE", m_folder.c_str(), 1);
        plat::DeviceDb::SetWatcherEnabled(false);
        plat::SetLauncherStartHook([this] { ++m_launcherStarts; });
    }
    void TearDown() override {
        // The hook captures this fixture and must not outlive it.
        plat::SetLauncherStartHook(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::shared_ptr<plat::VirtualClock> m_clock = std::make_shared<plat::VirtualClock>(kStart);
    // Initialised from m_clock, so it has to be declared after it.
    plat::ScopedClock m_scopedClock{m_clock};
    std::filesystem::path m_folder;
    std::atomic<int> m_launcherStarts{0};
};

} // namespace tvx_test
