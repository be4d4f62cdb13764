// CCallForwardDialog: the number edit, its label and title, and the save that keeps the preset number
// when the edit was emptied.
#include "dialogs/CallForwardDialog.h"

#include "dialogs/DialogEdits.h"
#include "dialogs/DialogSoftKeys.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/Dialog.h"

using namespace plat::ui;

namespace {

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

} // namespace

CCallForwardDialog::CCallForwardDialog(HWND parent, int templateId, Values values)
    : CModalDialog(templateId, parent, nullptr, CDialogSoftKeys::kMenuBar), m_values(std::move(values)) {}

int CCallForwardDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    CDialogEdits::Show(hwnd, kNumberEdit, m_values.number);
    SetDlgItemText(hwnd, kNumberLabel, T(L"NUMBER"));
    SetWindowText(hwnd, T(L"DIALOG_CALL_FORWARD_TITLE"));
    SetMenuSoftKeys(CDialogSoftKeys::kMenuButton, CDialogSoftKeys::kSaveCommand);
    return 1;
}

int CCallForwardDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    if (RaiseInputPanelOnEditFocus(hwnd, wParam))
        return 1;
    switch (LOWORD(wParam)) {
    case IDOK:
    case CDialogSoftKeys::kSaveCommand:
        Save(hwnd);
        return 1;
    case IDCANCEL:
        EndDialog(hwnd, kResultCancelled);
        return 1;
    default:
        return 0;
    }
}

void CCallForwardDialog::Save(HWND hwnd) {
    std::wstring number = m_values.number;
    CDialogEdits::TakeTyped(hwnd, kNumberEdit, number);
    if (number.empty()) {
        // Forwarding to no number would divert calls to nowhere.
        VornUtils::ErrorBox(hwnd, L"%s", T(L"PLEASE FILL DATA"));
        return;
    }
    m_values.number = std::move(number);
    EndDialog(hwnd, kResultSaved);
}
