// The device tool's backlight, beam and forward commands and their show lines print what the program
// changed on the phone; the office example with those actions imports whole.
#include "platform/device/ProgramStart.h"
#include "platform/device/SimulatedPhone.h"
#include "tests/tools/device/DeviceToolTestSupport.h"

namespace tvx_test {
namespace {

using DeviceStateCommandsTest = DeviceToolTest;

const std::filesystem::path kOfficeExample =
    std::filesystem::path(TVX_SOURCE_DIR) / "docs/examples/office-actions.xml";

// Waits until the phone is idle after the change, so a command run next sees the new state. The
// ASSERT macros need a function returning void, and a failure in here leaves only this helper, not
// the calling test.
void Set(const std::function<void(plat::PhoneState&)>& change) {
    ASSERT_TRUE(plat::SimulatedPhone::Get().Update(change));
    ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
}

TEST_F(DeviceStateCommandsTest, CommandsAndShowPrintWhatThePhoneHolds) {
    ASSERT_EQ(run({"cell", "1001", "10"}).code, 0); // the device exists from here on
    // Battery and AC get different numbers so that swapped fields would show in the output.
    Set([](plat::PhoneState& s) {
        s.backlightBattery = 7;
        s.backlightAc = 9;
        s.backlightSignals = 1;
        s.beamOn = 1;
        s.beamIoctls = L"0x01040004 0x01040020:1";
        s.forwardOn = 1;
        s.forwardNumber = L"+34600111222";
        s.powerState = 0x20000;
    });
    // Zero is the success result here; the start itself is checked through the count and command
    // line that show prints.
    ASSERT_EQ(plat::StartPhoneProgram(L"ctlpnl.exe", L"cplmain.cpl,6"), 0u);

    EXPECT_EQ(run({"backlight"}).out, "battery 7, AC 9 (1 change signalled)\n");
    EXPECT_EQ(run({"beam"}).out, "on\nlast controls: 0x01040004 0x01040020:1\n");
    EXPECT_EQ(run({"forward"}).out, "unconditional to +34600111222\n");
    // The show output holds more than these lines, so each is searched for with its newline
    // instead of comparing the whole text.
    const std::string show = run({"show"}).out;
    for (const char* line :
         {"Power state:    last request 0x20000\n", "Backlight:      battery 7, AC 9 (1 change signalled)\n",
          "Beam:           on\n", "Forwarding:     unconditional to +34600111222\n", "Program starts: 1\n",
          "  ctlpnl.exe cplmain.cpl,6\n"})
        EXPECT_NE(show.find(line), std::string::npos) << line << show;

    // The forward number stays set, which proves that the flag alone decides the "off" line. Two
    // signals also check the plural, after "1 change" above.
    Set([](plat::PhoneState& s) {
        s.forwardOn = 0;
        s.powerState = 0;
        s.backlightSignals = 2;
    });
    EXPECT_EQ(run({"forward"}).out, "off\n");
    EXPECT_NE(run({"show"}).out.find("Power state:    no request\n"), std::string::npos);
    EXPECT_NE(run({"backlight"}).out.find("(2 changes signalled)"), std::string::npos);
}

// No state to read is a failure with exit 1, while the surplus word after forward is a usage error
// with exit 2.
TEST_F(DeviceStateCommandsTest, AFreshDeviceHasNoStateToPrint) {
    const ToolResult result = run({"beam"});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("no state yet"), std::string::npos) << result.err;
    EXPECT_EQ(run({"forward", "now"}).code, 2);
}

TEST_F(DeviceStateCommandsTest, TheOfficeExampleImportsWithItsActions) {
    const ToolResult imported = run({"places", "import", kOfficeExample.string()});
    ASSERT_EQ(imported.code, 0) << imported.err;
    const std::string listing = run({"places"}).out;
    // These are fragments of the listing, so its layout may change without breaking the test.
    for (const char* expected :
         {"place 1 \"Office\"", "LACs: 20", "+34600111222", "call forward", "backlight", "beam", "power"})
        EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
}

} // namespace
} // namespace tvx_test
