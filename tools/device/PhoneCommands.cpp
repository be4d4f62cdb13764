// The simulated phone's commands: the radio, the SIM, power, the serving cell and signal, a route of
// timed moves, and the phone's fields for a tester who needs any other value or failure switch.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"
#include "tools/device/Numbers.h"
#include "tools/device/RouteFile.h"

#include <filesystem>
#include <fstream>
#include <ostream>

#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/device/Power.h"
#include "platform/device/SimulatedPhone.h"

namespace tvx::device {

namespace {

using plat::PhoneState;
using plat::SimLock;

constexpr const char* kRadioUsage = "usage: tavrenolix-device radio on|off\n"
                                    "Switches the phone's radio on (full) or off (minimum).\n";
constexpr const char* kSimUsage =
    "usage: tavrenolix-device sim state\n"
    "       tavrenolix-device sim lock|unlock|puk|insert|remove\n"
    "       tavrenolix-device sim pin CODE | pin2 CODE | puk-code CODE\n"
    "state prints the SIM's state; lock makes it wait for its PIN (as after a restart), unlock makes it\n"
    "ready, puk blocks it; insert and remove put the card in and take it out; pin, pin2 and puk-code set\n"
    "the codes the card accepts.\n";
constexpr const char* kBatteryUsage = "usage: tavrenolix-device battery PERCENT\n"
                                      "Sets the battery level, 0 to 100 (255: unknown).\n";
constexpr const char* kAcUsage = "usage: tavrenolix-device ac on|off\n"
                                 "Plugs the charger in or out.\n";
constexpr const char* kCellUsage = "usage: tavrenolix-device cell CELL_ID LAC\n"
                                   "Moves the phone to the serving cell CELL_ID in location area LAC.\n";
constexpr const char* kCoverageUsage = "usage: tavrenolix-device coverage on|off\n"
                                       "Gives or takes away network coverage.\n";
// The strengths the radio reports, as the help says.
constexpr int kSignalMin = -113;
// The bounds are inclusive and RunSignal enforces them. The usage text and the error message spell
// out the same two numbers, so a change here has to be made there too.
constexpr int kSignalMax = -51;
constexpr const char* kSignalUsage = "usage: tavrenolix-device signal DBM\n"
                                     "Sets the signal strength in dBm (the range is -113 to -51).\n";
constexpr const char* kRouteUsage =
    "usage: tavrenolix-device route FILE\n"
    "Plays a journey: each line of FILE is \"SECONDS CELL_ID LAC\", the time from the start at which the\n"
    "phone reaches that cell, in increasing order. Blank lines and lines starting with # are skipped.\n";
constexpr const char* kPhoneUsage =
    "usage: tavrenolix-device phone\n"
    "       tavrenolix-device phone set FIELD VALUE\n"
    "Lists every field of the simulated phone, or sets one (numbers and texts; fault.* fields make the\n"
    "telephony interfaces fail, fault.line_open_error takes an error number such as 0x80000048).\n";

// Accepts exactly these two lower-case words; "On" or "1" is refused. The value is written on
// success alone.
bool OnOff(const std::string& text, int* value) {
    if (text == "on" || text == "off") {
        *value = text == "on" ? 1 : 0;
        return true;
    }
    return false;
}

// Every command here that changes the phone goes through this function, so the failure message and
// the exit code are the same for all. WaitIdle comes before the return, which means a route's next
// step, or the end of the tool, follows it. The change may hold references to the caller's locals,
// as they live until Apply returns.
int Apply(CommandContext& context, const std::function<void(PhoneState&)>& change) {
    plat::SimulatedPhone& phone = plat::SimulatedPhone::Get();
    if (!phone.Update(change))
        return context.Fail("cannot write the phone's state");
    phone.WaitIdle();
    return kExitOk;
}

// Presence is tested before the lock because "sim remove" leaves simLock as it was. A blocked card
// that is taken out reads "absent", not "blocked", although its lock value is still stored.
const char* SimStateName(const PhoneState& s) {
    if (!s.simPresent)
        return "absent";
    // The state keeps the lock as a plain int, so a number matching none of the three cases is
    // possible and ends as "unknown".
    switch (static_cast<SimLock>(s.simLock)) {
    case SimLock::Ready:
        return "ready";
    case SimLock::Pin:
        return "waiting for its PIN";
    case SimLock::Puk:
        return "blocked, waiting for its PUK";
    }
    return "unknown";
}

const char* RegistrationName(int status) {
    switch (status) {
    case plat::kRegStatusHome:
        return "registered (home)";
    case plat::kRegStatusRoaming:
        return "registered (roaming)";
    case plat::kRegStatusDenied:
        return "registration denied";
    case plat::kRegStatusAttempting:
        return "searching";
    // Every status without a case above counts as not registered, so a new status constant shows
    // this text until it gets its own case.
    default:
        return "not registered";
    }
}

int RunRadio(CommandContext& context) {
    int on = 0;
    if (context.args.size() != 1 || !OnOff(context.args[0], &on))
        return context.UsageError("radio takes on or off", kRadioUsage);
    return Apply(context, [on](PhoneState& s) {
        s.equipmentState = on ? plat::kEquipStateFull : plat::kEquipStateMinimum;
    });
}

// The number of arguments picks the group: one for state and the plain verbs, two for the codes.
// Whatever matches neither, such as "sim pin" without a code or "sim lock 1", runs down to the
// usage error at the end.
int RunSim(CommandContext& context) {
    const std::vector<std::string>& args = context.args;
    if (args.size() == 1 && args[0] == "state") {
        PhoneState s = plat::SimulatedPhone::Get().State();
        context.out << "SIM: " << SimStateName(s) << ", " << s.simAttempts << " PIN attempts left\n";
        return kExitOk;
    }
    if (args.size() == 1) {
        const std::string& verb = args[0];
        if (verb == "lock")
            return Apply(context, [](PhoneState& s) { s.simLock = static_cast<int>(SimLock::Pin); });
        // Ready also refills the PIN attempts, so a card that had used some up starts afresh.
        // "lock" leaves the counter alone, which lets a tester lock a card that has few attempts
        // left.
        if (verb == "unlock")
            return Apply(context, [](PhoneState& s) {
                s.simLock = static_cast<int>(SimLock::Ready);
                s.simAttempts = plat::kSimPinAttempts;
            });
        if (verb == "puk")
            return Apply(context, [](PhoneState& s) {
                s.simLock = static_cast<int>(SimLock::Puk);
                // Zero attempts go with the blocked state, so "sim state" then reports "blocked,
                // waiting for its PUK, 0 PIN attempts left".
                s.simAttempts = 0;
            });
        if (verb == "insert" || verb == "remove")
            return Apply(context,
                         [present = verb == "insert"](PhoneState& s) { s.simPresent = present ? 1 : 0; });
    }
    if (args.size() == 2 && (args[0] == "pin" || args[0] == "pin2" || args[0] == "puk-code")) {
        // Converted before the length check, so the limit counts characters and not bytes: an
        // accented letter takes two bytes in UTF-8 but counts once.
        std::wstring code = plat::Utf8ToWide(args[1]);
        if (code.empty() || code.size() > 16)
            return context.UsageError("a SIM code has 1 to 16 characters", kSimUsage);
        // A pointer to member picks the field, so one lambda serves all three codes. The last
        // branch needs no test of its own: the condition above lets through just these three
        // words, leaving "puk-code".
        std::wstring PhoneState::*field = args[0] == "pin"    ? &PhoneState::simPin
                                          : args[0] == "pin2" ? &PhoneState::simPin2
                                                              : &PhoneState::simPuk;
        return Apply(context, [&](PhoneState& s) { s.*field = code; });
    }
    return context.UsageError("unknown sim command", kSimUsage);
}

// ParseInt admits 0 to 255, then the second test cuts out the gap between 100 and the "unknown"
// value: 100 and 255 pass, 101 and 254 are refused.
int RunBattery(CommandContext& context) {
    int percent = 0;
    if (context.args.size() != 1 || !ParseInt(context.args[0], 0, 255, &percent) ||
        (percent > 100 && percent != 255))
        return context.UsageError("battery takes a percentage from 0 to 100, or 255", kBatteryUsage);
    return Apply(context, [percent](PhoneState& s) { s.batteryPercent = percent; });
}

int RunAc(CommandContext& context) {
    int on = 0;
    if (context.args.size() != 1 || !OnOff(context.args[0], &on))
        return context.UsageError("ac takes on or off", kAcUsage);
    return Apply(context, [on](PhoneState& s) { s.acOnline = on; });
}

// Both numbers are parsed before anything is applied, so a bad LAC leaves the old cell in place.
// Cell and LAC then change in one update, because separate ones would leave the new cell paired
// with the old LAC for a moment.
int RunCell(CommandContext& context) {
    int cell = 0, lac = 0;
    if (context.args.size() != 2 || !ParseInt(context.args[0], 0, INT32_MAX, &cell) ||
        !ParseInt(context.args[1], 0, INT32_MAX, &lac))
        return context.UsageError("cell takes a cell id and a LAC, both numbers", kCellUsage);
    return Apply(context, [cell, lac](PhoneState& s) {
        s.cellId = cell;
        s.lac = lac;
    });
}

int RunCoverage(CommandContext& context) {
    int on = 0;
    if (context.args.size() != 1 || !OnOff(context.args[0], &on))
        return context.UsageError("coverage takes on or off", kCoverageUsage);
    return Apply(context, [on](PhoneState& s) { s.coverage = on; });
}

// The sign is part of the argument: "-70" is accepted, while "70" lies above the upper bound and
// is refused, as is "-120" below the lower one.
int RunSignal(CommandContext& context) {
    int dbm = 0;
    if (context.args.size() != 1 || !ParseInt(context.args[0], kSignalMin, kSignalMax, &dbm))
        return context.UsageError("signal takes a strength in dBm, -113 to -51", kSignalUsage);
    return Apply(context, [dbm](PhoneState& s) { s.signalStrength = dbm; });
}

// Reads the whole route first, then plays it in real time, so the command lasts as long as the
// journey. A step that cannot be written ends the run; the moves made before it stay.
int RunRoute(CommandContext& context) {
    if (context.args.size() != 1)
        return context.UsageError("route takes one file", kRouteUsage);
    std::error_code ignored;
    // Checked separately because opening a folder as an ifstream can succeed on Linux, with the
    // failure showing at the first read. For a missing path the test is simply false, and the open
    // below reports it.
    if (std::filesystem::is_directory(context.args[0], ignored))
        return context.Fail(context.args[0] + " is a folder, not a route file");
    std::ifstream file(context.args[0]);
    if (!file)
        return context.Fail("cannot read " + context.args[0]);
    std::vector<RouteStep> steps;
    std::string error;
    // The phone has not moved yet at this point, so an error in the last line of the file stops
    // the journey before its first step.
    if (!ReadRoute(file, &steps, &error))
        return context.Fail(context.args[0] + ": " + error);
    // Taken after the file is read, so the reading time does not count against the first step.
    uint32_t start = plat::GetTickCount();
    for (const RouteStep& step : steps) {
        uint32_t due = static_cast<uint32_t>(step.seconds) * 1000u;
        // Unsigned subtraction stays right when the tick counter wraps: a start of 4294967000 and
        // a reading of 704 give 1000 ms.
        uint32_t elapsed = plat::GetTickCount() - start;
        // Each wait is measured from the start, so delays do not add up: with steps at 10 s and 25
        // s, a first move done at 10.2 s leaves a wait of 14.8 s. The test also guards the
        // subtraction, since a step 200 ms late would otherwise wrap to a sleep of 4294967096 ms.
        // Late steps are applied at once.
        if (due > elapsed)
            plat::Sleep(due - elapsed);
        // Any code but 0 ends the journey, which relies on kExitOk being 0.
        if (int code = Apply(context, [&](PhoneState& s) {
                s.cellId = step.cell;
                s.lac = step.lac;
            }))
            return code;
        // Flushed at every step so that someone watching, or a program reading through a pipe,
        // sees each move when it happens and not at the end.
        context.out << step.seconds << " s: cell " << step.cell << " LAC " << step.lac << "\n" << std::flush;
    }
    return kExitOk;
}

void PrintFields(std::ostream& out, const PhoneState& s) {
    for (const plat::PhoneField& field : plat::PhoneFields()) {
        out << "  " << field.name << " = ";
        // A field points to either a number or a text member of PhoneState, and the pointer that
        // is set decides how it is read. RunPhone makes the same choice when it writes.
        if (field.number)
            out << s.*(field.number);
        else
            out << plat::WideToUtf8(s.*(field.text));
        out << "\n";
    }
}

int RunPhone(CommandContext& context) {
    const std::vector<std::string>& args = context.args;
    if (args.empty()) {
        PrintFields(context.out, plat::SimulatedPhone::Get().State());
        return kExitOk;
    }
    if (args.size() != 3 || args[0] != "set")
        return context.UsageError("phone takes nothing, or set FIELD VALUE", kPhoneUsage);
    // Looked up before the value is parsed, because the field's kind decides whether the value has
    // to be a number at all.
    const plat::PhoneField* field = plat::FindPhoneField(args[1]);
    if (field == nullptr)
        return context.UsageError("no phone field " + args[1], kPhoneUsage);
    // Text fields take the argument as it stands, so digits remain text.
    if (field->text)
        return Apply(context, [&](PhoneState& s) { s.*(field->text) = plat::Utf8ToWide(args[2]); });
    int value = 0;
    // The range joins the signed and unsigned 32-bit ranges, so an error number can be typed
    // either way: 4294967295 and -1 store the same bits. No range of the field itself is applied,
    // so this command accepts values that battery or signal would refuse.
    if (!ParseInt(args[2], INT32_MIN, UINT32_MAX, &value))
        return context.UsageError(args[1] + " takes a number", kPhoneUsage);
    return Apply(context, [&](PhoneState& s) { s.*(field->number) = value; });
}

void ShowPhone(CommandContext& context) {
    if (!DeviceFolderState::HasDatabase())
        return; // a fresh machine: show creates nothing
    // One copy of the state feeds all the lines below, so they describe the same moment even if
    // another process changes the phone meanwhile.
    PhoneState s = plat::SimulatedPhone::Get().State();
    context.out << "Radio:          " << (s.RadioOn() ? "on" : "off") << ", "
                << RegistrationName(s.RegistrationStatus()) << ", coverage " << (s.coverage ? "yes" : "no")
                << "\n";
    context.out << "Serving cell:   cell " << s.cellId << ", LAC " << s.lac << ", signal " << s.signalStrength
                << " dBm\n";
    context.out << "SIM:            " << SimStateName(s) << "\n";
    context.out << "Power:          battery " << s.batteryPercent << " %, charger "
                << (s.acOnline ? "in" : "out") << ", vibrator " << (s.vibratorOn ? "on" : "off") << "\n";
}

} // namespace

// Each row joins a command word, its one-line summary, its usage text and its handler. The
// handlers pass the same usage constant to UsageError, so a new command needs its constant in both
// places.
void AddPhoneCommands(DeviceTool& tool) {
    tool.AddShowSection(ShowPhone);
    tool.AddCommand({"radio", "switch the phone's radio on or off", kRadioUsage, RunRadio});
    tool.AddCommand({"sim", "show or change the SIM's state and codes", kSimUsage, RunSim});
    tool.AddCommand({"battery", "set the battery level", kBatteryUsage, RunBattery});
    tool.AddCommand({"ac", "plug the charger in or out", kAcUsage, RunAc});
    tool.AddCommand({"cell", "move the phone to a serving cell", kCellUsage, RunCell});
    tool.AddCommand({"coverage", "give or take away network coverage", kCoverageUsage, RunCoverage});
    tool.AddCommand({"signal", "set the signal strength", kSignalUsage, RunSignal});
    tool.AddCommand({"route", "play a journey of timed moves from a file", kRouteUsage, RunRoute});
    tool.AddCommand({"phone", "list or set any field of the simulated phone", kPhoneUsage, RunPhone});
}

} // namespace tvx::device
