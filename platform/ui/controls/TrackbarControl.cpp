// The trackbar: a clamped position on a channel, set by a tap or a drag along it and by the arrow
// keys, each move reported to the parent as a scroll message.
#include "platform/ui/controls/TrackbarControl.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>

namespace plat::ui {

namespace {

// Shared by painting and hit testing through travel, so a tap lands where the thumb's centre is
// then drawn.
int thumbWidth() {
    return 8 * ControlPainter::Scale();
}

bool vertical(HWND hwnd) {
    return (GetWindowLong(hwnd, GWL_STYLE) & TBS_VERT) != 0;
}

UINT scrollMessage(HWND hwnd) {
    return vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
}

// The length the thumb's centre travels along, and where it starts.
std::pair<int, int> travel(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, client);
    const int length = vertical(hwnd) ? client.height() : client.width();
    // At least 1, because positionAt divides by this length even when the control is narrower than
    // its thumb.
    return {thumbWidth() / 2, std::max(1, length - thumbWidth())};
}

// Turns a point into a position, rounding to the nearest step by adding half the length before
// dividing. With a thumb 8 wide in a client 208 wide, travel gives start 4 and length 200; x = 55
// on a range of 0 to 100 is 51 along, and (51 * 100 + 100) / 200 gives 26. Points beyond either
// end count as that end, so a drag may leave the control.
int positionAt(HWND hwnd, const TrackbarState& s, LPARAM lParam) {
    const auto [start, length] = travel(hwnd);
    const int along = (vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - start;
    const long long span = s.high - s.low;
    const long long value =
        s.low + (static_cast<long long>(std::clamp(along, 0, length)) * span + length / 2) / length;
    return static_cast<int>(value);
}

// Moves the thumb; reports the move with code when the position changed (or always for the end codes).
void moveTo(HWND hwnd, TrackbarState& s, int value, int code) {
    // std::clamp needs ordered bounds; while high is below low, the range shrinks to low alone.
    const int next = std::clamp(value, s.low, std::max(s.low, s.high));
    // Small drags that stay within one position stop here, without a repaint or a report.
    if (next == s.position) {
        return;
    }
    // Stored before the report, so a parent that answers with TBM_GETPOS reads the new position.
    s.position = next;
    InvalidateRect(hwnd, nullptr, false);
    ControlNotify::Scroll(hwnd, scrollMessage(hwnd), code, next);
}

void paint(HWND hwnd, const TrackbarState& s) {
    const ControlPaint painting(hwnd);
    const HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    const RECT& client = painting.client();
    // WM_ERASEBKGND leaves the background alone, so it is filled here, before the channel is
    // drawn.
    ControlPainter::EraseFromParent(hwnd, dc, client, WM_CTLCOLORSTATIC, IsWindowEnabled(hwnd));
    const auto [start, length] = travel(hwnd);
    // Keeps the division below valid when both ends of the range are equal.
    const int span = std::max(1, s.high - s.low);
    // The reverse of positionAt: position 25 of 0 to 100 on a length of 200 puts the centre 50
    // past the start. The product is taken in 64 bits, as a wide range times the length can exceed
    // an int.
    const int centre = start + static_cast<int>(static_cast<long long>(s.position - s.low) * length / span);
    const int half = thumbWidth() / 2;
    const int channel = 2 * ControlPainter::Scale();
    RECT channelRect;
    RECT thumb;
    if (vertical(hwnd)) {
        const int mid = client.width() / 2;
        channelRect = RECT{mid - channel, start, mid + channel, start + length};
        thumb = RECT{client.left + 2, centre - half, client.right - 2, centre + half};
    } else {
        const int mid = client.height() / 2;
        channelRect = RECT{start, mid - channel, start + length, mid + channel};
        thumb = RECT{centre - half, client.top + 2, centre + half, client.bottom - 2};
    }
    ControlPainter::SliderChannel(dc, channelRect, thumb, GetFocus() == hwnd);
}

// Turns a key into a distance from the current position and leaves the limits to moveTo. Left and
// Up lower the position whichever way the channel runs.
LRESULT onKeyDown(HWND hwnd, TrackbarState& s, WPARAM key) {
    int delta = 0;
    int code = TB_LINEDOWN;
    switch (static_cast<int>(key)) {
    case VK_LEFT:
    case VK_UP:
        delta = -s.lineSize;
        code = TB_LINEUP;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        delta = s.lineSize;
        break;
    case VK_HOME:
        delta = s.low - s.position;
        break;
    case VK_END:
        delta = s.high - s.position;
        break;
    default:
        return 0;
    }
    moveTo(hwnd, s, s.position + delta, code);
    // Sent even when the thumb was already at its limit and moveTo reported nothing; keys not
    // handled above send nothing.
    ControlNotify::Scroll(hwnd, scrollMessage(hwnd), TB_ENDTRACK, s.position);
    return 0;
}

} // namespace

bool TrackbarControl::Register() {
    return RegisterControlClass(kTrackbarClass, &TrackbarControl::Proc);
}

LRESULT TrackbarControl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (createOrDrop(hwnd, message)) {
        return 0;
    }
    // Held for the whole call: s refers into it, and the parent's handlers run while a move is
    // being reported.
    const auto state = State(hwnd);
    if (!state) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    TrackbarState& s = *state;
    const int value = static_cast<int>(lParam);
    switch (message) {
    case WM_PAINT:
        paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        if (!IsWindowEnabled(hwnd)) {
            return 0;
        }
        SetFocus(hwnd);
        // Capture keeps the moves and the release coming here once the finger leaves the control.
        SetCapture(hwnd);
        s.dragging = true;
        moveTo(hwnd, s, positionAt(hwnd, s, lParam), TB_THUMBTRACK);
        return 0;
    case WM_MOUSEMOVE:
        if (s.dragging) {
            moveTo(hwnd, s, positionAt(hwnd, s, lParam), TB_THUMBTRACK);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s.dragging) {
            // Cleared before the capture is let go, so the drag is already over if
            // WM_CAPTURECHANGED arrives from that call.
            s.dragging = false;
            ReleaseCapture();
            ControlNotify::Scroll(hwnd, scrollMessage(hwnd), TB_THUMBPOSITION, s.position);
            ControlNotify::Scroll(hwnd, scrollMessage(hwnd), TB_ENDTRACK, s.position);
        }
        return 0;
    // Losing the capture to another window ends the drag where it is, with no closing reports.
    case WM_CAPTURECHANGED:
        s.dragging = false;
        return 0;
    case WM_KEYDOWN:
        return onKeyDown(hwnd, s, wParam);
    case WM_GETDLGCODE: {
        // Only the keys along the channel: the others move between the dialog's controls.
        const bool along = vertical(hwnd) ? (wParam == VK_UP || wParam == VK_DOWN)
                                          : (wParam == VK_LEFT || wParam == VK_RIGHT);
        return along ? DLGC_WANTARROWS : 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        // The drawing depends on focus and on the enabled state, so a change of either needs a
        // repaint.
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case TBM_GETPOS:
        return s.position;
    case TBM_GETRANGEMIN:
        return s.low;
    case TBM_GETRANGEMAX:
        return s.high;
    case TBM_SETPOS:
        // Set in code: clamped, not reported.
        s.position = std::clamp(value, s.low, std::max(s.low, s.high));
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case TBM_SETRANGE:
        // Both ends are signed 16-bit words, the minimum in the low one: 0x0064FFF6 sets -10 to
        // 100.
        s.low = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        s.high = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        s.position = std::clamp(s.position, s.low, std::max(s.low, s.high));
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case TBM_SETRANGEMIN:
        s.low = value;
        // The ends may be set one at a time. Raising the minimum to 200 while the maximum is still
        // 100 moves the position to 200, where it stays once the maximum becomes 500.
        s.position = std::clamp(s.position, s.low, std::max(s.low, s.high));
        return 0;
    case TBM_SETRANGEMAX:
        s.high = value;
        s.position = std::clamp(s.position, s.low, std::max(s.low, s.high));
        return 0;
    case TBM_SETLINESIZE: {
        const int previous = s.lineSize;
        // A step of zero would leave the arrow keys without effect, so 1 is the least.
        s.lineSize = std::max(1, value);
        return previous;
    }
    case TBM_SETPAGESIZE: {
        const int previous = s.pageSize;
        s.pageSize = std::max(1, value);
        return previous;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
