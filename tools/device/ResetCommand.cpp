// "reset": empties the device folder so that the next start finds a fresh phone. It asks first (or
// takes --yes), refuses while the program runs, and never empties a folder that is not a device's.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>

namespace tvx::device {

namespace {

// Empties the device folder once a chain of checks has passed; a check that does not pass ends the
// command before anything is deleted. AddResetCommand registers runReset, which looks at the
// arguments, the folder's entries, the database and the running program, and asks the user last,
// through confirmed. What goes is the list of entries in the folder; the folder itself is not
// removed.
constexpr const char* kUsage =
    "usage: tavrenolix-device reset [--yes]\n"
    "Deletes everything in the device folder: registry, notifications, device state and the installed\n"
    "program. The next start of the program sets the phone up again. Asks first unless --yes is given;\n"
    "refused while the program runs. A running launcher ends by itself.\n";

// Only "y" and "yes", in any case, count as consent. An empty line, other words, "yes" with a
// space around it and the end of input all mean no.
bool confirmed(CommandContext& context, const std::filesystem::path& folder) {
    context.out << "Reset the device in " << folder.string() << "? Everything in it is lost. [y/N] "
                << std::flush;
    std::string answer;
    // At the end of input nobody has pressed Enter, so the prompt's line is ended here.
    if (!std::getline(context.in, answer)) {
        context.out << "\n";
        return false;
    }
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return answer == "y" || answer == "yes";
}

int runReset(CommandContext& context) {
    bool yes = context.args.size() == 1 && context.args[0] == "--yes";
    if (!context.args.empty() && !yes)
        return context.UsageError("reset takes only --yes", kUsage);
    auto folder = DeviceFolderState::Folder();
    auto entries = plat::ListDirectory(folder);
    if (!entries || entries->empty()) {
        context.out << "The device in " << folder.string() << " is already fresh.\n";
        return kExitOk;
    }
    // A mistyped $TAVRENOLIX_DEVICE must not empty someone's home folder.
    if (!DeviceFolderState::HasDatabase())
        return context.Fail(folder.string() + " holds no device.db: not a device folder, left untouched");
    if (DeviceFolderState::IsProgramRunning())
        return context.Fail("the program is running on this device; end it before a reset");
    // With --yes the question is skipped altogether and the input is not read.
    if (!yes && !confirmed(context, folder))
        return context.Fail("reset cancelled");
    // The first entry that cannot be deleted ends the command; those deleted before it stay
    // deleted.
    for (const auto& entry : *entries) {
        std::error_code error;
        if (!plat::RemoveTree(folder / plat::WideToUtf8(entry.name), &error))
            return context.Fail("cannot delete " + (folder / plat::WideToUtf8(entry.name)).string() + ": " +
                                error.message());
    }
    context.out << "The device in " << folder.string() << " is reset.\n";
    return kExitOk;
}

} // namespace

void AddResetCommand(DeviceTool& tool) {
    tool.AddCommand({"reset", "make the device a fresh phone again", kUsage, runReset});
}

} // namespace tvx::device
