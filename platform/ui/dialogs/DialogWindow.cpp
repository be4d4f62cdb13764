// Dialog windows: creation from a template, the result rules of the dialog procedure, the default
// handling and the modal loop with its owner disabled.
#include "platform/ui/dialogs/DialogWindow.h"

#include "platform/ui/InputPanel.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/dialogs/DialogTopBar.h"
#include "platform/ui/dialogs/DialogUnits.h"
#include "platform/ui/gdi/Gdi.h"

namespace plat::ui {

namespace {

ControlStateTable<DialogState> s_states;

// These answer with the returned value itself; every other message answers with DWL_MSGRESULT.
bool returnsValueItself(UINT message) {
    switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        return true;
    default:
        return false;
    }
}

bool isInside(HWND dialog, HWND hwnd) {
    return hwnd && (hwnd == dialog || IsChild(dialog, hwnd));
}

} // namespace

bool DialogWindow::Register() {
    WNDCLASS cls;
    cls.lpfnWndProc = &DialogWindow::Proc;
    cls.lpszClassName = std::wstring(kDialogClass);
    cls.hbrBackground = HBRUSH{GetStockObject(WHITE_BRUSH).value};
    return RegisterClass(cls);
}

std::shared_ptr<DialogState> DialogWindow::State(HWND hwnd) {
    return s_states.Of(hwnd);
}

LRESULT DialogWindow::callDialogProc(HWND hwnd, const DialogState& state, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
    // Cleared before each call: a procedure that sets nothing answers 0, whatever an earlier message left.
    SetWindowLong(hwnd, DWL_MSGRESULT, 0);
    const DLGPROC proc = state.proc; // the procedure may end the dialog while it runs
    const std::intptr_t handled = proc(hwnd, message, wParam, lParam);
    if (!handled) {
        return DefDlgProc(hwnd, message, wParam, lParam);
    }
    return returnsValueItself(message) ? handled : GetWindowLong(hwnd, DWL_MSGRESULT);
}

LRESULT DialogWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        const auto* creation = create ? static_cast<const DialogCreation*>(create->lpCreateParams) : nullptr;
        auto state = s_states.Create(hwnd);
        if (creation) {
            state->proc = creation->proc;
            state->templateId = creation->templateId;
            state->modal = creation->modal;
        }
    }
    // The input panel comes up for any edit of a dialog that takes the focus.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_SETFOCUS) {
        InputPanel::Record(hwnd, SIP_UP);
    }
    const auto state = State(hwnd);
    const LRESULT result = state && state->proc ? callDialogProc(hwnd, *state, message, wParam, lParam)
                                                : DefDlgProc(hwnd, message, wParam, lParam);
    if (message == WM_ACTIVATE || message == WM_SETTEXT) {
        DialogTopBar::Update();
    }
    if (message == WM_NCDESTROY) {
        // The handle never names this dialog again: nothing of it may run after this.
        s_states.Drop(hwnd);
        DialogTopBar::Update();
    }
    return result;
}

void DialogWindow::giveInitialFocus(HWND hwnd, HWND focusBefore, LRESULT initResult) {
    if (!initResult) {
        return;
    }
    // TRUE gives the first tab stop the focus, unless the procedure chose a control itself.
    const HWND focus = GetFocus();
    if (focus != focusBefore && isInside(hwnd, focus)) {
        return;
    }
    if (const HWND first = GetNextDlgTabItem(hwnd, {}, false)) {
        SetFocus(first);
    }
}

HWND DialogWindow::Create(const DialogTemplate& dialog, HWND parent, const DLGPROC& proc, LPARAM param,
                          bool modal) {
    const bool child = (dialog.style & WS_CHILD) != 0;
    if (child && !parent) {
        return {};
    }
    const RECT size = DialogUnitsToScreenPixels(RECT{0, 0, dialog.width, dialog.height});
    RECT rect{0, 0, size.width(), size.height()};
    if (!child) {
        const RECT work = Screen::Get().workArea();
        rect = RECT{work.left, work.top, work.left + size.width(), work.top + size.height()};
    }
    DialogCreation creation{proc, dialog.id, modal};
    const HWND hwnd = CreateWindowEx(0, kDialogClass, dialog.title, dialog.style & ~WS_VISIBLE, rect.left,
                                     rect.top, rect.width(), rect.height(), parent, 0, &creation);
    if (!hwnd) {
        return {};
    }
    const HFONT font = GetDialogFont();
    SendMessage(hwnd, WM_SETFONT, static_cast<WPARAM>(font.value), 0);
    for (const DialogItemTemplate& item : dialog.items) {
        const RECT px = DialogUnitsToScreenPixels(item.units);
        const HWND control = CreateWindowEx(item.exStyle, item.className, item.text, item.style | WS_CHILD,
                                            px.left, px.top, px.width(), px.height(), hwnd, item.id, nullptr);
        if (!control) {
            DestroyWindow(hwnd);
            return {};
        }
        SendMessage(control, WM_SETFONT, static_cast<WPARAM>(font.value), 0);
    }
    const HWND focusBefore = GetFocus();
    const HWND first = GetNextDlgTabItem(hwnd, {}, false);
    const LRESULT initResult = SendMessage(hwnd, WM_INITDIALOG, HwndToParam(first), param);
    if (!IsWindow(hwnd)) {
        return {};
    }
    const bool visible = (dialog.style & WS_VISIBLE) != 0;
    if (modal) {
        giveInitialFocus(hwnd, focusBefore, initResult);
    } else if (visible) {
        ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOWNORMAL);
        giveInitialFocus(hwnd, focusBefore, initResult);
    }
    return hwnd;
}

std::intptr_t DialogWindow::RunModal(HWND hwnd, HWND owner) {
    const auto state = State(hwnd);
    if (!state) {
        return -1;
    }
    const bool ownerWasDisabled = owner && EnableWindow(owner, false);
    if (!state->ended) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        if (!isInside(hwnd, GetFocus())) {
            const HWND first = GetNextDlgTabItem(hwnd, {}, false);
            SetFocus(first ? first : hwnd);
        }
    }
    const bool noQuit = ModalLoop::Run([&] { return state->ended || !IsWindow(hwnd); });
    const std::intptr_t result = noQuit && state->ended ? state->result : IDCANCEL;
    DestroyWindow(hwnd);
    if (owner && IsWindow(owner)) {
        if (!ownerWasDisabled) {
            EnableWindow(owner, true);
        }
        SetActiveWindow(owner);
    }
    return result;
}

} // namespace plat::ui
