// CPropertyPageDialogOptions1: loading and storing the first options page, the refresh check's question,
// and what both options pages share (soft keys, numbers, closing the sheet).
#include "pages/PropertyPageDialogOptions1.h"

#include <algorithm>
#include <cwctype>
#include <memory>
#include <vector>

#include "dialogs/DialogSoftKeys.h"
#include "dialogs/ModalDialog.h"
#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "managers/MessageMgr.h"
#include "managers/MobilePhoneMgr.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/ui/InputPanel.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/UpDownControl.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/gdi/Gdi.h"
#include "schedule/RilMgr.h"

using namespace plat::ui;

namespace {

// Fills the page's controls from the settings store and the phone manager each time the page
// becomes active, and writes them back when it loses activation. OnInitDialog does the one-time
// work, OnSetActive loads, and OnKillActive checks the typed minutes before it stores anything.
// The refresh check works differently: a click on it can reach the store at once through
// SetRefresh, and the group is then redrawn from the store. The static helpers serve the second
// options page too.
std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CRegistrySettings& Store() {
    return *CRegistrySettings::GetInstance();
}

bool IsChecked(HWND page, int id) {
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

void Check(HWND page, int id, bool on) {
    CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Overwrites a copy of a SIM code before it goes.
void Wipe(std::wstring& code) {
    // clear() resets the length and need not touch the characters, so the overwriting has to come
    // first; after clear() the range would be empty.
    std::fill(code.begin(), code.end(), L'\0');
    code.clear();
}

constexpr int kBoldFontHeight = 14;
constexpr int kBoldFontQuality = 5;
constexpr const wchar_t* kBoldFontFace = L"Tahoma";

struct Label {
    int id;
    const wchar_t* key;
};

constexpr Label kLabels[] = {
    {CPropertyPageDialogOptions1::kThemeLabel, L"DIALOG_OPTIONS1_THEME"},
    {CPropertyPageDialogOptions1::kMailLabel, L"DIALOG_OPTIONS1_MAIL"},
    {CPropertyPageDialogOptions1::kRefreshLabel, L"DIALOG_OPTIONS1_REFRESH"},
    {CPropertyPageDialogOptions1::kChangeModeGroup, L"DIALOG_OPTIONS1_GROUP_CHANGE_MODE"},
    {CPropertyPageDialogOptions1::kRefreshGroup, L"DIALOG_OPTIONS1_GROUP_REFRESH_LOCATION"},
    {CPropertyPageDialogOptions1::kTrayIconCheck, L"DIALOG_OPTIONS1_TRAY_ICON"},
    {CPropertyPageDialogOptions1::kBacklightCheck, L"DIALOG_OPTIONS1_BACKLIGHT"},
    {CPropertyPageDialogOptions1::kManualRadio, L"DIALOG_OPTIONS1_MANUALLY"},
    {CPropertyPageDialogOptions1::kAutomaticRadio, L"DIALOG_OPTIONS1_AUTOMATIC"},
    {CPropertyPageDialogOptions1::kRefreshCheck, L"DIALOG_OPTIONS1_ENABLED"},
    {CPropertyPageDialogOptions1::kAwakeCheck, L"DIALOG_OPTIONS1_AWAKE"},
};

// One hook serves every page object. It is empty until SetTrayIconHook assigns to this reference,
// and OnKillActive tests it first, because calling an empty std::function throws.
CPropertyPageDialogOptions1::TrayIconHook& TrayIcon() {
    static CPropertyPageDialogOptions1::TrayIconHook hook; // GUI thread only
    return hook;
}

} // namespace

void CPropertyPageDialogOptions1::SetTrayIconHook(TrayIconHook hook) {
    TrayIcon() = std::move(hook);
}

CPropertyPageDialogOptions1::CPropertyPageDialogOptions1(CPropertySheetDialog* sheet)
    : CPropertyPage(&CPropertyPage::DialogProc, kMenuBar, sheet) {
    LOGFONT font;
    font.lfHeight = kBoldFontHeight;
    font.lfWeight = FW_BOLD;
    font.lfQuality = kBoldFontQuality;
    font.lfFaceName = kBoldFontFace;
    // The page owns this font until its destructor runs. WM_SETFONT gives a control the handle
    // without ownership, so the font must live as long as the group boxes use it.
    m_boldFont = CreateFontIndirect(font);
}

CPropertyPageDialogOptions1::~CPropertyPageDialogOptions1() {
    if (m_boldFont)
        DeleteObject(HGDIOBJ{m_boldFont.value});
}

void CPropertyPageDialogOptions1::Install() {
    CPropertySheetDialogOptions::InstallPage(CPropertySheetDialogOptions::kPageOptions1,
                                             [](CPropertySheetDialogOptions& sheet) {
                                                 return std::make_unique<CPropertyPageDialogOptions1>(&sheet);
                                             });
}

std::wstring CPropertyPageDialogOptions1::GetTitle() {
    return T(L"PAGE OPTIONS1");
}

// ---- Shared by both pages --------------------------------------------------------------------------

void CPropertyPageDialogOptions1::SetOptionSoftKeys(HWND page) {
    CDialogSoftKeys::SetMenuTexts(page, kLeftButton, kMenuButton);
    static constexpr MenuText kItems[] = {{kSaveCommand, L"SAVE"}, {kHelpCommand, L"MENU_HELP_TEXT"}};
    if (const HMENU menu = BarPopup(page, kMenuButton, L"CPropertyPageDialogOptions"))
        ReplaceMenuItems(menu, kItems);
}

// The two nullopt results differ in refused: an empty edit leaves the flag alone, a bad number
// sets it. The flag is not reset here, so the caller must start with false.
std::optional<unsigned> CPropertyPageDialogOptions1::ReadNumber(HWND page, int id, unsigned low,
                                                                unsigned high, bool& refused) {
    const std::wstring text = GetDlgItemText(page, id);
    if (text.empty())
        return std::nullopt;
    // Only digits: a pasted sign or letter is no number, and one too long for its range is refused
    // before it can wrap.
    unsigned long long value = 0;
    bool digits = true;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') {
            digits = false;
            break;
        }
        // Past the range the value sticks at high + 1, so a long run of digits cannot overflow.
        // With high 71582, "99999" goes 9, 99, 999, 9999, 71583 and is refused; more digits leave
        // it at 71583. 1ULL makes the addition 64 bits wide, so the largest unsigned high does not
        // wrap either.
        value = std::min<unsigned long long>(value * 10 + static_cast<unsigned>(c - L'0'), high + 1ULL);
    }
    // Both bounds are inclusive. The digits flag is needed besides them: "12a" stops with 12 in
    // value, which may lie within the range.
    if (digits && value >= low && value <= high)
        return static_cast<unsigned>(value);
    VornUtils::ErrorBox(page, T(L"NUMBER OUT OF RANGE"), static_cast<int>(low), static_cast<int>(high));
    refused = true;
    return std::nullopt;
}

void CPropertyPageDialogOptions1::RefuseToLeave(HWND page) {
    // A dialog procedure's return value says that the message was handled; the answer itself goes
    // into DWL_MSGRESULT, where a nonzero value refuses the change of page. The handler must
    // therefore still return 1.
    SetWindowLong(page, DWL_MSGRESULT, 1);
}

bool CPropertyPageDialogOptions1::HandleSharedCommand(HWND hwnd, WPARAM wParam) {
    if (CModalDialog::RaiseInputPanelOnEditFocus(hwnd, wParam))
        return true;
    switch (LOWORD(wParam)) {
    case IDOK:
    // Cancel closes the sheet just as OK does. Nothing is stored or discarded here; storing
    // belongs to OnKillActive.
    case IDCANCEL:
    case kLeftButton:
    case kSaveCommand:
        CloseSheet();
        return true;
    default:
        return false;
    }
}

// ---- The page --------------------------------------------------------------------------------------

int CPropertyPageDialogOptions1::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    SHSipPreference(hwnd, SIP_UP);
    for (const int group : {kChangeModeGroup, kRefreshGroup})
        SendDlgItemMessage(hwnd, group, WM_SETFONT, static_cast<WPARAM>(m_boldFont.value), 1);
    for (const Label& label : kLabels)
        SetDlgItemText(hwnd, label.id, T(label.key));
    for (const int code : {kPinEdit, kPin2Edit})
        SendDlgItemMessage(hwnd, code, EM_LIMITTEXT, kMaxCodeChars, 0);
    // The 32-bit message is needed, because 71582 does not fit the 16-bit limits of UDM_SETRANGE.
    SendDlgItemMessage(hwnd, kRefreshUpDown, UDM_SETRANGE32, 0, static_cast<LPARAM>(kMaxRefreshMinutes));
    return 1;
}

// Without a phone manager both edits are emptied, and StoreCodes then writes nothing. The local
// copies are wiped once the controls have the text.
void CPropertyPageDialogOptions1::LoadCodes() {
    const HWND hwnd = GetHWND();
    const CMobilePhoneMgr* phone = CMobilePhoneMgr::GetInstance();
    std::wstring pin = phone != nullptr ? phone->GetPin() : std::wstring();
    std::wstring pin2 = phone != nullptr ? phone->GetPin2() : std::wstring();
    SetDlgItemText(hwnd, kPinEdit, pin);
    SetDlgItemText(hwnd, kPin2Edit, pin2);
    Wipe(pin);
    Wipe(pin2);
}

int CPropertyPageDialogOptions1::OnSetActive(HWND hwnd, UINT, WPARAM, LPARAM) {
    LoadCodes();
    FillThemeCombo();
    FillMailCombo();
    Check(hwnd, kTrayIconCheck, Store().GetDWORD(Settings::kTrayIcon) != 0);
    // Stored the other way round: 0 means ticked. OnKillActive writes 0 for a ticked box, so both
    // lines must change together.
    Check(hwnd, kBacklightCheck, Store().GetDWORD(Settings::kBacklightMode) == 0);
    // Any nonzero value means manual. Both radio buttons are set, because CheckDlgButton does not
    // clear the other one.
    const bool manual = Store().GetDWORD(Settings::kProfileChangeMode) != 0;
    Check(hwnd, kManualRadio, manual);
    Check(hwnd, kAutomaticRadio, !manual);
    Check(hwnd, kAwakeCheck, Store().GetDWORD(Settings::kAwakeToRefreshLocation) != 0);
    RefreshLocationGroup();
    SetOptionSoftKeys(hwnd);
    return 1;
}

void CPropertyPageDialogOptions1::FillThemeCombo() {
    const HWND combo = GetDlgItem(GetHWND(), kThemeCombo);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    std::wstring theme;
    Store().GetString(Settings::kTheme, theme);
    const auto entries = plat::ListDirectory(plat::HostPath(VornUtils::GetCurrentDirectory() + L"\\themes"));
    if (!entries)
        TraceLog(kTraceError, L"CPropertyPageDialogOptions1: the themes folder cannot be read");
    for (const plat::DirectoryEntry& entry : entries.value_or(std::vector<plat::DirectoryEntry>{})) {
        if (entry.isDirectory)
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
    }
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    // Row 0 is the fallback when no folder bears the stored theme's name. On an empty combo
    // selecting it fails and leaves no selection, so StoreTheme gets a negative row and keeps the
    // setting.
    int selected = 0;
    for (int row = 0; row < count; ++row) {
        if (GetComboItemText(combo, row) == theme)
            selected = row;
    }
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// The setting holds an account's position in the manager's list, not its row. With accounts "Work"
// and "Home" the sorted rows are Home (data 1) and Work (data 0), so a stored 0 selects row 1.
void CPropertyPageDialogOptions1::FillMailCombo() {
    const HWND combo = GetDlgItem(GetHWND(), kMailCombo);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    std::vector<std::wstring> accounts;
    if (CMessageMgr* messages = CMessageMgr::GetInstance())
        messages->GetMailAccounts(accounts);
    const auto provider = static_cast<LPARAM>(Store().GetDWORD(Settings::kMailProvider));
    int selected = 0;
    for (std::size_t position = 0; position < accounts.size(); ++position) {
        const auto row = static_cast<int>(
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(accounts[position].c_str())));
        // A failed insertion costs this account alone: the later ones keep their positions, which
        // are counted over the vector and not over the rows.
        if (row < 0)
            continue;
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(position));
    }
    // The combo is sorted: the rows are looked at once every account is in.
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        if (SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0) == provider)
            selected = row;
    }
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// One setting decides the whole group: 0 minutes means off. The edit is overwritten from the
// store, so minutes typed but not yet stored are lost.
void CPropertyPageDialogOptions1::RefreshLocationGroup() {
    const HWND hwnd = GetHWND();
    const unsigned minutes = Store().GetDWORD(Settings::kRefreshLocation);
    const bool on = minutes != 0;
    Check(hwnd, kRefreshCheck, on);
    for (const int id : {kAwakeCheck, kRefreshEdit, kRefreshUpDown})
        EnableWindow(GetDlgItem(hwnd, id), on);
    SetDlgItemText(hwnd, kRefreshEdit, std::to_wstring(minutes));
}

// The store comes first, because RefreshLocationGroup reads the minutes back from it.
void CPropertyPageDialogOptions1::SetRefresh(unsigned minutes) {
    Store().SetDWORD(Settings::kRefreshLocation, minutes);
    RefreshLocationGroup();
}

// Unticking stores 0 without a question. Ticking asks first: Yes stores the default of 10 minutes,
// and any other answer leaves the stored minutes alone.
void CPropertyPageDialogOptions1::OnRefreshClicked() {
    const HWND hwnd = GetHWND();
    if (!IsChecked(hwnd, kRefreshCheck)) {
        SetRefresh(0);
        return;
    }
    const bool received = Store().GetDWORD(Settings::kLocationNotificationReceived) != 0;
    const int notifications = GetLocationNotificationCount();
    const std::wstring question = T(received ? L"DEVICE GOT EVENTS" : L"DEVICE DIDNT GET EVENTS");
    if (VornUtils::QuestionBox(hwnd, question, notifications) != VornUtils::kAnswerYes)
        return;
    SetRefresh(kDefaultRefreshMinutes);
}

int CPropertyPageDialogOptions1::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    if (HandleSharedCommand(hwnd, wParam))
        return 1;
    if (LOWORD(wParam) == kRefreshCheck && HIWORD(wParam) == BN_CLICKED)
        OnRefreshClicked();
    return 1;
}

// ---- Storing ---------------------------------------------------------------------------------------

void CPropertyPageDialogOptions1::StoreCodes() {
    const HWND hwnd = GetHWND();
    CMobilePhoneMgr* phone = CMobilePhoneMgr::GetInstance();
    if (phone == nullptr)
        return;
    struct Code {
        int edit;
        std::wstring (CMobilePhoneMgr::*get)() const;
        bool (CMobilePhoneMgr::*set)(const wchar_t*);
    };
    for (const Code& code : {Code{kPinEdit, &CMobilePhoneMgr::GetPin, &CMobilePhoneMgr::SetPin},
                             Code{kPin2Edit, &CMobilePhoneMgr::GetPin2, &CMobilePhoneMgr::SetPin2}}) {
        std::wstring typed = GetDlgItemText(hwnd, code.edit);
        std::wstring stored = (phone->*code.get)();
        // The tests run from left to right, so the setter is called just for a code of at least 4
        // characters that differs from the stored one: "123" or an emptied edit changes nothing.
        // After a failure the loop still wipes the copies and goes on.
        if (typed.size() >= kMinCodeChars && typed != stored && !(phone->*code.set)(typed.c_str()))
            VornUtils::ErrorBox(hwnd, L"%s", T(L"ERROR PIN NOT STORED"));
        Wipe(typed);
        Wipe(stored);
    }
}

void CPropertyPageDialogOptions1::StoreTheme() {
    const HWND combo = GetDlgItem(GetHWND(), kThemeCombo);
    const int row = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
    if (row < 0)
        return;
    const std::wstring chosen = GetComboItemText(combo, row);
    std::wstring theme;
    Store().GetString(Settings::kTheme, theme);
    if (chosen != theme)
        Store().SetString(Settings::kTheme, chosen);
}

void CPropertyPageDialogOptions1::StoreMail() {
    const HWND combo = GetDlgItem(GetHWND(), kMailCombo);
    const int row = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
    // Saves the item data set by FillMailCombo, the account's position, and not the sorted row.
    if (row >= 0)
        Store().SetDWORD(Settings::kMailProvider, static_cast<std::uint32_t>(SendMessage(
                                                      combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0)));
}

int CPropertyPageDialogOptions1::OnKillActive(HWND hwnd, UINT, WPARAM, LPARAM) {
    // Every number is checked before anything is written, so that a refused page stores nothing.
    bool refused = false;
    // With the box unticked the edit is not read, so a bad text left in it cannot hold the page,
    // and the minutes in the store are not written again.
    const bool refresh = IsChecked(hwnd, kRefreshCheck);
    const auto minutes =
        refresh ? ReadNumber(hwnd, kRefreshEdit, 0, kMaxRefreshMinutes, refused) : std::nullopt;
    if (refused) {
        RefuseToLeave(hwnd);
        return 1;
    }
    StoreCodes();
    StoreTheme();
    StoreMail();
    const bool tray = IsChecked(hwnd, kTrayIconCheck);
    Store().SetDWORD(Settings::kTrayIcon, tray ? 1 : 0);
    // The main window reports an icon it could not add.
    if (const TrayIconHook& hook = TrayIcon())
        hook(tray);
    Store().SetDWORD(Settings::kBacklightMode, IsChecked(hwnd, kBacklightCheck) ? 0 : 1);
    Store().SetDWORD(Settings::kProfileChangeMode, IsChecked(hwnd, kManualRadio) ? 1 : 0);
    Store().SetDWORD(Settings::kAwakeToRefreshLocation, IsChecked(hwnd, kAwakeCheck) ? 1 : 0);
    // Tests whether a number was read, not its value: a typed 0 is stored and means off, while an
    // empty edit keeps the earlier minutes.
    if (minutes)
        Store().SetDWORD(Settings::kRefreshLocation, *minutes);
    // Comes last, so that the location manager is called when the new values are already stored.
    ReadRefreshSettings();
    return 1;
}

void CPropertyPageDialogOptions1::ReadRefreshSettings() {
    if (CRilMgr* location = CRilMgr::GetInstance())
        location->ReadRefreshSettings();
}

int CPropertyPageDialogOptions1::GetLocationNotificationCount() {
    const CRilMgr* location = CRilMgr::GetInstance();
    return location != nullptr ? location->GetLocationNotificationCount() : 0;
}
