// CPropertyPageDialogMain: the location mode, the current location and the binding of cells and LACs
// to places.
#include "pages/PropertyPageDialogMain.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "data/DB.h"
#include "data/StrCell.h"
#include "data/StrLAC.h"
#include "data/StrLocation.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TableLocation.h"
#include "data/TablePlaces.h"
#include "dialogs/DialogSoftKeys.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/ValueDialogs.h"
#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/controls/StaticControl.h"
#include "platform/ui/gdi/Gdi.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"
#include "skin/ImageCache.h"

using namespace plat::ui;

namespace {

constexpr CDialogTemplates kTemplates{166, 168, 169};
constexpr std::uint32_t kListStyles = 0x10000061; // grid lines, full row, one-click, no horizontal scroll
constexpr int kPictureSize = 48;
constexpr int kMaxCellText = 20; // 19 characters and the terminator

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

const wchar_t* KindWord(bool isCell) {
    return isCell ? L"Cell" : L"LAC";
}

std::unique_ptr<CStrLocation> MakeLocation(bool isCell, int value, int place = 0) {
    std::unique_ptr<CStrLocation> location;
    if (isCell)
        location = std::make_unique<CStrCell>();
    else
        location = std::make_unique<CStrLAC>();
    location->SetValue(value);
    location->SetPlace(place);
    return location;
}

CTableLocation* TableOf(bool isCell) {
    CDB* db = CDB::GetInstance();
    return isCell ? static_cast<CTableLocation*>(db->GetCells())
                  : static_cast<CTableLocation*>(db->GetLACs());
}

int ToNumber(const std::wstring& text) {
    try {
        return text.empty() ? 0 : std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

CPropertyPageDialogMain::CPropertyPageDialogMain(CPropertySheetDialogOptions* sheet)
    : CPropertyPage(&CPropertyPage::DialogProc, kMenuBar, sheet), m_brush(CreateSolidBrush(kHighlight)),
      m_options(sheet) {
    LOGFONT bold;
    bold.lfHeight = 14;
    bold.lfWeight = FW_BOLD;
    bold.lfQuality = 5;
    bold.lfFaceName = L"Tahoma";
    m_font = CreateFontIndirect(bold);
}

CPropertyPageDialogMain::~CPropertyPageDialogMain() {
    // The sheet must not keep pointing at a place that is gone.
    if (m_options != nullptr && m_options->GetSelectedPlace() == &m_place)
        m_options->SetSelectedPlace(nullptr);
    DeleteObject(m_brush);
    DeleteObject(m_font);
}

void CPropertyPageDialogMain::Install() {
    CPropertySheetDialogOptions::InstallPage(
        CPropertySheetDialogOptions::kPageMain,
        [](CPropertySheetDialogOptions& sheet) { return std::make_unique<CPropertyPageDialogMain>(&sheet); });
}

int CPropertyPageDialogMain::GetDialogId() {
    return kTemplates.ForPage();
}

std::wstring CPropertyPageDialogMain::GetTitle() {
    return T(L"PAGE MAIN");
}

HWND CPropertyPageDialogMain::List() const {
    return GetDlgItem(GetHWND(), kList);
}

int CPropertyPageDialogMain::LocationMode() const {
    if (const CRilMgr* ril = CRilMgr::GetInstance())
        return ril->GetLocationMode();
    return static_cast<int>(CRegistrySettings::GetInstance()->GetDWORD(Settings::kLocationMode));
}

void CPropertyPageDialogMain::StoreLocationMode(int mode) {
    const bool changed = mode != LocationMode();
    if (CRilMgr* ril = CRilMgr::GetInstance())
        ril->SetLocationMode(mode);
    else
        CRegistrySettings::GetInstance()->SetDWORD(Settings::kLocationMode, static_cast<std::uint32_t>(mode));
    // The engine keys places by the mode: a new mode means a new current place.
    if (changed)
        ChangeInDB();
}

void CPropertyPageDialogMain::ChangeInDB() {
    if (CScheduleEngine* engine = CScheduleEngine::GetInstance())
        engine->ChangeInDB();
}

UINT CPropertyPageDialogMain::TrackHoldMenu(HMENU menu, int x, int y) {
    return TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, x, y, GetHWND());
}

// ---- Set-up ----------------------------------------------------------------------------------------

int CPropertyPageDialogMain::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    if (const CRilMgr* ril = CRilMgr::GetInstance()) {
        m_cellId = ril->GetCellId();
        m_lac = ril->GetLac();
    }
    const HWND list = GetDlgItem(hwnd, kList);
    const auto styles = static_cast<std::uint32_t>(SendMessage(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(styles | kListStyles));
    RECT client;
    GetClientRect(list, client);
    const int half = client.width() / 2;
    InsertListColumn(list, 0, L"Cell ID", half);
    InsertListColumn(list, 1, L"LAC", client.width() - half);
    for (const int group : {kGroupPlacesLandscape, kGroupMode, kGroupPlaces}) {
        if (const HWND box = GetDlgItem(hwnd, group))
            SendMessage(box, WM_SETFONT, static_cast<WPARAM>(m_font.value), 1);
    }
    if (CRilMgr* ril = CRilMgr::GetInstance(); ril != nullptr && ril->GetLocationKey() != 0) {
        std::unique_ptr<CStrLocation> location = CreateLocationRecord();
        location->SetValue(ril->GetLocationKey());
        if (CDB::GetInstance()->GetLocationTable()->FindAndFill(*location))
            ShowRegistry(location->GetPlace());
    }
    SetDlgItemText(hwnd, kGroupMode, T(L"LOCATION MODE"));
    SetDlgItemText(hwnd, kGroupPlaces, T(L"ALLOCATE PLACES TO PROFILES"));
    SetDlgItemText(hwnd, kGroupPlacesLandscape, T(L"ALLOCATE PLACES TO PROFILES"));
    SetDlgItemText(hwnd, kCaptionLocation, T(L"CURRENT LOCATION"));
    SetDlgItemText(hwnd, kCaptionPlace, T(L"STATIC SELECT PROFILE"));
    SetDlgItemText(hwnd, kAssignButton, T(L"ASSIGN"));
    return 1;
}

void CPropertyPageDialogMain::FillProfileCombo() {
    const HWND combo = GetDlgItem(GetHWND(), kPlaceCombo);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    std::wstring empty;
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(empty.c_str())); // data 0: the default place
    for (const CStrPlace& place : CDB::GetInstance()->GetPlaces()->CopyAllRecords()) {
        const auto index =
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(place.GetName().c_str()));
        if (index >= 0)
            SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), place.GetKey());
    }
}

int CPropertyPageDialogMain::OnSetActive(HWND hwnd, UINT, WPARAM, LPARAM) {
    if (const CRilMgr* ril = CRilMgr::GetInstance()) {
        m_cellId = ril->GetCellId();
        m_lac = ril->GetLac();
    }
    SetDlgItemInt(hwnd, kFieldCell, m_cellId, true);
    SetDlgItemInt(hwnd, kFieldLac, m_lac, true);
    CheckRadioButton(hwnd, kRadioCell, kRadioLac, LocationMode() == 0 ? kRadioLac : kRadioCell);
    FillProfileCombo();
    if (m_options != nullptr && m_options->GetSelectedPlace() != nullptr)
        ShowRegistry(m_options->GetSelectedPlace()->GetKey());

    const HWND bar = SHFindMenuBar(hwnd);
    CDialogSoftKeys::SetButtonText(bar, kCancelButton, T(L"CANCEL"));
    CDialogSoftKeys::SetButtonText(bar, kMenuButton, T(L"MENU_MENU"));
    const HMENU menu = BarPopup(hwnd, kMenuButton, L"CPropertyPageDialogMain");
    if (!menu)
        return 1;
    const MenuText items[] = {{kAddCommand, L"MENU_ADD_LOCATION"},
                              {kRemoveCommand, L"MENU_REMOVE_LOCATION"},
                              {kHelpCommand, L"MENU_HELP_TEXT"}};
    ReplaceMenuItems(menu, items);
    // Adding asks for the number in the add-location dialog: without it there is nothing to open.
    if (!CValueDialogs::Has<CValueDialogs::AddLocation>())
        EnableMenuItem(menu, kAddCommand, MF_BYCOMMAND | MF_GRAYED);
    return 1;
}

// ---- The shown place -------------------------------------------------------------------------------

void CPropertyPageDialogMain::ShowRegistry(int placeId) {
    // A table fault leaves through the page procedure: the guard still releases the lock.
    std::unique_lock lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    CStrPlace place;
    place.SetKey(placeId);
    CDB::GetInstance()->GetPlaces()->FindAndFill(place);
    m_place = place;
    const HWND hwnd = GetHWND();
    if (m_options != nullptr) {
        m_options->SetSelectedPlace(&m_place);
        SetDlgItemText(hwnd, kDescription, m_place.GetDescription());
        const bool listed = FillLocationList(placeId);
        SetDlgItemText(hwnd, kAssignButton, T(listed ? L"UNASSIGN" : L"ASSIGN"));
        m_assign = listed ? 0 : 1;
        SelectProfileInCombo(placeId);
    }
    if (!m_place.GetImage().empty()) {
        const HBITMAP picture = LoadImageScaled(m_place.GetImage(), kPictureSize, kPictureSize);
        SendDlgItemMessage(hwnd, kPicture, STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(picture.value));
    }
}

bool CPropertyPageDialogMain::FillLocationList(int placeId) {
    if (placeId < 0)
        return false;
    CDB* db = CDB::GetInstance();
    std::vector<CStrLAC> lacs;
    std::vector<CStrCell> cells;
    db->GetLACs()->GetAllRecordsForPlace(lacs, placeId);
    db->GetCells()->GetAllRecordsForPlace(cells, placeId);
    const std::size_t rows = std::max(lacs.size(), cells.size());
    const int mode = LocationMode();
    const HWND list = List();
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    int match = -1;
    for (std::size_t i = 0; i < rows; ++i) {
        const int row = static_cast<int>(i);
        std::wstring empty;
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = empty.data();
        if (SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)) < 0) {
            TraceLog(kTraceError, L"Error insertando en la lista de locations");
            continue;
        }
        auto setCell = [&](int column, int value) {
            std::wstring text = std::to_wstring(value);
            LVITEM sub;
            sub.iSubItem = column;
            sub.pszText = text.data();
            if (!SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub)))
                TraceLog(kTraceError, L"Error insertando en la lista de locations(%d)", row);
        };
        if (i < cells.size()) {
            setCell(0, cells[i].GetValue());
            if (mode == 1 && cells[i].GetValue() == m_cellId)
                match = row;
        }
        if (i < lacs.size()) {
            setCell(1, lacs[i].GetValue());
            if (mode == 0 && lacs[i].GetValue() == m_lac)
                match = row;
        }
    }
    SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(std::max(match, 0)), 0);
    return match >= 0;
}

int CPropertyPageDialogMain::SelectProfileInCombo(int placeId) {
    const HWND combo = GetDlgItem(GetHWND(), kPlaceCombo);
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        if (SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0) == placeId)
            SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    return count;
}

// ---- Bindings --------------------------------------------------------------------------------------

void CPropertyPageDialogMain::ReadFields() {
    const HWND hwnd = GetHWND();
    m_cellId = GetDlgItemInt(hwnd, kFieldCell, nullptr, true);
    m_lac = GetDlgItemInt(hwnd, kFieldLac, nullptr, true);
}

void CPropertyPageDialogMain::BindToShownPlace(bool isCell, int value) {
    std::unique_ptr<CStrLocation> location = MakeLocation(isCell, value, m_place.GetKey());
    CTableLocation* table = TableOf(isCell);
    std::unique_ptr<CStrLocation> stored = MakeLocation(isCell, value);
    if (!table->FindAndFill(*stored)) {
        table->Insert(*location);
        return;
    }
    if (stored->GetPlace() == m_place.GetKey())
        return; // already the shown place's
    if (MessageBox(HWND{}, T(L"LOCATION ASSIGNED"), L"", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        table->GetOid(*location);
        table->Update(*location);
    }
}

void CPropertyPageDialogMain::Unbind(bool isCell, int value) {
    std::unique_ptr<CStrLocation> location = MakeLocation(isCell, value);
    TableOf(isCell)->DeleteRecord(*location);
}

void CPropertyPageDialogMain::ToggleAssign() {
    ReadFields();
    const bool isCell = LocationMode() == 1;
    const int value = isCell ? m_cellId : m_lac;
    if (m_place.GetKey() == CStrPlace::kNoId) {
        VornUtils::ErrorBox(0, L"%s", T(L"SELECT PROFILE"));
        return;
    }
    // Without coverage the radio reports 0: binding it would make "no coverage" a known place.
    if (value == 0) {
        VornUtils::ErrorBox(0, L"%s", T(L"NO LOCATION"));
        return;
    }
    if (m_assign == 1) {
        if (VornUtils::QuestionBox(0, T(L"CONFIRM ALLOCATE"), KindWord(isCell), value, m_place.GetName()) ==
            VornUtils::kAnswerYes)
            BindToShownPlace(isCell, value);
    } else if (VornUtils::QuestionBox(0, T(L"CONFIRM DEALLOCATE"), KindWord(isCell), value,
                                      m_place.GetName()) == VornUtils::kAnswerYes) {
        std::unique_ptr<CStrLocation> location = MakeLocation(isCell, value);
        if (TableOf(isCell)->GetOid(*location) != 0) {
            TableOf(isCell)->DeleteRecord(*location);
            ChangeInDB();
        } else {
            VornUtils::ErrorBox(0, L"%s", T(L"LOCATION NOT FOUND"));
        }
    }
    ChangeInDB();
    ShowRegistry(m_place.GetKey());
}

void CPropertyPageDialogMain::AddLocation() {
    if (m_place.GetKey() < 0) {
        VornUtils::ErrorBox(GetHWND(), L"%s", T(L"SELECT PROFILE"));
        return;
    }
    CValueDialogs::AddLocation values;
    values.isCell = LocationMode() == 1;
    if (CValueDialogs::Open(GetHWND(), values) != 1 || values.number < 1)
        return;
    BindToShownPlace(values.isCell, values.number);
    ChangeInDB();
    ShowRegistry(m_place.GetKey());
}

std::wstring CPropertyPageDialogMain::CellText(int row, int column) const {
    wchar_t buffer[kMaxCellText] = {};
    LVITEM item;
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = kMaxCellText;
    SendMessage(List(), LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

void CPropertyPageDialogMain::RemoveLocation() {
    const int row = static_cast<int>(SendMessage(List(), LVM_GETSELECTIONMARK, 0, 0));
    if (row < 0) {
        MessageBox(HWND{}, T(L"SELECT LOCATION"), L"", MB_OK);
        return;
    }
    const bool isCell = LocationMode() == 1;
    const int value = ToNumber(CellText(row, isCell ? 0 : 1));
    if (value < 1) {
        VornUtils::TextBox(0, T(L"SELECT ROW VALID CELL"), KindWord(isCell));
        return;
    }
    if (VornUtils::QuestionBox(0, T(L"CONFIRM DEALLOCATE"), KindWord(isCell), value, m_place.GetName()) !=
        VornUtils::kAnswerYes)
        return;
    Unbind(isCell, value);
    ChangeInDB();
    ShowRegistry(m_place.GetKey());
}

int CPropertyPageDialogMain::OnContextMenu(HWND, UINT, WPARAM wParam, LPARAM lParam) {
    const HWND list = List();
    if (HwndFromParam(static_cast<std::uintptr_t>(wParam)) != list)
        return 0;
    const int row = static_cast<int>(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0));
    if (row < 0)
        return 0;
    const POINT tap{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT bounds;
    GetWindowRect(list, bounds);
    const int columnEnd = bounds.left + static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0));
    const bool isCell = tap.x >= bounds.left && tap.x <= columnEnd;
    const int value = ToNumber(CellText(row, isCell ? 0 : 1));
    if (value <= 0)
        return 1;
    const HMENU loaded = LoadMenu(kHoldMenu);
    if (!loaded) {
        TraceLog(kTraceError, L"CPropertyPageDialogMain: no menu %d", kHoldMenu);
        return 1;
    }
    const HMENU menu = GetSubMenu(loaded, 0);
    UINT command = 0;
    if (menu) {
        DeleteMenu(menu, 0, MF_BYPOSITION);
        InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, kUnassignCommand, T(L"UNASSIGN"));
        command = TrackHoldMenu(menu, tap.x, tap.y);
    }
    DestroyMenu(loaded);
    if (command == 0)
        return 1;
    if (VornUtils::QuestionBox(0, T(L"CONFIRM DEALLOCATE"), KindWord(isCell), value, m_place.GetName()) !=
        VornUtils::kAnswerYes)
        return 1;
    Unbind(isCell, value);
    ChangeInDB();
    ShowRegistry(m_place.GetKey());
    return 1;
}

// ---- Commands and colours --------------------------------------------------------------------------

int CPropertyPageDialogMain::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    const int code = HIWORD(wParam);
    switch (LOWORD(wParam)) {
    case kPlaceCombo:
        if (code == CBN_SELCHANGE) {
            const auto index = SendDlgItemMessage(hwnd, kPlaceCombo, CB_GETCURSEL, 0, 0);
            if (index >= 0)
                ShowRegistry(static_cast<int>(
                    SendDlgItemMessage(hwnd, kPlaceCombo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0)));
        }
        break;
    case kRadioCell:
    case kRadioLac:
        if (code == BN_CLICKED) {
            StoreLocationMode(LOWORD(wParam) == kRadioCell ? 1 : 0);
            ShowRegistry(m_place.GetKey());
            InvalidateRect(GetDlgItem(hwnd, kFieldCell), nullptr, true);
            InvalidateRect(GetDlgItem(hwnd, kFieldLac), nullptr, true);
        }
        break;
    case kAssignButton:
        if (code == BN_CLICKED)
            ToggleAssign();
        break;
    case kFieldCell:
        if (code == EN_KILLFOCUS)
            ReadFields();
        break;
    case kFieldLac:
        if (code == EN_KILLFOCUS)
            m_lac = GetDlgItemInt(hwnd, kFieldLac, nullptr, true);
        break;
    case kCancelButton:
        CloseSheet();
        break;
    case kAddCommand:
        AddLocation();
        break;
    case kRemoveCommand:
        RemoveLocation();
        break;
    default:
        break;
    }
    return 1;
}

int CPropertyPageDialogMain::OnKillActive(HWND hwnd, UINT, WPARAM, LPARAM) {
    StoreLocationMode(IsDlgButtonChecked(hwnd, kRadioLac) == BST_CHECKED ? 0 : 1);
    return 1;
}

int CPropertyPageDialogMain::Highlighted(HWND control) const {
    const int id = GetDlgCtrlID(control);
    const int mode = LocationMode();
    return (id == kFieldCell && mode == 1) || (id == kFieldLac && mode == 0);
}

int CPropertyPageDialogMain::OnCtlColorEdit(HWND, UINT, WPARAM wParam, LPARAM lParam) {
    if (!Highlighted(HwndFromParam(static_cast<std::uintptr_t>(lParam))))
        return 0;
    SetBkColor(HDC{static_cast<std::uint32_t>(wParam)}, kHighlight);
    return static_cast<int>(m_brush.value);
}

int CPropertyPageDialogMain::OnCtlColorStatic(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read-only fields ask as statics do: they get the same highlight.
    return OnCtlColorEdit(hwnd, message, wParam, lParam);
}

int CPropertyPageDialogMain::OnNotify(HWND hwnd, UINT, WPARAM, LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != static_cast<std::uintptr_t>(kList) ||
        header->code != NM_CUSTOMDRAW)
        return 0;
    auto& draw = *reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    const std::uint32_t stage = draw.nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT || stage == CDDS_ITEMPREPAINT) {
        SetWindowLong(hwnd, DWL_MSGRESULT, static_cast<std::intptr_t>(CDRF_NOTIFYITEMDRAW));
        return 1;
    }
    if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        const int row = static_cast<int>(draw.nmcd.dwItemSpec);
        const int column = draw.iSubItem;
        const std::wstring text = CellText(row, column);
        const bool current = !text.empty() && ((column == 0 && ToNumber(text) == m_cellId) ||
                                               (column == 1 && ToNumber(text) == m_lac));
        draw.clrTextBk = current ? kHighlight : (row % 2 == 1 ? kOddRow : kEvenRow);
        SetWindowLong(hwnd, DWL_MSGRESULT, static_cast<std::intptr_t>(CDRF_NEWFONT));
    }
    return 0;
}
