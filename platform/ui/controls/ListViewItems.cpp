// The list view's item and column messages: columns, items and sub-items, texts through the caller's
// buffers, the owner-data count, the selection mark, image lists and geometry queries.
#include "platform/ui/controls/ListViewControl.h"

#include "platform/ui/Windowing.h"

#include <algorithm>

namespace plat::ui {

namespace {

// Copies a text into a caller's buffer of `size` characters, always terminated; the length copied.
int copyOut(std::wstring_view text, wchar_t* buffer, int size) {
    if (!buffer || size <= 0) {
        return 0;
    }
    // One place is kept for the terminator: "Hello" into a buffer of 4 becomes "Hel", and 3 is
    // returned.
    const int length = std::min(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.data(), length, buffer);
    buffer[length] = L'\0';
    return length;
}

// A null pointer reads as an empty text, so a caller may set the text flag without giving one.
std::wstring readIn(const wchar_t* text) {
    return text ? std::wstring(text) : std::wstring();
}

// Moves a row index for an insertion (+1 from `at`) or a deletion (the row goes, later ones move up).
int shiftForInsert(int index, int at) {
    // Inserting at 2 turns 2 into 3 and leaves 1 alone. An index of -1 (none) stays -1, since the
    // insertion point is never negative.
    return index >= at ? index + 1 : index;
}
// Deleting row 2 turns 2 into -1 and 3 into 2, and leaves 1 alone; -1 stays -1.
int shiftForDelete(int index, int at) {
    if (index == at) {
        return -1;
    }
    return index > at ? index - 1 : index;
}

} // namespace

// Returns the index the column really got, or -1 on failure. Fields whose mask bit is missing get
// defaults: no text, width 0, left aligned.
LRESULT ListViewControl::insertColumn(HWND hwnd, int index, const LVCOLUMN* column) {
    const auto state = State(hwnd);
    if (!state || !column || index < 0) {
        return -1;
    }
    ListViewColumn added;
    added.text = (column->mask & LVCF_TEXT) != 0 ? readIn(column->pszText) : std::wstring();
    added.width = (column->mask & LVCF_WIDTH) != 0 ? std::max(0, column->cx) : 0;
    added.format = (column->mask & LVCF_FMT) != 0 ? column->fmt : LVCFMT_LEFT;
    // An index past the end appends: 9 in a list of 3 columns becomes 3.
    index = std::min(index, static_cast<int>(state->columns.size()));
    state->columns.insert(state->columns.begin() + index, std::move(added));
    for (ListViewRow& row : state->rows) {
        // Keeps the texts of existing rows under their columns: {a, b, c} with a column added at 1
        // becomes {a, "", b, c}. The text at 0 is the item's own and is never shifted, and a row
        // with fewer texts than the index has nothing to move.
        if (index > 0 && static_cast<std::size_t>(index) <= row.texts.size()) {
            row.texts.insert(row.texts.begin() + index, std::wstring());
        }
    }
    InvalidateRect(hwnd, nullptr, true);
    return index;
}

// Changes only the fields named in the mask, so LVM_SETCOLUMNWIDTH can reuse it with the width
// alone.
LRESULT ListViewControl::setColumn(HWND hwnd, int index, const LVCOLUMN* column) {
    const auto state = State(hwnd);
    if (!state || !column || index < 0 || index >= static_cast<int>(state->columns.size())) {
        return 0;
    }
    ListViewColumn& target = state->columns[static_cast<std::size_t>(index)];
    if ((column->mask & LVCF_TEXT) != 0) {
        target.text = readIn(column->pszText);
    }
    if ((column->mask & LVCF_WIDTH) != 0) {
        target.width = std::max(0, column->cx);
    }
    if ((column->mask & LVCF_FMT) != 0) {
        target.format = column->fmt;
    }
    InvalidateRect(hwnd, nullptr, true);
    return 1;
}

// The mask is input here: it names the fields to fill. For the text the caller must also supply
// the buffer and its size in cchTextMax.
LRESULT ListViewControl::getColumn(HWND hwnd, int index, LVCOLUMN* column) {
    const auto state = State(hwnd);
    if (!state || !column || index < 0 || index >= static_cast<int>(state->columns.size())) {
        return 0;
    }
    const ListViewColumn& source = state->columns[static_cast<std::size_t>(index)];
    if ((column->mask & LVCF_TEXT) != 0) {
        copyOut(source.text, column->pszText, column->cchTextMax);
    }
    if ((column->mask & LVCF_WIDTH) != 0) {
        column->cx = source.width;
    }
    if ((column->mask & LVCF_FMT) != 0) {
        column->fmt = source.format;
    }
    if ((column->mask & LVCF_SUBITEM) != 0) {
        // Columns store no sub-item number of their own; a column's position is its sub-item.
        column->iSubItem = index;
    }
    return 1;
}

LRESULT ListViewControl::deleteColumn(HWND hwnd, int index) {
    const auto state = State(hwnd);
    if (!state || index < 0 || index >= static_cast<int>(state->columns.size())) {
        return 0;
    }
    state->columns.erase(state->columns.begin() + index);
    for (ListViewRow& row : state->rows) {
        // Strictly less, where insertColumn allows equality, because erase needs an existing
        // element. Deleting column 1 turns {a, b, c} into {a, c}, while the item's own text at 0
        // stays.
        if (index > 0 && static_cast<std::size_t>(index) < row.texts.size()) {
            row.texts.erase(row.texts.begin() + index);
        }
    }
    InvalidateRect(hwnd, nullptr, true);
    return 1;
}

LRESULT ListViewControl::insertItem(HWND hwnd, const LVITEM* item) {
    const auto state = State(hwnd);
    // Owner data has no rows of its own (LVM_SETITEMCOUNT gives the count), and an item is never a sub-item.
    if (!state || !item || item->iSubItem != 0 || item->iItem < 0 || IsOwnerData(hwnd)) {
        return -1;
    }
    // An index past the end appends, and the return value tells the caller which row it became.
    const int index = std::min(item->iItem, static_cast<int>(state->rows.size()));
    ListViewRow row;
    // A text is pushed even when none was given, so a row starts with its entry 0 in place.
    row.texts.push_back((item->mask & LVIF_TEXT) != 0 ? readIn(item->pszText) : std::wstring());
    row.image = (item->mask & LVIF_IMAGE) != 0 ? item->iImage : -1;
    row.lParam = (item->mask & LVIF_PARAM) != 0 ? item->lParam : 0;
    state->rows.insert(state->rows.begin() + index, std::move(row));
    // Selection, focus and mark are plain row indexes, so they must follow their rows. This comes
    // before the new item's state bits are applied; in the other order the new row's own index
    // would be pushed on by one.
    state->selected = shiftForInsert(state->selected, index);
    state->focused = shiftForInsert(state->focused, index);
    state->mark = shiftForInsert(state->mark, index);
    if ((item->mask & LVIF_STATE) != 0) {
        // A bit counts only when it is in both state and stateMask. As there is a single
        // selection, a new selected row simply replaces the old one, and no notice is sent.
        if ((item->stateMask & item->state & LVIS_SELECTED) != 0) {
            state->selected = index;
        }
        if ((item->stateMask & item->state & LVIS_FOCUSED) != 0) {
            state->focused = index;
        }
    }
    InvalidateRect(hwnd, nullptr, true);
    return index;
}

// Serves LVM_SETITEM and, through setItemText, LVM_SETITEMTEXT. With owner data only the state
// part takes effect, yet the answer is still 1.
LRESULT ListViewControl::setItem(HWND hwnd, const LVITEM* item) {
    const auto state = State(hwnd);
    if (!state || !item || item->iItem < 0 || item->iItem >= Count(hwnd, *state)) {
        return 0;
    }
    if ((item->mask & LVIF_STATE) != 0) {
        // Only LVM_SETITEMSTATE, taps and keys tell the parent of a state change.
        const int index = item->iItem;
        // Clearing the bit affects the selection only if this row holds it: with row 3 selected,
        // clearing row 5 leaves 3, and clearing row 3 gives -1. The focus below follows the same
        // pattern.
        if ((item->stateMask & LVIS_SELECTED) != 0) {
            state->selected = (item->state & LVIS_SELECTED) != 0 ? index
                              : state->selected == index         ? -1
                                                                 : state->selected;
        }
        if ((item->stateMask & LVIS_FOCUSED) != 0) {
            state->focused = (item->state & LVIS_FOCUSED) != 0 ? index
                             : state->focused == index         ? -1
                                                               : state->focused;
        }
    }
    if (!IsOwnerData(hwnd)) {
        ListViewRow& row = state->rows[static_cast<std::size_t>(item->iItem)];
        if ((item->mask & LVIF_TEXT) != 0 && item->iSubItem >= 0) {
            // Texts grow on demand: setting sub-item 3 of a row holding {a} first makes it {a, "",
            // "", ""}. The size is not tied to the number of columns, so code reading a cell must
            // check it.
            if (row.texts.size() <= static_cast<std::size_t>(item->iSubItem)) {
                row.texts.resize(static_cast<std::size_t>(item->iSubItem) + 1);
            }
            row.texts[static_cast<std::size_t>(item->iSubItem)] = readIn(item->pszText);
        }
        // Image and item data belong to the whole row, so they are ignored when the caller
        // addresses a sub-item.
        if ((item->mask & LVIF_IMAGE) != 0 && item->iSubItem == 0) {
            row.image = item->iImage;
        }
        if ((item->mask & LVIF_PARAM) != 0 && item->iSubItem == 0) {
            row.lParam = item->lParam;
        }
    }
    InvalidateRow(hwnd, item->iItem);
    return 1;
}

LRESULT ListViewControl::getItem(HWND hwnd, LVITEM* item) {
    const auto state = State(hwnd);
    if (!state || !item || item->iItem < 0 || item->iItem >= Count(hwnd, *state)) {
        return 0;
    }
    const int index = item->iItem;
    if ((item->mask & LVIF_STATE) != 0) {
        // Only the bits asked for in stateMask are reported; with a mask of 0 the state comes back
        // as 0.
        item->state = ItemState(*state, index) & item->stateMask;
    }
    // For owner data the image and item data fields are left as the caller set them.
    if (!IsOwnerData(hwnd)) {
        const ListViewRow& row = state->rows[static_cast<std::size_t>(index)];
        if ((item->mask & LVIF_IMAGE) != 0) {
            item->iImage = row.image;
        }
        if ((item->mask & LVIF_PARAM) != 0) {
            item->lParam = row.lParam;
        }
    }
    // The text comes last because CellText may ask the parent, which may change the list
    // meanwhile. The row reference above must not be used after that call.
    if ((item->mask & LVIF_TEXT) != 0) {
        // Asks for one character less than the buffer holds, leaving room for the terminator: 31
        // for a buffer of 32. The lower bound keeps a size of 0 from asking for -1.
        copyOut(CellText(hwnd, index, item->iSubItem, std::max(0, item->cchTextMax - 1)), item->pszText,
                item->cchTextMax);
    }
    return 1;
}

LRESULT ListViewControl::setItemText(HWND hwnd, int row, const LVITEM* item) {
    if (!item) {
        return 0;
    }
    // Works on a copy so the caller's structure stays as it was. The row comes from the message
    // and the mask is forced to text, so the caller needs to fill in only the sub-item and the
    // text pointer.
    LVITEM copy = *item;
    copy.mask = LVIF_TEXT;
    copy.iItem = row;
    return setItem(hwnd, &copy);
}

// Returns the number of characters copied, where getItem returns 1, so 0 can mean either an empty
// text or a bad row.
LRESULT ListViewControl::getItemText(HWND hwnd, int row, LVITEM* item) {
    const auto state = State(hwnd);
    if (!state || !item || row < 0 || row >= Count(hwnd, *state)) {
        return 0;
    }
    return copyOut(CellText(hwnd, row, item->iSubItem, std::max(0, item->cchTextMax - 1)), item->pszText,
                   item->cchTextMax);
}

LRESULT ListViewControl::deleteItem(HWND hwnd, int row) {
    const auto state = State(hwnd);
    if (!state || IsOwnerData(hwnd) || row < 0 || row >= static_cast<int>(state->rows.size())) {
        return 0;
    }
    state->rows.erase(state->rows.begin() + row);
    // Deleting the selected row leaves nothing selected; no neighbour takes over, and no
    // LVN_ITEMCHANGED is sent.
    state->selected = shiftForDelete(state->selected, row);
    state->focused = shiftForDelete(state->focused, row);
    state->mark = shiftForDelete(state->mark, row);
    // Has to follow the erase, as the limit for the top row depends on how many rows are left.
    state->top = Layout(hwnd, *state).clampTop(state->top);
    InvalidateRect(hwnd, nullptr, true);
    return 1;
}

LRESULT ListViewControl::deleteAllItems(HWND hwnd) {
    const auto state = State(hwnd);
    if (!state) {
        return 0;
    }
    // Clears both the held rows and the owner-data count, so it serves either kind of list.
    // Columns, image lists and the sideways scroll offset are kept.
    state->rows.clear();
    state->ownerCount = 0;
    state->selected = state->focused = state->mark = -1;
    state->top = 0;
    InvalidateRect(hwnd, nullptr, true);
    return 1;
}

LRESULT ListViewControl::setItemCount(HWND hwnd, int count, LPARAM flags) {
    const auto state = State(hwnd);
    if (!state || count < 0) {
        return 0;
    }
    if (!IsOwnerData(hwnd)) {
        return 1; // only a hint for lists that hold their rows
    }
    // Kept to find the first row that appears or disappears, for the partial repaint below.
    const int before = state->ownerCount;
    state->ownerCount = count;
    // Drops an index that no longer names a row: with a count of 10, 9 stays and 10 becomes -1. No
    // notice is sent for a selection lost this way.
    auto clampRow = [count](int& index) {
        if (index >= count) {
            index = -1;
        }
    };
    clampRow(state->selected);
    clampRow(state->focused);
    clampRow(state->mark);
    // Built after the new count is stored, because clampTop and the row rectangles are worked out
    // from it.
    const ListViewLayout layout = Layout(hwnd, *state);
    const int oldTop = state->top;
    // Without LVSICF_NOSCROLL the list jumps back to its first row. With it the top is still
    // clamped, as a shorter list may not reach that far.
    state->top = (flags & LVSICF_NOSCROLL) != 0 ? layout.clampTop(state->top) : 0;
    // A partial repaint is right only if the top row stayed put; otherwise each visible row has
    // moved.
    if ((flags & LVSICF_NOINVALIDATEALL) != 0 && oldTop == state->top) {
        // Only the rows from the first changed one to the end of the view need painting again.
        RECT client;
        GetClientRect(hwnd, client);
        // Growing from 20 to 25 rows starts at row 20, the first new one; shrinking from 25 to 20
        // also starts at 20, where old rows must be wiped.
        const RECT first = layout.rowRect(std::min(before, count));
        // The body's top is the upper limit, so the header is not repainted when the first changed
        // row lies scrolled above the view.
        RECT changed{client.left, std::max(first.top, layout.body().top), client.right, client.bottom};
        InvalidateRect(hwnd, &changed, true);
        // The thumb reflects the count, and the rectangle above may start halfway down the bar, so
        // the whole bar is repainted.
        if (layout.hasScrollBar()) {
            const RECT bar = layout.scrollBar();
            InvalidateRect(hwnd, &bar, true);
        }
    } else {
        InvalidateRect(hwnd, nullptr, true);
    }
    return 1;
}

LRESULT ListViewControl::setSelectionMark(HWND hwnd, int row) {
    const auto state = State(hwnd);
    if (!state) {
        return -1;
    }
    const int previous = state->mark;
    // A mark outside the rows (as on an empty list) is no mark at all.
    state->mark = row >= 0 && row < Count(hwnd, *state) ? row : -1;
    return previous;
}

LRESULT ListViewControl::setImageList(HWND hwnd, int which, HIMAGELIST list) {
    const auto state = State(hwnd);
    if (!state || (which != LVSIL_NORMAL && which != LVSIL_SMALL)) {
        return 0;
    }
    // The list only stores the handle and destroys neither the old nor the new list here.
    HIMAGELIST& slot = which == LVSIL_NORMAL ? state->normalImages : state->smallImages;
    const HIMAGELIST previous = slot;
    slot = list;
    InvalidateRect(hwnd, nullptr, true);
    // The caller takes the previous list back.
    return static_cast<LRESULT>(ImageListToParam(previous));
}

LRESULT ListViewControl::setIconSpacing(HWND hwnd, LPARAM spacing) {
    const auto state = State(hwnd);
    if (!state) {
        return 0;
    }
    // Taken before the change, since the old spacing is the return value. A stored width of 0
    // means the default, which is then reported in real numbers.
    const SIZE before =
        state->iconSpacing.cx > 0 ? state->iconSpacing : ListViewLayout::DefaultIconSpacing(*state);
    const int cx = LOWORD(static_cast<std::uintptr_t>(spacing));
    const int cy = HIWORD(static_cast<std::uintptr_t>(spacing));
    // Two forms of -1 restore the default: the full-width value, and one built from two 16-bit
    // halves, which in a 64-bit LPARAM is not -1 but has a low word of 0xFFFF. An empty SIZE
    // stands for the default.
    state->iconSpacing = spacing == -1 || cx == 0xFFFF ? SIZE{} : SIZE{cx, cy};
    InvalidateRect(hwnd, nullptr, true);
    return MAKELPARAM(before.cx, before.cy);
}

LRESULT ListViewControl::getNextItem(HWND hwnd, int start, UINT flags) {
    const auto state = State(hwnd);
    if (!state) {
        return -1;
    }
    const int count = Count(hwnd, *state);
    // Accepts the one selected or focused row only if it lies after start. With row 4 selected, a
    // start of -1 gives 4 and a start of 4 gives -1, so a caller's loop over the selection ends.
    auto after = [start](int index) { return index > start ? index : -1; };
    if ((flags & LVNI_SELECTED) != 0) {
        return after(state->selected);
    }
    if ((flags & LVNI_FOCUSED) != 0) {
        return after(state->focused);
    }
    // With neither flag set this steps through the rows: in a list of 3, -1 gives 0, and 2 gives
    // -1.
    return start + 1 < count ? start + 1 : -1;
}

LRESULT ListViewControl::getItemRect(HWND hwnd, int row, RECT* rect) {
    const auto state = State(hwnd);
    if (!state || !rect || row < 0 || row >= Count(hwnd, *state)) {
        return 0;
    }
    *rect = Layout(hwnd, *state).rowRect(row);
    return 1;
}

// The rectangle is both input and output. Its top is overwritten by the answer, so a caller must
// set the sub-item again before each call.
LRESULT ListViewControl::getSubItemRect(HWND hwnd, int row, RECT* rect) {
    const auto state = State(hwnd);
    // The sub-item comes in the rectangle's top, as the phone passes it.
    if (!state || !rect || row < 0 || row >= Count(hwnd, *state) || rect->top < 0 ||
        rect->top >= static_cast<int>(state->columns.size())) {
        return 0;
    }
    *rect = Layout(hwnd, *state).cellRect(row, rect->top);
    return 1;
}

LRESULT ListViewControl::hitTest(HWND hwnd, LVHITTESTINFO* info, bool subItems) {
    const auto state = State(hwnd);
    if (!state || !info) {
        return -1;
    }
    const ListViewLayout layout = Layout(hwnd, *state);
    // LVM_SUBITEMHITTEST takes a point anywhere in the row, while LVM_HITTEST does so only with
    // full-row select.
    info->iItem = layout.rowAt(info->pt, subItems || (state->exStyle & LVS_EX_FULLROWSELECT) != 0);
    // On a row, a point that columnAt places in no column (a negative answer) counts as column 0;
    // off the rows the sub-item is -1.
    info->iSubItem = info->iItem >= 0 ? std::max(0, layout.columnAt(info->pt.x)) : -1;
    info->flags = info->iItem >= 0 ? LVHT_ONITEM : LVHT_NOWHERE;
    return info->iItem;
}

LRESULT ListViewControl::redrawItems(HWND hwnd, int first, int last) {
    // Both ends are included, and a last below first repaints nothing.
    for (int row = std::max(0, first); row <= last; ++row) {
        InvalidateRow(hwnd, row);
    }
    return 1;
}

// Sets handled for each message it knows, even if the call then fails, so the caller must not read
// a result of 0 as "not mine". Only the default case clears it.
LRESULT ListViewControl::listMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Converted through a signed type so that -1 survives, as LVM_GETNEXTITEM needs for its start
    // and LVM_SETITEMSTATE for every row.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    // Both pointers are views of the same lParam, and which one is valid, if either, depends on
    // the message. Nothing may read through them before the switch has chosen a case.
    auto* item = reinterpret_cast<LVITEM*>(lParam);
    auto* column = reinterpret_cast<LVCOLUMN*>(lParam);
    const auto state = State(hwnd);
    handled = true;
    switch (message) {
    case LVM_INSERTCOLUMN:
        return insertColumn(hwnd, index, column);
    case LVM_SETCOLUMN:
        return setColumn(hwnd, index, column);
    case LVM_GETCOLUMN:
        return getColumn(hwnd, index, column);
    case LVM_DELETECOLUMN:
        return deleteColumn(hwnd, index);
    case LVM_GETCOLUMNWIDTH:
        return state && index >= 0 && index < static_cast<int>(state->columns.size())
                   ? state->columns[static_cast<std::size_t>(index)].width
                   : 0;
    case LVM_SETCOLUMNWIDTH: {
        LVCOLUMN width;
        width.mask = LVCF_WIDTH;
        // The width is the low word read as signed, so 0xFFFF becomes -1, which setColumn then
        // raises to 0.
        width.cx = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        return setColumn(hwnd, index, &width);
    }
    case LVM_INSERTITEM:
        return insertItem(hwnd, item);
    case LVM_SETITEM:
        return setItem(hwnd, item);
    case LVM_GETITEM:
        return getItem(hwnd, item);
    case LVM_SETITEMTEXT:
        return setItemText(hwnd, index, item);
    case LVM_GETITEMTEXT:
        return getItemText(hwnd, index, item);
    case LVM_DELETEITEM:
        return deleteItem(hwnd, index);
    case LVM_DELETEALLITEMS:
        return deleteAllItems(hwnd);
    case LVM_GETITEMCOUNT:
        return state ? Count(hwnd, *state) : 0;
    case LVM_SETITEMCOUNT:
        return setItemCount(hwnd, index, lParam);
    case LVM_SETITEMSTATE:
        return item ? ApplyState(hwnd, index, item->state, item->stateMask) : 0;
    case LVM_GETITEMSTATE:
        return state ? static_cast<LRESULT>(ItemState(*state, index) & static_cast<UINT>(lParam)) : 0;
    case LVM_GETSELECTEDCOUNT:
        return state && state->selected >= 0 ? 1 : 0;
    case LVM_GETSELECTIONMARK:
        return state ? state->mark : -1;
    case LVM_SETSELECTIONMARK:
        return setSelectionMark(hwnd, static_cast<int>(lParam));
    case LVM_GETNEXTITEM:
        return getNextItem(hwnd, index, static_cast<UINT>(lParam));
    case LVM_ENSUREVISIBLE:
        EnsureVisible(hwnd, index);
        return 1;
    case LVM_SCROLL:
        if (state) {
            ScrollSideways(hwnd, state->left + index);
            // The message gives pixels, but the list scrolls by whole rows: with rows 40 high, 100
            // moves two rows, -100 two back and 39 none. The lower bound of 1 prevents a division
            // by zero.
            ScrollTo(hwnd, state->top + static_cast<int>(lParam) / std::max(1, state->rowHeight));
        }
        return 1;
    case LVM_REDRAWITEMS:
        return redrawItems(hwnd, index, static_cast<int>(lParam));
    case LVM_GETTOPINDEX:
        return state ? Layout(hwnd, *state).firstShown() : 0;
    case LVM_GETCOUNTPERPAGE:
        return state ? Layout(hwnd, *state).perPage() : 0;
    case LVM_GETITEMRECT:
        return getItemRect(hwnd, index, reinterpret_cast<RECT*>(lParam));
    case LVM_GETSUBITEMRECT:
        return getSubItemRect(hwnd, index, reinterpret_cast<RECT*>(lParam));
    case LVM_HITTEST:
        return hitTest(hwnd, reinterpret_cast<LVHITTESTINFO*>(lParam), false);
    case LVM_SUBITEMHITTEST:
        return hitTest(hwnd, reinterpret_cast<LVHITTESTINFO*>(lParam), true);
    case LVM_SETIMAGELIST:
        return setImageList(hwnd, index, ImageListFromParam(static_cast<std::uintptr_t>(lParam)));
    case LVM_GETIMAGELIST:
        if (!state) {
            return 0;
        }
        return static_cast<LRESULT>(
            ImageListToParam(index == LVSIL_NORMAL ? state->normalImages : state->smallImages));
    case LVM_SETICONSPACING:
        return setIconSpacing(hwnd, lParam);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        if (!state) {
            return 0;
        }
        const std::uint32_t before = state->exStyle;
        // A mask of 0 means all bits, so lParam replaces the whole style. Otherwise only masked
        // bits change: 0x21 with mask 0x20 and value 0 becomes 0x01.
        const std::uint32_t mask = wParam != 0 ? static_cast<std::uint32_t>(wParam) : 0xFFFFFFFFu;
        state->exStyle = (before & ~mask) | (static_cast<std::uint32_t>(lParam) & mask);
        InvalidateRect(hwnd, nullptr, true);
        return static_cast<LRESULT>(before);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return state ? static_cast<LRESULT>(state->exStyle) : 0;
    default:
        handled = false;
        return 0;
    }
}

} // namespace plat::ui
