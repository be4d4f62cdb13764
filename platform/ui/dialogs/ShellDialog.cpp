// SHInitDialog: a dialog fills the work area (a page its sheet's page area), with the top bar's "ok"
// and the input panel down when asked.
#include "platform/ui/dialogs/Dialog.h"

#include "platform/ui/InputPanel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/DialogTopBar.h"
#include "platform/ui/dialogs/DialogWindow.h"

namespace plat::ui {

namespace {

RECT areaFor(HWND dialog) {
    const bool page = (GetWindowLong(dialog, GWL_STYLE) & WS_CHILD) != 0;
    const HWND parent = page ? GetParent(dialog) : HWND{};
    if (!parent) {
        return Screen::Get().workArea();
    }
    RECT area;
    if (SendMessage(parent, kMsgGetPageArea, 0, reinterpret_cast<LPARAM>(&area)) != 0) {
        return area;
    }
    GetClientRect(parent, area);
    return area;
}

} // namespace

bool SHInitDialog(SHINITDLGINFO& info) {
    const auto state = DialogWindow::State(info.hDlg);
    if (!state || (info.dwMask & SHIDIM_FLAGS) == 0) {
        return false;
    }
    const std::uint32_t flags = info.dwFlags;
    if ((flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN)) != 0) {
        const RECT area = areaFor(info.hDlg);
        SetWindowPos(info.hDlg, {}, area.left, area.top, area.width(), area.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    state->doneButton = (flags & SHIDIF_DONEBUTTON) != 0;
    if ((flags & SHIDIF_SIPDOWN) != 0) {
        InputPanel::Record(info.hDlg, SIP_DOWN);
    }
    DialogTopBar::Update();
    return true;
}

} // namespace plat::ui
