// The dialog window class: the procedure that calls the dialog procedure with its result rules and
// falls back to DefDlgProc, and each dialog's state, reached through one accessor.
#pragma once

#include "platform/ui/dialogs/Dialog.h"

#include <memory>

namespace plat::ui {

struct DialogState {
    DLGPROC proc;
    int templateId = 0;
    bool modal = false;
    bool ended = false;
    std::intptr_t result = 0;
    bool doneButton = false;
    HWND lastFocus; // given back when the dialog is activated again
};

// What CreateWindowEx carries to the dialog's WM_CREATE.
struct DialogCreation {
    DLGPROC proc;
    int templateId = 0;
    bool modal = false;
};

class DialogWindow {
public:
    static bool Register();
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static std::shared_ptr<DialogState> State(HWND hwnd);

    // Makes the dialog and its controls and sends WM_INITDIALOG; null when a control cannot be made or
    // the dialog went away meanwhile. A modal dialog is left hidden for its loop to show.
    static HWND Create(const DialogTemplate& dialog, HWND parent, const DLGPROC& proc, LPARAM param,
                       bool modal);
    // Runs the modal dialog's loop and takes it down; returns its result.
    static std::intptr_t RunModal(HWND dialog, HWND owner);

private:
    static LRESULT callDialogProc(HWND hwnd, const DialogState& state, UINT message, WPARAM wParam,
                                  LPARAM lParam);
    static void giveInitialFocus(HWND hwnd, HWND focusBefore, LRESULT initResult);
};

} // namespace plat::ui
