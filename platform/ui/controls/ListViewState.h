// What one list view holds: columns, rows (or only a count for owner data), the single selection, the
// focus and the selection mark, the scroll position, the image lists, the press being tracked and a
// record of the last paint's cells.
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ImageList.h"

#include <string>
#include <vector>

namespace plat::ui {

struct ListViewColumn {
    std::wstring text;
    int width = 0;
    int format = 0;
};

struct ListViewRow {
    std::vector<std::wstring> texts; // [0] is the item's own text, then the sub-items
    int image = -1;
    LPARAM lParam = 0;
};

// One cell as the last paint drew it, after custom draw.
struct ListViewPaintedCell {
    int row = 0;
    int column = 0;
    std::wstring text;
    COLORREF textColour = 0;
    COLORREF background = 0;
    HFONT font;
    RECT rect;
};

struct ListViewState {
    std::vector<ListViewColumn> columns;
    std::vector<ListViewRow> rows; // empty for owner data
    int ownerCount = 0;            // the row count of an owner-data list
    int selected = -1;             // the one selected row
    int focused = -1;
    int mark = -1; // the selection mark: a row or -1, never outside the rows
    int top = 0;   // the first row (report) or icon line (icon view) shown
    int left = 0;  // report view: the pixels of the columns scrolled off to the left
    std::uint32_t exStyle = 0;
    HIMAGELIST normalImages;
    HIMAGELIST smallImages;
    SIZE iconSpacing; // 0: the default spacing
    HFONT font;
    int rowHeight = 16;
    int textHeight = 13;

    struct Press {
        enum class Zone { None, Items, ScrollBar, HorizontalBar, Header };
        Zone zone = Zone::None;
        POINT at;            // where it went down (client)
        bool moved = false;  // moved beyond the hold slop
        bool held = false;   // the hold fired: the release sends no click
        int grabOffset = -1; // dragging the scroll thumb: where it was caught (-1: not on the thumb)
    } press;

    std::vector<ListViewPaintedCell> painted;
};

} // namespace plat::ui
