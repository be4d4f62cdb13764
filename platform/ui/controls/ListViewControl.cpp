// The list view's state and item messages. Rows are values in a vector: nothing keeps a pointer to a
// row across a notice, so a parent may empty or refill the list from inside any notice it gets.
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

ControlStateTable<ListViewState>& states() {
    static ControlStateTable<ListViewState> table;
    return table;
}

// Copies a text into a caller's buffer of `size` characters, always terminated; the length copied.
int copyOut(std::wstring_view text, wchar_t* buffer, int size) {
    if (!buffer || size <= 0) {
        return 0;
    }
    const int length = std::min(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.data(), length, buffer);
    buffer[length] = L'\0';
    return length;
}

std::wstring readIn(const wchar_t* text) {
    return text ? std::wstring(text) : std::wstring();
}

// A text the parent wrote into a buffer of `size`: read up to size - 1 characters, terminated or not.
std::wstring readBounded(const wchar_t* text, int size) {
    if (!text || size <= 0) {
        return {};
    }
    const wchar_t* end = std::find(text, text + (size - 1), L'\0');
    return std::wstring(text, end);
}

// Moves a row index for an insertion (+1 from `at`) or a deletion (the row goes, later ones move up).
int shiftForInsert(int index, int at) {
    return index >= at ? index + 1 : index;
}
int shiftForDelete(int index, int at) {
    if (index == at) {
        return -1;
    }
    return index > at ? index - 1 : index;
}

int measureTextHeight(HFONT font) {
    const HDC dc = CreateCompatibleDC({});
    const HFONT old = SelectObject(dc, font);
    TEXTMETRIC metrics;
    const int height = GetTextMetrics(dc, metrics) ? metrics.tmHeight : 13;
    SelectObject(dc, old);
    DeleteDC(dc);
    return height;
}

} // namespace

bool ListViewControl::Register() {
    WNDCLASS cls;
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.lpfnWndProc = &ListViewControl::Proc;
    cls.lpszClassName = std::wstring(kListViewClass);
    return RegisterClass(cls);
}

std::shared_ptr<ListViewState> ListViewControl::State(HWND hwnd) {
    return states().Of(hwnd);
}

std::uint32_t ListViewControl::Style(HWND hwnd) {
    return static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE));
}

bool ListViewControl::IsOwnerData(HWND hwnd) {
    return (Style(hwnd) & LVS_OWNERDATA) != 0;
}

ListViewLayout ListViewControl::Layout(HWND hwnd, const ListViewState& state) {
    RECT client;
    GetClientRect(hwnd, client);
    return ListViewLayout(state, Style(hwnd), client);
}

int ListViewControl::Count(HWND hwnd, const ListViewState& state) {
    return IsOwnerData(hwnd) ? state.ownerCount : static_cast<int>(state.rows.size());
}

UINT ListViewControl::ItemState(const ListViewState& state, int row) {
    return (row == state.selected ? LVIS_SELECTED : 0u) | (row == state.focused ? LVIS_FOCUSED : 0u);
}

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
    info.item.iImage = -1;
    ControlNotify::Notify(hwnd, LVN_GETDISPINFO, info);
    return info.item.iImage;
}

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
    auto touch = [&](int r) {
        if (r >= 0 &&
            std::none_of(changes.begin(), changes.end(), [r](const Change& c) { return c.row == r; })) {
            changes.push_back(Change{r, ItemState(*state, r)});
        }
    };
    touch(state->selected);
    touch(state->focused);
    touch(row);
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
    std::stable_sort(notices.begin(), notices.end(), [](const NMLISTVIEW& a, const NMLISTVIEW& b) {
        const bool aLoses = (a.uNewState & ~a.uOldState) == 0;
        const bool bLoses = (b.uNewState & ~b.uOldState) == 0;
        return aLoses && !bLoses;
    });
    for (NMLISTVIEW& notice : notices) {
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
    const int clamped = Layout(hwnd, *state).clampTop(top);
    if (clamped != state->top) {
        state->top = clamped;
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
    state->textHeight = measureTextHeight(state->font);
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
    state->font = font ? font : ControlPainter::FontOf(hwnd);
    state->textHeight = measureTextHeight(state->font);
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
    InvalidateRect(hwnd, nullptr, true);
}

LRESULT ListViewControl::insertColumn(HWND hwnd, int index, const LVCOLUMN* column) {
    const auto state = State(hwnd);
    if (!state || !column || index < 0) {
        return -1;
    }
    ListViewColumn added;
    added.text = (column->mask & LVCF_TEXT) != 0 ? readIn(column->pszText) : std::wstring();
    added.width = (column->mask & LVCF_WIDTH) != 0 ? std::max(0, column->cx) : 0;
    added.format = (column->mask & LVCF_FMT) != 0 ? column->fmt : LVCFMT_LEFT;
    index = std::min(index, static_cast<int>(state->columns.size()));
    state->columns.insert(state->columns.begin() + index, std::move(added));
    for (ListViewRow& row : state->rows) {
        if (index > 0 && static_cast<std::size_t>(index) <= row.texts.size()) {
            row.texts.insert(row.texts.begin() + index, std::wstring());
        }
    }
    InvalidateRect(hwnd, nullptr, true);
    return index;
}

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
    const int index = std::min(item->iItem, static_cast<int>(state->rows.size()));
    ListViewRow row;
    row.texts.push_back((item->mask & LVIF_TEXT) != 0 ? readIn(item->pszText) : std::wstring());
    row.image = (item->mask & LVIF_IMAGE) != 0 ? item->iImage : -1;
    row.lParam = (item->mask & LVIF_PARAM) != 0 ? item->lParam : 0;
    state->rows.insert(state->rows.begin() + index, std::move(row));
    state->selected = shiftForInsert(state->selected, index);
    state->focused = shiftForInsert(state->focused, index);
    state->mark = shiftForInsert(state->mark, index);
    if ((item->mask & LVIF_STATE) != 0) {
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

LRESULT ListViewControl::setItem(HWND hwnd, const LVITEM* item) {
    const auto state = State(hwnd);
    if (!state || !item || item->iItem < 0 || item->iItem >= Count(hwnd, *state)) {
        return 0;
    }
    if ((item->mask & LVIF_STATE) != 0) {
        // Only LVM_SETITEMSTATE, taps and keys tell the parent of a state change.
        const int index = item->iItem;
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
            if (row.texts.size() <= static_cast<std::size_t>(item->iSubItem)) {
                row.texts.resize(static_cast<std::size_t>(item->iSubItem) + 1);
            }
            row.texts[static_cast<std::size_t>(item->iSubItem)] = readIn(item->pszText);
        }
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
        item->state = ItemState(*state, index) & item->stateMask;
    }
    if (!IsOwnerData(hwnd)) {
        const ListViewRow& row = state->rows[static_cast<std::size_t>(index)];
        if ((item->mask & LVIF_IMAGE) != 0) {
            item->iImage = row.image;
        }
        if ((item->mask & LVIF_PARAM) != 0) {
            item->lParam = row.lParam;
        }
    }
    if ((item->mask & LVIF_TEXT) != 0) {
        copyOut(CellText(hwnd, index, item->iSubItem, std::max(0, item->cchTextMax - 1)), item->pszText,
                item->cchTextMax);
    }
    return 1;
}

LRESULT ListViewControl::setItemText(HWND hwnd, int row, const LVITEM* item) {
    if (!item) {
        return 0;
    }
    LVITEM copy = *item;
    copy.mask = LVIF_TEXT;
    copy.iItem = row;
    return setItem(hwnd, &copy);
}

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
    state->selected = shiftForDelete(state->selected, row);
    state->focused = shiftForDelete(state->focused, row);
    state->mark = shiftForDelete(state->mark, row);
    state->top = Layout(hwnd, *state).clampTop(state->top);
    InvalidateRect(hwnd, nullptr, true);
    return 1;
}

LRESULT ListViewControl::deleteAllItems(HWND hwnd) {
    const auto state = State(hwnd);
    if (!state) {
        return 0;
    }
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
    const int before = state->ownerCount;
    state->ownerCount = count;
    auto clampRow = [count](int& index) {
        if (index >= count) {
            index = -1;
        }
    };
    clampRow(state->selected);
    clampRow(state->focused);
    clampRow(state->mark);
    const ListViewLayout layout = Layout(hwnd, *state);
    const int oldTop = state->top;
    state->top = (flags & LVSICF_NOSCROLL) != 0 ? layout.clampTop(state->top) : 0;
    if ((flags & LVSICF_NOINVALIDATEALL) != 0 && oldTop == state->top) {
        // Only the rows from the first changed one to the end of the view need painting again.
        RECT client;
        GetClientRect(hwnd, client);
        const RECT first = layout.rowRect(std::min(before, count));
        RECT changed{client.left, std::max(first.top, layout.body().top), client.right, client.bottom};
        InvalidateRect(hwnd, &changed, true);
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
    const SIZE before =
        state->iconSpacing.cx > 0 ? state->iconSpacing : ListViewLayout::DefaultIconSpacing(*state);
    const int cx = LOWORD(static_cast<std::uintptr_t>(spacing));
    const int cy = HIWORD(static_cast<std::uintptr_t>(spacing));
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
    auto after = [start](int index) { return index > start ? index : -1; };
    if ((flags & LVNI_SELECTED) != 0) {
        return after(state->selected);
    }
    if ((flags & LVNI_FOCUSED) != 0) {
        return after(state->focused);
    }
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
    info->iItem = layout.rowAt(info->pt, subItems || (state->exStyle & LVS_EX_FULLROWSELECT) != 0);
    info->iSubItem = info->iItem >= 0 ? std::max(0, layout.columnAt(info->pt.x)) : -1;
    info->flags = info->iItem >= 0 ? LVHT_ONITEM : LVHT_NOWHERE;
    return info->iItem;
}

LRESULT ListViewControl::redrawItems(HWND hwnd, int first, int last) {
    for (int row = std::max(0, first); row <= last; ++row) {
        InvalidateRow(hwnd, row);
    }
    return 1;
}

LRESULT ListViewControl::listMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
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
        ScrollTo(hwnd, State(hwnd) ? State(hwnd)->top : 0);
        return 0;
    case WM_ERASEBKGND:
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

int SHRecognizeGesture(const SHRGINFO&) {
    return GN_NONE;
}

} // namespace plat::ui
