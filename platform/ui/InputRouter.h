// Turns taps and keys (from the real window or the test driver) into posted input messages for the
// right window: the capture or the window under the point, the focus for keys. A window that is
// disabled, or lies in a disabled window, gets no input at all.
#pragma once

#include "platform/ui/WindowTypes.h"

#include <functional>

namespace plat::ui {

class InputRouter {
public:
    // Screen coordinates. Each returns the window the message went to, or null when it was dropped.
    // A press on a window of an inactive top-level window activates it first.
    static HWND Press(POINT point);
    static HWND Move(POINT point);
    static HWND Release(POINT point);
    static HWND KeyDown(int virtualKey);
    static HWND KeyUp(int virtualKey);
    static HWND Char(wchar_t character);
    static bool IsPressed();

    // The shell's look at every key before it is routed (soft keys for the soft-key bar, keys of an
    // open pop-up menu): true takes the key. Returns the filter it replaces.
    using KeyFilter = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;
    static KeyFilter SetKeyFilter(KeyFilter filter);

private:
    static HWND mouse(UINT message, POINT point, WPARAM keys);
    static HWND key(UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat::ui
