// CAddLocationDialog: the label for the recognition mode, and the save that refuses anything but a
// positive number that fits.
#include "dialogs/AddLocationDialog.h"

#include <climits>
#include <cstdint>

#include "dialogs/DialogSoftKeys.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/dialogs/Dialog.h"

using namespace plat::ui;

namespace {

// Shown as they stand, in every language.
constexpr const wchar_t* kCellLabel = L"Cell ID:";
constexpr const wchar_t* kLacLabel = L"LAC:";

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

} // namespace

CAddLocationDialog::CAddLocationDialog(HWND parent, int templateId, bool isCell)
    : CModalDialog(templateId, parent, nullptr, CDialogSoftKeys::kMenuBar), m_isCell(isCell) {}

std::optional<int> CAddLocationDialog::ParseNumber(const std::wstring& text) {
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of(L' ');
    std::int64_t value = 0;
    for (auto i = first; i <= last; ++i) {
        const wchar_t c = text[i];
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + (c - L'0');
        if (value > INT_MAX)
            return std::nullopt;
    }
    if (value < 1)
        return std::nullopt;
    return static_cast<int>(value);
}

int CAddLocationDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    SetWindowText(hwnd, T(L"DIALOG_ADD_LOCATION_TITLE"));
    SetDlgItemText(hwnd, kNumberLabel, m_isCell ? kCellLabel : kLacLabel);
    SetDlgItemText(hwnd, IDOK, T(L"SAVE"));
    SetDlgItemText(hwnd, IDCANCEL, T(L"CANCEL"));
    SendMessage(GetDlgItem(hwnd, kNumberEdit), EM_LIMITTEXT, kMaxDigits, 0);
    SetMenuSoftKeys(CDialogSoftKeys::kMenuButton, CDialogSoftKeys::kSaveCommand);
    return 1;
}

int CAddLocationDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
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

void CAddLocationDialog::Save(HWND hwnd) {
    const auto number = ParseNumber(GetDlgItemText(hwnd, kNumberEdit).substr(0, kMaxDigits));
    if (!number) {
        VornUtils::ErrorBox(hwnd, L"%s", T(L"ENTER LOCATION"));
        return;
    }
    m_number = *number;
    EndDialog(hwnd, kResultSaved);
}
