// The shell's share of the keys: while a pop-up menu is open its keys go to the menu; otherwise the
// hardware soft keys press the buttons of the active window's soft-key bar. Everything else is routed
// as usual.
#pragma once

#include "platform/ui/WindowTypes.h"

namespace plat::ui {

class ShellKeys {
public:
    // Installs the key filter of the input router (once; later calls do nothing).
    static void Install();
    // The window that takes every key while a menu is open; returns the one it replaces (null: none).
    static HWND SetMenuWindow(HWND hwnd);
    // The bar the soft keys press for the active window: its own, or for a property sheet the bar of
    // the page on show.
    static HWND BarForKeys(HWND active);

private:
    static bool filter(UINT message, WPARAM wParam, LPARAM lParam);
};

// Posted to a soft-key bar for a hardware soft key: wParam is the button's index (0 left, 1 right).
constexpr UINT kMsgSoftKeyPress = WM_USER + 0x3A0;

} // namespace plat::ui
