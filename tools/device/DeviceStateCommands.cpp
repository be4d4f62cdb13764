// The state of the phone's settings the program changes without reading them back: the backlight the
// driver applied, infrared beaming, call forwarding and the last power-state request; and the phone
// programs started.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"

#include <ostream>

#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/device/ProgramStart.h"
#include "platform/device/SimulatedPhone.h"

namespace tvx::device {

namespace {

using plat::PhoneState;

// Each of these texts has two uses: DeviceTool::Run prints it for --help, and PrintState passes it
// to UsageError when the command was given an argument.
constexpr const char* kBacklightUsage = "usage: tavrenolix-device backlight\n"
                                        "Prints the backlight levels the driver applied (0 to 10) and how\n"
                                        "often its change event was set.\n";
constexpr const char* kBeamUsage = "usage: tavrenolix-device beam\n"
                                   "Prints whether infrared beaming is on and the I/O controls of the\n"
                                   "beam device's last opening.\n";
constexpr const char* kForwardUsage = "usage: tavrenolix-device forward\n"
                                      "Prints the call forwarding the network holds for the line.\n";

// The text builders return no line end, because both callers, PrintState and ShowDeviceState, add
// their own. Battery 3, AC 7 and one signal give "battery 3, AC 7 (1 change signalled)"; a count
// of 0 or 2 takes the plural.
std::string BacklightText(const PhoneState& s) {
    return "battery " + std::to_string(s.backlightBattery) + ", AC " + std::to_string(s.backlightAc) + " (" +
           std::to_string(s.backlightSignals) + (s.backlightSignals == 1 ? " change" : " changes") +
           " signalled)";
}

std::string BeamText(const PhoneState& s) {
    return s.beamOn ? "on" : "off";
}

std::string ForwardText(const PhoneState& s) {
    return s.forwardOn ? "unconditional to " + plat::WideToUtf8(s.forwardNumber) : "off";
}

// Zero is the mark for "nothing requested yet", so it never appears as a number. Other values are
// shown in hex: 18 gives "last request 0x12".
std::string PowerStateText(const PhoneState& s) {
    if (s.powerState == 0)
        return "no request";
    return "last request " + plat::WideToUtf8(plat::Format(L"0x%x", static_cast<uint32_t>(s.powerState)));
}

// Prints one line; used by the commands, which take no arguments.
int PrintState(CommandContext& context, const char* usage, std::string (*text)(const PhoneState&)) {
    // Tested ahead of the database, so a wrong command line is reported as such on a fresh device
    // too.
    if (!context.args.empty())
        return context.UsageError("this command takes no arguments", usage);
    // Without a database file the command fails here, before the simulated phone is asked for its
    // state.
    if (!DeviceFolderState::HasDatabase())
        return context.Fail("the device has no state yet (the program sets it up on its first start)");
    context.out << text(plat::SimulatedPhone::Get().State()) << "\n";
    return kExitOk;
}

int RunBacklight(CommandContext& context) {
    return PrintState(context, kBacklightUsage, BacklightText);
}

int RunBeam(CommandContext& context) {
    const int code = PrintState(context, kBeamUsage, BeamText);
    // The second line follows only when PrintState has printed the first; after a usage error or a
    // missing database it would trail an error message. The code is then handed on unchanged.
    if (code == kExitOk) {
        const std::wstring controls = plat::SimulatedPhone::Get().State().beamIoctls;
        context.out << "last controls: " << (controls.empty() ? "none" : plat::WideToUtf8(controls)) << "\n";
    }
    return code;
}

int RunForward(CommandContext& context) {
    return PrintState(context, kForwardUsage, ForwardText);
}

// A section of "show" has no exit code to return, so on a fresh device it stays silent where the
// single commands fail.
void ShowDeviceState(CommandContext& context) {
    if (!DeviceFolderState::HasDatabase())
        return;
    // One local PhoneState feeds the four lines below, so they describe the same moment. The
    // labels are padded to 16 columns, as is the "Outbox:" label of the messaging section; a new
    // label should keep that width.
    const PhoneState s = plat::SimulatedPhone::Get().State();
    context.out << "Power state:    " << PowerStateText(s) << "\n";
    context.out << "Backlight:      " << BacklightText(s) << "\n";
    context.out << "Beam:           " << BeamText(s) << "\n";
    context.out << "Forwarding:     " << ForwardText(s) << "\n";
    // The count comes first, then one indented line per start: three starts print "3" and three
    // lines, no starts print "none" and nothing more.
    const auto starts = plat::ProgramStarts();
    context.out << "Program starts: " << (starts.empty() ? "none" : std::to_string(starts.size())) << "\n";
    for (const auto& start : starts)
        context.out << "  " << plat::WideToUtf8(start.program) << " " << plat::WideToUtf8(start.arguments)
                    << "\n";
}

} // namespace

void AddDeviceStateCommands(DeviceTool& tool) {
    tool.AddShowSection(ShowDeviceState);
    tool.AddCommand(
        {"backlight", "show the backlight levels the driver applied", kBacklightUsage, RunBacklight});
    tool.AddCommand({"beam", "show whether infrared beaming is on", kBeamUsage, RunBeam});
    tool.AddCommand({"forward", "show the line's call forwarding", kForwardUsage, RunForward});
}

} // namespace tvx::device
