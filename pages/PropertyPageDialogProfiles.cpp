// CPropertyPageDialogProfiles: places, periods and the 24-hour bar of the Places tab.
#include "pages/PropertyPageDialogProfiles.h"

#include <algorithm>

#include "data/DB.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "dialogs/DialogSoftKeys.h"
#include "dialogs/PlaceDialog.h"
#include "dialogs/TimeFrameDialog.h"
#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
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
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/gdi/Gdi.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"

using namespace plat::ui;

namespace {

// Shows one place with its periods in a list, the actions of the selected period and a coloured
// 24-hour bar. ShowRegistry loads the place into m_shownPlace, FillPeriods rebuilds the list from
// the database, and SelectPeriod loads m_selectedPeriod and refreshes the actions. List rows,
// colours and bar segments come from SortedPeriods, so they agree in order. The add and edit
// dialogs work on these two records, after which the page reads the database again.
// FillProfileCombo drops the combo's selection, so it goes before ShowRegistry, which selects the
// place's row.
constexpr COLORREF kPalette[] = {RGB(255, 150, 150), RGB(150, 255, 150), RGB(150, 150, 255),
                                 RGB(200, 100, 100), RGB(100, 200, 100), RGB(100, 100, 200)};
constexpr int kPaletteSize = static_cast<int>(std::size(kPalette));

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CDB& Database() {
    // Throws instead of returning null, so callers use the result untested. DeleteProfile catches
    // the exception and shows its text.
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        throw CBaseException(L"No database");
    return *db;
}

bool Wraps(const CStrPeriod& period) {
    const auto& b = period.GetBegin();
    const auto& e = period.GetEnd();
    // Compares minutes of the day: 22:00 to 06:00 gives 360 < 1320 and wraps. Equal times do not
    // wrap, but 22:00 to 00:00 does, although nothing of it lies after midnight; callers therefore
    // look at such an end separately.
    return e.hour * 60 + e.minute < b.hour * 60 + b.minute;
}

std::wstring Clock(const plat::SystemTime& time) {
    return plat::Format(L"%02d:%02d", static_cast<int>(time.hour), static_cast<int>(time.minute));
}

void SetCell(HWND list, int row, int column, const std::wstring& text) {
    // LVITEM takes a writable pointer, hence the copy with its own terminator. SendMessage returns
    // after the list has handled it, so a local buffer is enough.
    std::vector<wchar_t> buffer(text.begin(), text.end());
    buffer.push_back(L'\0');
    LVITEM item;
    item.iSubItem = column;
    item.pszText = buffer.data();
    SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int Width(HWND control) {
    RECT rect;
    GetClientRect(control, rect);
    return rect.right - rect.left;
}

// Rebuilds a menu's items by position from the resource menu of the same shape: sub-menus are removed
// (not destroyed) and inserted again with their new text, so they keep their handles.
struct MenuNode {
    const wchar_t* key;
    int command; // 0: a sub-menu
    std::vector<MenuNode> children;
};

std::vector<MenuNode> HardwareTree(int shift, int wifiOn, int wifiOff) {
    // Commands for leaving lie 32 above those for entering: 40158 becomes 40190. The Wi-Fi ids are
    // passed in separately, because 40162 + 32 would be 40194 while the exit menu uses 40222.
    const auto id = [shift](int command) { return command + shift; };
    return {
        {L"MENU_ACTIONS_BT",
         0,
         {{L"OFF", id(40158), {}}, {L"ON", id(40159), {}}, {L"BT DISCOVERABLE", id(40160), {}}}},
        {L"MENU_ACTIONS_WIFI", 0, {{L"ON", wifiOn, {}}, {L"OFF", wifiOff, {}}}},
        {L"MENU_ACTIONS_ALTAVOZ",
         0,
         {{L"OFF", id(40163), {}}, {L"MENU_VIBRATE", id(40164), {}}, {L"ON", id(40165), {}}}},
        {L"MENU_ACTIONS_PHONE", 0, {{L"OFF", id(40166), {}}, {L"ON", id(40167), {}}}},
        {L"MENU_ACTIONS_CONNECTIONS",
         0,
         {{L"MENU_CONNECTIONS_DISABLED", id(40168), {}}, {L"OFF", id(40169), {}}, {L"ON", id(40170), {}}}},
        {L"MENU_ACTIONS_BAND",
         0,
         {{L"BAND AUTO", id(40171), {}}, {L"BAND 2G", id(40172), {}}, {L"BAND 3G", id(40173), {}}}},
        {L"MENU_ACTIONS_BEAM", 0, {{L"ON", id(40174), {}}, {L"OFF", id(40175), {}}}},
    };
}

MenuNode MomentTree(const wchar_t* key, int shift, int wifiOn, int wifiOff) {
    const auto id = [shift](int command) { return command + shift; };
    return {key,
            0,
            {{L"MENU_ACTIONS_HW", 0, HardwareTree(shift, wifiOn, wifiOff)},
             {L"MENU_ACTIONS_MESSAGING", 0, {{L"MAIL", id(40176), {}}, {L"SMS", id(40177), {}}}},
             {L"MENU_ACTIONS_MISC",
              0,
              {{L"DIALOG_CALL_FORWARD_TITLE", 0, {{L"OFF", id(40178), {}}, {L"ON", id(40179), {}}}},
               {L"MENU_VIBRATE", 0, {{L"ON", id(40180), {}}, {L"OFF", id(40181), {}}}},
               {L"OPEN FILE", id(40182), {}},
               {L"TODAY THEME", id(40183), {}},
               {L"DIALOG_BACKLIGHT_TITLE", id(40184), {}},
               {L"DIALOG_RING_TITLE", id(40185), {}}}},
             {L"MENU_ACTIONS_POWER",
              0,
              {{L"ON", id(40186), {}},
               {L"POWER SCREEN OFF", id(40187), {}},
               {L"POWER STANDBY", id(40188), {}},
               {L"POWER RESET", id(40189), {}}}}}};
}

const std::vector<MenuNode>& PageMenu() {
    // Can be built once and kept, because it holds translation keys: RebuildItems looks the texts
    // up at each rebuild. The order matters, since items are replaced by position.
    static const std::vector<MenuNode> menu = {
        {L"PAGE PROFILES",
         0,
         {{L"MENU_ADD", 40155, {}}, {L"MENU_EDIT", 40156, {}}, {L"MENU_REMOVE", 40157, {}}}},
        {L"SCHEDULE", 0, {{L"MENU_ADD", 40148, {}}, {L"MENU_EDIT", 40149, {}}, {L"MENU_REMOVE", 40150, {}}}},
        {L"MENU_ADD_ACTION",
         0,
         {MomentTree(L"DIALOG_PROFILES_ON_ENTER", 0, 40161, 40162),
          MomentTree(L"DIALOG_PROFILES_ON_EXIT", 32, 40193, 40222)}},
        {L"MENU_HELP_TEXT", 40241, {}},
    };
    return menu;
}

// Each entry is taken out and put back at the same position, so the positions still to come stay
// valid. Items beyond the last node are not touched.
void RebuildItems(HMENU menu, const std::vector<MenuNode>& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const UINT position = static_cast<UINT>(i);
        const MenuNode& node = nodes[i];
        const std::wstring text = T(node.key);
        if (node.command != 0) {
            DeleteMenu(menu, position, MF_BYPOSITION);
            InsertMenu(menu, position, MF_BYPOSITION | MF_STRING, static_cast<std::uintptr_t>(node.command),
                       text);
            continue;
        }
        HMENU sub = GetSubMenu(menu, static_cast<int>(i));
        if (sub) {
            // RemoveMenu detaches the sub-menu but keeps it alive; DeleteMenu would destroy it and
            // leave sub invalid for the insertion that follows.
            RemoveMenu(menu, position, MF_BYPOSITION);
        } else {
            // No sub-menu here yet: the plain item gives way to a new pop-up, which belongs to the
            // parent menu once inserted.
            DeleteMenu(menu, position, MF_BYPOSITION);
            sub = CreatePopupMenu();
        }
        InsertMenu(menu, position, MF_BYPOSITION | MF_POPUP | MF_STRING, MenuToParam(sub), text);
        RebuildItems(sub, node.children);
    }
}

} // namespace

CPropertyPageDialogProfiles::CPropertyPageDialogProfiles(CPropertySheetDialogOptions* sheet)
    : CPropertyPage(&CPropertyPage::DialogProc, kMenuBar, sheet) {}

CPropertyPageDialogProfiles::~CPropertyPageDialogProfiles() = default;

void CPropertyPageDialogProfiles::Install() {
    CPropertySheetDialogOptions::InstallPage(CPropertySheetDialogOptions::kPageProfiles,
                                             [](CPropertySheetDialogOptions& sheet) {
                                                 return std::make_unique<CPropertyPageDialogProfiles>(&sheet);
                                             });
}

int CPropertyPageDialogProfiles::GetDialogIdFor(int orientation) {
    switch (orientation) {
    case 0:
        return 171;
    case 1:
        return 172;
    default:
        return 170;
    }
}

std::wstring CPropertyPageDialogProfiles::GetTitle() {
    return T(L"PAGE PROFILES");
}

// The constructor accepts nothing but an options sheet, so the downcast needs no check; a null
// sheet stays null.
CPropertySheetDialogOptions* CPropertyPageDialogProfiles::Options() const {
    return static_cast<CPropertySheetDialogOptions*>(GetSheet());
}

// Returns an offset from the bar's left edge, not a client coordinate. On a bar 240 wide, 18:30
// gives 18 * 240 / 24 = 180 plus 10 * 30 / 60 = 5, so 185. The hour is multiplied before the
// division, so rounding does not add up from hour to hour. 00:00 gives 0 even as the end of a
// period.
int CPropertyPageDialogProfiles::TimeToX(const RECT& bar, int hour, int minute) {
    const int width = bar.right - bar.left;
    return hour * width / 24 + (width / 24) * minute / 60;
}

// Each call reads the database again, so its callers see the current records. The sort is stable:
// periods with the same begin keep the order in which they were read.
std::vector<CStrPeriod> CPropertyPageDialogProfiles::SortedPeriods() const {
    std::vector<CStrPeriod> periods;
    if (m_shownPlace.GetKey() == CStrPlace::kNoId)
        return periods;
    Database().GetPeriods()->GetAllRecordsForPlace(periods, m_shownPlace.GetKey());
    std::stable_sort(periods.begin(), periods.end(), [](const CStrPeriod& a, const CStrPeriod& b) {
        const auto& x = a.GetBegin();
        const auto& y = b.GetBegin();
        return x.hour != y.hour ? x.hour < y.hour : x.minute < y.minute;
    });
    std::erase_if(periods, [this](const CStrPeriod& p) { return p.GetIdPlace() != m_shownPlace.GetKey(); });
    return periods;
}

COLORREF CPropertyPageDialogProfiles::GetPeriodColor(int periodId) {
    const std::vector<CStrPeriod> periods = SortedPeriods();
    // When the earliest period wraps and ends at 01:00 or later, the periods after it move one
    // colour on. With 06:00 to 02:00 first, that one keeps colour 0 and the next takes 2 instead
    // of 1. An end within hour 0 causes no shift.
    const bool earliestWraps =
        !periods.empty() && Wraps(periods.front()) && periods.front().GetEnd().hour != 0;
    for (std::size_t k = 0; k < periods.size(); ++k) {
        if (periods[k].GetKey() != periodId)
            continue;
        const int number = (k == 0 || !earliestWraps) ? static_cast<int>(k) : static_cast<int>(k) + 1;
        return kPalette[number % kPaletteSize]; // a seventh period starts the palette again
    }
    return kUnknownColour;
}

int CPropertyPageDialogProfiles::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    const HWND periods = GetDlgItem(hwnd, kPeriodList);
    SendMessage(periods, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(kListExtendedStyle));
    const int width = Width(periods);
    InsertListColumn(periods, 0, T(L"DIALOG_PROFILES_NAME"), width - 90);
    InsertListColumn(periods, 1, T(L"DIALOG_PROFILES_INIT"), 40);
    InsertListColumn(periods, 2, T(L"DIALOG_PROFILES_END"), 40);

    const HWND actions = GetDlgItem(hwnd, kActionList);
    SendMessage(actions, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(kListExtendedStyle));
    const int third = Width(actions) / 3;
    InsertListColumn(actions, 0, T(L"DIALOG_PROFILES_ACTION"), third);
    InsertListColumn(actions, 1, T(L"DIALOG_PROFILES_ON_ENTER"), third);
    InsertListColumn(actions, 2, T(L"DIALOG_PROFILES_ON_EXIT"), third);

    // Comes after the columns, because ShowRegistry also fills the time cells. The combo is filled
    // later, in OnSetActive.
    if (CRilMgr* ril = CRilMgr::GetInstance()) {
        CStrPlace place;
        if (ril->GetPlaceOfLocation(place) && place.GetKey() != CStrPlace::kNoId)
            ShowRegistry(place.GetKey());
    }
    SetWindowText(hwnd, T(L"DIALOG_PROFILES_TITLE"));
    SetWindowText(GetDlgItem(hwnd, kPlaceCaption), T(L"DIALOG_PROFILES_SELECT_PROFILE"));
    return 1;
}

int CPropertyPageDialogProfiles::OnSetActive(HWND hwnd, UINT, WPARAM, LPARAM) {
    m_modified = 0;
    CPropertySheetDialogOptions* options = Options();
    if (options && options->GetSelectedPlace() == nullptr) {
        CStrPlace place;
        CRilMgr* ril = CRilMgr::GetInstance();
        if (ril && ril->GetPlaceOfLocation(place) && place.GetKey() != CStrPlace::kNoId) {
            // The Main page is not built here: the place goes into this page's record, published alike.
            m_selectedPeriod.SetIdPlace(place.GetKey());
            m_shownPlace = place;
            options->SetSelectedPlace(&m_shownPlace);
        }
    }
    if (CScheduleEngine* engine = CScheduleEngine::GetInstance()) {
        const CStrPeriod current = engine->GetCurrentPeriod();
        // The running period becomes the selection only if it belongs to the shown place.
        // ShowRegistry then passes its key to FillPeriods, which marks its row.
        if (current.GetKey() != CStrPeriod::kNoId && current.GetIdPlace() == m_shownPlace.GetKey())
            m_selectedPeriod = current;
    }
    FillProfileCombo();
    if (options && options->GetSelectedPlace() != nullptr)
        ShowRegistry(options->GetSelectedPlace()->GetKey());
    CDialogSoftKeys::SetMenuTexts(hwnd, kLeftButton, kMenuButton);
    RebuildMenu();
    return 1;
}

void CPropertyPageDialogProfiles::RebuildMenu() {
    if (const HMENU menu = BarPopup(GetHWND(), kMenuButton, L"CPropertyPageDialogProfiles"))
        RebuildItems(menu, PageMenu());
}

void CPropertyPageDialogProfiles::FillProfileCombo() {
    const HWND combo = GetDlgItem(GetHWND(), kPlaceCombo);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    const auto add = [combo](const std::wstring& name, int data) {
        const LRESULT index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (index >= 0)
            SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
    };
    add(std::wstring(), -1); // sorts first
    for (const CStrPlace& place : Database().GetPlaces()->CopyAllRecords())
        add(place.GetName(), place.GetKey());
}

// Rows are found by item data, the place's key. CB_SETCURSEL raises no CBN_SELCHANGE, so this does
// not lead back into ShowRegistry through OnCommand. Without a match the selection stays.
void CPropertyPageDialogProfiles::SelectProfileInCombo(int placeId) {
    const HWND combo = GetDlgItem(GetHWND(), kPlaceCombo);
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == placeId) {
            SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
}

void CPropertyPageDialogProfiles::ClearSelectedPeriod() {
    m_selectedPeriod.SetKey(CStrPeriod::kNoId);
    SendMessage(GetDlgItem(GetHWND(), kActionList), LVM_DELETEALLITEMS, 0, 0);
    SetWindowText(GetDlgItem(GetHWND(), kActionsCaption), L"");
}

void CPropertyPageDialogProfiles::ShowRegistry(int placeId) {
    // A call that finds the lock held by another thread gives up at once, without refreshing
    // anything. The guard releases the lock on every return path.
    std::unique_lock<std::mutex> guard(m_lock, std::try_to_lock);
    if (!guard.owns_lock())
        return;
    // The blank combo entry ends here. List and selection are emptied but m_shownPlace stays,
    // which is why OnPaint goes by the number of rows.
    if (placeId == CStrPlace::kNoId) {
        SendMessage(GetDlgItem(GetHWND(), kPeriodList), LVM_DELETEALLITEMS, 0, 0);
        ClearSelectedPeriod();
        InvalidateRect(GetHWND(), nullptr, true);
        return;
    }
    // Looked up in a local record first, so m_shownPlace and the display stay as they are when the
    // place is not found.
    CStrPlace place;
    place.SetKey(placeId);
    if (!Database().GetPlaces()->FindAndFill(place))
        return;
    m_shownPlace = place;
    m_selectedPeriod.SetIdPlace(placeId);
    if (CPropertySheetDialogOptions* options = Options()) {
        options->SetSelectedPlace(&m_shownPlace);
        // Passes the key selected so far. If that period belongs to another place, FillPeriods
        // does not find it here and takes the first row.
        FillPeriods(m_selectedPeriod.GetKey());
        SelectProfileInCombo(placeId);
    }
}

// Returns the key it selected: periodId if that has a row, otherwise the first period's, or -1 for
// an empty list. With rows for keys 7 and 3 and 9 asked for, the result is 7 and row 0 is marked.
// Callers pass -1 to get the first row.
int CPropertyPageDialogProfiles::FillPeriods(int periodId) {
    const HWND list = GetDlgItem(GetHWND(), kPeriodList);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    int result = -1;
    int first = -1;
    int row = 0;
    for (const CStrPeriod& period : SortedPeriods()) {
        if (first == -1)
            first = period.GetKey();
        std::wstring name = period.GetName();
        std::vector<wchar_t> buffer(name.begin(), name.end());
        buffer.push_back(L'\0');
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = row;
        item.pszText = buffer.data();
        // The key travels with the row: OnNotify, MarkedPeriod and OnContextMenu read it from
        // lParam instead of relying on the row number.
        item.lParam = period.GetKey();
        const int index =
            static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
        SetCell(list, index, 1, Clock(period.GetBegin()));
        SetCell(list, index, 2, Clock(period.GetEnd()));
        if (period.GetKey() == periodId) {
            SendMessage(list, LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(index));
            result = periodId;
        }
        ++row;
    }
    if (result == -1) {
        result = first;
        SendMessage(list, LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(row > 0 ? 0 : -1));
    }
    InvalidateRect(GetHWND(), nullptr, true);
    if (result != -1)
        SelectPeriod(result);
    else
        ClearSelectedPeriod(); // no row: nothing may stay selected for the actions
    return result;
}

// The key goes in first, and the lookup fills the rest of the record. If the period is not found
// the selection is cleared, so that no actions stay on show for it.
void CPropertyPageDialogProfiles::SelectPeriod(int periodId) {
    m_selectedPeriod.SetKey(periodId);
    if (!Database().GetPeriods()->FindAndFill(m_selectedPeriod)) {
        ClearSelectedPeriod();
        return;
    }
    SetActionsCaption(m_shownPlace.GetName(), m_selectedPeriod.GetName());
    RefreshActions();
}

void CPropertyPageDialogProfiles::SetActionsCaption(const std::wstring& placeName,
                                                    const std::wstring& periodName) {
    std::wstring text;
    if (!placeName.empty() && !periodName.empty()) {
        text = CTranslator::GetInstance()->FormatText(L"ACTIONS FO", placeName.c_str(), periodName.c_str());
        if (text.size() > static_cast<std::size_t>(kMaxCaptionChars))
            text.resize(static_cast<std::size_t>(kMaxCaptionChars));
    }
    SetWindowText(GetDlgItem(GetHWND(), kActionsCaption), text);
}

int CPropertyPageDialogProfiles::OnPaint(HWND hwnd, UINT, WPARAM, LPARAM) {
    RECT list;
    // GetWindowRect answers in screen coordinates while painting uses client ones, hence the two
    // conversions. The bar takes its edges from the list and so follows it in any layout.
    GetWindowRect(GetDlgItem(hwnd, kPeriodList), list);
    POINT topLeft{list.left, list.top};
    POINT bottomRight{list.right, list.bottom};
    ScreenToClient(hwnd, topLeft);
    ScreenToClient(hwnd, bottomRight);
    const RECT bar{topLeft.x, bottomRight.y + kBarGap, bottomRight.x, bottomRight.y + kBarGap + kBarHeight};
    const int left = bar.left;
    const int width = bar.right - bar.left;
    const int y0 = bar.top;
    const int y1 = bar.top + kBarHeight;

    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd, paint);
    if (!dc)
        return 1;
    Rectangle(dc, bar.left, y0, bar.right, y1);
    const auto fill = [&](int from, int to, COLORREF colour) {
        const HBRUSH brush = CreateSolidBrush(colour);
        // One pixel stays free at top and bottom, so that the frame drawn by Rectangle remains
        // visible.
        FillRect(dc, RECT{left + from, y0 + 1, left + to, y1 - 1}, brush);
        // The brush is not selected into the DC and can go at once; kept, it would leak one GDI
        // object per segment.
        DeleteObject(HGDIOBJ{brush.value});
    };
    const auto mark = [&](int x) {
        MoveToEx(dc, left + x, y0, nullptr);
        LineTo(dc, left + x, y1);
    };
    // After the empty place entry the list is empty while the place stays: the bar follows the list.
    const bool shown = SendMessage(GetDlgItem(hwnd, kPeriodList), LVM_GETITEMCOUNT, 0, 0) > 0;
    for (const CStrPeriod& period : shown ? SortedPeriods() : std::vector<CStrPeriod>{}) {
        const int xb = TimeToX(bar, period.GetBegin().hour, period.GetBegin().minute);
        int xe = TimeToX(bar, period.GetEnd().hour, period.GetEnd().minute);
        const COLORREF colour = GetPeriodColor(period.GetKey());
        // On a bar 240 wide, 22:00 to 06:00 gives xb 220 and xe 60: 0 to 60 is filled, then xe
        // becomes 240 and 220 to 240 follows. 18:00 to 00:00 has xe 0, so just 180 to 240 is
        // filled.
        if (xe == 0 || xe <= xb) {
            // Past midnight (or the whole day): on to the right end, and its part after midnight too.
            if (Wraps(period) && xe > 0) {
                fill(0, xe, colour);
                mark(xe);
            }
            xe = width;
        }
        fill(xb, xe, colour);
        mark(xb);
        mark(xe);
    }
    EndPaint(hwnd, paint);
    return 1;
}

int CPropertyPageDialogProfiles::OnNotify(HWND hwnd, UINT, WPARAM, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == static_cast<UINT>(kActionList))
        return OnActionListNotify(hwnd, lParam);
    if (header == nullptr || header->idFrom != static_cast<UINT>(kPeriodList))
        return 0;
    if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Losing the selection is reported as well. Only a row that is now both selected and
        // focused loads its period, so the row being left does not.
        if ((change->uChanged & LVIF_STATE) != 0 && change->uNewState == (LVIS_SELECTED | LVIS_FOCUSED))
            SelectPeriod(static_cast<int>(change->lParam));
        return 0;
    }
    if (header->code == NM_CUSTOMDRAW) {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
        // Asks to be called for each row. CDRF_NOTIFYITEMDRAW has the same value as
        // CDRF_NOTIFYSUBITEMDRAW, so the same answer at the row stage brings the sub-item calls in
        // which the colours are set.
        LRESULT answer = CDRF_NOTIFYITEMDRAW;
        if ((draw->nmcd.dwDrawStage & CDDS_SUBITEM) != 0) {
            draw->clrText = RGB(0, 0, 0);
            draw->clrTextBk = GetPeriodColor(static_cast<int>(draw->nmcd.lItemlParam));
            answer = CDRF_NEWFONT;
        }
        // The list gets its answer through DWL_MSGRESULT; returning 1 afterwards makes that value
        // count.
        SetWindowLong(hwnd, DWL_MSGRESULT, static_cast<std::intptr_t>(answer));
        return 1;
    }
    return 0;
}

bool CPropertyPageDialogProfiles::MarkedPeriod(int& periodId) {
    const HWND list = GetDlgItem(GetHWND(), kPeriodList);
    const int mark = static_cast<int>(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0));
    const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    // The mark may point past the last row, so it is compared with the count too. On false
    // periodId is unchanged, and callers simply return.
    if (mark < 0 || mark >= count) {
        VornUtils::ErrorBox(GetHWND(), T(L"SELECT PERIOD"));
        return false;
    }
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = mark;
    if (!SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) {
        VornUtils::ProcesarError(L"Error getting id from period");
        return false;
    }
    periodId = static_cast<int>(item.lParam);
    return true;
}

int CPropertyPageDialogProfiles::OnContextMenu(HWND hwnd, UINT, WPARAM, LPARAM lParam) {
    const HWND list = GetDlgItem(hwnd, kPeriodList);
    const int mark = static_cast<int>(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0));
    if (mark < 0)
        return 0;
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = mark;
    if (!SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)) || item.lParam <= 0)
        return 0;
    const HMENU resource = LoadMenu(kContextMenu);
    // The sub-menu belongs to the loaded menu, so destroying that one frees both; it has to happen
    // on each way out from here.
    const HMENU schedule = GetSubMenu(GetSubMenu(resource, 0), 1);
    if (!schedule) {
        DestroyMenu(resource);
        return 0;
    }
    const std::pair<int, const wchar_t*> items[] = {
        {kAddPeriod, L"MENU_ADD"}, {kEditPeriod, L"MENU_EDIT"}, {kRemovePeriod, L"MENU_REMOVE"}};
    for (UINT i = 0; i < 3; ++i) {
        DeleteMenu(schedule, i, MF_BYPOSITION);
        InsertMenu(schedule, i, MF_BYPOSITION | MF_STRING, static_cast<std::uintptr_t>(items[i].first),
                   T(items[i].second));
    }
    // TPM_RETURNCMD gives back the chosen id, or 0 for a dismissed menu, and sends no WM_COMMAND
    // of its own. The id is sent afterwards, so the choice takes the normal path through
    // OnCommand.
    const UINT command =
        TrackPopupMenu(schedule, TPM_RETURNCMD, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), hwnd);
    DestroyMenu(resource);
    if (command != 0)
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<int>(command), 0), 0);
    return 1;
}

int CPropertyPageDialogProfiles::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kPlaceCombo) {
        if (code == CBN_SELCHANGE) {
            const HWND combo = GetDlgItem(hwnd, kPlaceCombo);
            const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
            if (index >= 0)
                ShowRegistry(
                    static_cast<int>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0)));
        }
        return 1;
    }
    if (id >= kFirstActionCommand && id <= kLastActionCommand) {
        OnActionCommand(id);
        return 1;
    }
    switch (id) {
    case kLeftButton:
        // Posted, not sent: this handler returns before the sheet receives the command.
        PostMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
        break;
    case kAddPeriod:
        AddPeriod();
        break;
    case kEditPeriod:
        EditPeriod();
        break;
    case kRemovePeriod:
        RemovePeriod();
        break;
    case kAddPlace:
        NewProfile();
        break;
    case kEditPlace:
        EditProfile();
        break;
    case kRemovePlace:
        DeleteProfile();
        break;
    case kHelpCommand:
        ShowHelp();
        break;
    default:
        break;
    }
    return 1;
}

int CPropertyPageDialogProfiles::OnKillActive(HWND, UINT, WPARAM, LPARAM) {
    // OnSetActive resets m_modified, so a page without counted changes leaves the engine alone.
    // AddPeriod, EditPeriod and RemovePeriod do not wait for this and report at once.
    if (m_modified != 0)
        ChangeInDB();
    return 1;
}

void CPropertyPageDialogProfiles::ChangeInDB() {
    if (CScheduleEngine* engine = CScheduleEngine::GetInstance())
        engine->ChangeInDB();
}

// The dialog gets the address of m_selectedPeriod and so works on the page's own record, which
// carries the place id set by ShowRegistry. Callers take 1 as confirmed and any other answer as
// cancelled.
int CPropertyPageDialogProfiles::RunPeriodDialog(bool isNew) {
    CTimeFrameDialog dialog(GetHWND(), CTimeFrameDialog::kTemplates.ForDialog(), &m_selectedPeriod, isNew);
    return dialog.DoModal();
}

int CPropertyPageDialogProfiles::RunPlaceDialog(bool isNew) {
    int customise = 0; // the page does not act on the answer
    CPlaceDialog dialog(GetHWND(), CPlaceDialog::kTemplates.ForDialog(), &m_shownPlace, isNew, &customise);
    return dialog.DoModal();
}

void CPropertyPageDialogProfiles::AddPeriod() {
    if (RunPeriodDialog(true) != 1)
        return;
    FillPeriods(-1);
    ChangeInDB();
}

void CPropertyPageDialogProfiles::EditPeriod() {
    int periodId = -1;
    if (!MarkedPeriod(periodId))
        return;
    // The marked row decides which period is edited, whatever record was selected before.
    m_selectedPeriod.SetKey(periodId);
    Database().GetPeriods()->FindAndFill(m_selectedPeriod);
    if (RunPeriodDialog(false) != 1)
        return;
    FillPeriods(-1);
    ChangeInDB();
}

void CPropertyPageDialogProfiles::RemovePeriod() {
    int periodId = -1;
    if (!MarkedPeriod(periodId))
        return;
    CStrPeriod period;
    period.SetKey(periodId);
    if (!Database().GetPeriods()->FindAndFill(period))
        return;
    if (VornUtils::QuestionBox(0, T(L"CONFIRM REMOVE TIME FRAME"), period.GetName().c_str(),
                               m_shownPlace.GetName().c_str()) != VornUtils::kAnswerYes)
        return;
    // The record must be gone before FillPeriods reads the database, or its row would come back.
    Database().GetPeriods()->DeleteRecord(period);
    FillPeriods(-1);
    RefreshActions();
    ChangeInDB();
}

void CPropertyPageDialogProfiles::NewProfile() {
    if (RunPlaceDialog(true) != 1)
        return;
    SetCursor(LoadCursor(IDC_WAIT));
    // Refilled first, so that ShowRegistry finds a row for the new place to select.
    FillProfileCombo();
    FillPeriods(-1);
    ShowRegistry(m_shownPlace.GetKey());
    SetCursor(LoadCursor(IDC_ARROW));
}

void CPropertyPageDialogProfiles::EditProfile() {
    if (m_shownPlace.GetKey() == CStrPlace::kNoId) {
        VornUtils::ErrorBox(0, T(L"SELECT PROFILE"));
        return;
    }
    // The answer is not looked at: after a cancelled dialog too, ShowRegistry replaces
    // m_shownPlace with the record stored in the database.
    RunPlaceDialog(false);
    FillProfileCombo();
    ShowRegistry(m_shownPlace.GetKey());
}

void CPropertyPageDialogProfiles::DeleteProfile() {
    try {
        if (m_shownPlace.GetKey() == CStrPlace::kNoId) {
            VornUtils::ErrorBox(0, T(L"SELECT PROFILE"));
            return;
        }
        // The refusal comes before the question, so the default place cannot be deleted here.
        if (m_shownPlace.GetKey() == CStrPlace::kDefaultPlaceId) {
            VornUtils::ErrorBox(0, T(L"REMOVE DEFAULT PROFILE NOT ALLOWED"));
            return;
        }
        if (VornUtils::QuestionBox(0, T(L"CONFIRM DELETE PROFILE"), m_shownPlace.GetName().c_str()) !=
            VornUtils::kAnswerYes)
            return;
        Database().GetPlaces()->DeleteRecord(m_shownPlace);
        // Reset after DeleteRecord, which gets the record with its key. With kNoId SortedPeriods
        // returns nothing, so FillPeriods empties the list and clears the selected period.
        m_shownPlace.SetKey(CStrPlace::kNoId);
        FillProfileCombo();
        FillPeriods(-1);
        RefreshActions();
        InvalidateRect(GetHWND(), nullptr, true);
        ChangeInDB();
    } catch (const CBaseException& fault) {
        // Database() throws when there is no database; the text is shown here and the exception
        // goes no further.
        MessageBox(GetHWND(), fault.GetMessage(), L"", MB_OK | MB_ICONSTOP);
    }
}
