// The list view's state, selection and dispatch. Rows are values in a vector: nothing keeps a pointer to
// a row across a notice, so a parent may empty or refill the list from inside any notice it gets.
#include "platform/ui/controls/ListViewControl.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ListViewInput.h"
#include "platform/ui/controls/ListViewPainter.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <cwchar>

namespace plat::ui {

namespace {

// A text the parent wrote into a buffer of `size`: read up to size - 1 characters, terminated or not.
std::wstring readBounded(const wchar_t* text, int size) {
    // The last slot is kept for a terminator: size 4 yields at most 3 characters, and size 1 an
    // empty text.
    if (!text || size <= 0) {
        return {};
    }
    const wchar_t* end = std::find(text, text + (size - 1), L'\0');
    return std::wstring(text, end);
}

} // namespace

bool ListViewControl::Register() {
    return RegisterControlClass(kListViewClass, &ListViewControl::Proc);
}

std::uint32_t ListViewControl::Style(HWND hwnd) {
    return static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE));
}

bool ListViewControl::IsOwnerData(HWND hwnd) {
    return (Style(hwnd) & LVS_OWNERDATA) != 0;
}

// Built afresh from the current state, style and client size on each call, so a layout held across
// a change of any of them is out of date.
ListViewLayout ListViewControl::Layout(HWND hwnd, const ListViewState& state) {
    RECT client;
    GetClientRect(hwnd, client);
    return ListViewLayout(state, Style(hwnd), client);
}

// An owner-data list keeps only a number; its rows vector is not consulted.
int ListViewControl::Count(HWND hwnd, const ListViewState& state) {
    return IsOwnerData(hwnd) ? state.ownerCount : static_cast<int>(state.rows.size());
}

// Selection and focus are one row number each, with -1 for none. The row passed must be 0 or more,
// as -1 would match an empty holder and read as selected.
UINT ListViewControl::ItemState(const ListViewState& state, int row) {
    return (row == state.selected ? LVIS_SELECTED : 0u) | (row == state.focused ? LVIS_FOCUSED : 0u);
}

// Stored rows answer from their own texts, with a column out of range reading as empty. For owner
// data the parent is asked through LVN_GETDISPINFO during the call, so parent code runs before
// this returns.
std::wstring ListViewControl::CellText(HWND hwnd, int row, int column, int maxChars) {
    const auto state = State(hwnd);
    if (!state || row < 0 || row >= Count(hwnd, *state) || maxChars <= 0) {
        return {};
    }
    if (!IsOwnerData(hwnd)) {
        const auto& texts = state->rows[static_cast<std::size_t>(row)].texts;
        const std::wstring text = static_cast<std::size_t>(column) < texts.size() && column >= 0
                                      ? texts[static_cast<std::size_t>(column)]
                                      : std::wstring();
        return text.substr(0, static_cast<std::size_t>(maxChars));
    }
    // One slot more than asked for, to hold the terminator: maxChars 4 gives a buffer of 5, from
    // which readBounded takes at most 4 characters.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(maxChars) + 1, L'\0');
    NMLVDISPINFO info;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = static_cast<int>(buffer.size());
    ControlNotify::Notify(hwnd, LVN_GETDISPINFO, info);
    // The parent may have pointed the item at a text of its own instead of filling the buffer.
    return readBounded(info.item.pszText, info.item.pszText == buffer.data()
                                              ? info.item.cchTextMax
                                              : static_cast<int>(buffer.size()));
}

int ListViewControl::CellImage(HWND hwnd, int row) {
    const auto state = State(hwnd);
    if (!state || row < 0 || row >= Count(hwnd, *state)) {
        return -1;
    }
    if (!IsOwnerData(hwnd)) {
        return state->rows[static_cast<std::size_t>(row)].image;
    }
    NMLVDISPINFO info;
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = row;
    // Stays -1, meaning no image, if the parent does not fill it in.
    info.item.iImage = -1;
    ControlNotify::Notify(hwnd, LVN_GETDISPINFO, info);
    return info.item.iImage;
}

// In icon view only the item's own rectangle is redrawn; in the other views the band runs across
// the whole client width.
void ListViewControl::InvalidateRow(HWND hwnd, int row) {
    const auto state = State(hwnd);
    if (!state || row < 0) {
        return;
    }
    const RECT rect = Layout(hwnd, *state).rowRect(row);
    RECT client;
    GetClientRect(hwnd, client);
    const RECT line{client.left, rect.top, client.right, rect.bottom};
    InvalidateRect(hwnd, Layout(hwnd, *state).iconView() ? &rect : &line, true);
}

// Moves selection and focus together to one row; a row past the end clears both. With notices it
// goes through ApplyState twice, first clearing, then setting: going from row 2 to row 5 tells the
// parent about 2, then 5. The second call checks the row against the count again, as the parent
// may have emptied the list in between. Without notices the mask is 0, so the first call changes
// nothing and the fields are written directly.
void ListViewControl::Select(HWND hwnd, int row, bool notify) {
    const auto state = State(hwnd);
    if (!state) {
        return;
    }
    if (row >= Count(hwnd, *state)) {
        row = -1;
    }
    if (state->selected == row && state->focused == row) {
        return;
    }
    ApplyState(hwnd, -1, 0, notify ? LVIS_SELECTED | LVIS_FOCUSED : 0);
    if (!notify) {
        state->selected = row;
        state->focused = row;
        InvalidateRect(hwnd, nullptr, true);
        return;
    }
    // The row losing is told first (the -1 call above), then the row gaining.
    ApplyState(hwnd, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Sets or clears the bits in mask on one row, or on every row when row is -1. It records the state
// of the rows that could change, moves the two holders, then compares before and after to find
// what to redraw and report. Returns false only for a missing state or a row out of range; a call
// that changes nothing still returns true.
bool ListViewControl::ApplyState(HWND hwnd, int row, UINT stateBits, UINT mask) {
    const auto state = State(hwnd);
    if (!state || row >= Count(hwnd, *state) || row < -1) {
        return false;
    }
    mask &= LVIS_SELECTED | LVIS_FOCUSED;
    struct Change {
        int row;
        UINT before;
    };
    std::vector<Change> changes;
    // Only the old selected row, the old focused row and the target can change. Each is recorded
    // once, so a row that changes both bits gets a single notice.
    auto touch = [&](int r) {
        if (r >= 0 &&
            std::none_of(changes.begin(), changes.end(), [r](const Change& c) { return c.row == r; })) {
            changes.push_back(Change{r, ItemState(*state, r)});
        }
    };
    touch(state->selected);
    touch(state->focused);
    touch(row);
    // Setting a bit takes it from its former holder. Clearing acts only if the given row holds the
    // bit, or row is -1: clearing the selection on row 4 while row 2 is selected leaves row 2
    // alone.
    auto applyBit = [&](int& holder, UINT bit) {
        if ((mask & bit) == 0) {
            return;
        }
        if ((stateBits & bit) != 0) {
            // One selected row: setting a bit on every row sets nothing.
            if (row >= 0) {
                holder = row;
            }
        } else if (row < 0 || holder == row) {
            holder = -1;
        }
    };
    applyBit(state->selected, LVIS_SELECTED);
    applyBit(state->focused, LVIS_FOCUSED);

    // Built before any notice goes out: a parent that refills the list in one of them changes nothing here.
    std::vector<NMLISTVIEW> notices;
    for (const Change& change : changes) {
        const UINT after = ItemState(*state, change.row);
        if (after == change.before) {
            continue;
        }
        InvalidateRow(hwnd, change.row);
        NMLISTVIEW notice;
        notice.iItem = change.row;
        notice.uNewState = after;
        notice.uOldState = change.before;
        notice.uChanged = LVIF_STATE;
        if (!IsOwnerData(hwnd)) {
            notice.lParam = state->rows[static_cast<std::size_t>(change.row)].lParam;
        }
        notices.push_back(notice);
    }
    // Rows that gain no bit go first. With row 5 selected and row 2 focused, focusing row 5
    // records 5 before 2; the sort puts 2, which loses the focus, ahead.
    std::stable_sort(notices.begin(), notices.end(), [](const NMLISTVIEW& a, const NMLISTVIEW& b) {
        const bool aLoses = (a.uNewState & ~a.uOldState) == 0;
        const bool bLoses = (b.uNewState & ~b.uOldState) == 0;
        return aLoses && !bLoses;
    });
    for (NMLISTVIEW& notice : notices) {
        // A parent may destroy the list inside a notice; the remaining notices are then dropped.
        if (!IsWindow(hwnd)) {
            break;
        }
        ControlNotify::Notify(hwnd, LVN_ITEMCHANGED, notice);
    }
    return true;
}

void ListViewControl::ScrollTo(HWND hwnd, int top) {
    const auto state = State(hwnd);
    if (!state) {
        return;
    }
    // The layout limits the request, so callers may pass a line beyond either end. Nothing is
    // redrawn when the clamped line is already the top one.
    const int clamped = Layout(hwnd, *state).clampTop(top);
    if (clamped != state->top) {
        state->top = clamped;
        InvalidateRect(hwnd, nullptr, true);
    }
}

void ListViewControl::ScrollSideways(HWND hwnd, int left) {
    const auto state = State(hwnd);
    if (!state) {
        return;
    }
    const int clamped = Layout(hwnd, *state).clampLeft(left);
    if (clamped != state->left) {
        state->left = clamped;
        InvalidateRect(hwnd, nullptr, true);
    }
}

void ListViewControl::EnsureVisible(HWND hwnd, int row) {
    const auto state = State(hwnd);
    if (!state || row < 0 || row >= Count(hwnd, *state)) {
        return;
    }
    const ListViewLayout layout = Layout(hwnd, *state);
    const int line = layout.lineOf(row);
    if (line < state->top) {
        ScrollTo(hwnd, line);
    } else if (line >= state->top + layout.perPage()) {
        ScrollTo(hwnd, line - layout.perPage() + 1);
    }
}

std::vector<ListViewPaintedCell> ListViewControl::PaintedCells(HWND hwnd) {
    const auto state = State(hwnd);
    return state ? state->painted : std::vector<ListViewPaintedCell>{};
}

LRESULT ListViewControl::onCreate(HWND hwnd) {
    const auto state = states().Create(hwnd);
    state->font = ControlPainter::FontOf(hwnd);
    state->textHeight = ControlPainter::TextHeight(state->font);
    // The row height follows the font and the scale: a text height of 14 at scale 2 gives 20.
    // onSetFont has to keep to the same sum.
    state->rowHeight = state->textHeight + 3 * ControlPainter::Scale();
    return 0;
}

void ListViewControl::onDestroy(HWND hwnd) {
    const auto state = State(hwnd);
    if (!state) {
        return;
    }
    // The list owns its image lists unless the caller shares them between lists.
    if ((Style(hwnd) & LVS_SHAREIMAGELISTS) == 0) {
        // Must come before the state is dropped, as the handles live there. A list that was never
        // set is a null handle, for which ImageList_Destroy just returns false.
        ImageList_Destroy(state->normalImages);
        ImageList_Destroy(state->smallImages);
    }
    state->normalImages = {};
    state->smallImages = {};
    states().Drop(hwnd);
}

void ListViewControl::onSetFont(HWND hwnd, HFONT font, bool redraw) {
    const auto state = State(hwnd);
    if (!state) {
        return;
    }
    // A null font falls back to the one ControlPainter gives for the window. Both heights are
    // measured again even without a redraw, so the next layout fits the new font.
    state->font = font ? font : ControlPainter::FontOf(hwnd);
    state->textHeight = ControlPainter::TextHeight(state->font);
    state->rowHeight = state->textHeight + 3 * ControlPainter::Scale();
    if (redraw) {
        InvalidateRect(hwnd, nullptr, true);
    }
}

void ListViewControl::onStyleChanged(HWND hwnd) {
    const auto state = State(hwnd);
    if (!state) {
        return;
    }
    // A change of view lays everything out anew from the first line.
    state->top = 0;
    state->left = 0;
    InvalidateRect(hwnd, nullptr, true);
}

// Offers each message to listMessage first, then to the window messages below, then to
// ListViewInput, and last to DefWindowProc. A message handled at one stage does not reach the
// next, except WM_NCDESTROY, which goes on to DefWindowProc after the state is dropped.
LRESULT ListViewControl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    const LRESULT result = listMessage(hwnd, message, wParam, lParam, handled);
    if (handled) {
        return result;
    }
    switch (message) {
    case WM_CREATE:
        return onCreate(hwnd);
    case WM_NCDESTROY:
        onDestroy(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFONT:
        onSetFont(hwnd, HFONT{static_cast<std::uint32_t>(wParam)}, lParam != 0);
        return 0;
    case WM_GETFONT: {
        const auto state = State(hwnd);
        return state ? static_cast<LRESULT>(state->font.value) : 0;
    }
    case WM_STYLECHANGED:
        onStyleChanged(hwnd);
        return 0;
    case WM_SIZE:
        if (const auto state = State(hwnd)) {
            // Scrolling to the present position clamps it again for the new size: a taller window
            // may allow a smaller largest top than before.
            ScrollTo(hwnd, state->top);
            ScrollSideways(hwnd, state->left);
        }
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased without drawing it, leaving all drawing to WM_PAINT.
        return 1;
    case WM_PAINT:
        ListViewPainter::Paint(hwnd);
        return 0;
    default:
        break;
    }
    LRESULT inputResult = 0;
    if (ListViewInput::Handle(hwnd, message, wParam, lParam, inputResult)) {
        return inputResult;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Reports no gesture whatever it is given.
int SHRecognizeGesture(const SHRGINFO&) {
    return GN_NONE;
}

} // namespace plat::ui
