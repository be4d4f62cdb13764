// The device tool's phone commands change the simulated phone that the program sees.
#include <fstream>

#include "platform/device/SimulatedPhone.h"
#include "platform/registry/Registry.h"
#include "tests/tools/device/DeviceToolTestSupport.h"

namespace tvx_test {
namespace {

using PhoneCommandsTest = DeviceToolTest;

// Runs the phone commands and reads the outcome from the SimulatedPhone singleton, so a command
// passes only if the state really changed. Phone() asks for the state on each call, which lets a
// test look before and after a command. The route tests use files whose rows end in a cell and a
// LAC, and take cell 100 as the trace a refused journey would leave if its first row had been
// played.
plat::PhoneState Phone() {
    return plat::SimulatedPhone::Get().State();
}

TEST_F(PhoneCommandsTest, EachCommandChangesItsPartOfThePhone) {
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const plat::PhoneState&)> holds;
    };
    // The cases run in order on one device, so "radio on" has the change of "radio off" to undo.
    // For the signal, -113 and -51 are the ends of the accepted range; the next test shows -114
    // and -50 refused. The battery accepts 255 although 101 is refused.
    const Case cases[] = {
        {{"radio", "off"}, [](const plat::PhoneState& s) { return !s.RadioOn(); }},
        {{"radio", "on"}, [](const plat::PhoneState& s) { return s.RadioOn(); }},
        {{"cell", "1234", "56"}, [](const plat::PhoneState& s) { return s.cellId == 1234 && s.lac == 56; }},
        {{"coverage", "off"}, [](const plat::PhoneState& s) { return s.coverage == 0; }},
        {{"signal", "-70"}, [](const plat::PhoneState& s) { return s.signalStrength == -70; }},
        {{"signal", "-113"}, [](const plat::PhoneState& s) { return s.signalStrength == -113; }},
        {{"signal", "-51"}, [](const plat::PhoneState& s) { return s.signalStrength == -51; }},
        {{"battery", "255"}, [](const plat::PhoneState& s) { return s.batteryPercent == 255; }},
        {{"ac", "on"}, [](const plat::PhoneState& s) { return s.acOnline == 1; }},
        {{"sim", "lock"},
         [](const plat::PhoneState& s) { return s.simLock == static_cast<int>(plat::SimLock::Pin); }},
        {{"sim", "pin", "9876"}, [](const plat::PhoneState& s) { return s.simPin == L"9876"; }},
        {{"sim", "remove"}, [](const plat::PhoneState& s) { return s.simPresent == 0; }},
        {{"phone", "set", "fault.line_open_error", "0x80000048"},
         [](const plat::PhoneState& s) { return static_cast<uint32_t>(s.failLineOpenError) == 0x80000048u; }},
        {{"phone", "set", "system.oem", "Model Z"},
         [](const plat::PhoneState& s) { return s.oemInfo == L"Model Z"; }},
    };
    for (const Case& c : cases) {
        // Reads the second word without a check, so each case needs at least two.
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        ToolResult result = run(c.args);
        EXPECT_EQ(0, result.code) << result.err;
        EXPECT_TRUE(c.holds(Phone()));
    }
}

TEST_F(PhoneCommandsTest, BadArgumentsAreUsageErrorsAndChangeNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"radio"},
        {"radio", "maybe"},
        {"cell", "12"},
        {"cell", "x", "1"},
        {"cell", "-1", "1"},
        {"battery", "101"},
        {"signal", "5"},
        {"signal", "-114"},
        {"signal", "-50"},
        {"sim", "pin", ""},
        {"sim", "wobble"},
        {"ac", "1"},
        {"phone", "set", "nope", "1"},
        {"phone", "set", "radio.cell", "z"},
    };
    // Puts a known cell in place first. A bad line that got through, such as "cell -1 1", would
    // replace the 7 that is checked at the end.
    run({"cell", "7", "8"});
    for (const auto& args : cases) {
        // Only the first word is traced, because {"radio"} has no second one.
        SCOPED_TRACE(args[0]);
        ToolResult result = run(args);
        EXPECT_EQ(2, result.code);
        EXPECT_FALSE(result.err.empty());
    }
    EXPECT_EQ(7, Phone().cellId);
}

TEST_F(PhoneCommandsTest, TheRadioIsPublishedForTheProgramsWatchers) {
    ASSERT_EQ(0, run({"radio", "off"}).code);
    uint32_t status = 0;
    // Reads the registry value instead of the phone state, as this is the copy that watchers see.
    // A return of 0 means success, and the assertion stops the test before an unread status is
    // compared.
    ASSERT_EQ(0u, plat::RegistryGetDWORD(plat::RegRoot::HKLM, L"System\\State\\Phone", L"Status", status));
    EXPECT_EQ(0x10u, status);
}

TEST_F(PhoneCommandsTest, ShowListsThePhoneOnceTheDeviceExists) {
    // Gives "show" a device to describe and numbers that can be recognised in its output.
    ASSERT_EQ(0, run({"cell", "4321", "9"}).code);
    ToolResult result = run({"show"});
    EXPECT_EQ(0, result.code);
    EXPECT_NE(std::string::npos, result.out.find("cell 4321, LAC 9")) << result.out;
    EXPECT_NE(std::string::npos, result.out.find("Radio:")) << result.out;
}

TEST_F(PhoneCommandsTest, ARouteIsReadWholeBeforeTheJourneyStarts) {
    std::filesystem::create_directories(m_root);
    std::filesystem::path bad = m_root / "bad.route";
    std::ofstream(bad) << "# journey\n0 100 1\n5 oops 2\n";
    ToolResult refused = run({"route", bad.string()});
    EXPECT_EQ(1, refused.code);
    EXPECT_NE(std::string::npos, refused.err.find("line 3")) << refused.err;
    EXPECT_NE(100, Phone().cellId);

    std::filesystem::path backwards = m_root / "backwards.route";
    // The first number may not go down from row to row: 2 after 5 is refused.
    std::ofstream(backwards) << "5 100 1\n2 200 2\n";
    EXPECT_EQ(1, run({"route", backwards.string()}).code);

    std::filesystem::path good = m_root / "good.route";
    // The blank line is skipped and equal first numbers are accepted. The phone ends on the last
    // row, cell 200 and LAC 2.
    std::ofstream(good) << "0 100 1\n\n0 200 2\n";
    ToolResult played = run({"route", good.string()});
    EXPECT_EQ(0, played.code) << played.err;
    EXPECT_EQ(200, Phone().cellId);
    EXPECT_EQ(2, Phone().lac);
}

TEST_F(PhoneCommandsTest, ARouteThatCannotBeReadIsRefusedWithItsReason) {
    std::filesystem::create_directories(m_root / "folder.route");
    std::ofstream(m_root / "long.route") << "0 100 1\n" << std::string(5000, '7') << " 1 1\n";
    struct Case {
        std::string path;
        const char* reason;
    };
    // /dev/zero never yields a line end or an end of file, so reading it comes to a stop only
    // because the line length is bounded.
    const Case cases[] = {
        {(m_root / "folder.route").string(), "is a folder"},
        {(m_root / "absent.route").string(), "cannot read"},
        {(m_root / "long.route").string(), "line 2 is longer than 1024 characters"},
        {"/dev/zero", "line 1 is longer than 1024 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ToolResult result = run({"route", c.path});
        EXPECT_EQ(1, result.code);
        EXPECT_NE(std::string::npos, result.err.find(c.reason)) << result.err;
        EXPECT_NE(100, Phone().cellId);
    }
}

} // namespace
} // namespace tvx_test
