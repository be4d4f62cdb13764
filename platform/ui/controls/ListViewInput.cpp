// List view input. The hold is a window timer on plat::Clock, so tests move a virtual clock instead of
// waiting; every notice is sent after the list's own state is settled, and nothing of a row is kept
// across it.
#include "platform/ui/controls/ListViewInput.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ListViewControl.h"

#include <algorithm>
#include <cstdlib>

namespace plat::ui {

namespace {

// Shared by SetTimer in onPress, the KillTimer calls and the WM_TIMER case in Handle, which leaves
// a timer with another id unhandled.
constexpr std::uintptr_t kHoldTimer = 0x4C56;
// How far a finger may wander and still make a hold.
constexpr int kHoldSlop = 5;

using Zone = ListViewState::Press::Zone;

// The coordinates are read as signed values: with the capture held, a drag can leave the window at
// the left or top and go negative.
POINT pointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

bool anywhereInRow(const ListViewState& state, const ListViewLayout& layout) {
    return layout.iconView() || (state.exStyle & LVS_EX_FULLROWSELECT) != 0;
}

} // namespace

// Returns false for messages it does not take, including timers with a foreign id. The result
// stays 0 except for WM_GETDLGCODE, which asks for the arrow keys so that onKey gets Up and Down
// inside a dialog.
bool ListViewInput::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        onPress(hwnd, pointOf(lParam));
        return true;
    case WM_MOUSEMOVE:
        onMove(hwnd, pointOf(lParam));
        return true;
    case WM_LBUTTONUP:
        onRelease(hwnd, pointOf(lParam));
        return true;
    case WM_TIMER:
        if (wParam != kHoldTimer) {
            return false;
        }
        onHold(hwnd);
        return true;
    case WM_CAPTURECHANGED:
        // A menu opened by the hold took the finger: the release is its own.
        if (HwndFromParam(static_cast<std::uintptr_t>(lParam)) != hwnd) {
            // lParam names the window gaining the capture, and null counts as another window.
            // ReleaseCapture in onRelease can therefore lead here too, by which time the press has
            // already been copied and cleared.
            endPress(hwnd);
        }
        return true;
    case WM_KEYDOWN:
        onKey(hwnd, wParam);
        return true;
    case WM_GETDLGCODE:
        result = DLGC_WANTARROWS;
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, false);
        return true;
    default:
        return false;
    }
}

// Can be called twice for one press without harm. It wipes zone, moved, held and the grab offset,
// so a caller that still needs them copies the press first.
void ListViewInput::endPress(HWND hwnd) {
    KillTimer(hwnd, kHoldTimer);
    if (const auto state = ListViewControl::State(hwnd)) {
        state->press = ListViewState::Press{};
    }
}

void ListViewInput::onPress(HWND hwnd, POINT point) {
    const auto state = ListViewControl::State(hwnd);
    if (!state) {
        return;
    }
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    SetCapture(hwnd);
    // Starts from a fresh press, so that moved, held or a grab offset from the last one cannot
    // leak into this one.
    state->press = ListViewState::Press{};
    state->press.at = point;
    const ListViewLayout layout = ListViewControl::Layout(hwnd, *state);
    // The bars are tested before the header and the rows, so a press on a bar never selects a row
    // or starts the hold timer.
    if (layout.hasScrollBar() && layout.scrollBar().contains(point)) {
        pressScrollBar(hwnd, point);
        return;
    }
    if (layout.hasHorizontalBar() && layout.horizontalBar().contains(point)) {
        pressHorizontalBar(hwnd, point);
        return;
    }
    if (layout.header().contains(point)) {
        state->press.zone = Zone::Header;
        return;
    }
    state->press.zone = Zone::Items;
    // Started before the row lookup, so a hold on the empty area below the rows also sends
    // WM_CONTEXTMENU.
    SetTimer(hwnd, kHoldTimer, kHoldMs);
    const int row = layout.rowAt(point, anywhereInRow(*state, layout));
    if (row < 0) {
        return;
    }
    // LVN_ITEMCHANGED can go out from here, and the parent may destroy the window or shorten the
    // list while handling it. The row is therefore checked again before it becomes the mark.
    ListViewControl::Select(hwnd, row, true);
    // The mark follows the press; setting it tells nobody.
    if (IsWindow(hwnd) && row < ListViewControl::Count(hwnd, *state)) {
        state->mark = row;
    }
}

void ListViewInput::pressScrollBar(HWND hwnd, POINT point) {
    const auto state = ListViewControl::State(hwnd);
    const ListViewLayout layout = ListViewControl::Layout(hwnd, *state);
    state->press.zone = Zone::ScrollBar;
    const RECT thumb = layout.thumb();
    if (thumb.contains(point)) {
        // Keeps the grabbed spot under the finger: with the thumb's top at 40 and a press at 52
        // the offset is 12, and a move to 70 asks onMove for the row matching a thumb top of 58.
        state->press.grabOffset = point.y - thumb.top;
    } else if (point.y < thumb.top) {
        ListViewControl::ScrollTo(hwnd, state->top - layout.perPage());
    } else {
        ListViewControl::ScrollTo(hwnd, state->top + layout.perPage());
    }
}

void ListViewInput::pressHorizontalBar(HWND hwnd, POINT point) {
    const auto state = ListViewControl::State(hwnd);
    const ListViewLayout layout = ListViewControl::Layout(hwnd, *state);
    state->press.zone = Zone::HorizontalBar;
    const RECT thumb = layout.horizontalThumb();
    const int page = layout.body().width();
    if (thumb.contains(point)) {
        state->press.grabOffset = point.x - thumb.left;
    } else if (point.x < thumb.left) {
        // The step starts from the clamped offset, as the stored one may lie past the present
        // range: with 300 stored, a limit of 200 and a page of 100, this goes to 100 and not to
        // 200.
        ListViewControl::ScrollSideways(hwnd, layout.clampLeft(state->left) - page);
    } else {
        ListViewControl::ScrollSideways(hwnd, layout.clampLeft(state->left) + page);
    }
}

void ListViewInput::onMove(HWND hwnd, POINT point) {
    const auto state = ListViewControl::State(hwnd);
    if (!state) {
        return;
    }
    ListViewState::Press& press = state->press;
    if (press.zone == Zone::ScrollBar && press.grabOffset >= 0) {
        ListViewControl::ScrollTo(
            hwnd, ListViewControl::Layout(hwnd, *state).topForThumb(point.y - press.grabOffset));
        return;
    }
    const int slop = kHoldSlop * ControlPainter::Scale();
    // At a scale of 2 the slop is 10, so a move of 10 on either axis still holds and 11 does not.
    // Once set, moved stays set even if the finger returns; it cancels only the hold, and the
    // release still clicks.
    if (press.zone == Zone::Items && !press.moved &&
        (std::abs(point.x - press.at.x) > slop || std::abs(point.y - press.at.y) > slop)) {
        press.moved = true;
        KillTimer(hwnd, kHoldTimer);
    }
}

void ListViewInput::onHold(HWND hwnd) {
    // Window timers repeat until killed, and a hold must fire once per press.
    KillTimer(hwnd, kHoldTimer);
    const auto state = ListViewControl::State(hwnd);
    if (!state || state->press.zone != Zone::Items || state->press.moved) {
        return;
    }
    // Set before the message goes out: a release handled while the parent is still busy with it
    // must already find held, or it would send a click as well.
    state->press.held = true;
    POINT screen = state->press.at;
    ClientToScreen(hwnd, screen);
    // The list's default passes it up to the parent, which may open a menu at the point.
    SendMessage(hwnd, WM_CONTEXTMENU, HwndToParam(hwnd), MAKELPARAM(screen.x, screen.y));
}

void ListViewInput::onRelease(HWND hwnd, POINT point) {
    const auto state = ListViewControl::State(hwnd);
    if (!state) {
        return;
    }
    // Copied by value because endPress resets the original, and the zone and held are still needed
    // to decide on the click.
    const ListViewState::Press press = state->press;
    endPress(hwnd);
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    if (press.zone == Zone::Items && !press.held) {
        sendClick(hwnd, point);
    }
}

void ListViewInput::sendClick(HWND hwnd, POINT point) {
    const auto state = ListViewControl::State(hwnd);
    const ListViewLayout layout = ListViewControl::Layout(hwnd, *state);
    NMITEMACTIVATE click;
    click.iItem = layout.rowAt(point, true);
    click.iSubItem = layout.columnAt(point.x);
    click.ptAction = point;
    if (click.iItem >= 0) {
        // The click itself changes no state, so the old and new bits are the same.
        click.uNewState = ListViewControl::ItemState(*state, click.iItem);
        click.uOldState = click.uNewState;
        // With owner data the rows vector is not filled, so indexing it by the item would run out
        // of range.
        if (!ListViewControl::IsOwnerData(hwnd)) {
            click.lParam = state->rows[static_cast<std::size_t>(click.iItem)].lParam;
        }
    }
    // A copy goes out: the parent may empty or refill the list while it handles the click.
    const NMITEMACTIVATE activate = click;
    ControlNotify::Notify(hwnd, NM_CLICK, click);
    // A tap on no row still sends NM_CLICK, but activation needs a row. It reports the row as it
    // was before NM_CLICK, even if the parent has changed the list since.
    if (activate.iItem >= 0 && IsWindow(hwnd) && (state->exStyle & LVS_EX_ONECLICKACTIVATE) != 0) {
        NMITEMACTIVATE copy = activate;
        ControlNotify::Notify(hwnd, LVN_ITEMACTIVATE, copy);
    }
}

void ListViewInput::onKey(HWND hwnd, WPARAM key) {
    const auto state = ListViewControl::State(hwnd);
    if (!state) {
        return;
    }
    const ListViewLayout layout = ListViewControl::Layout(hwnd, *state);
    const int count = layout.count();
    // An empty list must leave here, because the clamp below would get an upper bound of -1, under
    // its lower bound.
    if (count == 0) {
        return;
    }
    int step = 0;
    switch (key) {
    case VK_UP:
        step = -1;
        break;
    case VK_DOWN:
        step = 1;
        break;
    default:
        return;
    }
    // With nothing selected, Down starts before the first row and Up after the last: in a list of
    // 5, Down gives -1 + 1 = 0 and Up gives 5 - 1 = 4. At either end the clamp keeps the row where
    // it is.
    const int from = state->selected >= 0 ? state->selected : (step > 0 ? -1 : count);
    const int row = std::clamp(from + step, 0, count - 1);
    ListViewControl::Select(hwnd, row, true);
    if (IsWindow(hwnd) && row < ListViewControl::Count(hwnd, *state)) {
        state->mark = row;
        ListViewControl::EnsureVisible(hwnd, row);
    }
}

} // namespace plat::ui
