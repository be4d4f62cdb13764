// Paints a list view through custom draw: the parent hears of the paint, of each row and of each cell
// (when it asks), chooses colours and fonts, and the list records what it drew. Only the rows in view
// are painted, and a paint stops where the rows end, even when the parent empties the list meanwhile.
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ListViewLayout.h"
#include "platform/ui/controls/ListViewState.h"

namespace plat::ui {

class ListViewPainter {
public:
    static void Paint(HWND hwnd);

private:
    struct Pass {
        HWND hwnd;
        HDC dc;
        RECT clip; // what needs painting: rows outside it are left alone
        bool itemNotices = false;
    };
    static void paintHeader(const Pass& pass, ListViewState& state, const ListViewLayout& layout);
    static void paintRows(const Pass& pass, ListViewState& state);
    static void paintRow(const Pass& pass, ListViewState& state, int row);
    static void paintIcons(const Pass& pass, ListViewState& state);
    static void paintIcon(const Pass& pass, ListViewState& state, int row);
    static void paintGrid(const Pass& pass, const ListViewState& state, const ListViewLayout& layout);
    // The row still exists after a notice (the parent may have emptied the list or closed its window).
    static bool stillThere(const Pass& pass, const ListViewState& state, int row);
};

} // namespace plat::ui
