// CPropertyPageCellHistory: the history's virtual list, its menus and the binding of a row's location.
#include "pages/PropertyPageCellHistory.h"

#include <algorithm>
#include <memory>

#include "data/DB.h"
#include "data/StrLocation.h"
#include "data/TableLocation.h"
#include "dialogs/ChoosePlaceDialog.h"
#include "dialogs/DialogSoftKeys.h"
#include "dialogs/ModalDialog.h"
#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Format.h"
#include "platform/ui/InputPanel.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "schedule/CellHistory.h"
#include "schedule/ScheduleEngine.h"

using namespace plat::ui;

namespace {

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

constexpr const wchar_t* kColumnKeys[] = {
    L"DIALOG_CELL_HISTORY_LIST_COLUMN_TIME",
    L"DIALOG_CELL_HISTORY_LIST_COLUMN_CELL",
    L"DIALOG_CELL_HISTORY_LIST_COLUMN_LAC",
    L"DIALOG_CELL_HISTORY_LIST_COLUMN_PROFILE",
};
constexpr const wchar_t* kMissingEntry = L"***";

void Answer(HWND hwnd, LRESULT result) {
    SetWindowLong(hwnd, DWL_MSGRESULT, static_cast<std::intptr_t>(result));
}

} // namespace

CPropertyPageCellHistory::CPropertyPageCellHistory(CPropertySheetDialog* sheet, CCellHistory* history)
    : CPropertyPage(&CPropertyPage::DialogProc, kMenuBar, sheet),
      m_history(history != nullptr ? *history : *CCellHistory::GetInstance()) {
    m_history.AddListener(this);
}

CPropertyPageCellHistory::~CPropertyPageCellHistory() {
    m_history.RemoveListener(this);
}

void CPropertyPageCellHistory::Install() {
    CPropertySheetDialogOptions::InstallPage(CPropertySheetDialogOptions::kPageCellHistory,
                                             [](CPropertySheetDialogOptions& sheet) {
                                                 return std::make_unique<CPropertyPageCellHistory>(&sheet);
                                             });
}

std::wstring CPropertyPageCellHistory::GetTitle() {
    return T(L"DIALOG_CELL_HISTORY_TITTLE");
}

void CPropertyPageCellHistory::SetHWND(HWND hwnd) {
    CPropertyPage::SetHWND(hwnd);
    m_list.store(hwnd ? GetDlgItem(hwnd, kList) : HWND{});
}

HWND CPropertyPageCellHistory::List() const {
    return GetDlgItem(GetHWND(), kList);
}

void CPropertyPageCellHistory::OnEntryCount(int count) {
    // The list sets its own count on the GUI thread; a stale handle makes the post fail quietly.
    PostMessage(m_list.load(), LVM_SETITEMCOUNT, static_cast<WPARAM>(std::max(count, 0)), LVSICF_NOSCROLL);
}

// ---- Display ---------------------------------------------------------------------------------------

int CPropertyPageCellHistory::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    const HWND list = GetDlgItem(hwnd, kList);
    m_list.store(list);
    const auto extended = static_cast<std::uint32_t>(SendMessage(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(extended | kListExtendedStyle));
    for (int column = 0; column < 4; ++column)
        InsertListColumn(list, column, T(kColumnKeys[column]), kColumnWidths[column]);
    SendMessage(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(m_history.GetCount()), LVSICF_NOSCROLL);
    return 1;
}

int CPropertyPageCellHistory::OnSetActive(HWND hwnd, UINT, WPARAM, LPARAM) {
    const HWND bar = SHFindMenuBar(hwnd);
    CDialogSoftKeys::SetButtonText(bar, CDialogSoftKeys::kCancelButton, T(L"CANCEL"));
    const HMENU menu = BarPopup(hwnd, kMenuButton, L"CPropertyPageCellHistory");
    if (!menu)
        return 1;
    m_locationMenu = CreatePopupMenu();
    AppendMenu(m_locationMenu, MF_STRING, kAssignCommand, T(L"DIALOG_CELL_HISTORY_MENU_LOCATION_ASSIGN"));
    AppendMenu(m_locationMenu, MF_STRING, kUnassignCommand, T(L"DIALOG_CELL_HISTORY_MENU_LOCATION_UNASSIGN"));
    DeleteMenu(menu, 0, MF_BYPOSITION);
    InsertMenu(menu, 0, MF_BYPOSITION | MF_POPUP, MenuToParam(m_locationMenu),
               T(L"DIALOG_CELL_HISTORY_MENU_LOCATION"));
    DeleteMenu(menu, 1, MF_BYPOSITION);
    InsertMenu(menu, 1, MF_BYPOSITION | MF_STRING, kHelpCommand, T(L"MENU_HELP_TEXT"));
    DeleteMenu(menu, 2, MF_BYPOSITION);
    InsertMenu(menu, 2, MF_BYPOSITION | MF_STRING, kClearCommand, T(L"DIALOG_EVENT_LOG_LIST_MENU_CLEAR"));
    return 1;
}

void CPropertyPageCellHistory::FillDisplayInfo(LVITEM& item) {
    if (item.pszText == nullptr || item.cchTextMax <= 0)
        return;
    std::wstring text = kMissingEntry;
    if (auto entry = m_history.GetEntry(item.iItem)) {
        switch (item.iSubItem) {
        case 0:
            text = plat::Format(L"%02d:%02d", static_cast<int>(entry->GetTime().hour),
                                static_cast<int>(entry->GetTime().minute));
            break;
        case 1:
            text = plat::Format(L"%d", entry->GetCellId(true));
            break;
        case 2:
            text = plat::Format(L"%d", entry->GetLac(true));
            break;
        default:
            text = entry->GetPlaceId() > CCellHistoryEntry::kDefaultPlace ? entry->GetPlaceName()
                                                                          : T(L"UNKNOWN");
            break;
        }
    }
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
    std::copy_n(text.begin(), count, item.pszText);
    item.pszText[count] = L'\0';
}

LRESULT CPropertyPageCellHistory::CustomDraw(NMLVCUSTOMDRAW& draw) {
    const std::uint32_t stage = draw.nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (stage == CDDS_ITEMPREPAINT)
        return CDRF_NOTIFYSUBITEMDRAW;
    if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        const int row = static_cast<int>(draw.nmcd.dwItemSpec);
        if (row < 0 || row >= m_history.GetCount())
            return CDRF_DODEFAULT;
        const auto entry = m_history.GetEntry(row);
        draw.clrTextBk = entry && entry->GetPlaceId() != CCellHistoryEntry::kDefaultPlace &&
                                 entry->GetPlaceId() != CCellHistoryEntry::kPlaceNotResolved
                             ? kPlaceColour
                             : kNoPlaceColour;
        return CDRF_NEWFONT;
    }
    return CDRF_DODEFAULT;
}

int CPropertyPageCellHistory::OnNotify(HWND hwnd, UINT, WPARAM, LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != static_cast<std::uintptr_t>(kList))
        return 0;
    if (header->code == LVN_GETDISPINFO) {
        auto& info = *reinterpret_cast<NMLVDISPINFO*>(lParam);
        if (info.item.iItem >= 0 && info.item.iItem < m_history.GetCount())
            FillDisplayInfo(info.item);
        return 1;
    }
    if (header->code == NM_CUSTOMDRAW) {
        Answer(hwnd, CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)));
        return 1;
    }
    return 0;
}

// ---- Menus -----------------------------------------------------------------------------------------

void CPropertyPageCellHistory::EnableLocationItems(HMENU menu) {
    const int row = static_cast<int>(SendMessage(List(), LVM_GETSELECTIONMARK, 0, 0));
    const bool selected = row >= 0 && row < m_history.GetCount();
    const auto entry = selected ? m_history.GetEntry(row) : std::nullopt;
    const bool assign = entry && entry->GetPlaceId() < 1;
    const bool unassign = entry && !assign;
    EnableMenuItem(menu, kAssignCommand, MF_BYCOMMAND | (assign ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, kUnassignCommand, MF_BYCOMMAND | (unassign ? MF_ENABLED : MF_GRAYED));
}

int CPropertyPageCellHistory::OnInitMenuPopup(HWND, UINT, WPARAM wParam, LPARAM) {
    const HMENU menu = MenuFromParam(static_cast<std::uintptr_t>(wParam));
    if (m_locationMenu && menu == m_locationMenu)
        EnableLocationItems(menu);
    return 0;
}

int CPropertyPageCellHistory::OnContextMenu(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam) {
    const HWND list = List();
    if (HwndFromParam(static_cast<std::uintptr_t>(wParam)) != list)
        return 0;
    const int row = static_cast<int>(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0));
    if (row < 0 || row >= m_history.GetCount())
        return 0;
    const HMENU loaded = LoadMenu(kHoldMenu);
    if (!loaded) {
        TraceLog(kTraceError, L"CPropertyPageCellHistory: no menu %d", kHoldMenu);
        return 0;
    }
    const HMENU menu = GetSubMenu(GetSubMenu(loaded, 0), 0);
    if (menu) {
        DeleteMenu(menu, 0, MF_BYPOSITION);
        InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, kAssignCommand,
                   T(L"DIALOG_CELL_HISTORY_MENU_LOCATION_ASSIGN"));
        DeleteMenu(menu, 1, MF_BYPOSITION);
        InsertMenu(menu, 1, MF_BYPOSITION | MF_STRING, kUnassignCommand,
                   T(L"DIALOG_CELL_HISTORY_MENU_LOCATION_UNASSIGN"));
        EnableLocationItems(menu);
        const UINT command = TrackHoldMenu(menu, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (command != 0)
            SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
    DestroyMenu(loaded);
    return 1;
}

int CPropertyPageCellHistory::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    if (CModalDialog::RaiseInputPanelOnEditFocus(hwnd, wParam))
        return 1;
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
        CloseSheet();
        break;
    case kClearCommand:
        m_history.Clear();
        break;
    case kAssignCommand:
        AssignLocation();
        break;
    case kUnassignCommand:
        UnassignLocation();
        break;
    default:
        break;
    }
    return 1;
}

UINT CPropertyPageCellHistory::TrackHoldMenu(HMENU menu, int x, int y) {
    return TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, x, y, GetHWND());
}

// ---- Binding ---------------------------------------------------------------------------------------

void CPropertyPageCellHistory::ChangeInDB() {
    if (CScheduleEngine* engine = CScheduleEngine::GetInstance())
        engine->ChangeInDB();
}

bool CPropertyPageCellHistory::IsCellMode() {
    return CRegistrySettings::GetInstance()->GetDWORD(Settings::kLocationMode) != 0;
}

int CPropertyPageCellHistory::LocationValue(CCellHistoryEntry& entry) {
    return IsCellMode() ? entry.GetCellId(false) : entry.GetLac(false);
}

std::optional<CCellHistoryEntry> CPropertyPageCellHistory::SelectedEntry(int& row) {
    row = static_cast<int>(SendMessage(List(), LVM_GETSELECTIONMARK, 0, 0));
    if (row < 0) {
        VornUtils::ErrorBox(GetHWND(), L"%s", T(L"SELECT PERIOD"));
        return std::nullopt;
    }
    if (row >= m_history.GetCount())
        return std::nullopt;
    return m_history.GetEntry(row);
}

void CPropertyPageCellHistory::RedrawRows() {
    const int count = m_history.GetCount();
    m_history.InvalidatePlaces();
    if (count > 0)
        SendMessage(List(), LVM_REDRAWITEMS, 0, count - 1);
}

void CPropertyPageCellHistory::AssignLocation() {
    int row = -1;
    auto entry = SelectedEntry(row);
    if (!entry)
        return;
    const int value = LocationValue(*entry);
    // No coverage reports 0, and "no coverage" is no place's location.
    if (value == 0) {
        VornUtils::ErrorBox(GetHWND(), L"%s", T(L"NO LOCATION"));
        return;
    }
    CChoosePlaceDialog choice(GetHWND(), kChoosePlaceTemplates.ForPage());
    if (choice.DoModal() != 1)
        return;
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return;
    std::unique_ptr<CStrLocation> location = CreateLocationRecord();
    location->SetValue(value);
    CTableLocation* table = db->GetLocationTable();
    if (table->FindAndFill(*location)) {
        if (VornUtils::QuestionBox(GetHWND(), L"%s", T(L"LOCATION ASSIGNED")) == VornUtils::kAnswerYes) {
            location->SetPlace(choice.GetChosenKey());
            table->Update(*location);
        }
    } else {
        location->SetPlace(choice.GetChosenKey());
        table->Insert(*location);
    }
    ChangeInDB();
    RedrawRows();
}

void CPropertyPageCellHistory::UnassignLocation() {
    int row = -1;
    auto entry = SelectedEntry(row);
    if (!entry)
        return;
    const bool cellMode = IsCellMode();
    const int value = LocationValue(*entry);
    const std::wstring kind = cellMode ? L"Cell" : L"LAC";
    if (VornUtils::QuestionBox(GetHWND(), T(L"CONFIRM DEALLOCATE"), kind, value, entry->GetPlaceName()) !=
        VornUtils::kAnswerYes)
        return;
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return;
    std::unique_ptr<CStrLocation> location = CreateLocationRecord();
    location->SetValue(value);
    db->GetLocationTable()->DeleteRecord(*location);
    ChangeInDB();
    RedrawRows();
}
