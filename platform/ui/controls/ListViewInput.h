// A list view's taps, holds and keys. A press selects the row under it and sets the selection mark; a
// release sends NM_CLICK, unless the finger stayed still for the hold time, which sent WM_CONTEXTMENU
// instead. Presses on the scroll bar page or drag the thumb; Up and Down move the selection.
#pragma once

#include "platform/ui/WindowTypes.h"

namespace plat::ui {

class ListViewInput {
public:
    // How long a still finger makes a hold, on plat::Clock.
    static constexpr UINT kHoldMs = 500;

    // True when the message is one of input's; the answer is then in result.
    static bool Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    static void onPress(HWND hwnd, POINT point);
    static void onMove(HWND hwnd, POINT point);
    static void onRelease(HWND hwnd, POINT point);
    static void onHold(HWND hwnd);
    static void onKey(HWND hwnd, WPARAM key);
    static void pressScrollBar(HWND hwnd, POINT point);
    static void pressHorizontalBar(HWND hwnd, POINT point);
    static void sendClick(HWND hwnd, POINT point);
    static void endPress(HWND hwnd);
};

} // namespace plat::ui
