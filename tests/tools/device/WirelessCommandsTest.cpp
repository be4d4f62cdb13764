// The device tool's band and wifi commands and their show lines.
#include "platform/device/RadioBand.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/device/WirelessRadios.h"
#include "platform/registry/Registry.h"
#include "tests/tools/device/DeviceToolTestSupport.h"

namespace tvx_test {
namespace {

using WirelessCommandsTest = DeviceToolTest;

// The tests run the band, wifi and radio commands and read the result back from the printed text,
// from ReadOpMode() and from the registry. ShowLine() cuts one labelled line out of the longer
// show output, so a test does not depend on the other lines. It returns an empty string when the
// label is absent, and the rest of the text when no newline follows.
std::string ShowLine(const std::string& out, const std::string& label) {
    const size_t start = out.find(label);
    if (start == std::string::npos)
        return {};
    return out.substr(start, out.find('\n', start) - start);
}

TEST_F(WirelessCommandsTest, FreshDeviceShowsWifiOffAndAutomaticBand) {
    ASSERT_EQ(0, run({"radio", "on"}).code);
    const ToolResult show = run({"show"});
    ASSERT_EQ(0, show.code) << show.err;
    EXPECT_EQ(ShowLine(show.out, "Wi-Fi:"), "Wi-Fi:          off (WLAN1)");
    EXPECT_EQ(ShowLine(show.out, "Band:"), "Band:           automatic (in effect automatic, 0 resets)");
    EXPECT_EQ(run({"wifi"}).out, "WLAN1  Wi-Fi  off\nCellular  phone  on\nBluetooth  Bluetooth  off\n");
}

TEST_F(WirelessCommandsTest, BandIsWrittenWithoutResetAndTakenWhenTheRadioComesOn) {
    ASSERT_EQ(0, run({"band", "3g"}).code);
    EXPECT_EQ(plat::ReadOpMode(), std::optional<uint32_t>(plat::kOpMode3G));
    EXPECT_EQ(run({"band"}).out, "Band:           3G (in effect automatic, 0 resets)\n");
    // The band command only stores the choice, so 3G is listed while automatic is still in effect.
    // Switching the radio off and on is the one reset that is counted, and it brings the stored
    // band into effect.
    ASSERT_EQ(0, run({"radio", "off"}).code);
    ASSERT_EQ(0, run({"radio", "on"}).code);
    EXPECT_EQ(run({"band"}).out, "Band:           3G (in effect 3G, 1 reset)\n");
}

TEST_F(WirelessCommandsTest, WifiSwitchesEveryAdapterAndPublishesItsState) {
    // The second adapter is added before the switch, so a single "wifi on" has to reach both. The
    // cellular and Bluetooth lines must not change with it.
    ASSERT_EQ(0, run({"wifi", "add", "WLAN2"}).code);
    ASSERT_EQ(0, run({"wifi", "on"}).code);
    EXPECT_EQ(run({"wifi"}).out,
              "WLAN1  Wi-Fi  on\nCellular  phone  on\nBluetooth  Bluetooth  off\nWLAN2  Wi-Fi  on\n");
    EXPECT_EQ(ShowLine(run({"show"}).out, "Wi-Fi:"), "Wi-Fi:          on (WLAN1, WLAN2)");
    uint32_t wifi = 0;
    ASSERT_EQ(0u, plat::RegistryGetDWORD(plat::RegRoot::HKLM, plat::kHardwareStateKey, plat::kWifiStateValue,
                                         wifi));
    EXPECT_EQ(wifi, plat::kWifiStateOn);
    // The command is well formed but the name is already there, so it fails with 1 and not with
    // the usage code 2.
    const ToolResult again = run({"wifi", "add", "WLAN2"});
    EXPECT_EQ(1, again.code);
}

TEST_F(WirelessCommandsTest, BadArgumentsExitTwoWithTheirUsage) {
    // Band names are case-sensitive: "3g" is accepted in the test above, "3G" is not. An adapter
    // name may be neither empty nor contain a backslash.
    const std::vector<std::vector<std::string>> cases = {
        {"band", "4g"},  {"band", "3G"},      {"band", "auto", "now"}, {"wifi", "maybe"},
        {"wifi", "add"}, {"wifi", "add", ""}, {"wifi", "add", "a\\b"}, {"wifi", "on", "off"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args[1] : args[0]);
        const ToolResult result = run(args);
        EXPECT_EQ(2, result.code);
        EXPECT_NE(result.err.find("usage: tavrenolix-device " + args[0]), std::string::npos) << result.err;
    }
    // Nothing was written on this fresh machine.
    EXPECT_FALSE(plat::ReadOpMode());
}

} // namespace
} // namespace tvx_test
