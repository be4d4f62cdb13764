// The "EDIT" class: text kept as the window text, a selection with the caret at one end, typing with
// the limit and the number and case styles, the editing keys, taps that place the caret, and lines
// wrapped to the width for multi-line fields.
#include "platform/ui/controls/EditControl.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace plat::ui {

namespace {

constexpr int kInset = 2; // pixels between the frame and the text, times the scale

// One shown line of a multi-line field: where it starts in the text and how many characters it shows.
struct Line {
    std::size_t start = 0;
    std::size_t length = 0;
};

} // namespace

// Proc makes a short-lived one of these per message. The text itself lives in the window and is
// read afresh through text(); the state holds the selection, limit and scroll positions, and the
// shared pointer keeps it alive through a handler even if the window is destroyed meanwhile.
class EditControl::Impl {
public:
    explicit Impl(HWND hwnd) : m_hwnd(hwnd), m_state(State(hwnd)) {}
    bool valid() const { return m_state != nullptr; }

    LRESULT onChar(wchar_t c);
    LRESULT onKeyDown(WPARAM key);
    LRESULT onPress(LPARAM lParam);
    LRESULT onSetText(LPARAM lParam);
    LRESULT onSetSel(WPARAM start, LPARAM end);
    LRESULT onGetSel(WPARAM start, LPARAM end) const;
    LRESULT onReplaceSel(LPARAM text);
    LRESULT dialogCode(WPARAM key) const;
    LRESULT lineCount() { return static_cast<LRESULT>(layout().size()); }
    void paint();

private:
    std::uint32_t style() const { return static_cast<std::uint32_t>(GetWindowLong(m_hwnd, GWL_STYLE)); }
    bool multiLine() const { return (style() & ES_MULTILINE) != 0; }
    bool readOnly() const { return (style() & ES_READONLY) != 0; }
    std::wstring text() const { return GetWindowText(m_hwnd); }
    std::wstring shown() const;
    RECT textArea() const;
    // The caret may lie before selStart, so the two are sorted: selStart 5 and caret 2 give (2,
    // 5). The pair holds copies, and changing the state afterwards does not change a pair already
    // taken.
    std::pair<std::size_t, std::size_t> selection() const {
        return std::minmax(m_state->selStart, m_state->caret);
    }
    // Replaces the selection; userEdit reports the change to the parent.
    bool replaceSelection(std::wstring_view with, bool userEdit);
    void moveCaret(std::size_t to);
    std::vector<Line> layout();
    int lineHeight();
    int widthOf(std::wstring_view text);
    std::size_t indexAtX(std::wstring_view line, int x);
    std::size_t lineOf(const std::vector<Line>& lines, std::size_t index) const;
    void keepCaretInView();
    int visibleLines();

    HWND m_hwnd;
    std::shared_ptr<EditState> m_state;
};

// The masked string has the same length as the real one, so an index into the text is valid in
// either. Anything that measures or draws must use this string, or the caret would not match the
// characters on screen.
std::wstring EditControl::Impl::shown() const {
    const std::wstring value = text();
    return (style() & ES_PASSWORD) != 0 ? std::wstring(value.size(), kPasswordChar) : value;
}

// Layout, hit testing and painting all start from this rectangle, so they agree on where the text
// is. The room for the scroll bar is taken off here, which makes the wrapping narrower as well.
RECT EditControl::Impl::textArea() const {
    RECT client;
    GetClientRect(m_hwnd, client);
    const int inset = kInset * ControlPainter::Scale();
    RECT area{client.left + inset, client.top + inset, client.right - inset, client.bottom - inset};
    if (multiLine() && (style() & WS_VSCROLL) != 0) {
        area.right -= ControlPainter::ScrollBarWidth();
    }
    return area;
}

// Measures with the control's own font, the one paint() draws with. The old font is selected back
// before the DC is released.
int EditControl::Impl::widthOf(std::wstring_view value) {
    if (value.empty()) {
        return 0;
    }
    const HDC dc = GetDC(m_hwnd);
    const HFONT old = SelectObject(dc, ControlPainter::FontOf(m_hwnd));
    SIZE size{};
    GetTextExtentPoint32(dc, value, size);
    SelectObject(dc, old);
    ReleaseDC(m_hwnd, dc);
    return size.cx;
}

int EditControl::Impl::lineHeight() {
    const HDC dc = GetDC(m_hwnd);
    const HFONT old = SelectObject(dc, ControlPainter::FontOf(m_hwnd));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, metrics);
    SelectObject(dc, old);
    ReleaseDC(m_hwnd, dc);
    // At least 1, because visibleLines() and onPress() divide by it.
    return std::max(1, static_cast<int>(metrics.tmHeight));
}

std::size_t EditControl::Impl::indexAtX(std::wstring_view line, int x) {
    // The boundary nearest the point: the first one past the middle of its character.
    int previous = 0;
    // Measures growing prefixes from the line start. With characters 10 wide, x = 14 is past the
    // first middle at 5 but before the second at 15, so the result is 1. A point left of the text
    // gives 0, one past the end gives the line's length.
    for (std::size_t i = 1; i <= line.size(); ++i) {
        const int width = widthOf(line.substr(0, i));
        if (x < (previous + width) / 2) {
            return i - 1;
        }
        previous = width;
    }
    return line.size();
}

// Computed anew on each call from the current text, font and width, so there is no cached layout
// to invalidate. The result holds at least one line even for empty text, which callers rely on
// when they index it.
std::vector<Line> EditControl::Impl::layout() {
    const std::wstring value = shown();
    if (!multiLine()) {
        return {Line{0, value.size()}};
    }
    const int width = std::max(1, textArea().width());
    std::vector<Line> lines;
    std::size_t start = 0;
    while (true) {
        // Without a further newline find() returns npos, and min() turns that into the end of the
        // text.
        const std::size_t end = std::min(value.find(L'\n', start), value.size());
        // Wrap the paragraph at spaces; a word wider than the field breaks where it must.
        std::size_t lineStart = start;
        while (widthOf(std::wstring_view(value).substr(lineStart, end - lineStart)) > width) {
            // One past the last character that fits. It starts with one character already taken,
            // so the loop advances even when the field is narrower than a single character.
            std::size_t fit = lineStart + 1;
            while (fit < end &&
                   widthOf(std::wstring_view(value).substr(lineStart, fit + 1 - lineStart)) <= width) {
                ++fit;
            }
            // If 8 characters of "hello world" fit, the space at 5 is found and the break is at 6:
            // "hello " and "world". The space stays on the upper line, so no character is lost
            // between wrapped lines. Without a usable space the word is cut at fit.
            const std::size_t space = value.rfind(L' ', fit);
            const std::size_t breakAt =
                space != std::wstring::npos && space > lineStart && space < fit ? space + 1 : fit;
            lines.push_back(Line{lineStart, breakAt - lineStart});
            lineStart = breakAt;
        }
        // What is left of the paragraph, or an empty line for a blank one.
        lines.push_back(Line{lineStart, end - lineStart});
        if (end >= value.size()) {
            break;
        }
        // Steps over the newline, which belongs to no line. Text that ends in a newline goes round
        // once more and gets an empty last line for the caret.
        start = end + 1;
    }
    return lines;
}

std::size_t EditControl::Impl::lineOf(const std::vector<Line>& lines, std::size_t index) const {
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (index >= lines[i].start) {
            return i;
        }
    }
    return 0;
}

int EditControl::Impl::visibleLines() {
    // Counts whole lines, and at least one, so a very low field can still scroll to its caret.
    return std::max(1, textArea().height() / lineHeight());
}

void EditControl::Impl::keepCaretInView() {
    if (multiLine()) {
        const auto lines = layout();
        const std::size_t line = lineOf(lines, m_state->caret);
        const auto visible = static_cast<std::size_t>(visibleLines());
        if (line < m_state->firstLine) {
            m_state->firstLine = line;
        } else if (line >= m_state->firstLine + visible) {
            m_state->firstLine = line + 1 - visible;
        }
        return;
    }
    // The temporary string from shown() lives until the end of this statement, which covers the
    // measuring; a view of it must not be stored.
    const int caretX = widthOf(std::wstring_view(shown()).substr(0, m_state->caret));
    const int width = textArea().width();
    if (caretX - m_state->scrollX > width) {
        // Puts the caret at the right edge: at 130 pixels in a field 100 wide, the text shifts by
        // 30.
        m_state->scrollX = caretX - width;
    } else if (caretX < m_state->scrollX) {
        m_state->scrollX = caretX;
    }
}

// Drops the selection by setting both ends. The target is clamped to the window text as it is now,
// so new text must be stored before this is called.
void EditControl::Impl::moveCaret(std::size_t to) {
    m_state->caret = m_state->selStart = std::min(to, text().size());
    keepCaretInView();
    InvalidateRect(m_hwnd, nullptr, false);
}

bool EditControl::Impl::replaceSelection(std::wstring_view with, bool userEdit) {
    std::wstring value = text();
    const auto [start, end] = selection();
    // The limit is checked against the length after the edit: 9 characters, 2 of them selected,
    // with 3 typed gives 10, which a limit of 10 allows. Beyond the limit the whole insertion is
    // refused, the text stays as it was and the parent gets EN_MAXTEXT.
    if (userEdit && value.size() - (end - start) + with.size() > m_state->limit) {
        ControlNotify::Command(m_hwnd, EN_MAXTEXT);
        return false;
    }
    value.replace(start, end - start, with);
    // Goes straight to the default handler. Sending WM_SETTEXT to the window would reach
    // onSetText(), which resets the scrolling and moves the caret to the start.
    DefWindowProc(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
    moveCaret(start + with.size());
    if (userEdit) {
        // The parent may destroy the field while it handles this: nothing of it is used after.
        ControlNotify::Command(m_hwnd, EN_CHANGE);
    }
    return true;
}

LRESULT EditControl::Impl::onChar(wchar_t c) {
    if (readOnly()) {
        return 0;
    }
    if (c == L'\b') {
        const auto [start, end] = selection();
        // With nothing selected, the character before the caret is selected first, so Backspace
        // shares one path with deleting a selection. At the start of the text nothing gets
        // selected, and the parent hears nothing.
        if (start == end && start > 0) {
            m_state->selStart = start - 1;
        }
        // Reads the state again, because start and end were copied before the change above.
        if (m_state->selStart != m_state->caret) {
            replaceSelection(L"", true);
        }
        return 0;
    }
    if (c == L'\r' || c == L'\n') {
        if (multiLine()) {
            // Either Enter character is stored as a single newline, the one character layout()
            // splits paragraphs at.
            replaceSelection(L"\n", true);
        }
        return 0;
    }
    // Drops the remaining control characters, such as Tab and Escape. The digits rule applies to
    // typing; text set through WM_SETTEXT or EM_REPLACESEL does not pass through here.
    if (c < L' ' || ((style() & ES_NUMBER) != 0 && !(c >= L'0' && c <= L'9'))) {
        return 0;
    }
    if ((style() & ES_UPPERCASE) != 0) {
        c = static_cast<wchar_t>(std::towupper(c));
    } else if ((style() & ES_LOWERCASE) != 0) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    replaceSelection(std::wstring_view(&c, 1), true);
    return 0;
}

LRESULT EditControl::Impl::onKeyDown(WPARAM key) {
    const std::size_t length = text().size();
    const auto [start, end] = selection();
    switch (static_cast<int>(key)) {
    case VK_LEFT:
        // With a selection, Left and Right move to its near edge instead of by one character: from
        // 2-5, Left goes to 2 and Right to 5.
        moveCaret(start != end ? start : (start > 0 ? start - 1 : 0));
        break;
    case VK_RIGHT:
        moveCaret(start != end ? end : std::min(end + 1, length));
        break;
    case VK_HOME:
        // Home and End go to the ends of the whole text, in a multi-line field too.
        moveCaret(0);
        break;
    case VK_END:
        moveCaret(length);
        break;
    case VK_DELETE:
        if (readOnly()) {
            break;
        }
        // As with Backspace, an empty selection first grows over one character, here the one after
        // the caret. At the end of the text nothing happens.
        if (start == end && end < length) {
            m_state->selStart = start;
            m_state->caret = end + 1;
        }
        if (m_state->selStart != m_state->caret) {
            replaceSelection(L"", true);
        }
        break;
    case VK_UP:
    case VK_DOWN: {
        if (!multiLine()) {
            break;
        }
        const auto lines = layout();
        const std::size_t line = lineOf(lines, m_state->caret);
        const bool up = key == VK_UP;
        // On the first or last line there is nowhere to go, and the caret keeps its place.
        if ((up && line == 0) || (!up && line + 1 >= lines.size())) {
            break;
        }
        const std::wstring value = shown();
        // The column is carried over in pixels, not characters, so the caret stays visually below
        // or above its old place in a proportional font.
        const int x =
            widthOf(std::wstring_view(value).substr(lines[line].start, m_state->caret - lines[line].start));
        const Line& target = lines[up ? line - 1 : line + 1];
        moveCaret(target.start + indexAtX(std::wstring_view(value).substr(target.start, target.length), x));
        break;
    }
    default:
        break;
    }
    return 0;
}

LRESULT EditControl::Impl::onPress(LPARAM lParam) {
    SetFocus(m_hwnd);
    // Taking the focus sends EN_SETFOCUS to the parent, which may destroy the field before
    // SetFocus returns.
    if (!IsWindow(m_hwnd)) {
        return 0;
    }
    const RECT area = textArea();
    const int x = GET_X_LPARAM(lParam) - area.left;
    const int y = GET_Y_LPARAM(lParam) - area.top;
    const auto lines = layout();
    std::size_t line = 0;
    if (multiLine()) {
        // A press above the text counts as the first shown line, and one below the last line as
        // the last line.
        line = std::min(lines.size() - 1,
                        m_state->firstLine + static_cast<std::size_t>(std::max(0, y) / lineHeight()));
    }
    const std::wstring value = shown();
    const std::wstring_view shownLine =
        std::wstring_view(value).substr(lines[line].start, lines[line].length);
    // A single line is drawn shifted left by scrollX, so the shift is added back before the point
    // is matched to a character.
    moveCaret(lines[line].start + indexAtX(shownLine, x + (multiLine() ? 0 : m_state->scrollX)));
    return 0;
}

LRESULT EditControl::Impl::onSetText(LPARAM lParam) {
    // Set in code: no limit, no notice; the caret goes to the start.
    const LRESULT result = DefWindowProc(m_hwnd, WM_SETTEXT, 0, lParam);
    // The old scroll positions belong to the old text and are cleared before moveCaret() works out
    // the view again.
    m_state->firstLine = 0;
    m_state->scrollX = 0;
    moveCaret(0);
    return result;
}

// The parameters are cast to signed numbers so that -1 can be recognised. Start 0 with end -1
// selects the whole text and leaves the caret at its end; positions past the end are clamped to
// it.
LRESULT EditControl::Impl::onSetSel(WPARAM startParam, LPARAM endParam) {
    const std::size_t length = text().size();
    const auto start = static_cast<std::intptr_t>(startParam);
    const auto end = static_cast<std::intptr_t>(endParam);
    if (start == -1) {
        // No selection: the caret stays where it is.
        m_state->selStart = m_state->caret;
    } else {
        auto clamp = [length](std::intptr_t v) {
            return v < 0 ? length : std::min<std::size_t>(static_cast<std::size_t>(v), length);
        };
        m_state->selStart = clamp(start);
        m_state->caret = clamp(end);
    }
    keepCaretInView();
    InvalidateRect(m_hwnd, nullptr, false);
    return 0;
}

// Either pointer may be null and is then skipped. The pointers get 32-bit positions, while the
// packed return value stops at 65535 for each end.
LRESULT EditControl::Impl::onGetSel(WPARAM startOut, LPARAM endOut) const {
    const auto [start, end] = selection();
    if (auto* s = reinterpret_cast<std::uint32_t*>(startOut)) {
        *s = static_cast<std::uint32_t>(start);
    }
    if (auto* e = reinterpret_cast<std::uint32_t*>(endOut)) {
        *e = static_cast<std::uint32_t>(end);
    }
    return MAKELPARAM(static_cast<int>(std::min<std::size_t>(start, 0xFFFF)),
                      static_cast<int>(std::min<std::size_t>(end, 0xFFFF)));
}

// A null text deletes the selection. Passing false skips both the limit and EN_CHANGE, as this
// edit comes from code.
LRESULT EditControl::Impl::onReplaceSel(LPARAM textParam) {
    const auto* with = reinterpret_cast<const wchar_t*>(textParam);
    replaceSelection(with ? std::wstring_view(with) : std::wstring_view(), false);
    return 0;
}

// The wParam names the key the dialog is asking about, so the answer can differ from key to key.
LRESULT EditControl::Impl::dialogCode(WPARAM key) const {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL;
    // A single line keeps Left and Right for its caret; Up and Down move between the fields.
    if (multiLine() || key == VK_LEFT || key == VK_RIGHT) {
        code |= DLGC_WANTARROWS;
    }
    // Enter is claimed just for a multi-line field with ES_WANTRETURN; otherwise it stays with the
    // dialog and its default button.
    if (multiLine() && (style() & ES_WANTRETURN) != 0 && key == VK_RETURN) {
        code |= DLGC_WANTALLKEYS;
    }
    return code;
}

void EditControl::Impl::paint() {
    const ControlPaint painting(m_hwnd);
    const HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    const RECT& client = painting.client();
    const bool enabled = IsWindowEnabled(m_hwnd);
    // Read-only and disabled fields are coloured as static text, the way the phone does.
    const bool asStatic = readOnly() || !enabled;
    // Also leaves the text colour in the DC, which the unselected text below is drawn with.
    ControlPainter::EraseFromParent(m_hwnd, dc, client, asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                    enabled,
                                    asStatic ? ControlPainter::kReadOnlyFace : ControlPainter::kFace);
    const bool focused = GetFocus() == m_hwnd;
    ControlPainter::Field(dc, client, enabled, focused);
    const RECT area = textArea();
    // The frame lies outside the text area, so it is drawn before the clip is narrowed.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    const HFONT font = ControlPainter::FontOf(m_hwnd);
    const std::wstring value = shown();
    const auto lines = layout();
    const int height = lineHeight();
    const auto [selStart, selEnd] = selection();
    const std::size_t first = multiLine() ? m_state->firstLine : 0;
    const int originX = area.left - (multiLine() ? 0 : m_state->scrollX);
    for (std::size_t i = first; i < lines.size(); ++i) {
        const int top = area.top + static_cast<int>(i - first) * height;
        if (top >= area.bottom) {
            break;
        }
        const std::wstring_view line = std::wstring_view(value).substr(lines[i].start, lines[i].length);
        // The rectangle reaches far past the area on the right, and the clip does the cutting.
        ControlPainter::Text(dc, font, line, RECT{originX, top, area.right + 10000, top + height},
                             DT_LEFT | DT_TOP | DT_SINGLELINE);
        // The selected part of this line, drawn over in the selection colours.
        const std::size_t from = std::max(selStart, lines[i].start);
        // The overlap of selection and line: a selection of 4-9 on a line covering 6-11 gives 6-9.
        // If they do not overlap, from is not below to and nothing is drawn over.
        const std::size_t to = std::min(selEnd, lines[i].start + lines[i].length);
        if (focused && from < to) {
            const int left = originX + widthOf(line.substr(0, from - lines[i].start));
            const int right = originX + widthOf(line.substr(0, to - lines[i].start));
            const RECT band{left, top, right, top + height};
            ControlPainter::Selection(dc, band);
            ControlPainter::Text(dc, font, line.substr(from - lines[i].start, to - from), band,
                                 DT_LEFT | DT_TOP | DT_SINGLELINE, ControlPainter::kSelectedInk);
        }
        // At a wrap the caret's index is both the end of one line and the start of the next.
        // Asking lineOf() picks the later one, so the caret is drawn once.
        const bool caretHere = m_state->caret >= lines[i].start &&
                               m_state->caret <= lines[i].start + lines[i].length &&
                               lineOf(lines, m_state->caret) == i;
        if (focused && selStart == selEnd && caretHere && !readOnly()) {
            const int x = originX + widthOf(line.substr(0, m_state->caret - lines[i].start));
            ControlPainter::Caret(dc, x, top, top + height);
        }
    }
    if (multiLine() && (style() & WS_VSCROLL) != 0) {
        IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
        const int inset = kInset * ControlPainter::Scale();
        ControlPainter::ScrollBar(dc, RECT{area.right, area.top, client.right - inset, area.bottom},
                                  static_cast<int>(first), visibleLines(), static_cast<int>(lines.size()));
    }
}

bool EditControl::Register() {
    return RegisterControlClass(kEditClass, &EditControl::Proc);
}

LRESULT EditControl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Runs before Impl is built, since Impl looks the state up in its constructor. Messages that
    // arrive before WM_CREATE or after WM_NCDESTROY find no state and get default handling.
    if (createOrDrop(hwnd, message)) {
        return 0;
    }
    Impl edit(hwnd);
    if (!edit.valid()) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT:
        edit.paint();
        return 0;
    case WM_ERASEBKGND:
        // Claims the background is done: paint() covers the whole client area itself, and a
        // separate erase would flicker.
        return 1;
    case WM_CHAR:
        return edit.onChar(static_cast<wchar_t>(wParam));
    case WM_KEYDOWN:
        return edit.onKeyDown(wParam);
    case WM_LBUTTONDOWN:
        return edit.onPress(lParam);
    case WM_SETFOCUS:
        // The frame, selection and caret all depend on the focus. The repaint is requested before
        // the parent is told, because the parent may destroy the field in its handler.
        InvalidateRect(hwnd, nullptr, false);
        ControlNotify::Command(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, false);
        ControlNotify::Command(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case WM_SETTEXT:
        return edit.onSetText(lParam);
    case WM_GETDLGCODE:
        return edit.dialogCode(wParam);
    case EM_SETSEL:
        return edit.onSetSel(wParam, lParam);
    case EM_GETSEL:
        return edit.onGetSel(wParam, lParam);
    case EM_REPLACESEL:
        return edit.onReplaceSel(lParam);
    case EM_LIMITTEXT: {
        // Limits typing only; 0 is the largest limit.
        State(hwnd)->limit = wParam == 0 ? kDefaultEditLimit : static_cast<std::size_t>(wParam);
        return 0;
    }
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(State(hwnd)->limit);
    case EM_SETREADONLY: {
        const auto style = static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE));
        // The flag is kept in the window style, where readOnly() looks it up on each call, so
        // typing, painting and colours follow at once.
        SetWindowLong(hwnd, GWL_STYLE, wParam != 0 ? (style | ES_READONLY) : (style & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, false);
        return 1;
    }
    case EM_GETLINECOUNT:
        return edit.lineCount();
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
