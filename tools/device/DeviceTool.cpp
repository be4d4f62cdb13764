// Dispatch of the device tool's command line. Help goes to stdout with exit code 0; a wrong command
// line to stderr with 2, so scripts can tell a usage slip from a failed command.
#include "tools/device/DeviceTool.h"

#include "tools/device/CommandGroups.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

namespace tvx::device {

namespace {

// The bare word "help" counts only as the first word of the command line. After a command name Run
// looks for --help and -h alone, so "type help" still types the word.
bool isHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h" || arg == "help";
}

// The decoder turns every bad sequence into U+FFFD, so only valid text survives the round trip unchanged.
bool isUtf8(const std::string& arg) {
    // A lone byte 0xFF decodes to U+FFFD, which encodes back as EF BF BD, so the comparison fails.
    // A properly encoded U+FFFD in the argument comes back the same and passes.
    return plat::WideToUtf8(plat::Utf8ToWide(arg)) == arg;
}

} // namespace

// The order of these calls is visible to the user: it sets the order of the command list and that
// of the sections in "show".
DeviceTool DeviceTool::WithAllCommands() {
    DeviceTool tool;
    AddShowCommand(tool);
    AddRegistryCommands(tool);
    AddNotificationCommands(tool);
    AddPhoneCommands(tool);
    AddSoundCommands(tool);
    AddDeviceStateCommands(tool);
    AddActionCommands(tool);
    AddMessagingCommands(tool);
    AddPluginCommands(tool);
    AddScreenshotCommand(tool);
    AddInputCommands(tool);
    AddPlacesCommands(tool);
    AddFilesCommand(tool);
    AddWirelessCommands(tool);
    AddSoundsCommand(tool);
    AddConnectionsCommands(tool);
    AddUpdateServerCommand(tool);
    AddResetCommand(tool);
    return tool;
}

void DeviceTool::AddCommand(DeviceCommand command) {
    m_commands.push_back(std::move(command));
}

void DeviceTool::AddShowSection(ShowSection section) {
    m_showSections.push_back(std::move(section));
}

// The match is exact and the first one wins, so a second command of the same name would be listed
// but never run. The pointer goes into m_commands and holds only until another command is added.
const DeviceCommand* DeviceTool::Find(const std::string& name) const {
    auto found = std::find_if(m_commands.begin(), m_commands.end(),
                              [&](const DeviceCommand& command) { return command.name == name; });
    return found == m_commands.end() ? nullptr : &*found;
}

void DeviceTool::PrintOverview(std::ostream& out) const {
    out << "usage: " << kToolName << " <command> [arguments]\n"
        << "Drives the simulated phone in $TAVRENOLIX_DEVICE (default ~/.local/share/tavrenolix/device).\n\n"
        << "commands:\n";
    // The widest name has to be known before the first line is printed. If it has 9 letters, "tap"
    // is padded with 6 blanks, then the 2 separating ones follow. setw applies to one output only,
    // so it is repeated per line.
    std::size_t width = 0;
    for (const auto& command : m_commands)
        width = std::max(width, command.name.size());
    for (const auto& command : m_commands)
        out << "  " << std::left << std::setw(static_cast<int>(width)) << command.name << "  "
            << command.summary << "\n";
    out << "\n"
        << kToolName << " <command> --help shows a command's own help.\n"
        << "Exit codes: 0 ok, 1 failure, 2 bad usage.\n";
}

int DeviceTool::Run(const std::vector<std::string>& argv, std::istream& in, std::ostream& out,
                    std::ostream& err) const {
    if (argv.empty()) {
        PrintOverview(err);
        return kExitUsage;
    }
    if (isHelp(argv[0])) {
        if (argv.size() > 1) {
            // "help tap" prints the usage of tap; an unknown name after "help" falls through to
            // the command list, still with exit code 0.
            if (const DeviceCommand* command = Find(argv[1])) {
                out << command->usage;
                return kExitOk;
            }
        }
        PrintOverview(out);
        return kExitOk;
    }
    const DeviceCommand* command = Find(argv[0]);
    if (command == nullptr) {
        err << kToolName << ": unknown command '" << argv[0] << "'\n";
        PrintOverview(err);
        return kExitUsage;
    }
    // The command's own name is dropped, so args[0] is its first real argument.
    CommandContext context{*this, std::vector<std::string>(argv.begin() + 1, argv.end()), in, out, err};
    // Help wins at any position and before the arguments are checked, so a command's run function
    // never sees either word.
    if (std::any_of(context.args.begin(), context.args.end(),
                    [](const std::string& arg) { return arg == "--help" || arg == "-h"; })) {
        out << command->usage;
        return kExitOk;
    }
    // Names and texts become wide strings: two different invalid ones would turn into the same name.
    for (std::size_t i = 0; i < context.args.size(); ++i) {
        if (!isUtf8(context.args[i]))
            return context.UsageError("argument " + std::to_string(i + 1) + " is not valid UTF-8",
                                      command->usage);
    }
    // An exception derived from std::exception becomes an ordinary failure with its message; one
    // of another type passes on to the caller.
    try {
        return command->run(context);
    } catch (const std::exception& failure) {
        return context.Fail(failure.what());
    }
}

} // namespace tvx::device
