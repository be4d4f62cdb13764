// The radio band and the wireless radios: "band" shows or sets the band mode the phone's settings keep,
// "wifi" lists the radios, switches every Wi-Fi adapter or adds one; "show" gains a line for each.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"

#include <ostream>

#include "platform/core/Text.h"
#include "platform/device/RadioBand.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/device/WirelessRadios.h"

namespace tvx::device {

namespace {

constexpr const char* kBandUsage =
    "usage: tavrenolix-device band\n"
    "       tavrenolix-device band 2g|3g|auto\n"
    "Prints the band mode and the band the radio works on, or sets the mode as the phone's own settings\n"
    "do: the radio takes it the next time it comes on (nothing is reset here).\n";
constexpr const char* kWifiUsage =
    "usage: tavrenolix-device wifi\n"
    "       tavrenolix-device wifi on|off\n"
    "       tavrenolix-device wifi add NAME\n"
    "Lists the wireless radios, switches every Wi-Fi adapter on or off, or adds\n"
    "one more Wi-Fi adapter (off).\n";

// Takes an int so that one table serves both the stored mode, cast from uint32_t, and the phone's
// radioBand. A value outside the three known modes prints as "unknown".
const char* BandName(int band) {
    switch (band) {
    case plat::kOpModeAutomatic:
        return "automatic";
    case plat::kOpMode2G:
        return "2G";
    case plat::kOpMode3G:
        return "3G";
    default:
        return "unknown";
    }
}

const char* TypeName(uint32_t type) {
    switch (type) {
    case plat::kRadioTypeWifi:
        return "Wi-Fi";
    case plat::kRadioTypePhone:
        return "phone";
    case plat::kRadioTypeBluetooth:
        return "Bluetooth";
    default:
        return "other";
    }
}

// The line comes from two sources: the mode is read from the settings, while the band in effect
// and the reset count come from the phone's state.
void PrintBand(std::ostream& out) {
    // The phone first: a fresh device's phone writes the automatic mode.
    const plat::PhoneState state = plat::SimulatedPhone::Get().State();
    const std::optional<uint32_t> mode = plat::ReadOpMode();
    // No stored mode and a mode BandName does not know both print "unknown". The two bands may
    // differ, since setting the mode does not reset the radio.
    out << "Band:           " << (mode ? BandName(static_cast<int>(*mode)) : "unknown") << " (in effect "
        << BandName(state.radioBand) << ", " << state.radioResets
        << (state.radioResets == 1 ? " reset" : " resets") << ")\n";
}

// Returns false before anything is written when the radios cannot be read, so the output never
// holds half a line.
bool PrintWifi(std::ostream& out) {
    const std::optional<std::vector<plat::RadioInfo>> radios = plat::ListRadios();
    if (!radios)
        return false;
    std::string names;
    for (const plat::RadioInfo& radio : *radios) {
        if (radio.type != plat::kRadioTypeWifi)
            continue;
        // The separator goes in front of each name but the first, so two adapters A and B give "A,
        // B" with no trailing comma.
        names += (names.empty() ? "" : ", ") + plat::WideToUtf8(radio.name);
    }
    out << "Wi-Fi:          ";
    // The name list doubles as the test for having an adapter. The on/off word is worked out from
    // the complete radio list, not just from the names gathered here.
    if (names.empty())
        out << "no adapter\n";
    else
        out << (plat::WifiStateValue(*radios) == plat::kWifiStateOn ? "on" : "off") << " (" << names << ")\n";
    return true;
}

int RunBand(CommandContext& context) {
    const std::vector<std::string>& args = context.args;
    if (args.empty()) {
        PrintBand(context.out);
        return kExitOk;
    }
    // The match is exact and case-sensitive: "3G" or a second argument gives the usage error, and
    // nothing is written.
    if (args.size() != 1 || (args[0] != "2g" && args[0] != "3g" && args[0] != "auto"))
        return context.UsageError("band takes nothing, or 2g, 3g or auto", kBandUsage);
    // The check above leaves three possible words, so the last branch can only mean "auto".
    const uint32_t mode = args[0] == "2g"   ? plat::kOpMode2G
                          : args[0] == "3g" ? plat::kOpMode3G
                                            : plat::kOpModeAutomatic;
    if (!plat::WriteOpMode(mode))
        return context.Fail("cannot write the band mode");
    return kExitOk;
}

// Unlike PrintWifi, this lists radios of every type, one per line, and takes any non-zero state as
// on.
int ListWifi(CommandContext& context) {
    const std::optional<std::vector<plat::RadioInfo>> radios = plat::ListRadios();
    if (!radios)
        return context.Fail("cannot read the radios");
    for (const plat::RadioInfo& radio : *radios)
        context.out << plat::WideToUtf8(radio.name) << "  " << TypeName(radio.type) << "  "
                    << (radio.state != 0 ? "on" : "off") << "\n";
    return kExitOk;
}

// Each form is matched by argument count and word together. A bare "add" or "on" with an extra
// word matches none and falls through to the usage error at the end.
int RunWifi(CommandContext& context) {
    const std::vector<std::string>& args = context.args;
    if (args.empty())
        return ListWifi(context);
    if (args.size() == 1 && (args[0] == "on" || args[0] == "off")) {
        if (!plat::SetWifiRadios(args[0] == "on" ? 1 : 0))
            return context.Fail("there is no Wi-Fi adapter, or the radios cannot be written");
        return kExitOk;
    }
    if (args.size() == 2 && args[0] == "add") {
        const std::wstring name = plat::Utf8ToWide(args[1]);
        // The name is checked after conversion and before AddWifiAdapter, so a refused name
        // changes no radio.
        if (name.empty() || name.find(L'\\') != std::wstring::npos)
            return context.UsageError("an adapter's name is not empty and has no backslash", kWifiUsage);
        // AddWifiAdapter reports only success or failure, so one message has to cover both causes.
        if (!plat::AddWifiAdapter(name))
            return context.Fail("a radio named " + args[1] +
                                " exists already, or the radios cannot be written");
        return kExitOk;
    }
    return context.UsageError("wifi takes nothing, on, off or add NAME", kWifiUsage);
}

void ShowWireless(CommandContext& context) {
    if (!DeviceFolderState::HasDatabase())
        return; // a fresh machine: show creates nothing
    // The result is dropped on purpose: with unreadable radios the Wi-Fi line is left out and the
    // band line still appears.
    PrintWifi(context.out);
    PrintBand(context.out);
}

} // namespace

void AddWirelessCommands(DeviceTool& tool) {
    tool.AddShowSection(ShowWireless);
    tool.AddCommand({"band", "show or set the radio band mode", kBandUsage, RunBand});
    tool.AddCommand({"wifi", "list, switch or add wireless radios", kWifiUsage, RunWifi});
}

} // namespace tvx::device
