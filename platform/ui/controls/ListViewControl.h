// The "SysListView32" class: report and large-icon views, columns, items with sub-items, images and
// item data, owner data (the parent gives every text through LVN_GETDISPINFO), a single selection with
// a selection mark, custom draw, taps, holds and keys. Painting lives in ListViewPainter, input in
// ListViewInput, the item and column messages in ListViewItems.cpp.
#pragma once

#include "platform/ui/controls/ControlState.h"
#include "platform/ui/controls/ListViewLayout.h"
#include "platform/ui/controls/ListViewState.h"
#include "platform/ui/controls/ListViewTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::ui {

class ListViewControl : public ControlClass<ListViewState> {
public:
    static bool Register();
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    static std::uint32_t Style(HWND hwnd);
    static ListViewLayout Layout(HWND hwnd, const ListViewState& state);
    static int Count(HWND hwnd, const ListViewState& state);
    static bool IsOwnerData(HWND hwnd);

    // A cell's text, at most maxChars characters: asked of the parent for owner data. The parent may
    // change the list meanwhile: callers look at the state again afterwards.
    static std::wstring CellText(HWND hwnd, int row, int column, int maxChars = 259);
    // A row's image index (-1: none): asked of the parent for owner data.
    static int CellImage(HWND hwnd, int row);
    // The item state bits of a row (selected, focused).
    static UINT ItemState(const ListViewState& state, int row);
    // Moves the selection (and the focus) to a row, -1 for none; notify sends LVN_ITEMCHANGED for each
    // row whose state changed, the one losing first.
    static void Select(HWND hwnd, int row, bool notify);
    // Applies state bits to a row (-1: every row) as LVM_SETITEMSTATE does, with its notices.
    static bool ApplyState(HWND hwnd, int row, UINT state, UINT mask);
    static void EnsureVisible(HWND hwnd, int row);
    static void ScrollTo(HWND hwnd, int top);
    static void ScrollSideways(HWND hwnd, int left);
    static void InvalidateRow(HWND hwnd, int row);

    // The cells the last paint drew (tests and the device tool read them).
    static std::vector<ListViewPaintedCell> PaintedCells(HWND hwnd);

private:
    static LRESULT onCreate(HWND hwnd);
    static void onDestroy(HWND hwnd);
    static void onSetFont(HWND hwnd, HFONT font, bool redraw);
    static void onStyleChanged(HWND hwnd);
    static LRESULT listMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    static LRESULT insertColumn(HWND hwnd, int index, const LVCOLUMN* column);
    static LRESULT setColumn(HWND hwnd, int index, const LVCOLUMN* column);
    static LRESULT getColumn(HWND hwnd, int index, LVCOLUMN* column);
    static LRESULT deleteColumn(HWND hwnd, int index);
    static LRESULT insertItem(HWND hwnd, const LVITEM* item);
    static LRESULT setItem(HWND hwnd, const LVITEM* item);
    static LRESULT getItem(HWND hwnd, LVITEM* item);
    static LRESULT setItemText(HWND hwnd, int row, const LVITEM* item);
    static LRESULT getItemText(HWND hwnd, int row, LVITEM* item);
    static LRESULT deleteItem(HWND hwnd, int row);
    static LRESULT deleteAllItems(HWND hwnd);
    static LRESULT setItemCount(HWND hwnd, int count, LPARAM flags);
    static LRESULT setSelectionMark(HWND hwnd, int row);
    static LRESULT setImageList(HWND hwnd, int which, HIMAGELIST list);
    static LRESULT setIconSpacing(HWND hwnd, LPARAM spacing);
    static LRESULT getNextItem(HWND hwnd, int start, UINT flags);
    static LRESULT getItemRect(HWND hwnd, int row, RECT* rect);
    static LRESULT getSubItemRect(HWND hwnd, int row, RECT* rect);
    static LRESULT hitTest(HWND hwnd, LVHITTESTINFO* info, bool subItems);
    static LRESULT redrawItems(HWND hwnd, int first, int last);
};

} // namespace plat::ui
