// The device tool's sound and bt commands change the simulated phone's ringer, volume and Bluetooth,
// and show prints them with the system sounds the program played.
#include "platform/device/SimulatedPhone.h"
#include "platform/device/SystemSound.h"
#include "tests/tools/device/DeviceToolTestSupport.h"

namespace tvx_test {
namespace {

using SoundCommandsTest = DeviceToolTest;

// Each test sends commands through run() and checks both sides of the result: the exit code and
// printed text, and the state that Phone() reads afresh from the SimulatedPhone singleton.
// Settings pile up within a test, so an expectation depends on the commands run before it. Code 0
// goes with a change that was made, while 2 is a usage error that must leave the state as it was.
plat::PhoneState Phone() {
    return plat::SimulatedPhone::Get().State();
}

TEST_F(SoundCommandsTest, EachCommandChangesItsPartOfThePhone) {
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const plat::PhoneState&)> holds;
    };
    // The rows run in order on one phone, and each sets another value than the row before left in
    // the same field, so a command that did nothing would fail its own row. Volume is taken in hex
    // or decimal: "4369" must read back as 0x1111, since 4096 + 256 + 16 + 1 = 4369.
    const Case cases[] = {
        {{"sound", "mode", "vibrate"}, [](const plat::PhoneState& s) { return s.soundType == 2; }},
        {{"sound", "mode", "off"}, [](const plat::PhoneState& s) { return s.soundType == 3; }},
        {{"sound", "mode", "on"}, [](const plat::PhoneState& s) { return s.soundType == 0; }},
        {{"sound", "volume", "0x9999"}, [](const plat::PhoneState& s) { return s.soundVolume == 0x9999; }},
        {{"sound", "volume", "4369"}, [](const plat::PhoneState& s) { return s.soundVolume == 0x1111; }},
        {{"bt", "discoverable"}, [](const plat::PhoneState& s) { return s.btMode == 2; }},
        {{"bt", "on"}, [](const plat::PhoneState& s) { return s.btMode == 1; }},
        {{"bt", "off"}, [](const plat::PhoneState& s) { return s.btMode == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        ToolResult result = run(c.args);
        EXPECT_EQ(0, result.code) << result.err;
        EXPECT_TRUE(c.holds(Phone()));
    }
}

TEST_F(SoundCommandsTest, BadArgumentsAreUsageErrorsAndChangeNothing) {
    // "0x" has a prefix but no digits, and "0x1FFFFFFFF" needs 33 bits, one more than a 32-bit
    // value holds. A bare "sound" is not listed, because it is a valid command that prints the
    // ringer.
    const std::vector<std::vector<std::string>> cases = {
        {"bt"},
        {"bt", "connectable"},
        {"bt", "on", "off"},
        {"sound", "mode"},
        {"sound", "mode", "loud"},
        {"sound", "volume"},
        {"sound", "volume", "-1"},
        {"sound", "volume", "0x"},
        {"sound", "volume", "0x1FFFFFFFF"},
        {"sound", "wobble"},
    };
    // These two commands give Bluetooth and the ringer known values to compare with after the
    // loop. The volume is left alone, so 0xFFFF at the end is the value it started with.
    ASSERT_EQ(0, run({"bt", "discoverable"}).code);
    ASSERT_EQ(0, run({"sound", "mode", "vibrate"}).code);
    for (const auto& args : cases) {
        SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args[1] : args[0]);
        ToolResult result = run(args);
        EXPECT_EQ(2, result.code);
        EXPECT_NE(std::string::npos, result.err.find("usage: tavrenolix-device " + args[0])) << result.err;
    }
    EXPECT_EQ(2, Phone().btMode);
    EXPECT_EQ(2, Phone().soundType);
    EXPECT_EQ(0xFFFF, Phone().soundVolume);
}

TEST_F(SoundCommandsTest, SoundAndShowPrintTheRingerBluetoothAndSystemSounds) {
    ASSERT_EQ(0, run({"bt", "off"}).code);
    ToolResult fresh = run({"show"});
    EXPECT_NE(std::string::npos, fresh.out.find("Ringer:         on, volume 0xFFFF\n")) << fresh.out;
    EXPECT_NE(std::string::npos, fresh.out.find("Bluetooth:      off\n")) << fresh.out;
    EXPECT_NE(std::string::npos, fresh.out.find("System sounds:  none\n")) << fresh.out;
    // Playing the same sound twice shows that the count goes up with each play, not with each
    // different sound.
    ASSERT_TRUE(plat::PlaySystemSound(plat::SystemSound::Exclamation));
    ASSERT_TRUE(plat::PlaySystemSound(plat::SystemSound::Exclamation));

    ASSERT_EQ(0, run({"sound", "mode", "vibrate"}).code);
    ASSERT_EQ(0, run({"sound", "volume", "0x9999"}).code);
    ASSERT_EQ(0, run({"bt", "discoverable"}).code);
    ToolResult show = run({"show"});
    EXPECT_NE(std::string::npos, show.out.find("Ringer:         vibrate, volume 0x9999\n")) << show.out;
    EXPECT_NE(std::string::npos, show.out.find("Bluetooth:      discoverable\n")) << show.out;
    EXPECT_NE(std::string::npos, show.out.find("System sounds:  2 played, the last exclamation\n"))
        << show.out;
    EXPECT_EQ("Ringer: vibrate, volume 0x9999\n", run({"sound"}).out);

    // A sound type a tester set by hand reads back as it is.
    ASSERT_EQ(0, run({"phone", "set", "sound.type", "7"}).code);
    // Type 7 is none of the values the mode words set (on 0, vibrate 2, off 3), so it is printed
    // as a number, and the volume set earlier stays.
    EXPECT_EQ("Ringer: sound type 7, volume 0x9999\n", run({"sound"}).out);
}

} // namespace
} // namespace tvx_test
