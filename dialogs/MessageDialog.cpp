// CMessageDialog: the three edits and their labels, the subject disabled for an SMS, and the save that
// keeps a preset value whose edit was emptied.
#include "dialogs/MessageDialog.h"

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

CMessageDialog::CMessageDialog(HWND parent, int templateId, Values values)
    : CModalDialog(templateId, parent, nullptr, CDialogSoftKeys::kMenuBar), m_values(std::move(values)) {}

int CMessageDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    CDialogEdits::Show(hwnd, kToEdit, m_values.to);
    CDialogEdits::Show(hwnd, kSubjectEdit, m_values.subject);
    CDialogEdits::Show(hwnd, kTextEdit, m_values.text);
    if (m_values.isSms)
        EnableWindow(GetDlgItem(hwnd, kSubjectEdit), false);
    SetWindowText(hwnd, T(L"DIALOG_MESSAGE_TITLE"));
    SetDlgItemText(hwnd, kToLabel, T(L"DIALOG_MESSAGE_TO"));
    SetDlgItemText(hwnd, kSubjectLabel, T(L"DIALOG_MESSAGE_SUBJECT"));
    SetDlgItemText(hwnd, kTextLabel, T(L"DIALOG_MESSAGE_TEXT"));
    SetMenuSoftKeys(CDialogSoftKeys::kMenuButton, CDialogSoftKeys::kSaveCommand);
    return 1;
}

int CMessageDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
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

void CMessageDialog::Save(HWND hwnd) {
    Values typed = m_values;
    CDialogEdits::TakeTyped(hwnd, kToEdit, typed.to);
    CDialogEdits::TakeTyped(hwnd, kSubjectEdit, typed.subject);
    CDialogEdits::TakeTyped(hwnd, kTextEdit, typed.text);
    if (typed.to.empty()) {
        // A message to nobody would be sent to no one.
        VornUtils::ErrorBox(hwnd, L"%s", T(L"PLEASE FILL DATA"));
        return;
    }
    m_values = std::move(typed);
    EndDialog(hwnd, kResultSaved);
}
