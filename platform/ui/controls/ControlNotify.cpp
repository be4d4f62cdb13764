// The one place that builds the messages a control sends to its parent.
#include "platform/ui/controls/ControlNotify.h"

#include "platform/ui/Windowing.h"

namespace plat::ui {

namespace {

LPARAM asParam(HWND hwnd) {
    return static_cast<LPARAM>(HwndToParam(hwnd));
}

} // namespace

// The send is synchronous: the parent's handler has run by the time this returns, and it may have
// destroyed the control. Without a parent the answer is 0.
LRESULT ControlNotify::Command(HWND control, int code) {
    const HWND parent = GetParent(control);
    if (!parent) {
        return 0;
    }
    return SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), asParam(control));
}

NMHDR ControlNotify::Header(HWND control, UINT code) {
    NMHDR header;
    header.hwndFrom = control;
    header.idFrom = static_cast<std::uintptr_t>(GetDlgCtrlID(control));
    header.code = code;
    return header;
}

// Sender and id are written again here, so a caller needs to set just the code. The parent gets a
// pointer to the caller's own block, and what it writes there is visible after the call.
LRESULT ControlNotify::Notify(HWND control, NMHDR& header) {
    const HWND parent = GetParent(control);
    if (!parent) {
        return 0;
    }
    header.hwndFrom = control;
    header.idFrom = static_cast<std::uintptr_t>(GetDlgCtrlID(control));
    return SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(header.idFrom),
                       reinterpret_cast<LPARAM>(&header));
}

LRESULT ControlNotify::Scroll(HWND control, UINT message, int code, int position) {
    const HWND parent = GetParent(control);
    if (!parent) {
        return 0;
    }
    // Position shares wParam with the code, so just its low 16 bits travel.
    return SendMessage(parent, message, MAKEWPARAM(code, position), asParam(control));
}

} // namespace plat::ui
