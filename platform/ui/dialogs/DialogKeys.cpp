// The dialog keys: Enter, Escape, Tab and the arrows, unless the focused control keeps them, and the
// walk over a dialog's tab stops (pages inside it included).
#include "platform/ui/dialogs/Dialog.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"

#include <algorithm>
#include <vector>

namespace plat::ui {

namespace {

bool isDialog(HWND hwnd) {
    return GetDialogInfo(hwnd).has_value();
}

// Children in the order they were made; pages (child dialogs) contribute their own controls.
void collectTabOrder(HWND parent, std::vector<HWND>& out) {
    for (HWND h : ChildrenInCreationOrder(parent)) {
        if (!IsWindowVisible(h)) {
            continue;
        }
        if (isDialog(h)) {
            collectTabOrder(h, out);
        } else {
            out.push_back(h);
        }
    }
}

bool isTabStop(HWND hwnd) {
    return IsWindowEnabled(hwnd) && (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) != 0;
}

HWND pushButtonOf(HWND dialog, LRESULT kind) {
    std::vector<HWND> controls;
    collectTabOrder(dialog, controls);
    for (HWND h : controls) {
        if ((SendMessage(h, WM_GETDLGCODE, 0, 0) & kind) != 0) {
            return h;
        }
    }
    return {};
}

void command(HWND dialog, int id, HWND control) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(HwndToParam(control)));
}

bool moveFocus(HWND dialog, HWND from, bool previous) {
    if (const HWND next = GetNextDlgTabItem(dialog, from, previous)) {
        SetFocus(next);
    }
    return true;
}

bool onKeyDown(HWND dialog, const MSG& msg) {
    const HWND focus = msg.hwnd;
    const LRESULT code =
        focus == dialog ? 0 : SendMessage(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    if ((code & DLGC_WANTALLKEYS) != 0) {
        return false;
    }
    switch (static_cast<int>(msg.wParam)) {
    case VK_TAB:
        return (code & DLGC_WANTTAB) == 0 && moveFocus(dialog, focus, false);
    case VK_RETURN: {
        // A focused push button takes Enter itself and is clicked.
        if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
            return false;
        }
        const HWND defaultButton = pushButtonOf(dialog, DLGC_DEFPUSHBUTTON);
        command(dialog, defaultButton ? GetDlgCtrlID(defaultButton) : IDOK, defaultButton);
        return true;
    }
    case VK_ESCAPE:
        command(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
        return true;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT: {
        if ((code & DLGC_WANTARROWS) != 0) {
            return false;
        }
        const bool previous = msg.wParam == VK_UP || msg.wParam == VK_LEFT;
        return moveFocus(dialog, focus, previous);
    }
    default:
        return false;
    }
}

} // namespace

std::vector<HWND> ChildrenInCreationOrder(HWND parent) {
    std::vector<HWND> children;
    const HWND top = GetWindow(parent, GW_CHILD);
    for (HWND h = top ? GetWindow(top, GW_HWNDLAST) : HWND{}; h; h = GetWindow(h, GW_HWNDPREV)) {
        children.push_back(h);
    }
    return children;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous) {
    std::vector<HWND> order;
    collectTabOrder(dialog, order);
    std::vector<HWND> stops;
    std::copy_if(order.begin(), order.end(), std::back_inserter(stops), isTabStop);
    if (stops.empty()) {
        return {};
    }
    auto at = std::find(stops.begin(), stops.end(), control);
    if (at == stops.end()) {
        // From outside the stops (or nothing): the first one, or the last one going back.
        return previous ? stops.back() : stops.front();
    }
    const auto count = static_cast<long>(stops.size());
    const auto index = ((at - stops.begin()) + (previous ? count - 1 : 1)) % count;
    return stops[static_cast<std::size_t>(index)];
}

HWND DialogOfWindow(HWND hwnd) {
    HWND dialog;
    for (HWND h = hwnd; h; h = GetParent(h)) {
        if (isDialog(h)) {
            dialog = h;
        }
    }
    return dialog;
}

bool RouteDialogKeys(MSG& msg) {
    if (msg.message != WM_KEYDOWN || !msg.hwnd) {
        return false;
    }
    const HWND dialog = DialogOfWindow(msg.hwnd);
    return dialog && IsDialogMessage(dialog, msg);
}

bool IsDialogMessage(HWND dialog, MSG& msg) {
    if (!isDialog(dialog) || !(msg.hwnd == dialog || IsChild(dialog, msg.hwnd))) {
        return false;
    }
    if (msg.message == WM_KEYDOWN) {
        return onKeyDown(dialog, msg);
    }
    return false;
}

} // namespace plat::ui
