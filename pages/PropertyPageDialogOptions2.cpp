// CPropertyPageDialogOptions2: loading and storing the second options page.
#include "pages/PropertyPageDialogOptions2.h"

#include <iterator>
#include <memory>

#include "dialogs/ModalDialog.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "pages/PropertyPageDialogOptions1.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/ui/InputPanel.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/UpDownControl.h"

using namespace plat::ui;

namespace {

// Loads the second options page from the settings store on each activation and stores it when the
// page is left. The typed cell count is checked before the first write, so a refused page stores
// nothing. FillLanguageCombo ties each row to a position in m_languages, and StoreLanguage goes
// back from row to position to tag. Soft keys, the number check and the refusal to leave come from
// the first options page.
std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CRegistrySettings& Store() {
    return *CRegistrySettings::GetInstance();
}

struct Label {
    int id;
    const wchar_t* key;
};

constexpr Label kLabels[] = {
    {CPropertyPageDialogOptions2::kLanguageLabel, L"LANGUAGE"},
    {CPropertyPageDialogOptions2::kIntelligentLacCheck, L"INTELLIGENT LAC MODE"},
    {CPropertyPageDialogOptions2::kAllowCloseCheck, L"DIALOG_OPTIONS2_ALLOW_WINDOWS_CLOSE_TVX"},
    {CPropertyPageDialogOptions2::kAwakeCheck, L"DIALOG_OPTIONS2_AWAKE_TO_EXECUTE_ACTIONS"},
    {CPropertyPageDialogOptions2::kCellsLabel, L"DIALOG_OPTIONS2_CELLS_ON_SCREEN"},
};

struct Flag {
    int id;
    std::wstring_view setting;
};

// OnSetActive and OnKillActive both walk this table, so another yes-or-no setting is loaded and
// stored by adding one row.
constexpr Flag kFlags[] = {
    {CPropertyPageDialogOptions2::kIntelligentLacCheck, Settings::kIntelligentLacMode},
    {CPropertyPageDialogOptions2::kAllowCloseCheck, Settings::kAllowWindowsCloseTvx},
    {CPropertyPageDialogOptions2::kAwakeCheck, Settings::kAwakeToExecuteActions},
};

} // namespace

// Takes the first page's menu bar, which is why OnCommand answers to that page's button and
// command ids.
CPropertyPageDialogOptions2::CPropertyPageDialogOptions2(CPropertySheetDialog* sheet)
    : CPropertyPage(&CPropertyPage::DialogProc, CPropertyPageDialogOptions1::kMenuBar, sheet) {}

void CPropertyPageDialogOptions2::Install() {
    CPropertySheetDialogOptions::InstallPage(CPropertySheetDialogOptions::kPageOptions2,
                                             [](CPropertySheetDialogOptions& sheet) {
                                                 return std::make_unique<CPropertyPageDialogOptions2>(&sheet);
                                             });
}

std::wstring CPropertyPageDialogOptions2::GetTitle() {
    return T(L"PAGE OPTIONS2");
}

int CPropertyPageDialogOptions2::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    SHSipPreference(hwnd, SIP_UP);
    for (const Label& label : kLabels)
        SetDlgItemText(hwnd, label.id, T(label.key));
    // UDM_SETRANGE wants the high limit in the low word, hence MAKELPARAM(1000, 50). It bounds the
    // arrows; typed numbers are judged in OnKillActive against 1 to 10000.
    SendDlgItemMessage(hwnd, kCellsUpDown, UDM_SETRANGE, 0, MAKELPARAM(kCellsArrowsHigh, kCellsArrowsLow));
    return 1;
}

void CPropertyPageDialogOptions2::FillLanguageCombo() {
    // The positions kept with the rows refer to the map as filled here, so it must not change
    // before StoreLanguage has used them.
    m_languages.clear();
    std::wstring defaultTag;
    CTranslator::GetLanguages(m_languages, defaultTag);
    const HWND combo = GetDlgItem(GetHWND(), kLanguageCombo);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    std::wstring language;
    Store().GetString(Settings::kLanguage, language);
    std::size_t position = 0;
    for (const auto& [name, tag] : m_languages) {
        const auto row =
            static_cast<int>(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())));
        if (row >= 0)
            SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(position));
        // Counts also when the row could not be added, so that positions keep matching the map.
        ++position;
    }
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    // Without a matching row the combo keeps no selection, since CB_RESETCONTENT cleared it.
    // StoreLanguage then returns early and the stored tag stays.
    for (int row = 0; row < count; ++row) {
        const auto at =
            static_cast<std::size_t>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
        // The size test must come first: a failed CB_GETITEMDATA gives -1, which becomes a huge
        // size_t and would send std::next past the end. A map has no access by index, hence the
        // stepping.
        if (at < m_languages.size() &&
            std::next(m_languages.begin(), static_cast<long>(at))->second == language)
            SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    }
}

int CPropertyPageDialogOptions2::OnSetActive(HWND hwnd, UINT, WPARAM, LPARAM) {
    FillLanguageCombo();
    for (const Flag& flag : kFlags)
        CheckDlgButton(hwnd, flag.id, Store().GetDWORD(flag.setting) != 0 ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(hwnd, kCellsEdit, std::to_wstring(Store().GetDWORD(Settings::kCellHistoryListNumber)));
    CPropertyPageDialogOptions1::SetOptionSoftKeys(hwnd);
    return 1;
}

int CPropertyPageDialogOptions2::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    if (CModalDialog::RaiseInputPanelOnEditFocus(hwnd, wParam))
        return 1;
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
    case CPropertyPageDialogOptions1::kLeftButton:
    case CPropertyPageDialogOptions1::kSaveCommand:
        CloseSheet();
        break;
    default:
        break;
    }
    return 1;
}

// Without a selected row, a position inside the map and a tag that differs from the stored one,
// there is neither a box nor a write.
void CPropertyPageDialogOptions2::StoreLanguage() {
    const HWND combo = GetDlgItem(GetHWND(), kLanguageCombo);
    const int row = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
    if (row < 0)
        return;
    const auto at = static_cast<std::size_t>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    if (at >= m_languages.size())
        return;
    const std::wstring& tag = std::next(m_languages.begin(), static_cast<long>(at))->second;
    std::wstring language;
    Store().GetString(Settings::kLanguage, language);
    if (tag == language)
        return;
    VornUtils::TextBox(GetHWND(), L"%s", T(L"RESTART TO APPLY"));
    Store().SetString(Settings::kLanguage, tag);
}

int CPropertyPageDialogOptions2::OnKillActive(HWND hwnd, UINT, WPARAM, LPARAM) {
    // ReadNumber sets this flag but does not clear it. "0" and "10001" are refused and "10000"
    // passes; an empty edit is no refusal and keeps the stored length.
    bool refused = false;
    const auto cells =
        CPropertyPageDialogOptions1::ReadNumber(hwnd, kCellsEdit, kCellsLow, kCellsHigh, refused);
    if (refused) {
        CPropertyPageDialogOptions1::RefuseToLeave(hwnd);
        return 1;
    }
    StoreLanguage();
    for (const Flag& flag : kFlags)
        Store().SetDWORD(flag.setting, IsDlgButtonChecked(hwnd, flag.id) == BST_CHECKED ? 1 : 0);
    if (cells)
        Store().SetDWORD(Settings::kCellHistoryListNumber, *cells);
    return 1;
}
