// "show": a readable summary of the device, made of the sections the command groups add. Its own
// section says where the device lives and whether the program is installed and running.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"

#include <ostream>

namespace tvx::device {

namespace {

constexpr const char* kUsage =
    "usage: tavrenolix-device show\n"
    "Prints a summary of the simulated phone: its folder, the program, its settings,\n"
    "pending notifications and device state. Changes nothing.\n";

void showFolder(CommandContext& context) {
    auto folder = DeviceFolderState::Folder();
    context.out << "Device folder:  " << folder.string() << "\n";
    if (!DeviceFolderState::HasDatabase()) {
        context.out
            << "Device:         fresh (no device.db yet; the program sets it up on its first start)\n";
        return;
    }
    context.out << "Database:       " << DeviceFolderState::DatabaseFile().string() << "\n";
    auto program = plat::ProgramFolder();
    context.out << "Program folder: " << program.string()
                << (plat::DirectoryExists(program) ? "" : " (not installed)") << "\n";
    context.out << "Program:        " << (DeviceFolderState::IsProgramRunning() ? "running" : "not running")
                << "\n";
}

int runShow(CommandContext& context) {
    if (!context.args.empty())
        return context.UsageError("show takes no arguments", kUsage);
    for (const auto& section : context.tool.ShowSections())
        section(context);
    return kExitOk;
}

} // namespace

void AddShowCommand(DeviceTool& tool) {
    tool.AddShowSection(showFolder);
    tool.AddCommand({"show", "a readable summary of the device", kUsage, runShow});
}

} // namespace tvx::device
