// CCustomTimeDialog: the two number edits with their ranges, the translated texts and soft keys, and
// the save that reads, limits and checks the time.
#include "dialogs/CustomTimeDialog.h"

#include <algorithm>
#include <string>

#include "dialogs/DialogSoftKeys.h"
#include "foundation/Translator.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/UpDownControl.h"
#include "platform/ui/dialogs/Dialog.h"

using namespace plat::ui;

namespace {

// Two digits for each field: what the ranges need and no more.
constexpr int kFieldDigits = 2;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// An empty or non-numeric text gives 0; the value is kept inside the field's range.
int ReadField(HWND hwnd, int id, int maximum) {
    const std::wstring text = GetDlgItemText(hwnd, id);
    int value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9')
            break;
        value = std::min(value * 10 + (c - L'0'), maximum);
    }
    return value;
}

} // namespace

CCustomTimeDialog::CCustomTimeDialog(HWND parent, int templateId)
    : CModalDialog(templateId, parent, nullptr, CDialogSoftKeys::kMenuBar) {}

int CCustomTimeDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    SetDlgItemText(hwnd, kHoursLabel, T(L"HOURS"));
    SetDlgItemText(hwnd, kMinutesLabel, T(L"MINUTES"));
    SetDlgItemText(hwnd, IDOK, T(L"SAVE"));
    SetDlgItemText(hwnd, IDCANCEL, T(L"CANCEL"));
    SetWindowText(hwnd, T(L"DIALOG_CUSTOM_TIME_TITLE"));
    SendMessage(GetDlgItem(hwnd, kHoursUpDown), UDM_SETRANGE, 0, MAKELPARAM(kMaxHours, 0));
    SendMessage(GetDlgItem(hwnd, kMinutesUpDown), UDM_SETRANGE, 0, MAKELPARAM(kMaxMinutes, 0));
    for (const int edit : {kHoursEdit, kMinutesEdit}) {
        SendMessage(GetDlgItem(hwnd, edit), EM_LIMITTEXT, kFieldDigits, 0);
        SetDlgItemText(hwnd, edit, L"");
    }
    // The soft-key save is the dialog's own OK.
    SetMenuSoftKeys(CDialogSoftKeys::kMenuButton, IDOK);
    return 1;
}

int CCustomTimeDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    if (RaiseInputPanelOnEditFocus(hwnd, wParam))
        return 1;
    switch (LOWORD(wParam)) {
    case IDOK:
        Save(hwnd);
        return 1;
    case IDCANCEL:
        EndDialog(hwnd, kResultCancelled);
        return 1;
    default:
        return 0;
    }
}

void CCustomTimeDialog::Save(HWND hwnd) {
    const int hours = ReadField(hwnd, kHoursEdit, kMaxHours);
    const int minutes = ReadField(hwnd, kMinutesEdit, kMaxMinutes);
    if (hours == 0 && minutes == 0) {
        MessageBox(hwnd, T(L"ENTER TIME LIMIT"), L"", MB_OK | MB_ICONERROR);
        return;
    }
    m_hours = hours;
    m_minutes = minutes;
    EndDialog(hwnd, kResultSaved);
}
