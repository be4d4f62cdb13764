// The dialog calls: templates found by id, modal dialogs with their loop, modeless and child dialogs,
// ending, the default procedure and the dialog font.
#include "platform/ui/dialogs/Dialog.h"

#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/dialogs/DialogUnits.h"
#include "platform/ui/dialogs/DialogWindow.h"
#include "platform/ui/gdi/Gdi.h"

#include <cstdio>
#include <mutex>

namespace plat::ui {

namespace {

std::shared_ptr<const DialogTemplate> templateOf(int id) {
    std::string error;
    auto dialog = LoadResource(FindResource(RT_DIALOG, id), &error);
    if (!dialog) {
        // The caller only sees -1 or a null window: the reason goes where a developer looks.
        std::fprintf(stderr, "dialog %d not opened: %s\n", id, error.c_str());
    }
    return dialog;
}

bool isInside(HWND dialog, HWND hwnd) {
    return hwnd && (hwnd == dialog || IsChild(dialog, hwnd));
}

} // namespace

std::intptr_t DialogBoxIndirectParam(const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param) {
    if (parent && !IsWindow(parent)) {
        return -1;
    }
    const HWND owner = parent ? WindowManager::Get().topLevelOf(parent) : HWND{};
    DialogTemplate popup = dialog;
    popup.style &= ~WS_CHILD;
    const HWND hwnd = DialogWindow::Create(popup, owner, proc, param, true);
    if (!hwnd) {
        return -1;
    }
    return DialogWindow::RunModal(hwnd, owner);
}

std::intptr_t DialogBoxParam(int templateId, HWND parent, DLGPROC proc, LPARAM param) {
    const auto dialog = templateOf(templateId);
    return dialog ? DialogBoxIndirectParam(*dialog, parent, std::move(proc), param) : -1;
}

std::intptr_t DialogBox(int templateId, HWND parent, DLGPROC proc) {
    return DialogBoxParam(templateId, parent, std::move(proc), 0);
}

HWND CreateDialogIndirectParam(const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param) {
    if (parent && !IsWindow(parent)) {
        return {};
    }
    return DialogWindow::Create(dialog, parent, proc, param, false);
}

HWND CreateDialogParam(int templateId, HWND parent, DLGPROC proc, LPARAM param) {
    const auto dialog = templateOf(templateId);
    return dialog ? CreateDialogIndirectParam(*dialog, parent, std::move(proc), param) : HWND{};
}

bool EndDialog(HWND dialog, std::intptr_t result) {
    const auto state = DialogWindow::State(dialog);
    if (!state) {
        return false;
    }
    state->ended = true;
    state->result = result;
    if (!state->modal) {
        ShowWindow(dialog, SW_HIDE);
    }
    // Wakes the dialog's loop so that it sees the end.
    PostMessage(dialog, WM_NULL, 0, 0);
    return true;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        return 0;
    case WM_ERASEBKGND: {
        const HDC dc{static_cast<std::uint32_t>(wParam)};
        const HBRUSH brush{static_cast<std::uint32_t>(
            SendMessage(dialog, WM_CTLCOLORDLG, wParam, static_cast<LPARAM>(HwndToParam(dialog))))};
        RECT client;
        GetClientRect(dialog, client);
        if (!ControlPainter::IsLiveBrush(brush) || !FillRect(dc, client, brush)) {
            ControlPainter::Fill(dc, client, ControlPainter::kFace);
        }
        return 1;
    }
    case WM_CTLCOLORDLG:
        return static_cast<LRESULT>(GetStockObject(WHITE_BRUSH).value);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        return 0; // the control's own colours
    case WM_ACTIVATE: {
        const auto state = DialogWindow::State(dialog);
        const HWND focus = GetFocus();
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (state && isInside(dialog, focus) && focus != dialog) {
                state->lastFocus = focus;
            }
            return 0;
        }
        if (!isInside(dialog, focus)) {
            HWND target = state && IsWindow(state->lastFocus) && IsChild(dialog, state->lastFocus)
                              ? state->lastFocus
                              : GetNextDlgTabItem(dialog, {}, false);
            SetFocus(target ? target : dialog);
        }
        return 0;
    }
    case WM_SETFOCUS:
        // The dialog itself passes the focus on to its first tab stop.
        if (const HWND first = GetNextDlgTabItem(dialog, {}, false)) {
            SetFocus(first);
        }
        return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_INITDIALOG:
        return 0;
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

HFONT GetDialogFont() {
    static std::mutex mutex;
    static HFONT doubled; // guarded by mutex; made once, never deleted (every dialog shares it)
    const HFONT gui{GetStockObject(DEFAULT_GUI_FONT).value};
    if (ControlPainter::Scale() == 1) {
        return gui;
    }
    std::lock_guard lock(mutex);
    if (!doubled) {
        LOGFONT font;
        GetObject(gui, font);
        font.lfHeight *= 2;
        doubled = CreateFontIndirect(font);
    }
    return doubled ? doubled : gui;
}

bool MapDialogRect(HWND dialog, RECT& rect) {
    if (!IsWindow(dialog)) {
        return false;
    }
    rect = DialogUnitsToScreenPixels(rect);
    return true;
}

std::optional<DialogInfo> GetDialogInfo(HWND dialog) {
    const auto state = DialogWindow::State(dialog);
    if (!state) {
        return std::nullopt;
    }
    DialogInfo info;
    info.templateId = state->templateId;
    info.modal = state->modal;
    info.ended = state->ended;
    info.result = state->result;
    info.doneButton = state->doneButton;
    return info;
}

} // namespace plat::ui
