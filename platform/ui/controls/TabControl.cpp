// The tab strip: tabs as wide as their texts, shrunk alike when they do not fit, drawn by the shared
// painter on the side the style names.
#include "platform/ui/controls/TabControl.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace plat::ui {

namespace {

constexpr int kTabPadding = 6;
constexpr int kStripPadding = 6;

bool atBottom(HWND hwnd) {
    return (static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE)) & TCS_BOTTOM) != 0;
}

} // namespace

bool TabControl::Register() {
    return RegisterControlClass(kTabControlClass, &TabControl::Proc);
}

// The strip is as high as a line of text plus padding, but never higher than the window. With text
// 14 high at scale 1 it takes 20, so in a window 100 high it covers 0 to 20, or 80 to 100 with
// TCS_BOTTOM. The style is read on each call, so nothing needs updating when it changes.
RECT TabControl::Strip(HWND hwnd) {
    const auto state = State(hwnd);
    RECT client;
    GetClientRect(hwnd, client);
    const int height = std::min(
        client.height(), ControlPainter::TextHeight(state ? state->font : ControlPainter::FontOf(hwnd)) +
                             kStripPadding * ControlPainter::Scale());
    return atBottom(hwnd) ? RECT{client.left, client.bottom - height, client.right, client.bottom}
                          : RECT{client.left, client.top, client.right, client.top + height};
}

// Lays the tabs out afresh on each call; paint, onPress, hitTest and TCM_GETITEMRECT all use it,
// so a tap meets the tab that is drawn there. The result has one rectangle per tab in the same
// order, so an index into it is also an index into state->tabs.
std::vector<RECT> TabControl::TabRects(HWND hwnd) {
    const auto state = State(hwnd);
    if (!state || state->tabs.empty()) {
        return {};
    }
    const RECT strip = Strip(hwnd);
    const HDC dc = CreateCompatibleDC({});
    // Text is measured with the font selected into the DC, so this must be the font paint passes
    // to the painter.
    const HFONT old = SelectObject(dc, state->font);
    std::vector<int> widths;
    for (const auto& tab : state->tabs) {
        SIZE size;
        GetTextExtentPoint32(dc, tab.text, size);
        // Padding goes on both sides: a text 40 wide at scale 2 gives 40 + 2 * 6 * 2 = 64.
        widths.push_back(size.cx + 2 * kTabPadding * ControlPainter::Scale());
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    // Too many to fit: every tab gets the same share of the strip.
    if (std::accumulate(widths.begin(), widths.end(), 0) > strip.width()) {
        // Three tabs of 90 need 270; in a strip of 200 each gets 200 / 3 = 66, and the last 2
        // pixels stay bare. The early return for no tabs keeps the divisor above zero.
        std::fill(widths.begin(), widths.end(), strip.width() / static_cast<int>(widths.size()));
    }
    std::vector<RECT> rects;
    int left = strip.left;
    for (int width : widths) {
        rects.push_back(RECT{left, strip.top, left + width, strip.bottom});
        left += width;
    }
    return rects;
}

// The one way a tap or a key moves the selection. The parent is asked while the old tab is still
// selected and told once the new one is, so TCM_GETCURSEL gives the old index in the first
// notification and the new one in the second. Choosing the selected tab again sends nothing.
bool TabControl::changeTo(HWND hwnd, int tab) {
    const auto state = State(hwnd);
    if (!state || tab < 0 || tab >= static_cast<int>(state->tabs.size()) || tab == state->selected) {
        return false;
    }
    NMHDR asking = ControlNotify::Header(hwnd, TCN_SELCHANGING);
    // The parent's handler runs inside this call and may destroy the window, so that is tested as
    // well as the answer.
    if (ControlNotify::Notify(hwnd, asking) != 0 || !IsWindow(hwnd)) {
        return false;
    }
    if (tab >= static_cast<int>(state->tabs.size())) {
        return false; // the parent removed it meanwhile
    }
    state->selected = tab;
    InvalidateRect(hwnd, nullptr, true);
    NMHDR telling = ControlNotify::Header(hwnd, TCN_SELCHANGE);
    // This comes last, since the parent may again do anything to the window in its handler.
    ControlNotify::Notify(hwnd, telling);
    return true;
}

void TabControl::onPress(HWND hwnd, POINT point) {
    const std::vector<RECT> rects = TabRects(hwnd);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(point)) {
            changeTo(hwnd, static_cast<int>(i));
            return;
        }
    }
}

void TabControl::onKey(HWND hwnd, WPARAM key) {
    const auto state = State(hwnd);
    if (!state || (key != VK_LEFT && key != VK_RIGHT)) {
        return;
    }
    // There is no wrapping: left of tab 0 asks for -1 and right of the last asks for the tab
    // count, and changeTo refuses both.
    changeTo(hwnd, state->selected + (key == VK_LEFT ? -1 : 1));
}

void TabControl::paint(HWND hwnd) {
    const ControlPaint painting(hwnd);
    const HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    const auto state = State(hwnd);
    if (state) {
        const RECT strip = Strip(hwnd);
        // Only the strip is painted. The display area is left as it is, because WM_ERASEBKGND does
        // not clear it either.
        ControlPainter::Fill(dc, strip, ControlPainter::kTrack);
        const std::vector<RECT> rects = TabRects(hwnd);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            ControlPainter::Tab(dc, rects[i], state->font, state->tabs[i].text,
                                static_cast<int>(i) == state->selected, atBottom(hwnd));
        }
    }
}

LRESULT TabControl::insertItem(HWND hwnd, int index, const TCITEM* item) {
    const auto state = State(hwnd);
    if (!state || !item || index < 0) {
        return -1;
    }
    // An index past the end appends, so the returned index can be smaller than the one asked for.
    index = std::min(index, static_cast<int>(state->tabs.size()));
    TabControlState::Tab tab;
    if ((item->mask & TCIF_TEXT) != 0 && item->pszText) {
        tab.text = item->pszText;
    }
    if ((item->mask & TCIF_PARAM) != 0) {
        tab.lParam = item->lParam;
    }
    state->tabs.insert(state->tabs.begin() + index, std::move(tab));
    // The first tab becomes the selected one, so selected is -1 only while there are no tabs.
    // Otherwise the selection follows its tab: with tab 1 selected, an insert at 0 or 1 moves it
    // to 2. The parent is not notified.
    if (state->selected < 0) {
        state->selected = 0;
    } else if (state->selected >= index) {
        ++state->selected;
    }
    InvalidateRect(hwnd, nullptr, true);
    return index;
}

LRESULT TabControl::setItem(HWND hwnd, int index, const TCITEM* item) {
    const auto state = State(hwnd);
    if (!state || !item || index < 0 || index >= static_cast<int>(state->tabs.size())) {
        return 0;
    }
    auto& tab = state->tabs[static_cast<std::size_t>(index)];
    if ((item->mask & TCIF_TEXT) != 0) {
        // Unlike in insertItem, a null text with TCIF_TEXT matters here: it empties the tab's
        // text. Parts not named in the mask keep their values.
        tab.text = item->pszText ? item->pszText : L"";
    }
    if ((item->mask & TCIF_PARAM) != 0) {
        tab.lParam = item->lParam;
    }
    InvalidateRect(hwnd, nullptr, true);
    return 1;
}

LRESULT TabControl::getItem(HWND hwnd, int index, TCITEM* item) {
    const auto state = State(hwnd);
    if (!state || !item || index < 0 || index >= static_cast<int>(state->tabs.size())) {
        return 0;
    }
    const auto& tab = state->tabs[static_cast<std::size_t>(index)];
    if ((item->mask & TCIF_TEXT) != 0 && item->pszText && item->cchTextMax > 0) {
        // cchTextMax counts the terminator: with room for 5, "Settings" comes back as "Sett" and a
        // null. A zero or negative size skips the text, so the subtraction cannot go below zero.
        const std::size_t length = std::min(tab.text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
        std::copy_n(tab.text.data(), length, item->pszText);
        item->pszText[length] = L'\0';
    }
    if ((item->mask & TCIF_PARAM) != 0) {
        item->lParam = tab.lParam;
    }
    return 1;
}

LRESULT TabControl::deleteItem(HWND hwnd, int index) {
    const auto state = State(hwnd);
    if (!state || index < 0 || index >= static_cast<int>(state->tabs.size())) {
        return 0;
    }
    state->tabs.erase(state->tabs.begin() + index);
    // When the selected tab goes, the one that moves into its place is selected, or the new last
    // one: deleting tab 2 of three selects 1. Deleting an earlier tab shifts the index down, so
    // the same tab stays selected.
    if (state->selected == index) {
        state->selected =
            state->tabs.empty() ? -1 : std::min(index, static_cast<int>(state->tabs.size()) - 1);
    } else if (state->selected > index) {
        --state->selected;
    }
    InvalidateRect(hwnd, nullptr, true);
    return 1;
}

// Only the edge next to the strip moves. With a strip of 20 at the top, a window from 0 to 200
// gives a display area from 20 to 200; with larger set, 20 goes back to 0. At the bottom, 200
// becomes 180 and back.
LRESULT TabControl::adjustRect(HWND hwnd, bool larger, RECT* rect) {
    if (!rect) {
        return 0;
    }
    const int height = Strip(hwnd).height();
    const bool bottom = atBottom(hwnd);
    // The display area is the window less the strip; larger gives the window for a display area.
    const int change = larger ? height : -height;
    if (bottom) {
        rect->bottom += change;
    } else {
        rect->top -= change;
    }
    return 1;
}

LRESULT TabControl::hitTest(HWND hwnd, const TCHITTESTINFO* info) {
    if (!info) {
        return -1;
    }
    const std::vector<RECT> rects = TabRects(hwnd);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(info->pt)) {
            return static_cast<LRESULT>(i);
        }
    }
    return -1;
}

LRESULT TabControl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The cast by way of a signed type keeps -1 negative, so the range checks can refuse it.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    const auto state = State(hwnd);
    switch (message) {
    case WM_CREATE:
        // Uses the state Create returns, since the lookup above ran before it existed.
        states().Create(hwnd)->font = ControlPainter::FontOf(hwnd);
        return 0;
    case WM_NCDESTROY:
        states().Drop(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFONT:
        if (state) {
            state->font =
                wParam != 0 ? HFONT{static_cast<std::uint32_t>(wParam)} : ControlPainter::FontOf(hwnd);
            InvalidateRect(hwnd, nullptr, true);
        }
        return 0;
    case WM_GETFONT:
        return state ? static_cast<LRESULT>(state->font.value) : 0;
    case WM_STYLECHANGED:
        // TCS_BOTTOM may have changed, which moves the strip to the other edge.
        InvalidateRect(hwnd, nullptr, true);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
        onPress(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
        onKey(hwnd, wParam);
        return 0;
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move the focus, and onKey would not
        // see them.
        return DLGC_WANTARROWS;
    case TCM_GETITEMCOUNT:
        return state ? static_cast<LRESULT>(state->tabs.size()) : 0;
    case TCM_INSERTITEM:
        return insertItem(hwnd, index, reinterpret_cast<const TCITEM*>(lParam));
    case TCM_SETITEM:
        return setItem(hwnd, index, reinterpret_cast<const TCITEM*>(lParam));
    case TCM_GETITEM:
        return getItem(hwnd, index, reinterpret_cast<TCITEM*>(lParam));
    case TCM_DELETEITEM:
        return deleteItem(hwnd, index);
    case TCM_DELETEALLITEMS:
        if (state) {
            state->tabs.clear();
            state->selected = -1;
            InvalidateRect(hwnd, nullptr, true);
        }
        return 1;
    case TCM_GETCURSEL:
        return state ? state->selected : -1;
    case TCM_SETCURSEL: {
        // An index out of range, -1 included, leaves the selection as it was, so this message
        // cannot clear it.
        if (!state || index < 0 || index >= static_cast<int>(state->tabs.size())) {
            return -1;
        }
        const int previous = std::exchange(state->selected, index);
        InvalidateRect(hwnd, nullptr, true);
        return previous;
    }
    case TCM_GETITEMRECT: {
        const std::vector<RECT> rects = TabRects(hwnd);
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out || index < 0 || index >= static_cast<int>(rects.size())) {
            return 0;
        }
        *out = rects[static_cast<std::size_t>(index)];
        return 1;
    }
    case TCM_HITTEST:
        return hitTest(hwnd, reinterpret_cast<const TCHITTESTINFO*>(lParam));
    case TCM_ADJUSTRECT:
        return adjustRect(hwnd, wParam != 0, reinterpret_cast<RECT*>(lParam));
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
