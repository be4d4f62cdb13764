// Tests of a resident program's run guard: what arming writes and what a clean end leaves, what the
// launcher's side sees of a held, a dead and a restarted run, and the launcher's loop watching it.
#include "NotifyTestSupport.h"

#include "platform/notify/LauncherLock.h"
#include "platform/notify/NotificationLauncher.h"
#include "platform/notify/NotificationStore.h"
#include "platform/notify/ProgramGuard.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace {

using namespace plat;
using tvx_test::NotifyTest;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Ages the file as if it had been written that long ago.
void Age(const std::filesystem::path& file, std::chrono::seconds age) {
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
}

class ProgramGuardTest : public NotifyTest {
protected:
    void SetUp() override {
        NotifyTest::SetUp();
        m_file = m_folder / "program.guard";
    }
    std::filesystem::path m_file;
};

TEST_F(ProgramGuardTest, ARunHoldsItsGuardAndACleanEndRemovesIt) {
    ProgramGuard::LastRun lastRun;
    std::string error;
    {
        auto guard = ProgramGuard::Arm(lastRun, error, m_file);
        ASSERT_NE(guard, nullptr) << error;
        EXPECT_EQ(lastRun, ProgramGuard::LastRun::Clean);
        const std::string text = ReadFile(m_file);
        EXPECT_NE(text.find("state=running"), std::string::npos) << text;
        EXPECT_NE(text.find("program=/"), std::string::npos) << text;
        EXPECT_TRUE(ProgramGuard::IsWatched(m_file));
        // Held by a live run: nothing to start, however old.
        Age(m_file, std::chrono::minutes(5));
        EXPECT_FALSE(ProgramGuard::TakeDiedProgram(m_file));
        // One run, one guard.
        EXPECT_EQ(ProgramGuard::Arm(lastRun, error, m_file), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(m_file));
    EXPECT_FALSE(ProgramGuard::IsWatched(m_file));
    EXPECT_FALSE(ProgramGuard::TakeDiedProgram(m_file));
}

TEST_F(ProgramGuardTest, ADeadRunIsStartedAgainOnceAndTheNextRunKnows) {
    // What a run that died leaves: its guard, unlocked.
    WriteFile(m_file, "state=running\nprogram=/opt/tavrenolix\npid=4242\n");
    Age(m_file, std::chrono::seconds(3));
    EXPECT_FALSE(ProgramGuard::TakeDiedProgram(m_file)) << "dead three seconds after its start: not yet";
    EXPECT_TRUE(ProgramGuard::IsWatched(m_file));

    Age(m_file, std::chrono::minutes(1));
    EXPECT_EQ(ProgramGuard::TakeDiedProgram(m_file), std::filesystem::path("/opt/tavrenolix"));
    EXPECT_NE(ReadFile(m_file).find("state=restarted"), std::string::npos);
    EXPECT_FALSE(ProgramGuard::TakeDiedProgram(m_file)) << "started once";
    EXPECT_TRUE(ProgramGuard::IsWatched(m_file)) << "waiting for the new run";
    Age(m_file, std::chrono::minutes(5));
    EXPECT_FALSE(ProgramGuard::IsWatched(m_file)) << "a new run that never came is given up";

    ProgramGuard::LastRun lastRun;
    std::string error;
    auto guard = ProgramGuard::Arm(lastRun, error, m_file);
    ASSERT_NE(guard, nullptr) << error;
    EXPECT_EQ(lastRun, ProgramGuard::LastRun::Died);
}

TEST_F(ProgramGuardTest, DisarmingForAnImmediateExitLeavesNothingToRestart) {
    ProgramGuard::LastRun lastRun;
    std::string error;
    auto guard = ProgramGuard::Arm(lastRun, error, m_file);
    ASSERT_NE(guard, nullptr) << error;
    ProgramGuard::DisarmForExit();
    EXPECT_FALSE(std::filesystem::exists(m_file));
    EXPECT_FALSE(ProgramGuard::IsWatched(m_file));
}

TEST_F(ProgramGuardTest, TheLauncherRunsWhileItWatchesEvenWithoutNotifications) {
    auto store = NotificationStore::Default();
    ASSERT_NE(store, nullptr);
    LauncherLock lock(m_folder / "launcher.lock");
    std::atomic<bool> watching{true};
    std::atomic<int> looks{0};
    NotificationLauncher launcher(*store, lock, {}, [&] {
        ++looks;
        return watching.load();
    });
    bool result = false;
    std::thread run([&] { result = launcher.Run(); });
    // It looks again on every wake-up of its clock, at the latest after its longest sleep.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
        m_clock->AdvanceBy(NotificationLauncher::kLookMs);
    }
    ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
    EXPECT_GE(looks.load(), 4);
    EXPECT_TRUE(LauncherLock::IsHeld(m_folder / "launcher.lock"));
    watching = false;
    m_clock->AdvanceBy(NotificationLauncher::kLookMs);
    run.join();
    EXPECT_TRUE(result);
    EXPECT_FALSE(LauncherLock::IsHeld(m_folder / "launcher.lock"));
}

} // namespace
