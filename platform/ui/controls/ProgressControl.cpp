// The progress bar: a range, a position clamped into it, and the painter's bar.
#include "platform/ui/controls/ProgressControl.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>

namespace plat::ui {

namespace {

// An empty range (max at or below min) keeps any position: it draws nothing done.
int clampInto(const ProgressState& s, int value) {
    // std::clamp needs low at or below high, so the order is tested first. With 0 to 100 a value
    // of 130 becomes 100; with 50 to 50 a value of 70 stays 70.
    return s.high > s.low ? std::clamp(value, s.low, s.high) : value;
}

// Serves PBM_SETPOS and PBM_DELTAPOS, which both answer with the position from before the change.
// At 95 of 100 a delta of 10 asks for 105, stores 100 and returns 95.
int setPosition(HWND hwnd, ProgressState& s, int value) {
    const int previous = s.position;
    s.position = clampInto(s, value);
    InvalidateRect(hwnd, nullptr, false);
    return previous;
}

void paint(HWND hwnd, const ProgressState& s) {
    const ControlPaint painting(hwnd);
    const HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    const RECT& client = painting.client();
    ControlPainter::ProgressBar(dc, client, s.low, s.high, s.position);
}

} // namespace

bool ProgressControl::Register() {
    return RegisterControlClass(kProgressClass, &ProgressControl::Proc, 0);
}

LRESULT ProgressControl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (createOrDrop(hwnd, message)) {
        return 0;
    }
    const auto state = State(hwnd);
    if (!state) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    ProgressState& s = *state;
    switch (message) {
    case WM_PAINT:
        paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        // Non-zero claims the background is already erased, so nothing clears the window between
        // two paints of a moving bar.
        return 1;
    case PBM_SETRANGE: {
        // The old limits are packed before they are overwritten, 16 bits for each.
        const LRESULT previous = MAKELPARAM(s.low, s.high);
        // Both limits come unsigned in one lParam, low word first, so this message can set 0 to
        // 65535 at most.
        s.low = LOWORD(static_cast<std::uintptr_t>(lParam));
        s.high = HIWORD(static_cast<std::uintptr_t>(lParam));
        s.position = clampInto(s, s.position);
        InvalidateRect(hwnd, nullptr, false);
        return previous;
    }
    case PBM_SETRANGE32: {
        const LRESULT previous = MAKELPARAM(s.low, s.high);
        // Here each limit has its own parameter and keeps its sign, so a range may start below
        // zero.
        s.low = static_cast<int>(static_cast<std::intptr_t>(wParam));
        s.high = static_cast<int>(lParam);
        s.position = clampInto(s, s.position);
        InvalidateRect(hwnd, nullptr, false);
        return previous;
    }
    case PBM_SETPOS:
        return setPosition(hwnd, s, static_cast<int>(static_cast<std::intptr_t>(wParam)));
    case PBM_DELTAPOS:
        return setPosition(hwnd, s, s.position + static_cast<int>(static_cast<std::intptr_t>(wParam)));
    case PBM_SETSTEP: {
        const int previous = s.step;
        s.step = static_cast<int>(static_cast<std::intptr_t>(wParam));
        return previous;
    }
    case PBM_STEPIT: {
        // Stepping past the end starts again at the beginning, as the phone's bar does.
        const int previous = s.position;
        const int next = s.position + s.step;
        // The excess carries over the wrap: with 0 to 100 and step 10, 95 goes to 105 and lands on
        // 5. Reaching exactly 100 stays there, so a full bar can be seen. A negative step stops at
        // low.
        s.position = s.high > s.low && next > s.high ? s.low + (next - s.high) : clampInto(s, next);
        InvalidateRect(hwnd, nullptr, false);
        return previous;
    }
    case PBM_GETRANGE:
        return wParam != 0 ? s.low : s.high;
    case PBM_GETPOS:
        return s.position;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
