// The dialogs of the tests: the note dialog (an edit on three templates, saved from the right soft key's
// menu, as the program's value dialogs are) and a probe that keeps the base's handlers and records what
// reaches it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogSoftKeys.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/ModalDialog.h"
#include "platform/ui/Windowing.h"

class CNoteDialog : public CModalDialog {
public:
    static constexpr int kPortrait = 9101;
    static constexpr int kLandscape = 9102;
    static constexpr int kSquare = 9103;
    static constexpr int kEditId = 1001;
    static constexpr CDialogTemplates kTemplates{kPortrait, kLandscape, kSquare};

    CNoteDialog(plat::ui::HWND parent, int templateId, int menuBarId = CDialogSoftKeys::kMenuBar)
        : CModalDialog(templateId, parent, nullptr, menuBarId) {}

    std::wstring note;
    int saveCommand = CDialogSoftKeys::kSaveCommand;
    int openedWith = 0; // the template the dialog was made from

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT, plat::ui::WPARAM, plat::ui::LPARAM) override {
        const auto info = plat::ui::GetDialogInfo(hwnd);
        openedWith = info ? info->templateId : 0;
        plat::ui::SetDlgItemText(hwnd, kEditId, note);
        SetMenuSoftKeys(CDialogSoftKeys::kMenuButton, saveCommand);
        return 1;
    }
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT, plat::ui::WPARAM wParam, plat::ui::LPARAM) override {
        if (RaiseInputPanelOnEditFocus(hwnd, wParam))
            return 1;
        const int command = plat::ui::LOWORD(wParam);
        if (command == plat::ui::IDOK || command == saveCommand) {
            note = plat::ui::GetDlgItemText(hwnd, kEditId);
            plat::ui::EndDialog(hwnd, 1);
        } else if (command == plat::ui::IDCANCEL) {
            plat::ui::EndDialog(hwnd, 2);
        }
        return 1;
    }
};

class CProbeDialog : public CModalDialog {
public:
    static constexpr int kTemplate = 9104;

    explicit CProbeDialog(int menuBarId, int templateId = kTemplate)
        : CModalDialog(templateId, plat::ui::HWND{}, nullptr, menuBarId) {}

    int initCalls = 0;
    std::vector<int> commands; // menu and button commands; the edit's notices are left out
    std::wstring helpId = L"no_help";
    // Runs in OnInitDialog, with the dialog's protected helpers at hand.
    std::function<void(CProbeDialog&)> onInit;
    // Runs before the base's OnCommand; true when it took the command.
    std::function<bool(CProbeDialog&, int command)> onCommand;

    using CModalDialog::SetChoiceSoftKeys;
    using CModalDialog::SetMenuSoftKeys;
    std::wstring GetHelpId() override { return helpId; }

protected:
    int OnInitDialog(plat::ui::HWND, plat::ui::UINT, plat::ui::WPARAM, plat::ui::LPARAM) override {
        ++initCalls;
        if (onInit)
            onInit(*this);
        return 1;
    }
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override {
        if (plat::ui::HIWORD(wParam) == 0)
            commands.push_back(plat::ui::LOWORD(wParam));
        if (onCommand && onCommand(*this, plat::ui::LOWORD(wParam)))
            return 1;
        return CModalDialog::OnCommand(hwnd, message, wParam, lParam);
    }
};
