// Tests of starting programs: arguments reach the program untouched (no shell), exit codes come
// back, failures are reported, and a detached program runs on its own.
#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestDevice.h"
#include "platform/core/Files.h"
#include "platform/core/Process.h"

namespace plat {
namespace {

using test::TestDevice;

TEST(ProcessTest, ReturnsTheExitCode) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {"/bin/true", {}, 0},
        {"/bin/false", {}, 1},
        // Each argument arrives as one word, shell characters and all.
        {"/usr/bin/test", {"a b; false", "=", "a b; false"}, 0},
        {"/usr/bin/test", {"$HOME", "=", "*"}, 1},
    };
    for (const Case& c : cases) {
        const auto pid = StartProcess(c.program, c.args);
        ASSERT_TRUE(pid) << c.program;
        EXPECT_EQ(WaitForProcess(*pid, 0xFFFFFFFFu), c.exitCode) << c.program;
    }
}

TEST(ProcessTest, ReportsAProgramThatCannotStart) {
    std::error_code error;
    EXPECT_FALSE(StartProcess("/nonexistent/program", {}, &error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(StartDetachedProcess("/nonexistent/program", {}, &error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

TEST(ProcessTest, WaitTimesOutWhileTheChildRuns) {
    const auto pid = StartProcess("/bin/sleep", {"30"});
    ASSERT_TRUE(pid);
    EXPECT_TRUE(IsProcessAlive(*pid));
    EXPECT_FALSE(WaitForProcess(*pid, 0));
    ASSERT_EQ(::kill(*pid, SIGTERM), 0);
    EXPECT_EQ(WaitForProcess(*pid, 0xFFFFFFFFu), 128 + SIGTERM);
}

TEST(ProcessTest, DetachedProgramRunsOnItsOwn) {
    TestDevice device;
    const auto marker = device.folder() / "ran";
    const auto pid = StartDetachedProcess("/usr/bin/touch", {marker.string()});
    ASSERT_TRUE(pid);
    EXPECT_GT(*pid, 0);
    // Not our child: we cannot wait for it, only for what it leaves (bounded, in real time).
    for (int i = 0; i < 5000 && !FileExists(marker); ++i)
        ::usleep(2000);
    EXPECT_TRUE(FileExists(marker));
}

TEST(ProcessTest, KnowsItsOwnId) {
    EXPECT_EQ(CurrentProcessId(), ::getpid());
}

} // namespace
} // namespace plat
