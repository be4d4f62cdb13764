// The simulated Today settings applet: its window lives in this process, the theme list and the theme
// set in the device registry.
#include "platform/device/TodayApplet.h"

#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"

namespace plat {

// Models the applet as one optional window: Start fills it with a copy of the installed themes,
// TapItem marks an entry, and PressOk closes it and writes the marked theme to the registry. An
// empty s_window means the applet is not up. s_lock guards the window and is not held during
// registry calls.
std::mutex TodayApplet::s_lock;
std::optional<TodayApplet::Window> TodayApplet::s_window;

bool TodayApplet::Install(const std::vector<std::wstring>& themes) {
    RegKey key;
    if (RegCreateKeyEx(RegRoot::HKCR, kThemeFileCommandKey, key) != kErrorSuccess)
        return false;
    RegCloseKey(key);
    // Gives "ctlpnl.exe today.cpl,0"; Start expects the same two parts separately.
    const std::wstring command = std::wstring(kProgram) + L" " + kAppletArguments;
    if (RegistrySetString(RegRoot::HKCR, kThemeFileCommandKey, L"", command) != kErrorSuccess)
        return false;
    if (RegCreateKeyEx(RegRoot::HKLM, kThemesKey, key) != kErrorSuccess)
        return false;
    RegCloseKey(key);
    // Each theme is a value name without data. The first empty name or failed write ends the loop,
    // and themes written before it stay.
    for (const auto& theme : themes)
        if (theme.empty() || RegistrySetString(RegRoot::HKLM, kThemesKey, theme, L"") != kErrorSuccess)
            return false;
    return true;
}

bool TodayApplet::Start(const std::wstring& program, const std::wstring& arguments) {
    if (program != kProgram || arguments != kAppletArguments)
        return false;
    auto themes = Themes();
    std::lock_guard lock(s_lock);
    // Starting again replaces an open window and forgets its tap.
    s_window = Window{std::move(themes), std::nullopt};
    return true;
}

std::optional<std::vector<std::wstring>> TodayApplet::ListItems() {
    std::lock_guard lock(s_lock);
    if (!s_window)
        return std::nullopt;
    return s_window->items;
}

bool TodayApplet::TapItem(size_t index) {
    std::lock_guard lock(s_lock);
    // The list does not change while the window is up, so an index accepted here is still valid in
    // PressOk.
    if (!s_window || index >= s_window->items.size())
        return false;
    s_window->tapped = index;
    return true;
}

bool TodayApplet::PressOk() {
    std::optional<std::wstring> chosen;
    {
        std::lock_guard lock(s_lock);
        if (!s_window)
            return false;
        if (s_window->tapped)
            chosen = s_window->items[*s_window->tapped];
        // The window closes before the theme is written, so it is gone even when the write fails
        // and false is returned.
        s_window.reset();
    }
    // OK without a tap counts as success and leaves the current theme alone.
    if (!chosen)
        return true;
    RegKey key;
    if (RegCreateKeyEx(RegRoot::HKCU, kCurrentKey, key) != kErrorSuccess)
        return false;
    RegCloseKey(key);
    return RegistrySetString(RegRoot::HKCU, kCurrentKey, kCurrentValue, *chosen) == kErrorSuccess;
}

std::vector<std::wstring> TodayApplet::Themes() {
    std::vector<std::wstring> themes;
    RegKey key;
    if (RegOpenKeyEx(RegRoot::HKLM, kThemesKey, key) != kErrorSuccess)
        return themes;
    std::wstring name;
    // The first result other than success ends the list, so a read error gives the names found up
    // to then.
    for (uint32_t index = 0; RegEnumValue(key, index, name) == kErrorSuccess; ++index)
        themes.push_back(name);
    RegCloseKey(key);
    return themes;
}

std::wstring TodayApplet::CurrentTheme() {
    std::wstring theme;
    if (RegistryGetString(RegRoot::HKCU, kCurrentKey, kCurrentValue, theme) != kErrorSuccess)
        return {};
    return theme;
}

void TodayApplet::Close() {
    std::lock_guard lock(s_lock);
    s_window.reset();
}

} // namespace plat
