// Tests of how a notification's application path becomes a program on this machine, and of its
// command line becoming one argument.
#include "NotifyTestSupport.h"

#include "platform/core/Text.h"
#include "platform/notify/ProgramLauncher.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace plat;
using tvx_test::NotifyTest;

// Places small files in the temporary device folder and checks what ResolveProgram, Arguments and
// Launch make of phone paths and command lines. makeFile creates the parent folders, writes the
// file and then sets its permissions, since whether a path resolves depends on the execute
// permission too. The phone path of the program itself is looked up through an environment
// variable instead of the device folder.
class ProgramLauncherTest : public NotifyTest {
protected:
    std::filesystem::path makeFile(const std::filesystem::path& path, std::filesystem::perms perms) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        std::filesystem::permissions(path, perms);
        return path;
    }
};

TEST_F(ProgramLauncherTest, ApplicationPathsResolveToExecutablesOnlyInTheirPlace) {
    using P = std::filesystem::perms;
    auto tool = makeFile(m_folder / "Windows" / "tool.exe", P::owner_all);
    // This file exists but nobody may execute it, so its refusal shows that existence alone is not
    // enough.
    auto plain = makeFile(m_folder / "Windows" / "notes.txt", P::owner_read | P::owner_write);
    struct Case {
        std::wstring application;
        std::optional<std::filesystem::path> expected;
    };
    const Case cases[] = {
        {L"\\Windows\\tool.exe", tool},
        {L"\\WINDOWS\\TOOL.EXE", tool}, // the phone's file system ignores case
        {L"\\Windows\\notes.txt", std::nullopt},
        {L"\\Windows\\missing.exe", std::nullopt},
        {L"\\..\\..\\Windows\\tool.exe", tool}, // cannot climb above the phone's root
        {Utf8ToWide(tool.string()), tool},
        {L"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto resolved = ProgramLauncher::ResolveProgram(c.application);
        // Stops before the dereferences below if only one side has a value.
        ASSERT_EQ(resolved.has_value(), c.expected.has_value()) << WideToUtf8(c.application);
        if (resolved) {
            // Compares the files, not their spelling: the upper-case path may resolve to a
            // differently written one.
            EXPECT_TRUE(std::filesystem::equivalent(*resolved, *c.expected)) << WideToUtf8(c.application);
        }
    }
}

TEST_F(ProgramLauncherTest, OwnPhonePathNamesTheTavrenolixProgram) {
    auto program = makeFile(m_folder / "bin" / "tavrenolix", std::filesystem::perms::owner_all);
    ::setenv("TAVRENOLIX_PROGRAM", program.c_str(), 1);
    auto resolved = ProgramLauncher::ResolveProgram(tvx_test::kOwnPath);
    ::setenv("TAVRENOLIX_PROGRAM", (m_folder / "bin" / "missing").c_str(), 1);
    // The variable now names a file that does not exist, and the lookup must come back empty, not
    // with the earlier program.
    auto missing = ProgramLauncher::ResolveProgram(tvx_test::kOwnPath);
    ::unsetenv("TAVRENOLIX_PROGRAM");
    // The checks wait until the variable is unset, so a failing one cannot leave it behind for
    // later tests.
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(*resolved, program);
    EXPECT_FALSE(missing.has_value());
}

TEST_F(ProgramLauncherTest, CommandLineIsOneArgumentWhateverItHolds) {
    struct Case {
        std::optional<std::wstring> arguments;
        std::vector<std::string> expected;
    };
    // A missing and an empty command line both give no argument. Spaces, quotes and semicolons
    // neither split the text nor get changed, as no shell reads it.
    const Case cases[] = {
        {std::nullopt, {}},
        {L"", {}},
        {L"timer_notification_05_01", {"timer_notification_05_01"}},
        {L"a b; rm -rf \"$HOME\"", {"a b; rm -rf \"$HOME\""}},
    };
    for (const auto& c : cases) {
        NotificationTrigger trigger;
        trigger.arguments = c.arguments;
        EXPECT_EQ(ProgramLauncher::Arguments(trigger), c.expected);
    }
}

TEST_F(ProgramLauncherTest, LaunchOfAMissingProgramFailsWithAReason) {
    NotificationTrigger trigger;
    trigger.application = L"\\Windows\\missing.exe";
    std::string error;
    EXPECT_FALSE(ProgramLauncher::Launch(trigger, error));
    // The reason has to name the program that was not found.
    EXPECT_NE(error.find("missing.exe"), std::string::npos);
}

} // namespace
