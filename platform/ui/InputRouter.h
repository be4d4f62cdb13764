// Turns taps and keys (from the real window or the test driver) into posted input messages for the
// right window: the capture or the window under the point, the focus for keys. A window that is
// disabled, or lies in a disabled window, gets no input at all.
#pragma once

#include "platform/ui/WindowTypes.h"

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

private:
    static HWND mouse(UINT message, POINT point, WPARAM keys);
    static HWND key(UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat::ui
