// CEventLogOptionsDialog: loading the event log's settings into the dialog and storing what was typed.
#include "dialogs/EventLogOptionsDialog.h"

#include <cwctype>

#include "dialogs/DialogSoftKeys.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/UpDownControl.h"
#include "platform/ui/dialogs/Dialog.h"

using namespace plat::ui;

namespace {

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CRegistrySettings& Store() {
    return *CRegistrySettings::GetInstance();
}

// The leading number of a text as the phone's string-to-int reads it: blanks, a sign, digits; 0 when
// there are none. Saturates instead of wrapping.
long long LeadingNumber(const std::wstring& text) {
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+'))
        negative = text[at++] == L'-';
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at)
        value = std::min(value * 10 + (text[at] - L'0'), 1'000'000'000'000LL);
    return negative ? -value : value;
}

} // namespace

CEventLogOptionsDialog::CEventLogOptionsDialog(HWND parent, int templateId)
    : CModalDialog(templateId, parent, nullptr, CDialogSoftKeys::kMenuBar) {}

int CEventLogOptionsDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    SetDlgItemText(hwnd, kItemsLabel, T(L"DIALOG_EVENT_LOG_OPTIONS_ITEMS_ON_SCREEN"));
    SetDlgItemText(hwnd, kWriteToFileCheck, T(L"DIALOG_EVENT_LOG_OPTIONS_SAVE_TO_FILE"));
    SetDlgItemText(hwnd, kMaxSizeLabel, T(L"DIALOG_EVENT_LOG_OPTIONS_MAX_FILE_SIZE"));
    SetWindowText(hwnd, T(L"DIALOG_EVENT_LOG_OPTIONS_TITLE"));
    SendDlgItemMessage(hwnd, kItemsUpDown, UDM_SETRANGE, 0, MAKELPARAM(kItemsArrowsHigh, kItemsArrowsLow));
    SendDlgItemMessage(hwnd, kMaxSizeUpDown, UDM_SETRANGE, 0,
                       MAKELPARAM(kMaxSizeArrowsHigh, kMaxSizeArrowsLow));
    CheckDlgButton(hwnd, kWriteToFileCheck,
                   Store().GetDWORD(Settings::kEventsLogWriteToFile) != 0 ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(hwnd, kItemsEdit,
                   std::to_wstring(static_cast<int>(Store().GetDWORD(Settings::kEventsLogItemsScreen))));
    SetDlgItemText(hwnd, kMaxSizeEdit,
                   std::to_wstring(static_cast<int>(Store().GetDWORD(Settings::kEventsLogFileMaxSize))));
    SetMenuSoftKeys(CDialogSoftKeys::kMenuButton, CDialogSoftKeys::kSaveCommand);
    return 1;
}

int CEventLogOptionsDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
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
    case CDialogSoftKeys::kHelpCommand:
        ShowHelp();
        return 1;
    default:
        return 0;
    }
}

std::optional<int> CEventLogOptionsDialog::ReadValue(HWND hwnd, int edit, int ceiling, bool& refused) {
    std::wstring text = GetDlgItemText(hwnd, edit);
    text.resize(std::min(text.size(), static_cast<std::size_t>(kMaxDigits)));
    const long long value = LeadingNumber(text);
    if (value <= 0)
        return std::nullopt;
    if (value > ceiling) {
        VornUtils::ErrorBox(hwnd, T(L"NUMBER OUT OF RANGE"), 1, ceiling);
        refused = true;
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void CEventLogOptionsDialog::Save(HWND hwnd) {
    // Both are checked before anything is stored: a refused value keeps the dialog open as it was.
    bool refused = false;
    const auto items = ReadValue(hwnd, kItemsEdit, kItemsCeiling, refused);
    if (refused)
        return;
    const auto maxSize = ReadValue(hwnd, kMaxSizeEdit, kMaxSizeCeilingKb, refused);
    if (refused)
        return;
    if (items)
        Store().SetDWORD(Settings::kEventsLogItemsScreen, static_cast<std::uint32_t>(*items));
    if (maxSize)
        Store().SetDWORD(Settings::kEventsLogFileMaxSize, static_cast<std::uint32_t>(*maxSize));
    Store().SetDWORD(Settings::kEventsLogWriteToFile,
                     IsDlgButtonChecked(hwnd, kWriteToFileCheck) == BST_CHECKED ? 1 : 0);
    VornUtils::TextBox(hwnd, L"%s", T(L"RESTART TO APPLY"));
    EndDialog(hwnd, kResultSaved);
}
