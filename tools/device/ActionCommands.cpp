// What the schedule's own actions left on the phone, for "show": the files opened, the ring tone and its
// volume, the Today theme; "themes" lists the Today themes and adds some for a tester.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"

#include "platform/core/Text.h"
#include "platform/device/ShellOpen.h"
#include "platform/device/SoundSettings.h"
#include "platform/device/TodayApplet.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"

#include <ostream>

namespace tvx::device {

namespace {

// Reports what scheduled actions left on the phone and manages its Today themes, reading
// everything back through the platform's registry, applet and shell calls. AddActionCommands()
// hooks one function into "show" and the other in as the "themes" command. Both check for the
// database before they read, so that looking at a fresh device creates nothing.
constexpr const char* kThemesUsage =
    "usage: tavrenolix-device themes [add NAME...]\n"
    "Lists the Today themes of the phone and the one set. With add, installs\n"
    "the Today settings applet and adds the named themes to its list.\n";

// A setting that is missing and one that is empty both print as "(none)".
std::string orNone(const std::wstring& text) {
    return text.empty() ? "(none)" : plat::WideToUtf8(text);
}

void showActions(CommandContext& context) {
    if (!DeviceFolderState::HasDatabase())
        return;
    std::wstring script;
    // The result is not checked, because a script left empty prints as "(none)" anyway.
    plat::RegistryGetString(plat::RegRoot::HKCU, plat::kRingToneKey, plat::kRingToneScriptValue, script);
    uint32_t volume = 0;
    // The status is kept because volume 0 is a real setting and must not look like a missing one.
    const bool hasVolume = plat::RegistryGetDWORD(plat::RegRoot::HKCU, plat::kRingCategoryKey,
                                                  plat::kRingVolumeValue, volume) == plat::kErrorSuccess;
    auto& out = context.out;
    out << "Ring tone:      " << orNone(plat::RingToneFile()) << "; script " << orNone(script) << "; volume ";
    if (hasVolume)
        out << volume << "\n";
    else
        out << "(none)\n";
    out << "Today theme:    " << orNone(plat::TodayApplet::CurrentTheme()) << "\n";
    const auto opened = plat::ShellOpenedFiles();
    out << "Files opened:   " << opened.size() << "\n";
    for (const auto& file : opened)
        out << "  " << plat::WideToUtf8(file) << "\n";
}

int runThemes(CommandContext& context) {
    if (!context.args.empty()) {
        // "add" without a name is refused here too, so Install() never gets an empty list from
        // this command.
        if (context.args[0] != "add" || context.args.size() < 2)
            return context.UsageError("themes takes nothing, or add and the names to add", kThemesUsage);
        std::vector<std::wstring> names;
        for (size_t i = 1; i < context.args.size(); ++i)
            names.push_back(plat::Utf8ToWide(context.args[i]));
        // All names go in with one call. On success the code runs on into the listing, so "themes
        // add Casa" also shows the resulting list.
        if (!plat::TodayApplet::Install(names))
            return context.Fail("cannot add the themes to " + DeviceFolderState::DatabaseFile().string());
    }
    // Having no database is an ordinary answer with exit code 0, not a failure.
    if (!DeviceFolderState::HasDatabase()) {
        context.out << "No Today themes.\n";
        return kExitOk;
    }
    const auto themes = plat::TodayApplet::Themes();
    const auto current = plat::TodayApplet::CurrentTheme();
    context.out << themes.size() << " Today theme" << (themes.size() == 1 ? "" : "s") << ":\n";
    // The star marks the theme that is set; if the current theme is not in the list, no row has
    // one.
    for (const auto& theme : themes)
        context.out << (theme == current ? "* " : "  ") << plat::WideToUtf8(theme) << "\n";
    return kExitOk;
}

} // namespace

void AddActionCommands(DeviceTool& tool) {
    // Sections print in the order added, so this one's place in "show" follows from where
    // WithAllCommands() calls this function.
    tool.AddShowSection(showActions);
    tool.AddCommand({"themes", "list or add the phone's Today themes", kThemesUsage, runThemes});
}

} // namespace tvx::device
