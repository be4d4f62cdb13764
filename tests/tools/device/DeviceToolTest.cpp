// Tests of the device tool's commands on a temporary device folder: exit codes, output, help, and that
// looking at a fresh machine creates nothing.
#include "DeviceToolTestSupport.h"

#include "platform/core/Paths.h"
#include "platform/instance/SingleInstance.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using tvx_test::DeviceToolTest;
using tvx_test::ToolResult;

constexpr const char* kSettings = "HKLM\\SOFTWARE\\Korvane\\Tavrenolix";

// Counts newline characters, so a last line without one is not counted. A result of 1 for an error
// output therefore also means that its line is terminated.
std::size_t lineCount(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

// The start time prints as 2030-05-17 08:30:00; the 0 between month and day does not appear in
// that text. Arguments of nullopt make a trigger without a command line, which the tool lists as
// "(no command line)".
plat::NotificationTrigger trigger(std::wstring application, std::optional<std::wstring> arguments) {
    plat::NotificationTrigger t;
    t.application = std::move(application);
    t.arguments = std::move(arguments);
    t.startTime = {2030, 5, 0, 17, 8, 30, 0, 0};
    return t;
}

TEST_F(DeviceToolTest, HelpListsEveryCommand) {
    ToolResult result = run({"--help"});
    EXPECT_EQ(result.code, 0);
    // The two leading spaces tie each match to an indented entry, so a mention of the command
    // within a sentence does not count.
    for (const char* command : {"show", "registry", "notifications", "launcher", "reset"})
        EXPECT_NE(result.out.find(std::string("  ") + command), std::string::npos) << command;
}

TEST_F(DeviceToolTest, EveryCommandHasItsOwnHelp) {
    const std::vector<std::vector<std::string>> cases = {
        {"show", "--help"},          {"registry", "--help"}, {"registry", "get", "-h"},
        {"notifications", "--help"}, {"launcher", "--help"}, {"reset", "--help"},
        {"help", "reset"},
    };
    for (const auto& args : cases) {
        ToolResult result = run(args);
        EXPECT_EQ(result.code, 0) << args[0];
        // For "help reset" the command is the second word; in the other cases it is the first.
        const std::string& command = args[0] == "help" ? args[1] : args[0];
        // rfind with position 0 can match only at the start, so the usage line must open the
        // output. For "registry get -h" just the registry part of it is required.
        EXPECT_EQ(result.out.rfind("usage: tavrenolix-device " + command, 0), 0u) << result.out;
        EXPECT_FALSE(std::filesystem::exists(m_folder)) << "help must not touch the device";
    }
}

TEST_F(DeviceToolTest, BadUsageExitsWithTwoAndSaysWhyOnStderr) {
    // The number 4294967296 is one more than 32 bits hold, and "abc" has an odd count of hex
    // digits. The escaped bytes are different kinds of invalid UTF-8: a byte that never occurs
    // (FF, FE), an overlong form (C0 AF), a surrogate (ED A0 80), a code point above U+10FFFF (F4
    // 90 80 80) and a lone continuation byte (80).
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"show", "extra"},
        {"registry"},
        {"registry", "frobnicate"},
        {"registry", "get", kSettings},
        {"registry", "get", "HKXX\\SOFTWARE", "v"},
        {"registry", "set", kSettings, "v", "number"},
        {"registry", "set", kSettings, "v", "number", "12x"},
        {"registry", "set", kSettings, "v", "number", "4294967296"},
        {"registry", "set", kSettings, "v", "float", "1"},
        {"registry", "set", kSettings, "v", "bytes", "abc"},
        {"registry", "set", kSettings, "v\xFF", "text", "a"},
        {"registry", "set", kSettings, "v\xC0\xAF", "text", "a"},
        {"registry", "set", "HKLM\\SOFTWARE\\\xED\xA0\x80", "v", "text", "a"},
        {"registry", "set", kSettings, "v", "text", "\xF4\x90\x80\x80"},
        {"registry", "get", kSettings, "v\xFE"},
        {"phone", "set", "system.oem", "Model\x80"},
        {"notifications", "extra"},
        {"launcher", "extra"},
        {"reset", "--no"},
    };
    for (const auto& args : cases) {
        ToolResult result = run(args);
        // The first case has no arguments at all, so args[0] may be read only after the check for
        // empty.
        std::string shown = args.empty() ? "(none)" : args[0] + (args.size() > 1 ? " " + args[1] : "");
        EXPECT_EQ(result.code, 2) << shown;
        EXPECT_FALSE(result.err.empty()) << shown;
        EXPECT_TRUE(result.out.empty()) << shown;
    }
    // No invalid name was stored as the replacement character it would decode to.
    EXPECT_EQ(run({"registry", "get", kSettings, "v\xEF\xBF\xBD"}).code, 1);
}

TEST_F(DeviceToolTest, ShowOnAFreshMachinePrintsAnEmptyDeviceAndCreatesNothing) {
    ToolResult result = run({"show"});
    EXPECT_EQ(result.code, 0);
    EXPECT_NE(result.out.find("Device folder:  " + m_folder.string()), std::string::npos);
    EXPECT_NE(result.out.find("fresh"), std::string::npos);
    // Checked after the run, since opening the device merely to look at it could have made the
    // folder.
    EXPECT_FALSE(std::filesystem::exists(m_folder));
}

TEST_F(DeviceToolTest, ShowSummarisesSettingsAndNotifications) {
    ASSERT_EQ(run({"registry", "set", kSettings, "language", "text", "en"}).code, 0);
    ASSERT_EQ(run({"registry", "set", kSettings, "tray_icon", "number", "1"}).code, 0);
    // Set through the platform call and not by a tool command, so show has to find what a program
    // left on the device. A handle of 0 would mean failure.
    ASSERT_NE(plat::CeSetUserNotificationEx(0, trigger(plat::kModulePhonePath.data(), L"x")), 0u);
    ToolResult result = run({"show"});
    EXPECT_EQ(result.code, 0);
    EXPECT_NE(result.out.find("Settings (HKLM\\SOFTWARE\\Korvane\\Tavrenolix):\n"), std::string::npos);
    EXPECT_NE(result.out.find("  language (text) = en\n"), std::string::npos);
    EXPECT_NE(result.out.find("  tray_icon (number) = 1\n"), std::string::npos);
    EXPECT_NE(result.out.find("Notifications:  1 pending; launcher not running"), std::string::npos);
    EXPECT_NE(result.out.find("Program:        not running"), std::string::npos);
}

TEST_F(DeviceToolTest, RegistrySetThenGetRoundTripsEachType) {
    struct Case {
        const char* type;
        std::string data;
        std::string printed;
    };
    // Numbers are unsigned 32-bit values, so -1 reads back as 4294967295, and 0x10 is taken as
    // hexadecimal and printed as 16. Bytes may be typed with spaces and capitals but print as
    // plain lower case. Empty text and empty bytes are valid data.
    const Case cases[] = {
        {"number", "42", "42"},
        {"number", "0x10", "16"},
        {"number", "-1", "4294967295"},
        {"text", "h\xc3\xa9llo w\xc3\xb6rld", "h\xc3\xa9llo w\xc3\xb6rld"},
        {"text", "", ""},
        {"bytes", "01ff", "01ff"},
        {"bytes", "00 7F", "007f"},
        {"bytes", "", ""},
    };
    for (const auto& c : cases) {
        // Writing and reading spell the same value differently on purpose: short or long root
        // name, slash or backslash, upper or lower case. Each case overwrites the previous one, so
        // a value can also change its type.
        ToolResult set = run({"registry", "set", "hkcu/ControlPanel/Test", "value", c.type, c.data});
        ASSERT_EQ(set.code, 0) << set.err;
        ToolResult get = run({"registry", "get", "HKEY_CURRENT_USER\\controlpanel\\test", "VALUE"});
        EXPECT_EQ(get.code, 0) << get.err;
        EXPECT_EQ(get.out, c.printed + "\n") << c.type << " " << c.data;
    }
}

TEST_F(DeviceToolTest, RegistryGetOfMissingKeyOrValueFailsWithOneLine) {
    // Creates the key, so that the "missing" cases fail on the value and not on an absent key.
    ASSERT_EQ(run({"registry", "set", kSettings, "language", "text", "en"}).code, 0);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"registry", "get", "HKLM\\SOFTWARE\\Nobody", "language"},
             {"registry", "get", kSettings, "missing"},
             {"registry", "delete", kSettings, "missing"},
             {"registry", "list", "HKCR\\none"},
         }) {
        ToolResult result = run(args);
        EXPECT_EQ(result.code, 1) << args[2];
        EXPECT_EQ(lineCount(result.err), 1u) << result.err;
        EXPECT_EQ(result.err.rfind("tavrenolix-device: ", 0), 0u);
        EXPECT_TRUE(result.out.empty());
    }
}

TEST_F(DeviceToolTest, RegistryListShowsSubkeysThenValues) {
    ASSERT_EQ(run({"registry", "set", "HKLM\\SOFTWARE\\Korvane\\Tavrenolix", "theme", "text", "blue"}).code,
              0);
    ASSERT_EQ(run({"registry", "set", "HKLM\\SOFTWARE\\Korvane", "flag", "number", "3"}).code, 0);
    ToolResult result = run({"registry", "list", "HKLM\\SOFTWARE\\Korvane"});
    EXPECT_EQ(result.code, 0) << result.err;
    // Only direct children appear: the subkey is marked by a trailing backslash, and the theme
    // value inside it is not listed.
    EXPECT_EQ(result.out, "Tavrenolix\\\nflag (number) = 3\n");
    // Without a key the three roots are listed, even those in which this test stored nothing.
    EXPECT_EQ(run({"registry", "list"}).out, "HKLM\\\nHKCU\\\nHKCR\\\n");
}

TEST_F(DeviceToolTest, RegistryDeleteRemovesTheValue) {
    ASSERT_EQ(run({"registry", "set", kSettings, "debug_info", "number", "1"}).code, 0);
    EXPECT_EQ(run({"registry", "delete", kSettings, "debug_info"}).code, 0);
    EXPECT_EQ(run({"registry", "get", kSettings, "debug_info"}).code, 1);
}

TEST_F(DeviceToolTest, NotificationsListsPendingOnesWithTimeProgramAndCommandLine) {
    EXPECT_EQ(run({"notifications"}).out, "No pending notifications.\n");
    // The returned handles are kept because the listing prints them as the # numbers, and the
    // expected text is built from them.
    auto own =
        plat::CeSetUserNotificationEx(0, trigger(plat::kModulePhonePath.data(), L"timer_notification_05_01"));
    auto restart = plat::CeSetUserNotificationEx(0, trigger(plat::kModulePhonePath.data(), std::nullopt));
    // Without a trigger there is neither a time nor a program to print, just "(no trigger)".
    auto bare = plat::CeSetUserNotificationEx(0, std::nullopt);
    ToolResult result = run({"notifications"});
    EXPECT_EQ(result.code, 0);
    std::string expected =
        "3 pending notifications:\n"
        "  #" +
        std::to_string(own) +
        "  2030-05-17 08:30:00  \\Program Files\\Tavrenolix\\Tavrenolix.exe  "
        "\"timer_notification_05_01\"\n"
        "  #" +
        std::to_string(restart) +
        "  2030-05-17 08:30:00  \\Program Files\\Tavrenolix\\Tavrenolix.exe  (no command line)\n"
        "  #" +
        std::to_string(bare) + "  (no trigger)\n";
    EXPECT_EQ(result.out, expected);
}

TEST_F(DeviceToolTest, ResetWithYesEmptiesTheDevice) {
    ASSERT_EQ(run({"registry", "set", kSettings, "language", "text", "en"}).code, 0);
    // Gives reset a folder to remove besides the stored registry.
    std::filesystem::create_directories(m_folder / "Program Files" / "Tavrenolix");
    ToolResult result = run({"reset", "--yes"});
    EXPECT_EQ(result.code, 0) << result.err;
    // The device folder itself stays and only its contents go; is_empty would throw if the folder
    // were gone.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
    EXPECT_NE(run({"show"}).out.find("fresh"), std::string::npos);
}

TEST_F(DeviceToolTest, ResetAsksFirstAndDoesNothingUnlessTheAnswerIsYes) {
    ASSERT_EQ(run({"registry", "set", kSettings, "language", "text", "en"}).code, 0);
    // The empty string is input that ends without an answer, and "yess" shows that a word merely
    // beginning with yes is not enough. The database must survive every refusal, which also lets
    // the next answer start from the same device.
    for (const char* answer : {"n\n", "\n", "", "yess\n"}) {
        ToolResult result = run({"reset"}, answer);
        EXPECT_EQ(result.code, 1) << answer;
        EXPECT_NE(result.out.find("[y/N]"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(m_folder / "device.db"));
    }
    // A capital Y is accepted as well.
    EXPECT_EQ(run({"reset"}, "Y\n").code, 0);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
}

TEST_F(DeviceToolTest, ResetLeavesAFolderThatIsNotADeviceUntouched) {
    std::filesystem::create_directories(m_folder);
    // A foreign file in a folder without a device database must make reset refuse, even though
    // --yes skips the question.
    std::ofstream(m_folder / "thesis.tex") << "precious";
    ToolResult result = run({"reset", "--yes"});
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "thesis.tex"));
}

TEST_F(DeviceToolTest, ResetIsRefusedWhileTheProgramRuns) {
    ASSERT_EQ(run({"registry", "set", kSettings, "language", "text", "en"}).code, 0);
    // The test takes the program's place by claiming its instance name. The claim must stay in
    // scope until the end, because both reset and the later show have to find it held.
    auto program = plat::SingleInstance::ClaimOrConnect(m_folder, "MainWindow");
    ASSERT_TRUE(program.isFirst()) << program.error;
    ToolResult result = run({"reset", "--yes"});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("running"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "device.db"));
    EXPECT_NE(run({"show"}).out.find("Program:        running"), std::string::npos);
}

// The folder does not exist yet at this point, and having nothing to delete counts as success.
TEST_F(DeviceToolTest, ResetOfAFreshMachineIsANoOp) {
    EXPECT_EQ(run({"reset", "--yes"}).code, 0);
}

} // namespace
