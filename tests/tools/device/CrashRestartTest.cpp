// The real program and the real launcher: a resident run that dies is started again by the launcher, and
// the new run writes in the event log that the last one ended abnormally; a run ended from outside (the
// terminal's SIGTERM) is not started again.
#include "DeviceToolTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/Process.h"
#include "platform/instance/SingleInstance.h"
#include "platform/notify/LauncherLock.h"
#include "platform/notify/ProgramGuard.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using tvx_test::DeviceToolTest;

// Bounds on real waits for other processes; they only keep a broken build from hanging.
constexpr int kPollMs = 20;
constexpr int kBoundMs = 30'000;

template <typename Condition> bool waitFor(Condition condition) {
    plat::RealClock clock;
    for (int waited = 0; waited < kBoundMs; waited += kPollMs) {
        if (condition())
            return true;
        clock.Sleep(kPollMs);
    }
    return condition();
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The process id the run guard names; 0 when there is no armed run.
int ArmedPid(const std::filesystem::path& guard) {
    const std::string text = ReadFile(guard);
    const auto at = text.find("pid=");
    if (text.find("state=running") == std::string::npos || at == std::string::npos)
        return 0;
    return std::atoi(text.c_str() + at + 4);
}

class CrashRestartTest : public DeviceToolTest {
protected:
    void SetUp() override {
        DeviceToolTest::SetUp();
        ::setenv("TAVRENOLIX_DEVICE_TOOL", TVX_DEVICE_TOOL, 1);
        ::setenv("TAVRENOLIX_SHARE", TVX_SOURCE_DIR "/share", 1);
        m_guard = m_folder / "program.guard";
    }
    void TearDown() override {
        // A clean end for whatever still runs (a failed test may leave its first run), then the restarted
        // program and the launcher, which are not our children, must end before the folder goes.
        if (m_pid > 0 && plat::IsProcessAlive(m_pid)) {
            ::kill(m_pid, SIGTERM);
            plat::WaitForProcess(m_pid, 10'000);
        }
        if (const int pid = ArmedPid(m_guard); pid > 0) {
            ::kill(pid, SIGTERM);
            EXPECT_TRUE(waitFor([pid] { return !plat::IsProcessAlive(pid); }));
        }
        EXPECT_TRUE(waitFor([&] { return !plat::LauncherLock::IsHeld(m_folder / "launcher.lock"); }));
        ::unsetenv("TAVRENOLIX_DEVICE_TOOL");
        ::unsetenv("TAVRENOLIX_SHARE");
        DeviceToolTest::TearDown();
    }
    // Started as a person starts it; true once it runs, guarded and watched.
    bool StartProgram() {
        const auto pid = plat::StartProcess(TVX_PROGRAM, {"--headless"});
        if (!pid)
            return false;
        m_pid = *pid;
        return waitFor([&] {
            return ArmedPid(m_guard) == m_pid && plat::LauncherLock::IsHeld(m_folder / "launcher.lock");
        });
    }
    bool ProgramAnswers() const { return plat::SingleInstance::Connect(m_folder, "MainWindow") != nullptr; }

    std::filesystem::path m_guard;
    int m_pid = 0;
};

TEST_F(CrashRestartTest, AKilledProgramRunsAgainAndSaysSoInItsLog) {
    ASSERT_TRUE(StartProgram());
    ASSERT_EQ(run({"registry", "set", "HKLM\\SOFTWARE\\Korvane\\Tavrenolix", "events_log_write_to_file",
                   "number", "1"})
                  .code,
              0);
    ASSERT_EQ(::kill(m_pid, SIGKILL), 0);
    ASSERT_EQ(plat::WaitForProcess(m_pid, 10'000), 128 + SIGKILL);
    // As if it had run a while: one that dies at once is started again only ten seconds after its start.
    std::filesystem::last_write_time(m_guard,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));

    ASSERT_TRUE(waitFor([&] {
        const int pid = ArmedPid(m_guard);
        return pid > 0 && pid != m_pid && ProgramAnswers();
    })) << "the program was not started again";
    const std::filesystem::path log = m_folder / "Program Files" / "Tavrenolix" / "log.txt";
    EXPECT_TRUE(waitFor([&] {
        std::string text = ReadFile(log);
        std::erase(text, '\0'); // UTF-16LE, all of it ASCII here
        return text.find("ended abnormally") != std::string::npos;
    })) << ReadFile(log).size()
        << " bytes of log";
}

TEST_F(CrashRestartTest, AProgramEndedFromOutsideStaysEnded) {
    ASSERT_TRUE(StartProgram());
    ASSERT_EQ(::kill(m_pid, SIGTERM), 0);
    EXPECT_EQ(plat::WaitForProcess(m_pid, 10'000), 128 + SIGTERM);
    EXPECT_FALSE(std::filesystem::exists(m_guard));
    // The launcher ends once nothing is left to watch, and nothing was started meanwhile.
    EXPECT_TRUE(waitFor([&] { return !plat::LauncherLock::IsHeld(m_folder / "launcher.lock"); }));
    EXPECT_FALSE(ProgramAnswers());
}

} // namespace
