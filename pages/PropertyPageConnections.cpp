// CPropertyPageConnections: the list of connections from the page's own copy of the entries, its
// coloured switches and taps, the preferred connection, the idle hang-up's settings and statistics.
#include "pages/PropertyPageConnections.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "dialogs/DialogSoftKeys.h"
#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/UpDownControl.h"
#include "platform/ui/dialogs/Dialog.h"
#include "schedule/ConnectionsMgr.h"

using namespace plat::ui;

namespace {

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CRegistrySettings& Store() {
    return *CRegistrySettings::GetInstance();
}

constexpr const wchar_t* kInsertError = L"Error insertando en lista de periodos";
// The name column takes what the three switch columns leave.
constexpr int kSwitchColumnsWidth = 3 * CPropertyPageConnections::kSwitchColumnWidth;
constexpr std::size_t kLabelMaxChars = 100;
constexpr std::uint64_t kBytesPerKb = 1024;

constexpr const wchar_t* kColumnKeys[] = {
    L"DIALOG_CONNECTIONS_NAME",
    L"DIALOG_CONNECTIONS_ENABLED",
    L"DIALOG_CONNECTIONS_CONNECTED",
    L"DIALOG_CONNECTIONS_ALWAYSON",
};

// The pop-up's items by position.
constexpr CPropertyPage::MenuText kMenuItems[] = {
    {CPropertyPageConnections::kRefreshCommand, L"REFRESH_MENU"},
    {CPropertyPageConnections::kHelpCommand, L"MENU_HELP_TEXT"},
};

void Answer(HWND hwnd, LRESULT result) {
    SetWindowLong(hwnd, DWL_MSGRESULT, static_cast<std::intptr_t>(result));
}

std::wstring Label(const wchar_t* key, const plat::SystemTime& time) {
    return plat::FormatN(kLabelMaxChars, T(key), static_cast<int>(time.hour), static_cast<int>(time.minute),
                         static_cast<int>(time.second));
}

std::wstring Label(const wchar_t* key, int value) {
    return plat::FormatN(kLabelMaxChars, T(key), value);
}

} // namespace

CPropertyPageConnections::CPropertyPageConnections(CPropertySheetDialog* sheet, CConnectionsMgr* connections)
    : CPropertyPage(&CPropertyPage::DialogProc, kMenuBar, sheet),
      m_connections(connections != nullptr ? *connections : *CConnectionsMgr::GetInstance()) {
    m_connections.AddStatusListener(this);
}

CPropertyPageConnections::~CPropertyPageConnections() {
    // Both removals wait for a call in progress: no listener call reaches the page once they return.
    m_connections.RemoveStatusListener(this);
    m_connections.RemoveListener(this);
}

void CPropertyPageConnections::Install() {
    CPropertySheetDialogOptions::InstallPage(
        CPropertySheetDialogOptions::kPageConnections,
        [](CPropertySheetDialogOptions& sheet) -> std::unique_ptr<CPropertyPage> {
            if (CConnectionsMgr::GetInstance() == nullptr)
                return nullptr;
            return std::make_unique<CPropertyPageConnections>(&sheet);
        });
}

std::wstring CPropertyPageConnections::GetTitle() {
    return T(L"PAGE CONNECTIONS");
}

void CPropertyPageConnections::SetHWND(HWND hwnd) {
    CPropertyPage::SetHWND(hwnd);
    m_window.store(hwnd);
}

HWND CPropertyPageConnections::List() const {
    return GetDlgItem(GetHWND(), kList);
}

// ---- Listeners: any thread -------------------------------------------------------------------------

void CPropertyPageConnections::PostOnce(std::atomic<bool>& posted, UINT message) {
    if (posted.exchange(true))
        return;
    if (!PostMessage(m_window.load(), message, 0, 0))
        posted = false;
}

void CPropertyPageConnections::StatusChanged(int, int, int) {
    PostOnce(m_statusPosted, kMsgStatusChanged);
}

void CPropertyPageConnections::Notify(int, int) {
    PostOnce(m_refreshPosted, kMsgRefresh);
}

int CPropertyPageConnections::OnMessage(HWND, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case kMsgStatusChanged:
        // Cleared first: a change that comes while the list is refilled posts again.
        m_statusPosted = false;
        Refresh();
        return 1;
    case kMsgRefresh:
        m_refreshPosted = false;
        ShowStatistics();
        return 1;
    default:
        return 0;
    }
}

// ---- Display ---------------------------------------------------------------------------------------

int CPropertyPageConnections::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    m_window.store(hwnd);
    // A post to an earlier window of the page may have been dropped with it.
    m_statusPosted = false;
    m_refreshPosted = false;
    FillConnectionCombo(hwnd);
    const HWND list = GetDlgItem(hwnd, kList);
    const auto extended = static_cast<std::uint32_t>(SendMessage(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(extended | kListExtendedStyle));
    RECT client;
    GetClientRect(list, client);
    for (int column = kColumnName; column <= kColumnAlwaysOn; ++column)
        InsertListColumn(list, column, T(kColumnKeys[column]),
                         column == kColumnName ? client.width() - kSwitchColumnsWidth : kSwitchColumnWidth);
    const HWND upDown = GetDlgItem(hwnd, kSecondsUpDown);
    SendMessage(upDown, UDM_SETRANGE, 0, MAKELPARAM(kSecondsHigh, kSecondsLow));
    SendMessage(upDown, UDM_SETPOS, 0,
                MAKELPARAM(static_cast<int>(Store().GetDWORD(Settings::kSecondsIdle)), 0));
    CheckDlgButton(hwnd, kIdleCheck,
                   Store().GetDWORD(Settings::kActivateIdle) != 0 ? BST_CHECKED : BST_UNCHECKED);
    EnableSeconds(hwnd);
    // A sheet shown again gives the page a second WM_INITDIALOG: it listens once.
    m_connections.RemoveListener(this);
    m_connections.AddListener(this);
    ShowStatistics();
    SetDlgItemText(hwnd, kDefaultLabel, T(L"DEFAULT"));
    SetDlgItemText(hwnd, kSecondsLabel, T(L"DIALOG_CONNECTIONS_SECONDS"));
    SetDlgItemText(hwnd, kIdleCheck, T(L"DIALOG_CONNECTIONS_CLOSE_IDLE"));
    return 1;
}

int CPropertyPageConnections::OnSetActive(HWND hwnd, UINT, WPARAM, LPARAM) {
    FillConnectionCombo(hwnd);
    FillList();
    CDialogSoftKeys::SetMenuTexts(hwnd, kLeftButton, kMenuButton);
    if (const HMENU menu = BarPopup(hwnd, kMenuButton, L"CPropertyPageConnections"))
        ReplaceMenuItems(menu, kMenuItems);
    return 1;
}

void CPropertyPageConnections::FillConnectionCombo(HWND page) {
    std::wstring preferred;
    Store().GetString(Settings::kConnectionPrefered, preferred);
    const HWND combo = GetDlgItem(page, kPreferredCombo);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    const std::vector<CConnectionsMgr::EntryInfo> entries = m_connections.GetEntries();
    if (entries.size() >= 2) {
        const auto row = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L""));
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), kNoPreferred);
    }
    int selected = -1;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const auto row =
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[index].name.c_str()));
        if (row < 0)
            continue;
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(index));
        if (entries.size() == 1 || entries[index].name == preferred)
            selected = static_cast<int>(row);
    }
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(std::max(selected, 0)), 0);
}

void CPropertyPageConnections::FillList() {
    const HWND list = List();
    m_rows.clear();
    for (const CConnectionsMgr::EntryInfo& entry : m_connections.GetEntries())
        m_rows.push_back({entry.name, entry.enabled, entry.connected, entry.alwaysOn});
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    int index = 0;
    for (Row& row : m_rows) {
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = index++;
        item.pszText = row.name.data();
        if (SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)) < 0)
            VornUtils::ProcesarError(L"%s", kInsertError);
    }
    ShowStatistics();
    InvalidateRect(GetHWND(), nullptr, true);
}

void CPropertyPageConnections::Refresh() {
    m_connections.EnumEntries();
    FillList();
}

void CPropertyPageConnections::ShowStatistics() {
    const HWND hwnd = GetHWND();
    const std::uint64_t kilobytes = m_connections.GetTotalTraffic() / kBytesPerKb;
    const int traffic = static_cast<int>(std::min<std::uint64_t>(kilobytes, std::numeric_limits<int>::max()));
    SetDlgItemText(hwnd, kLastCheckLabel, Label(L"CONNECTIONS LAST CHECK", m_connections.GetLastIdleCheck()));
    SetDlgItemText(hwnd, kHangUpsLabel, Label(L"CONNECTIONS CLOSED", m_connections.GetIdleHangUps()));
    SetDlgItemText(hwnd, kChecksLabel, Label(L"CONNECTIONS CHECKS", m_connections.GetTrafficChecks()));
    SetDlgItemText(hwnd, kLastHangUpLabel,
                   Label(L"CONNECTIONS LAST CLOSE", m_connections.GetLastIdleHangUp()));
    SetDlgItemText(hwnd, kTrafficLabel, Label(L"TRAFFIC", traffic));
}

LRESULT CPropertyPageConnections::CustomDraw(NMLVCUSTOMDRAW& draw) const {
    const std::uint32_t stage = draw.nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT || stage == CDDS_ITEMPREPAINT)
        return CDRF_NOTIFYSUBITEMDRAW;
    if (stage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM))
        return CDRF_DODEFAULT;
    const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
    if (row >= m_rows.size())
        return CDRF_DODEFAULT;
    const Row& shown = m_rows[row];
    bool on = false;
    switch (draw.iSubItem) {
    case kColumnName:
        draw.clrText = kNameText;
        draw.clrTextBk = kNameBackground;
        return CDRF_NEWFONT;
    case kColumnEnabled:
        on = shown.enabled;
        break;
    case kColumnConnected:
        on = shown.connected;
        break;
    case kColumnAlwaysOn:
        on = shown.alwaysOn;
        break;
    default:
        return CDRF_NEWFONT;
    }
    // Text and background alike: each switch shows as a solid block of colour.
    draw.clrText = draw.clrTextBk = on ? kOnColour : kOffColour;
    return CDRF_NEWFONT;
}

int CPropertyPageConnections::OnNotify(HWND hwnd, UINT, WPARAM, LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != static_cast<std::uintptr_t>(kList))
        return 0;
    switch (header->code) {
    case NM_CUSTOMDRAW:
        Answer(hwnd, CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)));
        return 1;
    case NM_CLICK: {
        const auto& click = *reinterpret_cast<NMITEMACTIVATE*>(lParam);
        Toggle(click.iItem, click.iSubItem);
        SetFocus(GetDlgItem(hwnd, kPreferredCombo));
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Commands --------------------------------------------------------------------------------------

void CPropertyPageConnections::Toggle(int row, int column) {
    if (column < kColumnEnabled || column > kColumnAlwaysOn || row < 0 ||
        static_cast<std::size_t>(row) >= m_rows.size())
        return;
    // The row names the entry the user saw; the manager's list may have been rebuilt since it was drawn.
    const std::wstring name = m_rows[static_cast<std::size_t>(row)].name;
    const std::vector<CConnectionsMgr::EntryInfo> entries = m_connections.GetEntries();
    const auto found =
        std::find_if(entries.begin(), entries.end(),
                     [&](const CConnectionsMgr::EntryInfo& entry) { return entry.name == name; });
    if (found == entries.end()) {
        Refresh();
        return;
    }
    const auto index = static_cast<std::size_t>(found - entries.begin());
    switch (column) {
    case kColumnEnabled:
        m_connections.ToggleEnabled(index);
        break;
    case kColumnConnected:
        m_connections.ToggleConnected(index);
        break;
    default:
        m_connections.ToggleAlwaysOn(index);
        break;
    }
    // The flags that change at once show at once; a connection's state comes with its status change.
    FillList();
}

void CPropertyPageConnections::PreferredChanged() {
    const HWND combo = GetDlgItem(GetHWND(), kPreferredCombo);
    const int selected = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
    if (selected < 0) {
        m_connections.ClearPreferred();
        return;
    }
    m_connections.SetPreferredConnection(GetComboItemText(combo, selected));
}

void CPropertyPageConnections::EnableSeconds(HWND hwnd) {
    const bool on = IsDlgButtonChecked(hwnd, kIdleCheck) == BST_CHECKED;
    EnableWindow(GetDlgItem(hwnd, kSecondsEdit), on);
    EnableWindow(GetDlgItem(hwnd, kSecondsUpDown), on);
}

int CPropertyPageConnections::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kIdleCheck && code == BN_CLICKED) {
        EnableSeconds(hwnd);
        return 1;
    }
    if (id == kPreferredCombo) {
        if (code == CBN_SELCHANGE)
            PreferredChanged();
        return 1;
    }
    if (code != 0)
        return 1;
    switch (id) {
    case IDOK:
    case IDCANCEL:
    case kLeftButton:
        CloseSheet();
        break;
    case kRefreshCommand:
        Refresh();
        break;
    default:
        break;
    }
    return 1;
}

int CPropertyPageConnections::OnKillActive(HWND hwnd, UINT, WPARAM, LPARAM) {
    const bool wasOn = Store().GetDWORD(Settings::kActivateIdle) != 0;
    const bool on = IsDlgButtonChecked(hwnd, kIdleCheck) == BST_CHECKED;
    // The seconds go first: arming the idle check reads them.
    const auto position = SendDlgItemMessage(hwnd, kSecondsUpDown, UDM_GETPOS, 0, 0);
    Store().SetDWORD(Settings::kSecondsIdle,
                     static_cast<std::uint32_t>(LOWORD(static_cast<WPARAM>(position))));
    Store().SetDWORD(Settings::kActivateIdle, on ? 1 : 0);
    if (on && !wasOn)
        ArmIdleCheck();
    else if (!on && wasOn)
        ForgetIdleCheck();
    return 1;
}

void CPropertyPageConnections::ArmIdleCheck() {
    m_connections.UpdateIdleNotification();
}

void CPropertyPageConnections::ForgetIdleCheck() {
    m_connections.ResetIdleCheck();
}
