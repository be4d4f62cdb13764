// The drop-down list combo box.
#include "platform/ui/controls/ComboBoxControl.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace plat::ui {

namespace {

// Case-insensitive order of the sorted kind.
int compareTexts(std::wstring_view a, std::wstring_view b) {
    // Compares letter by letter over the common length, then by length: "Tap" and "tape" agree on
    // three letters, so the shorter "Tap" comes first.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = std::towlower(a[i]);
        const auto y = std::towlower(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The length test comes first, so a text shorter than the prefix fails without being compared.
bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && compareTexts(text.substr(0, prefix.size()), prefix) == 0;
}

// The list window carries its combo's handle in GWL_USERDATA, which open stores after the window
// is created. Messages that arrive during creation find no combo there, which is why ListProc
// tests valid() first.
HWND comboOfList(HWND list) {
    return HwndFromParam(static_cast<std::uintptr_t>(GetWindowLong(list, GWL_USERDATA)));
}

} // namespace

// The working view of one combo, built afresh for each message; what lasts between messages is in
// ComboBoxState. Notices to the parent run its code in the middle of these methods, and that code
// may destroy the combo or change its items, so after a notice the methods check the window and
// the indexes again before they go on.
class ComboBoxControl::Impl {
public:
    explicit Impl(HWND hwnd) : m_hwnd(hwnd), m_state(State(hwnd)) {}
    bool valid() const { return m_state != nullptr; }

    LRESULT add(const wchar_t* text);
    LRESULT insert(WPARAM index, const wchar_t* text);
    LRESULT remove(WPARAM index);
    LRESULT reset();
    LRESULT setSelection(WPARAM index);
    LRESULT find(WPARAM start, const wchar_t* text, bool exact) const;
    LRESULT getText(WPARAM index, wchar_t* buffer) const;
    LRESULT textLength(WPARAM index) const;
    LRESULT getData(WPARAM index) const;
    LRESULT setData(WPARAM index, LPARAM data);
    LRESULT onKeyDown(WPARAM key);
    LRESULT onPress();
    // With the list open the combo asks for all keys, so that Enter and Escape reach onKeyDown
    // instead of working the dialog's buttons. Closed, it claims just the arrows.
    LRESULT dialogCode() const { return m_state->list ? DLGC_WANTALLKEYS : DLGC_WANTARROWS; }
    void open();
    void close();
    // A tap while the list is open, in screen coordinates.
    void onListPress(POINT screen);
    void paint();
    void paintList(HWND list);
    int itemHeight();
    bool listRect(RECT& out) const;
    bool itemRect(int index, RECT& out);

private:
    int count() const { return static_cast<int>(m_state->items.size()); }
    // A negative index sent as WPARAM turns into a huge unsigned number and fails this test too.
    bool validIndex(WPARAM index) const { return static_cast<std::size_t>(index) < m_state->items.size(); }
    void select(int index, bool notify);
    void syncText();
    int shownCount() const { return std::min(count(), kComboVisibleItems); }
    void scrollTo(int index);

    HWND m_hwnd;
    // A share of the state, not a bare pointer: when a notice destroys the window, WM_NCDESTROY
    // drops the state from the table, but this share keeps it readable until the running method
    // returns.
    std::shared_ptr<ComboBoxState> m_state;
};

// Makes the window text follow the selected item, since paint draws the field from GetWindowText.
// It has to run after each change to the items or the selection; no selection gives an empty
// field.
void ComboBoxControl::Impl::syncText() {
    const std::wstring text = m_state->selected >= 0
                                  ? m_state->items[static_cast<std::size_t>(m_state->selected)].text
                                  : std::wstring();
    DefWindowProc(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    InvalidateRect(m_hwnd, nullptr, false);
    if (m_state->list) {
        InvalidateRect(m_state->list, nullptr, false);
    }
}

// Takes -1 for no selection; the callers check other indexes. The text is updated before the
// notice so the parent's handler already reads the new choice, and the notice comes last because
// the handler may destroy the combo.
void ComboBoxControl::Impl::select(int index, bool notify) {
    const bool changed = m_state->selected != index;
    m_state->selected = index;
    syncText();
    // Only the user's choice is reported: a selection set in code sends nothing.
    if (notify && changed) {
        ControlNotify::Command(m_hwnd, CBN_SELCHANGE);
    }
}

LRESULT ComboBoxControl::Impl::add(const wchar_t* text) {
    if (!text) {
        return CB_ERR;
    }
    const std::wstring value(text);
    auto& items = m_state->items;
    std::size_t at = items.size();
    // The binary search relies on the items already being in compareTexts order; insert puts a
    // text where it is told and does not look at this style. With "Ant", "bee", "Cat", adding
    // "Bee" gives position 2.
    if ((GetWindowLong(m_hwnd, GWL_STYLE) & CBS_SORT) != 0) {
        // After the equal texts already there.
        at = static_cast<std::size_t>(std::upper_bound(items.begin(), items.end(), value,
                                                       [](const std::wstring& v, const ComboItem& item) {
                                                           return compareTexts(v, item.text) < 0;
                                                       }) -
                                      items.begin());
    }
    items.insert(items.begin() + static_cast<long>(at), ComboItem{value, 0});
    // Keeps the same item selected when the new one lands at or before it: selected 1 with an
    // insert at 1 becomes 2. No selection (-1) is below every position and stays.
    if (m_state->selected >= static_cast<int>(at)) {
        ++m_state->selected;
    }
    syncText();
    return static_cast<LRESULT>(at);
}

LRESULT ComboBoxControl::Impl::insert(WPARAM index, const wchar_t* text) {
    if (!text) {
        return CB_ERR;
    }
    auto& items = m_state->items;
    // Read as signed so that -1, or another negative index, means append. An index equal to the
    // count also appends; a larger one is refused.
    const auto signedIndex = static_cast<std::intptr_t>(index);
    const std::size_t at = signedIndex < 0 ? items.size() : static_cast<std::size_t>(signedIndex);
    if (at > items.size()) {
        return CB_ERR;
    }
    items.insert(items.begin() + static_cast<long>(at), ComboItem{text, 0});
    if (m_state->selected >= static_cast<int>(at)) {
        ++m_state->selected;
    }
    syncText();
    return static_cast<LRESULT>(at);
}

LRESULT ComboBoxControl::Impl::remove(WPARAM index) {
    if (!validIndex(index)) {
        return CB_ERR;
    }
    const int at = static_cast<int>(index);
    m_state->items.erase(m_state->items.begin() + at);
    // Removing the selected item leaves nothing selected, and the parent is not told. An item
    // after the removed one moves up: selected 3 becomes 2 when item 1 goes.
    if (m_state->selected == at) {
        m_state->selected = -1;
    } else if (m_state->selected > at) {
        --m_state->selected;
    }
    // Pulls the scroll position back so the open list has no blank rows at its end: with 6 items
    // left and 5 shown, a first item of 2 becomes 1.
    m_state->firstShown = std::clamp(m_state->firstShown, 0, std::max(0, count() - shownCount()));
    syncText();
    return count();
}

LRESULT ComboBoxControl::Impl::reset() {
    m_state->items.clear();
    m_state->selected = -1;
    m_state->firstShown = 0;
    // With no highlight, Enter in the open list chooses nothing.
    m_state->highlight = -1;
    syncText();
    return 0;
}

// A negative or too large index clears the selection and returns CB_ERR, so a caller that clears
// on purpose with -1 gets CB_ERR as well.
LRESULT ComboBoxControl::Impl::setSelection(WPARAM index) {
    const auto signedIndex = static_cast<std::intptr_t>(index);
    if (signedIndex < 0 || !validIndex(index)) {
        select(-1, false);
        return CB_ERR;
    }
    select(static_cast<int>(index), false);
    return static_cast<LRESULT>(index);
}

LRESULT ComboBoxControl::Impl::find(WPARAM start, const wchar_t* text, bool exact) const {
    if (!text || count() == 0) {
        return CB_ERR;
    }
    const std::wstring_view wanted(text);
    const auto signedStart = static_cast<std::intptr_t>(start);
    // The item at start is tested last. With 4 items and start 1 the order is 2, 3, 0, 1; with
    // start 3, first is 4 and the remainder below brings it to 0. A start of -1 or past the end
    // begins at item 0.
    const int first = signedStart < 0 || signedStart >= count() ? 0 : static_cast<int>(signedStart) + 1;
    // From the item after start to the end, then round from the top.
    for (int n = 0; n < count(); ++n) {
        const int i = (first + n) % count();
        const std::wstring& item = m_state->items[static_cast<std::size_t>(i)].text;
        // Both kinds of search ignore case; exact just requires the whole text to match.
        if (exact ? compareTexts(item, wanted) == 0 : startsWithNoCase(item, wanted)) {
            return i;
        }
    }
    return CB_ERR;
}

LRESULT ComboBoxControl::Impl::getText(WPARAM index, wchar_t* buffer) const {
    if (!validIndex(index) || !buffer) {
        return CB_ERR;
    }
    const std::wstring& text = m_state->items[index].text;
    // Copies the terminator too, so the buffer needs room for textLength plus one. The returned
    // length leaves the terminator out.
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

LRESULT ComboBoxControl::Impl::textLength(WPARAM index) const {
    return validIndex(index) ? static_cast<LRESULT>(m_state->items[index].text.size()) : CB_ERR;
}

// CB_ERR is -1, so stored data of -1 cannot be told from a bad index by the result alone.
LRESULT ComboBoxControl::Impl::getData(WPARAM index) const {
    return validIndex(index) ? m_state->items[index].data : CB_ERR;
}

LRESULT ComboBoxControl::Impl::setData(WPARAM index, LPARAM data) {
    if (!validIndex(index)) {
        return CB_ERR;
    }
    m_state->items[index].data = data;
    return 0;
}

// Row height from the combo's own font plus padding: a text height of 16 at scale 2 gives 24. The
// old font goes back into the device context before it is released. Opening, hit testing and
// painting all use this height, which keeps rows and taps aligned.
int ComboBoxControl::Impl::itemHeight() {
    const HDC dc = GetDC(m_hwnd);
    const HFONT old = SelectObject(dc, ControlPainter::FontOf(m_hwnd));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, metrics);
    SelectObject(dc, old);
    ReleaseDC(m_hwnd, dc);
    return static_cast<int>(metrics.tmHeight) + 4 * ControlPainter::Scale();
}

// Moves the list no further than needed to show the item: with 5 rows from item 0, index 7 makes
// item 3 the first, so 3 to 7 show.
void ComboBoxControl::Impl::scrollTo(int index) {
    if (index < m_state->firstShown) {
        m_state->firstShown = index;
    } else if (index >= m_state->firstShown + shownCount()) {
        m_state->firstShown = index - shownCount() + 1;
    }
}

void ComboBoxControl::Impl::open() {
    if (m_state->list || count() == 0) {
        return;
    }
    // Sent before anything is measured, so items the parent changes in its handler count in the
    // height below. The handler may also destroy the combo, hence the check that follows.
    ControlNotify::Command(m_hwnd, CBN_DROPDOWN);
    if (!IsWindow(m_hwnd)) {
        return;
    }
    RECT field;
    GetWindowRect(m_hwnd, field);
    // The rows plus one scale unit of border at the top and bottom: 3 rows of 24 at scale 2 make
    // 76.
    const int height = shownCount() * itemHeight() + 2 * ControlPainter::Scale();
    const RECT work = Screen::Get().workArea();
    // Below the field, or above it when the work area has no room below.
    const int top = field.bottom + height <= work.bottom || field.top - height < work.top
                        ? field.bottom
                        : field.top - height;
    // The list must not take activation: the combo would lose the focus, and WM_KILLFOCUS closes
    // the list. SW_SHOWNA below serves the same end. It is created without a parent, so the combo
    // has to destroy it itself.
    const HWND list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kComboListClass, L"", WS_POPUP,
                                     field.left, top, field.right - field.left, height, {}, 0, nullptr);
    if (!list) {
        return;
    }
    SetWindowLong(list, GWL_USERDATA, static_cast<std::intptr_t>(HwndToParam(m_hwnd)));
    // Set before the list is shown, because painting its rows goes through itemRect, which fails
    // while this handle is null.
    m_state->list = list;
    // With nothing selected the highlight starts on the first item.
    m_state->highlight = std::max(0, m_state->selected);
    m_state->firstShown = 0;
    scrollTo(m_state->highlight);
    ShowWindow(list, SW_SHOWNA);
    // Every tap goes to the list while it is open: one outside closes it.
    SetCapture(list);
    // The field's arrow is drawn according to whether the list is open.
    InvalidateRect(m_hwnd, nullptr, false);
}

void ComboBoxControl::Impl::close() {
    const HWND list = m_state->list;
    if (!list) {
        return;
    }
    // Cleared before the capture and the window go, so that a nested call to close raised by
    // either finds nothing to do and the close-up notice is sent once.
    m_state->list = HWND{};
    if (GetCapture() == list) {
        ReleaseCapture();
    }
    DestroyWindow(list);
    InvalidateRect(m_hwnd, nullptr, false);
    // Last, because the handler may destroy the combo or change its items. Callers that go on
    // afterwards check both.
    ControlNotify::Command(m_hwnd, CBN_CLOSEUP);
}

bool ComboBoxControl::Impl::listRect(RECT& out) const {
    return m_state->list && GetWindowRect(m_state->list, out);
}

// Gives screen coordinates and fails for rows scrolled out of view. With the list's top at 130,
// scale 2, rows of 24 and item 3 first, item 5 spans 180 to 204. The scroll bar's width is taken
// off when there is one.
bool ComboBoxControl::Impl::itemRect(int index, RECT& out) {
    RECT list;
    if (!listRect(list) || index < m_state->firstShown || index >= m_state->firstShown + shownCount()) {
        return false;
    }
    const int height = itemHeight();
    const int top = list.top + ControlPainter::Scale() + (index - m_state->firstShown) * height;
    const int scrollBar = count() > shownCount() ? ControlPainter::ScrollBarWidth() : 0;
    out = RECT{list.left + ControlPainter::Scale(), top, list.right - ControlPainter::Scale() - scrollBar,
               top + height};
    return true;
}

void ComboBoxControl::Impl::onListPress(POINT screen) {
    RECT list;
    if (!listRect(list) || !list.contains(screen)) {
        close();
        return;
    }
    // Tested before the rows, so a tap on the bar or the border beside it does not choose an item.
    if (count() > shownCount() &&
        screen.x >= list.right - ControlPainter::Scale() - ControlPainter::ScrollBarWidth()) {
        // The scroll bar pages: its upper half up, its lower half down.
        const int step = screen.y < list.top + list.height() / 2 ? -shownCount() : shownCount();
        // The last page stays full: with 12 items, 5 shown and item 5 first, a page down stops at
        // 7 instead of 10.
        m_state->firstShown = std::clamp(m_state->firstShown + step, 0, count() - shownCount());
        InvalidateRect(m_state->list, nullptr, false);
        return;
    }
    // A tap on the border matches no row and leaves the list open.
    for (int i = m_state->firstShown; i < m_state->firstShown + shownCount(); ++i) {
        RECT item;
        if (itemRect(i, item) && item.contains(screen)) {
            // The close-up notice may empty or refill the combo: the choice stands only if it still can.
            close();
            if (IsWindow(m_hwnd) && i < count()) {
                // The parent thus gets CBN_CLOSEUP before CBN_SELCHANGE, and the latter only when
                // the choice differs from the current selection.
                select(i, true);
            }
            return;
        }
    }
}

// With the list open, the arrows move just the highlight, Enter takes it as the selection and
// Escape drops it; other keys are swallowed. With the list closed, the arrows change the selection
// at once and report it.
LRESULT ComboBoxControl::Impl::onKeyDown(WPARAM key) {
    if (m_state->list) {
        switch (static_cast<int>(key)) {
        case VK_ESCAPE:
            close();
            break;
        case VK_RETURN: {
            // Read before close, whose notice can run code that changes the highlight or the
            // items.
            const int chosen = m_state->highlight;
            close();
            if (IsWindow(m_hwnd) && chosen >= 0 && chosen < count()) {
                select(chosen, true);
            }
            break;
        }
        case VK_UP:
        case VK_DOWN:
            m_state->highlight = std::clamp(m_state->highlight + (key == VK_UP ? -1 : 1), 0, count() - 1);
            scrollTo(m_state->highlight);
            InvalidateRect(m_state->list, nullptr, false);
            break;
        default:
            break;
        }
        return 0;
    }
    if ((key == VK_UP || key == VK_DOWN) && count() > 0) {
        // Stops at the ends without wrapping. With nothing selected, Up and Down both land on item
        // 0. At an end the index stays the same, so select sends no notice.
        const int next = std::clamp(m_state->selected + (key == VK_UP ? -1 : 1), 0, count() - 1);
        select(next, true);
    } else if (key == VK_RETURN || key == VK_SPACE) {
        open();
    }
    return 0;
}

LRESULT ComboBoxControl::Impl::onPress() {
    SetFocus(m_hwnd);
    // Moving the focus runs handlers that may destroy the combo.
    if (!IsWindow(m_hwnd)) {
        return 0;
    }
    // While the list holds the capture, a tap on the field goes to onListPress, which closes it as
    // a tap outside. This branch closes a list that is open without the capture.
    if (m_state->list) {
        close();
    } else {
        open();
    }
    return 0;
}

void ComboBoxControl::Impl::paint() {
    const ControlPaint painting(m_hwnd);
    const HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    const RECT& client = painting.client();
    const bool enabled = IsWindowEnabled(m_hwnd);
    ControlPainter::EraseFromParent(m_hwnd, dc, client, WM_CTLCOLOREDIT, enabled);
    const bool focused = GetFocus() == m_hwnd;
    ControlPainter::Field(dc, client, enabled, focused);
    // The arrow button is a square as wide as the field is high; the text ends short of it.
    const int arrow = client.height();
    const int inset = 2 * ControlPainter::Scale();
    ControlPainter::ArrowButton(dc, RECT{client.right - arrow, client.top, client.right, client.bottom},
                                ControlPainter::Direction::Down, static_cast<bool>(m_state->list), enabled);
    ControlPainter::Text(
        dc, ControlPainter::FontOf(m_hwnd), GetWindowText(m_hwnd),
        RECT{client.left + 2 * inset, client.top, client.right - arrow - inset, client.bottom},
        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void ComboBoxControl::Impl::paintList(HWND list) {
    const ControlPaint painting(list);
    const HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    const RECT& client = painting.client();
    ControlPainter::Fill(dc, client, ControlPainter::kFace);
    ControlPainter::Frame(dc, client, ControlPainter::kInk, ControlPainter::Scale());
    RECT screen;
    GetWindowRect(list, screen);
    // The combo's font, not the list's, since itemHeight measures the rows with it.
    const HFONT font = ControlPainter::FontOf(m_hwnd);
    for (int i = m_state->firstShown; i < m_state->firstShown + shownCount(); ++i) {
        RECT item;
        if (!itemRect(i, item)) {
            continue;
        }
        // itemRect answers in screen coordinates while the device context draws from the list's
        // own corner. The popup has no frame or caption, so its window corner is that origin.
        item = OffsetRectBy(item, -screen.left, -screen.top);
        const bool lit = i == m_state->highlight;
        if (lit) {
            ControlPainter::Selection(dc, item);
        }
        RECT textRect{item.left + 2 * ControlPainter::Scale(), item.top, item.right, item.bottom};
        ControlPainter::Text(dc, font, m_state->items[static_cast<std::size_t>(i)].text, textRect,
                             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS,
                             lit ? ControlPainter::kSelectedInk : ControlPainter::kInk);
    }
    if (count() > shownCount()) {
        const int s = ControlPainter::Scale();
        // Covers the strip that onListPress treats as the scroll bar; the two have to change
        // together.
        ControlPainter::ScrollBar(
            dc,
            RECT{client.right - s - ControlPainter::ScrollBarWidth(), s, client.right - s, client.bottom - s},
            m_state->firstShown, shownCount(), count());
    }
}

bool ComboBoxControl::Register() {
    return RegisterControlClass(kComboBoxClass, &ComboBoxControl::Proc) &&
           RegisterControlClass(kComboListClass, &ComboBoxControl::ListProc, 0);
}

bool ComboBoxControl::ListRect(HWND combo, RECT& out) {
    Impl impl(combo);
    return impl.valid() && impl.listRect(out);
}

bool ComboBoxControl::ItemRect(HWND combo, int index, RECT& out) {
    Impl impl(combo);
    return impl.valid() && impl.itemRect(index, out);
}

LRESULT ComboBoxControl::ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Works on the combo that owns this list, so both windows share one state.
    Impl combo(comboOfList(hwnd));
    switch (message) {
    case WM_PAINT:
        if (combo.valid()) {
            combo.paintList(hwnd);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Reports the background as erased: paintList fills the whole client area, and erasing
        // first would flicker.
        return 1;
    case WM_LBUTTONDOWN:
        if (combo.valid()) {
            // The capture also brings taps from outside the list, with coordinates that may be
            // negative. They are turned into screen coordinates because onListPress compares them
            // with window rectangles.
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, point);
            combo.onListPress(point);
        }
        return 0;
    case WM_CAPTURECHANGED:
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT ComboBoxControl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state lives from WM_CREATE to WM_NCDESTROY. Messages before and after find none and go
    // to DefWindowProc.
    if (message == WM_CREATE) {
        states().Create(hwnd);
        return 0;
    }
    Impl combo(hwnd);
    if (!combo.valid()) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Meaningful just for the messages that carry a text in lParam; the others ignore it.
    const auto* text = reinterpret_cast<const wchar_t*>(lParam);
    switch (message) {
    case WM_DESTROY:
        // The list is a separate popup that would outlive the combo, so it is closed while the
        // window and its state still exist.
        combo.close();
        return 0;
    case WM_NCDESTROY:
        states().Drop(hwnd);
        return 0;
    case WM_PAINT:
        combo.paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        return combo.onPress();
    case WM_KEYDOWN:
        return combo.onKeyDown(wParam);
    case WM_GETDLGCODE:
        return combo.dialogCode();
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, false);
        ControlNotify::Command(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        combo.close();
        InvalidateRect(hwnd, nullptr, false);
        ControlNotify::Command(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        if (wParam == 0) {
            combo.close();
        }
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case CB_ADDSTRING:
        return combo.add(text);
    case CB_INSERTSTRING:
        return combo.insert(wParam, text);
    case CB_DELETESTRING:
        return combo.remove(wParam);
    case CB_RESETCONTENT:
        return combo.reset();
    case CB_GETCOUNT:
        return static_cast<LRESULT>(State(hwnd)->items.size());
    case CB_GETCURSEL:
        return State(hwnd)->selected;
    case CB_SETCURSEL:
        return combo.setSelection(wParam);
    case CB_SELECTSTRING: {
        const LRESULT found = combo.find(wParam, text, false);
        // A search without a match leaves the selection alone, unlike CB_SETCURSEL with a bad
        // index, which clears it.
        return found == CB_ERR ? CB_ERR : combo.setSelection(static_cast<WPARAM>(found));
    }
    case CB_FINDSTRING:
        return combo.find(wParam, text, false);
    case CB_FINDSTRINGEXACT:
        return combo.find(wParam, text, true);
    case CB_GETLBTEXT:
        return combo.getText(wParam, reinterpret_cast<wchar_t*>(lParam));
    case CB_GETLBTEXTLEN:
        return combo.textLength(wParam);
    case CB_GETITEMDATA:
        return combo.getData(wParam);
    case CB_SETITEMDATA:
        return combo.setData(wParam, lParam);
    case CB_SHOWDROPDOWN:
        // The result is 1 either way, even when open does nothing because the combo is empty.
        wParam != 0 ? combo.open() : combo.close();
        return 1;
    case CB_GETDROPPEDSTATE:
        return State(hwnd)->list ? 1 : 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

std::wstring GetComboItemText(HWND combo, int index) {
    const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) {
        return {};
    }
    // One more character than the length, because the size passed on counts the terminator; the
    // resize below cuts it off again. "Blue" takes a buffer of 5 and ends as 4 characters.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = GetComboItemText(combo, index, text.data(), text.size());
    text.resize(copied < 0 ? 0 : static_cast<std::size_t>(copied));
    return text;
}

LRESULT GetComboItemText(HWND combo, int index, wchar_t* buffer, std::size_t size) {
    if (!buffer || size == 0) {
        return CB_ERR;
    }
    const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) {
        // On a bad index the caller still gets a terminated, empty text.
        buffer[0] = L'\0';
        return CB_ERR;
    }
    // CB_GETLBTEXT writes the whole text whatever the caller's size, so it goes to a temporary of
    // full length first and is cut from there: 10 characters into a size of 8 give 7 and the
    // terminator.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length), size - 1);
    std::wmemcpy(buffer, text.data(), count);
    buffer[count] = L'\0';
    return static_cast<LRESULT>(count);
}

} // namespace plat::ui
