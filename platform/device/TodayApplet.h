// The Today settings applet of the simulated phone: "ctlpnl.exe" started with the command line that the
// "tskfile" class names brings up a list of the device's themes; tapping one and pressing OK sets it.
#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class TodayApplet {
public:
    static constexpr const wchar_t* kProgram = L"ctlpnl.exe";
    static constexpr const wchar_t* kAppletArguments = L"today.cpl,0";
    // HKCR: the open command of theme files, "<program> <arguments>".
    static constexpr const wchar_t* kThemeFileCommandKey = L"\\tskfile\\Shell\\Open\\Command";
    // HKLM: the themes installed (one value per theme) and HKCU: the theme set.
    static constexpr const wchar_t* kThemesKey = L"\\Device\\Today\\Themes";
    static constexpr const wchar_t* kCurrentKey = L"\\ControlPanel\\Today";
    static constexpr const wchar_t* kCurrentValue = L"Theme";

    // Registers the applet's open command and adds the themes to the device's list.
    static bool Install(const std::vector<std::wstring>& themes);
    // Starts the applet; false (nothing comes up) for another program or other arguments.
    static bool Start(const std::wstring& program, const std::wstring& arguments);
    // The applet's list while it is up.
    static std::optional<std::vector<std::wstring>> ListItems();
    // Taps an item of the list; false when the applet is not up or there is no such item.
    static bool TapItem(size_t index);
    // OK: the tapped theme, if any, becomes the device's theme and the applet closes. False when not up.
    static bool PressOk();

    static std::vector<std::wstring> Themes();
    // Empty when no theme was ever set.
    static std::wstring CurrentTheme();
    // Tests: closes the applet without setting anything.
    static void Close();

private:
    struct Window {
        std::vector<std::wstring> items;
        std::optional<size_t> tapped;
    };
    static std::mutex s_lock;
    static std::optional<Window> s_window; // guarded by s_lock
};

} // namespace plat
