// "plugin": registers with the running program as its plug-in window, over the main window's instance
// socket, and prints every message the program posts back, so a person can watch them arrive.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"

#include "platform/core/Process.h"
#include "platform/core/Text.h"
#include "platform/install/Installer.h"
#include "platform/instance/SingleInstance.h"
#include "platform/registry/Registry.h"

#include <charconv>
#include <chrono>
#include <optional>
#include <ostream>

namespace tvx::device {

namespace {

using plat::InstanceClient;
using plat::InstanceRecord;

// The message numbers are written out here and again as constants below, so a change to one has to
// be made in both.
constexpr const char* kUsage =
    "usage: tavrenolix-device plugin [--count N] [--timeout SECONDS]\n"
    "Registers with the running program as its plug-in window and prints each message it posts\n"
    "back, one line each: 1228 the location (cell, LAC), 1229 a manager's status (manager id,\n"
    "status), 1230 a change of place or period (with the settings current_place and\n"
    "current_frame). Stops after N messages, after SECONDS, or when the program closes.\n";

// Names the window whose instance runPlugin connects to, together with the device folder.
constexpr const char* kMainWindowClass = "MainWindow";

// The only message sent from here; it carries the id to register. The three after it are those
// that printRecord can explain when they come back.
constexpr std::uint32_t kMsgPluginWindow = 1227;
constexpr std::uint32_t kMsgPluginLocation = 1228;
constexpr std::uint32_t kMsgPluginStatus = 1229;
constexpr std::uint32_t kMsgPluginPlace = 1230;

constexpr std::wstring_view kCurrentPlace = L"current_place";
constexpr std::wstring_view kCurrentFrame = L"current_frame";

// A day is more than a person watches for, and far from any overflow of the deadline.
constexpr long long kMaxTimeoutSeconds = 24 * 60 * 60;

// An absent member means no limit. That differs from 0: a timeout of 0 is valid and means not
// waiting at all, while a count of 0 is refused.
struct Options {
    std::optional<long long> count;
    std::optional<long long> timeoutSeconds;
};

// The whole text has to be a number, without spaces or a plus sign. A negative number does parse,
// and is then refused because it lies below least.
std::optional<long long> parseCount(const std::string& text, long long least) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least)
        return std::nullopt;
    return value;
}

// Empty, with error set, when the command line is wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    // Options come as pairs in any order. When one is repeated the last value wins, because each
    // pair simply overwrites its member.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name != "--count" && name != "--timeout") {
            error = "unknown argument '" + name + "'";
            return std::nullopt;
        }
        // Must precede the ++i below, which would otherwise read past the last argument.
        if (i + 1 == args.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string& text = args[++i];
        auto value = parseCount(text, name == "--count" ? 1 : 0);
        // The lower limit was applied by parseCount, and the upper one concerns only the timeout:
        // 86400 passes, 86401 does not. A count has no upper limit except that of long long.
        if (!value || (name == "--timeout" && *value > kMaxTimeoutSeconds)) {
            error = name == "--count" ? "--count takes a whole number from 1: '" + text + "'"
                                      : "--timeout takes whole seconds from 0 to 86400: '" + text + "'";
            return std::nullopt;
        }
        (name == "--count" ? options.count : options.timeoutSeconds) = value;
    }
    return options;
}

std::string setting(std::wstring_view name) {
    // The tool never creates the device database just to read from it.
    if (!DeviceFolderState::HasDatabase())
        return "(none)";
    std::wstring text;
    if (plat::RegistryGetString(plat::RegRoot::HKLM, plat::kProgramSettingsKey, name, text) !=
        plat::kErrorSuccess)
        return "(none)";
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a short literal + std::string&&.
    std::string quoted = "\"";
    quoted += plat::WideToUtf8(text);
    quoted += '"';
    return quoted;
}

// Builds the line around the raw parameters: the name before them, their meaning after. A 1228
// with 4021 and 17 gives "1228 location wParam=4021 lParam=17 (cell 4021, LAC 17)". An unknown
// message is still printed, with its number and raw values only, and it counts toward --count.
void printRecord(std::ostream& out, const InstanceRecord& record) {
    out << record.message;
    switch (record.message) {
    case kMsgPluginLocation:
        out << " location";
        break;
    case kMsgPluginStatus:
        out << " status";
        break;
    case kMsgPluginPlace:
        out << " place changed";
        break;
    default:
        break;
    }
    out << " wParam=" << record.wParam << " lParam=" << record.lParam;
    switch (record.message) {
    case kMsgPluginLocation:
        out << " (cell " << record.wParam << ", LAC " << record.lParam << ")";
        break;
    case kMsgPluginStatus:
        out << " (manager " << record.wParam << ", status " << record.lParam << ")";
        break;
    case kMsgPluginPlace:
        // This message's own parameters are not interpreted; the explanation comes from the two
        // settings in the registry.
        out << " (" << plat::WideToUtf8(kCurrentPlace) << " " << setting(kCurrentPlace) << ", "
            << plat::WideToUtf8(kCurrentFrame) << " " << setting(kCurrentFrame) << ")";
        break;
    default:
        break;
    }
    out << std::endl; // a person watches the lines come
}

int runPlugin(CommandContext& context) {
    std::string error;
    auto options = parseOptions(context.args, error);
    if (!options)
        return context.UsageError(error, kUsage);
    // Connecting creates nothing: a missing device folder just means no program.
    auto program = plat::SingleInstance::Connect(DeviceFolderState::Folder(), kMainWindowClass);
    if (!program)
        return context.Fail("the program is not running on the device in " +
                            DeviceFolderState::Folder().string());
    // The process id stands in for a window handle: it is sent as the first parameter and shown to
    // the user as the plug-in window.
    const auto id = plat::CurrentProcessId();
    if (!program->post(kMsgPluginWindow, id, 0))
        return context.Fail("cannot register with the running program");
    context.out << "Registered with the program as plug-in window " << id << "; waiting for its messages."
                << std::endl;

    using std::chrono::milliseconds;
    using SteadyClock = std::chrono::steady_clock;
    // Fixed once before the loop, so the timeout limits the whole watch and not the gap between
    // messages. The maximum is only a filler for the case without a timeout; no arithmetic is done
    // on it, because the wait below then uses kNoTimeout.
    const auto deadline = options->timeoutSeconds
                              ? SteadyClock::now() + std::chrono::seconds(*options->timeoutSeconds)
                              : SteadyClock::time_point::max();
    // Without a count the first test is true on each round, and the loop ends only through the
    // returns inside it.
    for (long long received = 0; !options->count || received < *options->count; ++received) {
        auto wait =
            options->timeoutSeconds
                ? std::max(milliseconds(0), std::chrono::ceil<milliseconds>(deadline - SteadyClock::now()))
                : InstanceClient::kNoTimeout;
        // The wait is what remains until the deadline, rounded up to whole milliseconds: 0.4 ms
        // left gives 1, where rounding down would give 0 and end the wait early. A deadline
        // already passed gives 0 and not a negative wait.
        auto reply = program->receive(wait);
        // Reads timeoutSeconds without testing it, which holds only as long as a receive with
        // kNoTimeout does not report TimedOut.
        if (reply.status == InstanceClient::Reply::Status::TimedOut) {
            context.out << "No more messages after " << *options->timeoutSeconds << " seconds." << std::endl;
            return kExitOk;
        }
        // The program going away is a normal end of the watch, so the exit code is the same as for
        // the timeout.
        if (reply.status == InstanceClient::Reply::Status::Closed) {
            context.out << "The program closed the connection." << std::endl;
            return kExitOk;
        }
        printRecord(context.out, reply.record);
    }
    return kExitOk;
}

} // namespace

void AddPluginCommands(DeviceTool& tool) {
    tool.AddCommand(
        {"plugin", "register as the program's plug-in window and print what it posts", kUsage, runPlugin});
}

} // namespace tvx::device
