// CBacklightDialog: the trackbars set from the levels and read back on save.
#include "dialogs/BacklightDialog.h"

#include "dialogs/DialogSoftKeys.h"
#include "foundation/Translator.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/TrackbarControl.h"
#include "platform/ui/dialogs/Dialog.h"

using namespace plat::ui;

namespace {

void SetUpTrackbar(HWND hwnd, int id, int level) {
    const HWND trackbar = GetDlgItem(hwnd, id);
    SendMessage(trackbar, TBM_SETRANGE, 1, MAKELPARAM(0, CBacklightDialog::kMaxLevel));
    SendMessage(trackbar, TBM_SETPOS, 1, level);
}

int Position(HWND hwnd, int id) {
    return static_cast<int>(SendMessage(GetDlgItem(hwnd, id), TBM_GETPOS, 0, 0));
}

} // namespace

CBacklightDialog::CBacklightDialog(HWND parent, int templateId, Values values)
    : CModalDialog(templateId, parent, nullptr, CDialogSoftKeys::kMenuBar), m_values(values) {}

int CBacklightDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    SetUpTrackbar(hwnd, kBatteryTrackbar, m_values.batteryLevel);
    SetUpTrackbar(hwnd, kAcTrackbar, m_values.acLevel);
    SetWindowText(hwnd, CTranslator::GetInstance()->GetText(L"DIALOG_BACKLIGHT_TITLE"));
    SetMenuSoftKeys(CDialogSoftKeys::kMenuButton, CDialogSoftKeys::kSaveCommand);
    return 1;
}

int CBacklightDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case IDOK:
    case CDialogSoftKeys::kSaveCommand:
        m_values.batteryLevel = Position(hwnd, kBatteryTrackbar);
        m_values.acLevel = Position(hwnd, kAcTrackbar);
        EndDialog(hwnd, kResultSaved);
        return 1;
    case IDCANCEL:
        EndDialog(hwnd, kResultCancelled);
        return 1;
    default:
        return 0;
    }
}
