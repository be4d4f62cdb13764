// "files [FOLDER]": what the program's file chooser offers in a phone folder: "..", the sub-folders
// (ending in "\") and the files, never the phone's own files at the root.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceTool.h"

#include "platform/core/Text.h"
#include "platform/ui/dialogs/FileDialogFolder.h"

#include <ostream>

namespace tvx::device {

namespace {

using plat::ui::FileDialogFolder;

constexpr const char* kUsage = "usage: tavrenolix-device files [FOLDER]\n"
                               "Lists what the file chooser offers in the phone folder FOLDER (a phone path\n"
                               "such as \"\\My Documents\", the default). Changes nothing.\n";

int runFiles(CommandContext& context) {
    if (context.args.size() > 1)
        return context.UsageError("files takes at most one folder", kUsage);
    // The normalized path is used for the check, the heading and the listing, so the first line of
    // output may differ from what was typed. The default is wrapped in std::wstring to give both
    // branches of the choice the same type.
    const std::wstring folder =
        FileDialogFolder::Normalize(context.args.empty() ? std::wstring(FileDialogFolder::kDefaultFolder)
                                                         : plat::Utf8ToWide(context.args[0]));
    // Checked before the first output, so an unknown folder leaves nothing on the output stream.
    if (!FileDialogFolder::IsFolder(folder))
        return context.Fail("no folder " + plat::WideToUtf8(folder) + " on the phone");
    context.out << plat::WideToUtf8(folder) << "\n";
    for (const auto& entry : FileDialogFolder::List(folder, {})) {
        // The parent entry is told apart by name, as ".." gets no backslash. A sub-folder Games
        // prints as "Games\", a file a.txt as it is.
        const bool named = entry.folder && entry.name != FileDialogFolder::kParent;
        context.out << "  " << plat::WideToUtf8(entry.name) << (named ? "\\" : "") << "\n";
    }
    return kExitOk;
}

} // namespace

void AddFilesCommand(DeviceTool& tool) {
    tool.AddCommand({"files", "list what the file chooser offers in a phone folder", kUsage, runFiles});
}

} // namespace tvx::device
