// Driving the window layer from a test without a display: taps, presses and keys, running the queue
// until idle, reading screen pixels, and a hook for when a modal loop goes idle.
#pragma once

#include "platform/ui/ModalLoop.h"
#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ListViewState.h"

#include <string>
#include <vector>

#include <string_view>

namespace plat::ui {

class TestDriver {
public:
    // Screen coordinates. Tap presses and releases at the point, running the queue after each.
    static void Tap(int x, int y);
    static void Press(int x, int y);
    static void Move(int x, int y);
    static void Release(int x, int y);
    // A key press and release on the focus window, running the queue after each.
    static void Key(int virtualKey);
    static void KeyDown(int virtualKey);
    static void KeyUp(int virtualKey);
    static void TypeChar(wchar_t character);
    static void TypeText(std::wstring_view text);

    // Taps the middle of a control as it shows on the screen (or a point of its client area); false
    // when it is not there to tap.
    static bool TapControl(HWND control);
    static bool TapControl(HWND dialog, int id);
    static bool TapClient(HWND hwnd, int x, int y);
    // Taps a soft key of the active window's bar (0 left, 1 right).
    static bool SoftKey(int index);
    // Taps the item with this command in the open pop-up menu.
    static bool ChooseMenuItem(UINT command);
    // Taps the top bar's "ok" of the active dialog.
    static bool TapDone();

    // ---- Lists (TestDriverLists.cpp)
    // Presses, keeps the finger still for the hold time and releases. The hold time passes on the
    // installed virtual clock, which it moves; false (and nothing pressed) without one.
    static bool Hold(int x, int y);
    // Taps or holds the middle of a list view's cell, scrolling the row into view first; false when the
    // row or the column does not exist.
    static bool TapListCell(HWND list, int row, int column);
    static bool HoldListCell(HWND list, int row, int column);
    // A row's texts, one per column, as the list shows them (owner data asks the parent).
    static std::vector<std::wstring> ListRowText(HWND list, int row);
    // The cells of the list's last paint, with their colours.
    static std::vector<ListViewPaintedCell> ListPaintedCells(HWND list);

    // Dispatches this thread's messages (sent, posted, paints and due timers) until none is left and
    // returns how many there were. A WM_QUIT stops the run and stays queued for the test to see.
    static int RunUntilIdle();

    // A pixel of the composed screen, CLR_INVALID outside it.
    static COLORREF Pixel(int x, int y);
    // A pixel of a window's client area as it shows on the screen.
    static COLORREF ClientPixel(HWND hwnd, int x, int y);

    static ModalLoop::IdleHook SetModalIdleHook(ModalLoop::IdleHook hook);

    // Destroys every top-level window of this thread, drops its pending messages and quit, removes the
    // idle hook and puts the screen back to headless 240x320: a clean start for the next test.
    static void Reset();
};

} // namespace plat::ui
