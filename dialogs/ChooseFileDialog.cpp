// CChooseFileDialog: the path edit, the browse through the open-file dialog, and the save that keeps the
// preset path when the edit was emptied.
#include "dialogs/ChooseFileDialog.h"

#include <array>

#include "dialogs/DialogEdits.h"
#include "dialogs/DialogSoftKeys.h"
#include "foundation/Translator.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/FileDialog.h"

using namespace plat::ui;

CChooseFileDialog::CChooseFileDialog(HWND parent, const wchar_t* filter, std::wstring filePath)
    : CModalDialog(kTemplateId, parent, nullptr, CDialogSoftKeys::kMenuBar), m_filter(filter),
      m_filePath(std::move(filePath)) {}

int CChooseFileDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    CDialogEdits::Show(hwnd, kPathEdit, m_filePath);
    // Set now too: a dialog may never get the notification that sets it.
    SetTitle(hwnd);
    SetMenuSoftKeys(CDialogSoftKeys::kMenuButton, CDialogSoftKeys::kSaveCommand);
    return 1;
}

int CChooseFileDialog::OnNotify(HWND hwnd, UINT, WPARAM, LPARAM) {
    SetTitle(hwnd);
    return 0;
}

void CChooseFileDialog::SetTitle(HWND hwnd) {
    SetWindowText(hwnd, CTranslator::GetInstance()->GetText(L"DIALOG_CHOOSE_FILE_TITLE"));
}

int CChooseFileDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    if (RaiseInputPanelOnEditFocus(hwnd, wParam))
        return 1;
    switch (LOWORD(wParam)) {
    case IDOK:
    case CDialogSoftKeys::kSaveCommand:
        CDialogEdits::TakeTyped(hwnd, kPathEdit, m_filePath);
        EndDialog(hwnd, kResultSaved);
        return 1;
    case IDCANCEL:
        EndDialog(hwnd, kResultCancelled);
        return 1;
    case kBrowseButton:
        Browse(hwnd);
        return 1;
    default:
        return 0;
    }
}

void CChooseFileDialog::Browse(HWND hwnd) {
    std::array<wchar_t, kPathBufferChars> file{};
    std::array<wchar_t, kPathBufferChars> title{};
    OPENFILENAME open;
    open.hwndOwner = hwnd;
    open.lpstrFilter = m_filter;
    open.nFilterIndex = 1;
    open.lpstrFile = file.data();
    open.nMaxFile = kPathBufferChars;
    open.lpstrFileTitle = title.data();
    open.nMaxFileTitle = kPathBufferChars;
    open.lpstrInitialDir = kBrowseFolder;
    open.lpstrTitle = kBrowseTitle;
    open.Flags = OFN_FILEMUSTEXIST;
    if (GetOpenFileName(&open))
        SetDlgItemText(hwnd, kPathEdit, file.data());
}
