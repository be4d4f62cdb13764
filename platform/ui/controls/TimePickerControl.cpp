// The time picker: the format's fields, the chosen one stepped by Up and Down (wrapping) or set by two
// digits, Left and Right between fields, a tap to choose one; it starts at the clock's local time.
#include "platform/ui/controls/TimePickerControl.h"

#include "platform/core/Clock.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>

namespace plat::ui {

namespace {

inline constexpr std::wstring_view kDefaultFormat = L"HH:mm";

bool isFieldLetter(wchar_t c) {
    return c == L'H' || c == L'h' || c == L'm' || c == L's' || c == L't';
}

// Cuts a format into fields and literal text. A field is one letter or the same letter twice, so
// "HHH" gives "HH" and "H". Text in single quotes is literal even if it holds field letters, and
// an unclosed quote runs to the end. Literals side by side are joined: "h:mm tt" gives h, ":", mm,
// " " and tt.
std::vector<TimePickerState::Piece> parseFormat(std::wstring_view format) {
    std::vector<TimePickerState::Piece> pieces;
    for (std::size_t i = 0; i < format.size();) {
        const wchar_t c = format[i];
        if (isFieldLetter(c)) {
            std::size_t n = 1;
            while (i + n < format.size() && format[i + n] == c && n < 2) {
                ++n;
            }
            pieces.push_back({std::wstring(format.substr(i, n)), true});
            i += n;
            continue;
        }
        std::wstring literal;
        if (c == L'\'') {
            const std::size_t end = format.find(L'\'', i + 1);
            // With no closing quote, npos as the length takes the rest of the format.
            literal = std::wstring(format.substr(i + 1, end == std::wstring_view::npos ? end : end - i - 1));
            i = end == std::wstring_view::npos ? format.size() : end + 1;
        } else {
            literal = std::wstring(1, c);
            ++i;
        }
        if (!pieces.empty() && !pieces.back().field) {
            pieces.back().text += literal;
        } else {
            pieces.push_back({literal, false});
        }
    }
    return pieces;
}

bool validTime(const SYSTEMTIME& t) {
    return t.hour < 24 && t.minute < 60 && t.second < 60 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= 31 && t.milliseconds < 1000;
}

std::wstring twoDigits(int value) {
    return value < 10 ? L"0" + std::to_wstring(value) : std::to_wstring(value);
}

std::wstring fieldText(const std::wstring& field, const SYSTEMTIME& t) {
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    if (field == L"HH")
        return twoDigits(t.hour);
    if (field == L"H")
        return std::to_wstring(t.hour);
    if (field == L"hh")
        return twoDigits(hour12);
    if (field == L"h")
        return std::to_wstring(hour12);
    if (field == L"mm")
        return twoDigits(t.minute);
    if (field == L"m")
        return std::to_wstring(t.minute);
    if (field == L"ss")
        return twoDigits(t.second);
    if (field == L"s")
        return std::to_wstring(t.second);
    if (field == L"tt")
        return t.hour < 12 ? L"AM" : L"PM";
    // What is left is a single t, which shows one letter.
    return t.hour < 12 ? L"A" : L"P";
}

} // namespace

// Works on one window for the length of one message: Proc builds a new one each time, so whatever
// must last between messages belongs in TimePickerState. The shared pointer keeps that state alive
// even if the parent destroys the window while being notified. Apart from valid, the methods
// assume there is a state.
class TimePickerControl::Impl {
public:
    explicit Impl(HWND hwnd) : m_hwnd(hwnd), m_state(State(hwnd)) {}
    bool valid() const { return m_state != nullptr; }

    void setFormat(const wchar_t* format) {
        m_state->pieces = parseFormat(format && *format ? std::wstring_view(format) : kDefaultFormat);
        // Old indices mean nothing in the new pieces, so the choice returns to the first field and
        // a half-typed number is dropped.
        m_state->selectedField = firstField();
        m_state->pendingDigit = -1;
        update(false);
    }
    LRESULT setTime(WPARAM flag, const SYSTEMTIME* time) {
        if (flag != GDT_VALID || !time || !validTime(*time)) {
            return 0; // an invalid time is refused and the shown one stays
        }
        // The whole structure is kept, so the date comes back from getTime although no field shows
        // it. Changes made by the program update the window without notifying the parent.
        m_state->time = *time;
        update(false);
        return 1;
    }
    LRESULT getTime(SYSTEMTIME* time) const {
        if (!time) {
            return GDT_ERROR;
        }
        *time = m_state->time;
        return static_cast<LRESULT>(GDT_VALID);
    }
    std::wstring text() const {
        std::wstring out;
        for (const auto& piece : m_state->pieces) {
            out += piece.field ? fieldText(piece.text, m_state->time) : piece.text;
        }
        return out;
    }
    LRESULT onKeyDown(WPARAM key);
    LRESULT onChar(wchar_t c);
    LRESULT onPress(LPARAM lParam);
    void paint();

private:
    int firstField() const {
        for (std::size_t i = 0; i < m_state->pieces.size(); ++i) {
            if (m_state->pieces[i].field) {
                return static_cast<int>(i);
            }
        }
        // A format with literals only has no field; selected then returns null, and stepping and
        // typing do nothing.
        return -1;
    }
    // Step is 1 or -1. Literals are skipped and the ends do not wrap: in "HH:mm" a step of 1 goes
    // from piece 0 to piece 2, and another stays at 2.
    int nextField(int from, int step) const {
        for (int i = from + step; i >= 0 && i < static_cast<int>(m_state->pieces.size()); i += step) {
            if (m_state->pieces[static_cast<std::size_t>(i)].field) {
                return i;
            }
        }
        return from;
    }
    // The pointer leads into the pieces and is dead once setFormat replaces them. A field's text
    // has at least one letter, so callers may read its first.
    const std::wstring* selected() const {
        const int i = m_state->selectedField;
        return i >= 0 && i < static_cast<int>(m_state->pieces.size())
                   ? &m_state->pieces[static_cast<std::size_t>(i)].text
                   : nullptr;
    }
    // Steps the chosen field, wrapping within it.
    void stepField(int delta);
    void setField(int value);
    void update(bool notify);
    std::vector<RECT> fieldRects(HDC dc, const RECT& area) const;

    HWND m_hwnd;
    std::shared_ptr<TimePickerState> m_state;
};

// Each change of time or format ends here, so the window text and the picture follow the state.
void TimePickerControl::Impl::update(bool notify) {
    // Proc ignores WM_SETTEXT, so the text goes straight to the default handler; GetWindowText
    // then gives the shown time.
    DefWindowProc(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text().c_str()));
    InvalidateRect(m_hwnd, nullptr, false);
    // The parent is told last, when the state and the text already agree.
    if (notify) {
        NMDATETIMECHANGE change;
        change.st = m_state->time;
        ControlNotify::Notify(m_hwnd, DTN_DATETIMECHANGE, change);
    }
}

void TimePickerControl::Impl::stepField(int delta) {
    const std::wstring* field = selected();
    if (!field) {
        return;
    }
    auto wrap = [](int value, int count) {
        // The remainder of a negative number is negative in C++, so count is added before the
        // second one: hour 0 less 1 gives -1, then 23. Nothing carries into the next field: minute
        // 59 stepped up is 0 in the same hour.
        return static_cast<std::uint16_t>(((value % count) + count) % count);
    };
    SYSTEMTIME& t = m_state->time;
    switch ((*field)[0]) {
    case L'H':
    case L'h':
        t.hour = wrap(t.hour + delta, 24);
        break;
    case L'm':
        t.minute = wrap(t.minute + delta, 60);
        break;
    case L's':
        t.second = wrap(t.second + delta, 60);
        break;
    default:
        // The half of the day has two values, so both directions add 12: 9 becomes 21, and 21
        // becomes 33, then 9.
        t.hour = wrap(t.hour + 12, 24);
        break;
    }
    update(true);
}

void TimePickerControl::Impl::setField(int value) {
    const std::wstring* field = selected();
    if (!field) {
        return;
    }
    SYSTEMTIME& t = m_state->time;
    switch ((*field)[0]) {
    case L'H':
        t.hour = static_cast<std::uint16_t>(value % 24);
        break;
    case L'h':
        // Keeps the half of the day: 12 is the first hour of it.
        t.hour = static_cast<std::uint16_t>((t.hour >= 12 ? 12 : 0) + (value % 12));
        break;
    case L'm':
        t.minute = static_cast<std::uint16_t>(value % 60);
        break;
    case L's':
        t.second = static_cast<std::uint16_t>(value % 60);
        break;
    default:
        // Digits mean nothing for the half of the day, so neither the time nor the parent hears of
        // them.
        return;
    }
    update(true);
}

LRESULT TimePickerControl::Impl::onKeyDown(WPARAM key) {
    switch (static_cast<int>(key)) {
    case VK_UP:
        // Any of the four arrow keys ends a number being typed, so the next digit starts a new
        // one.
        m_state->pendingDigit = -1;
        stepField(1);
        break;
    case VK_DOWN:
        m_state->pendingDigit = -1;
        stepField(-1);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        m_state->pendingDigit = -1;
        m_state->selectedField = nextField(m_state->selectedField, key == VK_LEFT ? -1 : 1);
        // Only the highlight moves; the time is the same, so the parent is not notified.
        InvalidateRect(m_hwnd, nullptr, false);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT TimePickerControl::Impl::onChar(wchar_t c) {
    if (c < L'0' || c > L'9') {
        return 0;
    }
    const int digit = c - L'0';
    const std::wstring* field = selected();
    if (!field || (*field)[0] == L't') {
        return 0;
    }
    if (m_state->pendingDigit < 0) {
        // The first digit counts at once, and the parent is notified of it: typing 45 for minutes
        // reports 4, then 45.
        m_state->pendingDigit = digit;
        setField(digit);
        return 0;
    }
    // The second digit completes the field; a number past the field's range keeps the last digit only.
    const int value = m_state->pendingDigit * 10 + digit;
    // The limits lie one above the largest number each field takes. For H, 2 then 5 makes 25 and
    // leaves 5; for h, 1 then 2 is kept as 12, but 1 then 3 leaves 3; for minutes, 7 then 5 leaves
    // 5.
    const int limit = (*field)[0] == L'H' ? 24 : ((*field)[0] == L'h' ? 13 : 60);
    m_state->pendingDigit = -1;
    setField(value < limit ? value : digit);
    // Moving on lets 0930 fill "HH:mm" without an arrow key. The last field keeps the choice.
    m_state->selectedField = nextField(m_state->selectedField, 1);
    InvalidateRect(m_hwnd, nullptr, false);
    return 0;
}

// Gives a rectangle for literals too, so each index matches the piece with that index. The caller
// must have selected the control's font into dc, or the widths will not fit the drawn text.
std::vector<RECT> TimePickerControl::Impl::fieldRects(HDC dc, const RECT& area) const {
    std::vector<RECT> rects;
    int x = area.left;
    for (const auto& piece : m_state->pieces) {
        const std::wstring shown = piece.field ? fieldText(piece.text, m_state->time) : piece.text;
        SIZE size{};
        GetTextExtentPoint32(dc, shown, size);
        rects.push_back(RECT{x, area.top, x + size.cx, area.bottom});
        x += size.cx;
    }
    return rects;
}

LRESULT TimePickerControl::Impl::onPress(LPARAM lParam) {
    SetFocus(m_hwnd);
    // Taking the focus runs other handlers, which may destroy the window.
    if (!IsWindow(m_hwnd)) {
        return 0;
    }
    RECT client;
    GetClientRect(m_hwnd, client);
    const int arrows = client.height();
    const int x = GET_X_LPARAM(lParam);
    // The arrows fill a square as wide as the control is high: in a window of 120 by 30 they start
    // at x = 90, and y below 15 steps up. paint draws them by the same sizes.
    if (x >= client.right - arrows) {
        // The arrows at the right step the chosen field.
        stepField(GET_Y_LPARAM(lParam) < client.height() / 2 ? 1 : -1);
        return 0;
    }
    const HDC dc = GetDC(m_hwnd);
    const HFONT old = SelectObject(dc, ControlPainter::FontOf(m_hwnd));
    const auto rects =
        fieldRects(dc, RECT{client.left + 4 * ControlPainter::Scale(), 0, client.right, client.bottom});
    SelectObject(dc, old);
    ReleaseDC(m_hwnd, dc);
    // The field under the tap, or the nearest one before it.
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (m_state->pieces[i].field && (x >= rects[i].left || i == static_cast<std::size_t>(firstField()))) {
            m_state->selectedField = static_cast<int>(i);
        }
    }
    m_state->pendingDigit = -1;
    InvalidateRect(m_hwnd, nullptr, false);
    return 0;
}

void TimePickerControl::Impl::paint() {
    const ControlPaint painting(m_hwnd);
    const HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    const RECT& client = painting.client();
    const bool enabled = IsWindowEnabled(m_hwnd);
    const bool focused = GetFocus() == m_hwnd;
    ControlPainter::EraseFromParent(m_hwnd, dc, client, WM_CTLCOLOREDIT, enabled);
    ControlPainter::Field(dc, client, enabled, focused);
    const int arrows = client.height();
    using Direction = ControlPainter::Direction;
    ControlPainter::ArrowButton(dc, RECT{client.right - arrows, 0, client.right, client.height() / 2},
                                Direction::Up, false, enabled);
    ControlPainter::ArrowButton(dc,
                                RECT{client.right - arrows, client.height() / 2, client.right, client.bottom},
                                Direction::Down, false, enabled);
    const HFONT font = ControlPainter::FontOf(m_hwnd);
    const HFONT old = SelectObject(dc, font);
    // The area must equal the one in onPress, inset included, or taps would choose the wrong
    // field.
    const auto rects =
        fieldRects(dc, RECT{client.left + 4 * ControlPainter::Scale(), 0, client.right, client.bottom});
    SelectObject(dc, old);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto& piece = m_state->pieces[i];
        const std::wstring shown = piece.field ? fieldText(piece.text, m_state->time) : piece.text;
        // The highlight shows only with the focus, which is why Proc repaints on WM_SETFOCUS and
        // WM_KILLFOCUS.
        const bool chosen = focused && static_cast<int>(i) == m_state->selectedField;
        if (chosen) {
            ControlPainter::Selection(dc, rects[i]);
        }
        ControlPainter::Text(dc, font, shown, rects[i], DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                             chosen ? ControlPainter::kSelectedInk : GetTextColor(dc));
    }
}

bool TimePickerControl::Register() {
    return RegisterControlClass(kTimePickerClass, &TimePickerControl::Proc);
}

LRESULT TimePickerControl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto state = states().Create(hwnd);
        // The order matters: Impl looks up the state made just above, and setFormat builds the
        // window text from the time.
        state->time = plat::GetLocalTime();
        Impl(hwnd).setFormat(nullptr);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        states().Drop(hwnd);
        return 0;
    }
    Impl picker(hwnd);
    // A message that comes before WM_CREATE or after WM_NCDESTROY finds no state and gets the
    // default handling.
    if (!picker.valid()) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT:
        picker.paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        return picker.onPress(lParam);
    case WM_KEYDOWN:
        return picker.onKeyDown(wParam);
    case WM_CHAR:
        return picker.onChar(static_cast<wchar_t>(wParam));
    case WM_GETDLGCODE:
        // Asks a dialog to pass on arrows and characters, which onKeyDown and onChar need.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case WM_SETTEXT:
        return 0; // the text is the time's
    case DTM_SETFORMAT:
        picker.setFormat(reinterpret_cast<const wchar_t*>(lParam));
        return 1;
    case DTM_SETSYSTEMTIME:
        return picker.setTime(wParam, reinterpret_cast<const SYSTEMTIME*>(lParam));
    case DTM_GETSYSTEMTIME:
        return picker.getTime(reinterpret_cast<SYSTEMTIME*>(lParam));
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
