// The test driver's list view steps: taps and holds on cells, and a list's rows and painted cells read
// back the way the list shows them.
#include "platform/ui/TestDriver.h"

#include "platform/core/Clock.h"
#include "platform/core/VirtualClock.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ListViewControl.h"
#include "platform/ui/controls/ListViewInput.h"

#include <memory>

namespace plat::ui {

namespace {

// The screen point in the middle of a cell once its row shows; nullopt for a cell that does not exist.
std::optional<POINT> cellPoint(HWND list, int row, int column) {
    const auto state = ListViewControl::State(list);
    if (!state || row < 0 || row >= ListViewControl::Count(list, *state) || column < 0) {
        return std::nullopt;
    }
    ListViewControl::EnsureVisible(list, row);
    TestDriver::RunUntilIdle();
    const ListViewLayout layout = ListViewControl::Layout(list, *state);
    if (!layout.iconView() && column >= static_cast<int>(state->columns.size())) {
        return std::nullopt;
    }
    const RECT cell = IntersectRects(layout.cellRect(row, column), layout.body());
    if (cell.empty()) {
        return std::nullopt;
    }
    POINT point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ClientToScreen(list, point);
    return point;
}

} // namespace

bool TestDriver::Hold(int x, int y) {
    const auto clock = std::dynamic_pointer_cast<VirtualClock>(Clock::Shared());
    if (!clock) {
        return false;
    }
    Press(x, y);
    clock->AdvanceBy(ListViewInput::kHoldMs);
    RunUntilIdle();
    Release(x, y);
    return true;
}

bool TestDriver::TapListCell(HWND list, int row, int column) {
    const auto point = cellPoint(list, row, column);
    if (!point) {
        return false;
    }
    Tap(point->x, point->y);
    return true;
}

bool TestDriver::HoldListCell(HWND list, int row, int column) {
    const auto point = cellPoint(list, row, column);
    return point && Hold(point->x, point->y);
}

std::vector<std::wstring> TestDriver::ListRowText(HWND list, int row) {
    const auto state = ListViewControl::State(list);
    if (!state) {
        return {};
    }
    const int columns = std::max<int>(1, static_cast<int>(state->columns.size()));
    std::vector<std::wstring> texts;
    for (int column = 0; column < columns; ++column) {
        texts.push_back(ListViewControl::CellText(list, row, column));
    }
    return texts;
}

std::vector<ListViewPaintedCell> TestDriver::ListPaintedCells(HWND list) {
    return ListViewControl::PaintedCells(list);
}

} // namespace plat::ui
