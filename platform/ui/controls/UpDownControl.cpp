// The up-down control: a clamped (or wrapping) position, its buddy edit written and read back, taps
// on its two arrows and the arrow keys of its buddy.
#include "platform/ui/controls/UpDownControl.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <optional>

namespace plat::ui {

namespace {

// Reads a whole number from the buddy's text, with spaces allowed before it and after it and
// separators skipped, so "1,250" gives 1250. Text with anything else in it, such as "12 px", gives
// nothing, and the caller keeps its last position.
std::optional<int> parseNumber(const std::wstring& text) {
    std::size_t at = text.find_first_not_of(L' ');
    if (at == std::wstring::npos) {
        return std::nullopt;
    }
    const bool negative = text[at] == L'-';
    at += negative ? 1 : 0;
    long long value = 0;
    std::size_t digits = 0;
    for (; at < text.size(); ++at) {
        const wchar_t c = text[at];
        if (c == L',' || c == L'.') {
            continue; // thousands separators
        }
        if (c < L'0' || c > L'9') {
            // A character that is no digit is accepted only as the start of trailing spaces, and
            // only after at least one digit.
            return text.find_first_not_of(L' ', at) == std::wstring::npos && digits > 0
                       ? std::optional<int>(static_cast<int>(negative ? -value : value))
                       : std::nullopt;
        }
        // The cap keeps a long run of digits from overflowing. It lies one above INT32_MAX so that
        // -2147483648 can still be read.
        value = std::min<long long>(value * 10 + (c - L'0'), 1LL << 31);
        ++digits;
    }
    // A lone minus sign or separator is not a number.
    if (digits == 0) {
        return std::nullopt;
    }
    // Brings the capped value back into an int: "3000000000" was held at 2147483648 and becomes
    // 2147483647.
    return static_cast<int>(std::clamp<long long>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

} // namespace

// A short-lived view of one window's state, built anew for each message or key. It shares
// ownership of that state, which therefore outlives the window if a parent's handler destroys it
// during a step. Check valid() first, since the other methods use the state without testing it.
class UpDownControl::Impl {
public:
    explicit Impl(HWND hwnd) : m_hwnd(hwnd), m_state(State(hwnd)) {}
    bool valid() const { return m_state != nullptr; }

    // The range may run backwards, as in low 100 and high 0. These two put its ends in order,
    // which std::clamp requires.
    int lowest() const { return std::min(m_state->low, m_state->high); }
    int highest() const { return std::max(m_state->low, m_state->high); }
    int clamp(int value) const { return std::clamp(value, lowest(), highest()); }
    std::uint32_t style() const { return static_cast<std::uint32_t>(GetWindowLong(m_hwnd, GWL_STYLE)); }

    // The buddy's number when it holds one, clamped; the last position otherwise. The text stays.
    int readPosition() {
        if ((style() & UDS_SETBUDDYINT) != 0 && IsWindow(m_state->buddy)) {
            if (const auto typed = parseNumber(GetWindowText(m_state->buddy))) {
                m_state->position = clamp(*typed);
            }
        }
        return m_state->position;
    }

    // Writes plain digits without separators, and only under UDS_SETBUDDYINT; otherwise the
    // buddy's text is left as it is.
    void writeBuddy() {
        if ((style() & UDS_SETBUDDYINT) != 0 && IsWindow(m_state->buddy)) {
            SetWindowText(m_state->buddy, std::to_wstring(m_state->position));
        }
    }

    // Returns the position stored before the change. The buddy's text is overwritten without being
    // read, and the parent is not told.
    int setPosition(int value) {
        const int previous = m_state->position;
        m_state->position = clamp(value);
        writeBuddy();
        return previous;
    }

    // Makes one step: takes in what was typed, works out the next position, asks the parent, and
    // only then stores, shows and reports it. On a range of 0 to 100, up from 40 gives 41; with
    // low 100 and high 0 it gives 39.
    void step(int direction) {
        const int current = readPosition();
        // Up goes towards the range's second end (the phone's default range runs backwards).
        const int delta = (m_state->high >= m_state->low ? 1 : -1) * direction;
        int next = current + delta;
        if (next < lowest() || next > highest()) {
            // Up from 100 on 0 to 100 goes to 0 with UDS_WRAP and stays at 100 without it.
            next = (style() & UDS_WRAP) != 0 ? (next < lowest() ? highest() : lowest()) : clamp(next);
        }
        NMUPDOWN change;
        change.iPos = current;
        change.iDelta = delta;
        // A nonzero answer refuses the step. The handler may also have destroyed the window, and
        // then nothing more may be drawn or sent.
        if (ControlNotify::Notify(m_hwnd, UDN_DELTAPOS, change) != 0 || !IsWindow(m_hwnd)) {
            return;
        }
        m_state->position = next;
        writeBuddy();
        InvalidateRect(m_hwnd, nullptr, false);
        // Comes last, so the parent finds the new position stored and the buddy's text already
        // written.
        ControlNotify::Scroll(m_hwnd, (style() & UDS_HORZ) != 0 ? WM_HSCROLL : WM_VSCROLL, SB_THUMBPOSITION,
                              next);
    }

    void attachBuddy(HWND buddy);
    void paint();
    LRESULT onPress(LPARAM lParam);

private:
    HWND m_hwnd;
    std::shared_ptr<UpDownState> m_state;
};

// Stores the buddy, then fits the arrows beside it, hooks its keys and shows the position in it,
// as the styles ask. A handle that is no window is stored too, which leaves the control without a
// working buddy.
void UpDownControl::Impl::attachBuddy(HWND buddy) {
    m_state->buddy = buddy;
    if (!IsWindow(buddy)) {
        return;
    }
    if ((style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) != 0) {
        // The arrows take their width out of the buddy's side.
        RECT own;
        RECT rect;
        GetWindowRect(m_hwnd, own);
        GetWindowRect(buddy, rect);
        // GetWindowRect gives screen coordinates while MoveWindow takes the parent's, so the
        // corner is converted first.
        POINT origin{rect.left, rect.top};
        ScreenToClient(GetParent(buddy), origin);
        const int width = own.right - own.left;
        const bool right = (style() & UDS_ALIGNRIGHT) != 0;
        // With a buddy at x 10, 100 wide, and arrows 20 wide, right alignment leaves the buddy at
        // 10 with width 80 and puts the arrows at 90; left alignment moves the buddy to 30 and
        // puts the arrows at 10.
        MoveWindow(buddy, right ? origin.x : origin.x + width, origin.y, rect.width() - width, rect.height(),
                   true);
        MoveWindow(m_hwnd, right ? origin.x + rect.width() - width : origin.x, origin.y, width, rect.height(),
                   true);
    }
    if ((style() & UDS_ARROWKEYS) != 0) {
        // The buddy holds the focus: its Up and Down keys step the position.
        const HWND self = m_hwnd;
        // The lambda needs the buddy's earlier procedure, which is known only when SetWindowProc
        // returns. Both share this cell, filled by the assignment; a plain copy would be captured
        // while still empty.
        auto previous = std::make_shared<WNDPROC>();
        *previous =
            SetWindowProc(buddy, [self, previous](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
                const bool vertical = (GetWindowLong(self, GWL_STYLE) & UDS_HORZ) == 0;
                const WPARAM less = vertical ? VK_DOWN : VK_LEFT;
                const WPARAM more = vertical ? VK_UP : VK_RIGHT;
                // The hook stays on the edit after this control is destroyed or given another
                // buddy. Its keys then go straight to the earlier procedure.
                if (IsWindow(self) && State(self) && State(self)->buddy == h) {
                    if (message == WM_KEYDOWN && (w == less || w == more)) {
                        // The Impl that installed the hook is gone by now, so a new one is made
                        // from the window handle.
                        Impl(self).step(w == more ? 1 : -1);
                        return 0;
                    }
                    if (message == WM_GETDLGCODE && (w == less || w == more)) {
                        // Claims the stepping keys, which a dialog would otherwise use to move
                        // between its controls.
                        return CallWindowProc(*previous, h, message, w, l) | DLGC_WANTARROWS;
                    }
                }
                return CallWindowProc(*previous, h, message, w, l);
            });
    }
    writeBuddy();
}

// The upper half, or the right half when horizontal, counts up: at a height of 40, y = 19 steps up
// and y = 20 steps down.
LRESULT UpDownControl::Impl::onPress(LPARAM lParam) {
    if (!IsWindowEnabled(m_hwnd)) {
        return 0;
    }
    RECT client;
    GetClientRect(m_hwnd, client);
    const bool horizontal = (style() & UDS_HORZ) != 0;
    const bool more =
        horizontal ? GET_X_LPARAM(lParam) >= client.width() / 2 : GET_Y_LPARAM(lParam) < client.height() / 2;
    // Set before the step so the arrow shows as held; 1 is the increasing arrow, -1 the other, and
    // WM_LBUTTONUP returns it to 0.
    m_state->pressed = more ? 1 : -1;
    InvalidateRect(m_hwnd, nullptr, false);
    step(more ? 1 : -1);
    return 0;
}

// Splits the client at the same middle as onPress, so each drawn arrow covers the area that
// triggers it. Change both together.
void UpDownControl::Impl::paint() {
    const ControlPaint painting(m_hwnd);
    const HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    const RECT& client = painting.client();
    const bool enabled = IsWindowEnabled(m_hwnd);
    using Direction = ControlPainter::Direction;
    if ((style() & UDS_HORZ) != 0) {
        const int middle = client.width() / 2;
        ControlPainter::ArrowButton(dc, RECT{0, 0, middle, client.bottom}, Direction::Left,
                                    m_state->pressed < 0, enabled);
        ControlPainter::ArrowButton(dc, RECT{middle, 0, client.right, client.bottom}, Direction::Right,
                                    m_state->pressed > 0, enabled);
    } else {
        const int middle = client.height() / 2;
        ControlPainter::ArrowButton(dc, RECT{0, 0, client.right, middle}, Direction::Up, m_state->pressed > 0,
                                    enabled);
        ControlPainter::ArrowButton(dc, RECT{0, middle, client.right, client.bottom}, Direction::Down,
                                    m_state->pressed < 0, enabled);
    }
}

bool UpDownControl::Register() {
    return RegisterControlClass(kUpDownClass, &UpDownControl::Proc, 0);
}

LRESULT UpDownControl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // The state must exist before attachBuddy, because Impl looks it up when constructed.
        states().Create(hwnd);
        if ((GetWindowLong(hwnd, GWL_STYLE) & UDS_AUTOBUDDY) != 0) {
            // The buddy is the control made just before this one.
            const auto siblings = ChildrenInCreationOrder(GetParent(hwnd));
            auto self = std::find(siblings.begin(), siblings.end(), hwnd);
            // The first child has no control before it, and a window not found in the list has no
            // place in it; neither gets a buddy.
            if (self != siblings.begin() && self != siblings.end()) {
                Impl(hwnd).attachBuddy(*(self - 1));
            }
        }
        return 0;
    }
    if (message == WM_NCDESTROY) {
        states().Drop(hwnd);
        return 0;
    }
    Impl updown(hwnd);
    // Without a state, as before WM_CREATE or after WM_NCDESTROY, messages get the default
    // handling.
    if (!updown.valid()) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    const auto state = State(hwnd);
    switch (message) {
    case WM_PAINT:
        updown.paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        return updown.onPress(lParam);
    case WM_LBUTTONUP:
        state->pressed = 0;
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case UDM_SETRANGE:
        // The low word is the maximum, the high word the minimum.
        state->high = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        // The words are signed: 0xFFF6000A sets a maximum of 10 and a minimum of -10.
        state->low = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        state->position = updown.clamp(state->position);
        return 0;
    case UDM_SETRANGE32:
        state->low = static_cast<int>(static_cast<std::intptr_t>(wParam));
        state->high = static_cast<int>(lParam);
        state->position = updown.clamp(state->position);
        return 0;
    case UDM_GETRANGE:
        // Packs the ends in the order UDM_SETRANGE takes them, 16 bits each; UDM_GETRANGE32
        // returns wider ones whole.
        return MAKELPARAM(state->high, state->low);
    case UDM_GETRANGE32:
        // Either pointer may be null when the caller wants only the other end.
        if (auto* low = reinterpret_cast<int*>(wParam)) {
            *low = state->low;
        }
        if (auto* high = reinterpret_cast<int*>(lParam)) {
            *high = state->high;
        }
        return 0;
    case UDM_SETPOS:
        // Only the signed low word counts, so 0xFFFB means -5.
        return updown.setPosition(static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))));
    case UDM_GETPOS:
        // Always the clamped position with a zero high word, whatever the buddy holds.
        return static_cast<LRESULT>(static_cast<std::uint16_t>(updown.readPosition()));
    case UDM_SETBUDDY: {
        // Read first, since attachBuddy replaces it and the caller is owed the old one.
        const HWND previous = state->buddy;
        updown.attachBuddy(HwndFromParam(wParam));
        return static_cast<LRESULT>(HwndToParam(previous));
    }
    case UDM_GETBUDDY:
        return static_cast<LRESULT>(HwndToParam(state->buddy));
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
