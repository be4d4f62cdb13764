// CPropertyPageDialogProfiles: the actions half of the Places tab: list 1019 of the selected period's
// actions, the value actions of the menu and the commands that add or set them.
#include <map>

#include "data/DB.h"
#include "data/TableActions.h"
#include "data/TablePeriods.h"
#include "dialogs/ValueDialogs.h"
#include "dialogs/WeekDaysDialog.h"
#include "foundation/BaseException.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "pages/PropertyPageDialogProfiles.h"
#include "platform/core/Format.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/ListViewTypes.h"

using namespace plat::ui;

namespace {

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CDB& Database() {
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        throw CBaseException(L"No database");
    return *db;
}

constexpr int kSaved = 1;

std::wstring AfterLastBackslash(const std::wstring& text) {
    const auto at = text.rfind(L'\\');
    return at == std::wstring::npos ? text : text.substr(at + 1);
}

// A value the kind does not know stays visible, so it can be seen and deleted.
std::wstring Unknown(int value) {
    return L"?" + std::to_wstring(value);
}

// The translated text of a value from the kind's list, or the unknown mark.
std::wstring Pick(int value, std::initializer_list<const wchar_t*> keys) {
    if (value >= 0 && static_cast<std::size_t>(value) < keys.size())
        return T(keys.begin()[value]);
    return Unknown(value);
}

void SetCell(HWND list, int row, int column, const std::wstring& text) {
    std::vector<wchar_t> buffer(text.begin(), text.end());
    buffer.push_back(L'\0');
    LVITEM item;
    item.iSubItem = column;
    item.pszText = buffer.data();
    SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int AppendRow(HWND list, int at, const std::wstring& text) {
    std::vector<wchar_t> buffer(text.begin(), text.end());
    buffer.push_back(L'\0');
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = at;
    item.pszText = buffer.data();
    return static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

// The menu's value actions: the command on enter, the one on exit (0 for none), the kind and the value.
struct ValueCommand {
    int onEnter, onExit, kind, value;
};
constexpr int kPowerOn = 0x00010000;
constexpr int kPowerScreenOff = 0x00100000;
constexpr int kPowerStandby = 0x00020000;
constexpr int kPowerReset = 0x00800000;
constexpr int kResetOnEnter = 40189;
constexpr ValueCommand kValueCommands[] = {
    {40158, 40190, CStrAction::kKindBluetooth, 0},
    {40159, 40191, CStrAction::kKindBluetooth, 1},
    {40160, 40192, CStrAction::kKindBluetooth, 2},
    {40161, 40193, CStrAction::kKindWifi, 1},
    {40162, 40222, CStrAction::kKindWifi, 0},
    {40163, 40195, CStrAction::kKindRinger, 0},
    {40164, 40196, CStrAction::kKindRinger, 1},
    {40165, 40197, CStrAction::kKindRinger, 2},
    {40166, 40198, CStrAction::kKindPhone, 1},
    {40167, 40199, CStrAction::kKindPhone, 0},
    {40168, 40200, CStrAction::kKindConnections, 0},
    {40169, 40201, CStrAction::kKindConnections, 1},
    {40170, 40202, CStrAction::kKindConnections, 2},
    {40171, 40203, CStrAction::kKindBand, 0},
    {40172, 40204, CStrAction::kKindBand, 1},
    {40173, 40205, CStrAction::kKindBand, 2},
    {40174, 40206, CStrAction::kKindBeam, 1},
    {40175, 40207, CStrAction::kKindBeam, 0},
    {40180, 40212, CStrAction::kKindVibrate, 1},
    {40181, 40213, CStrAction::kKindVibrate, 0},
    {40186, 40218, CStrAction::kKindPower, kPowerOn},
    {40187, 40219, CStrAction::kKindPower, kPowerScreenOff},
    {40188, 40220, CStrAction::kKindPower, kPowerStandby},
    {0, 40221, CStrAction::kKindPower, kPowerReset},
};

// The menu's actions that open a dialog of their own: the command on enter (on exit it is 32 further),
// the operation, and whether its dialog is there (null: it needs none).
struct AddCommand {
    int onEnter;
    void (*operation)(CPropertyPageDialogProfiles& page, int moment);
    bool (*hasDialog)();
};
constexpr int kExitShift = 32;
using Values = CValueDialogs;
constexpr AddCommand kAddCommands[] = {
    {40176, [](CPropertyPageDialogProfiles& p, int m) { p.AddMailAction(m); }, &Values::Has<Values::Message>},
    {40177, [](CPropertyPageDialogProfiles& p, int m) { p.AddSmsAction(m); }, &Values::Has<Values::Message>},
    {40178, [](CPropertyPageDialogProfiles& p, int m) { p.SetCallForwardAction(0, m); }, nullptr},
    {40179, [](CPropertyPageDialogProfiles& p, int m) { p.SetCallForwardAction(1, m); },
     &Values::Has<Values::CallForward>},
    {40182, [](CPropertyPageDialogProfiles& p, int m) { p.AddOpenFileAction(m); },
     &Values::Has<Values::ChooseFile>},
    {40183, [](CPropertyPageDialogProfiles& p, int m) { p.AddTodayThemeAction(m); },
     &Values::Has<Values::Theme>},
    {40184, [](CPropertyPageDialogProfiles& p, int m) { p.AddBacklightAction(m); },
     &Values::Has<Values::Backlight>},
    {40185, [](CPropertyPageDialogProfiles& p, int m) { p.AddRingToneAction(m); },
     &Values::Has<Values::RingTone>},
};

} // namespace

bool CPropertyPageDialogProfiles::IsNoChange(const CStrAction& action) {
    if (action.GetIntOp1() != CStrAction::kStatusNoChange)
        return false;
    switch (action.GetId()) {
    case CStrAction::kKindWifi:
    case CStrAction::kKindBluetooth:
    case CStrAction::kKindRinger:
    case CStrAction::kKindPhone:
    case CStrAction::kKindConnections:
    case CStrAction::kKindBand:
    case CStrAction::kKindPower:
    case CStrAction::kKindVibrate:
    case CStrAction::kKindBeam:
    case CStrAction::kKindCallForward:
        return true;
    default:
        return false; // a backlight's IntOp1 holds two levels, a 10 there is a level
    }
}

bool CPropertyPageDialogProfiles::ActionTexts(const CStrAction& action, std::wstring& name,
                                              std::wstring& value) {
    const int op1 = action.GetIntOp1();
    switch (action.GetId()) {
    case CStrAction::kKindWifi:
        name = T(L"WIFI BUTTON");
        value = Pick(op1, {L"OFF", L"ON"});
        return true;
    case CStrAction::kKindBluetooth:
        name = T(L"BLUETOOTH BUTTON");
        value = Pick(op1, {L"OFF", L"ON", L"DISCOVERABLE"});
        return true;
    case CStrAction::kKindRinger:
        name = T(L"SPEAKER");
        if (op1 == 2) {
            const int level = action.GetIntOp3();
            value = level >= 1 && level <= 5 ? plat::Format(L"ON - %d%%", level * 20) : T(L"ON");
        } else {
            value = Pick(op1, {L"OFF", L"VIBRATE"});
        }
        return true;
    case CStrAction::kKindPhone:
        name = T(L"PHONE");
        value = T(op1 == 0 ? L"ON" : L"OFF");
        return true;
    case CStrAction::kKindConnections:
        name = T(L"CONNECTIONS");
        value = Pick(op1, {L"DISABLED", L"CLOSE", L"CONNECT"});
        return true;
    case CStrAction::kKindBand:
        name = T(L"BAND");
        value = Pick(op1, {L"BAND AUTO", L"BAND 2G", L"BAND 3G"});
        return true;
    case CStrAction::kKindPower: {
        name = T(L"POWER");
        const wchar_t* key = op1 == 0x00010000   ? L"ON"
                             : op1 == 0x00100000 ? L"POWER SCREEN OFF"
                             : op1 == 0x00020000 ? L"POWER STANDBY"
                             : op1 == 0x00800000 ? L"POWER RESET"
                                                 : nullptr;
        if (key == nullptr)
            return false;
        value = T(key);
        return true;
    }
    case 10:
        name = L"When AC All ON";
        value = T(L"ON");
        return op1 != 0;
    case CStrAction::kKindVibrate:
        name = T(L"VIBRATE");
        value = T(L"TWO SECONDS");
        return op1 != 0;
    case CStrAction::kKindOpenFile:
        name = T(L"OPEN FILE");
        value = AfterLastBackslash(action.GetSzOp1());
        return !action.GetSzOp1().empty();
    case CStrAction::kKindSendMail:
        name = T(L"MAIL");
        value = action.GetSzOp1();
        return true;
    case CStrAction::kKindSendSms:
        name = T(L"SMS");
        value = action.GetSzOp1();
        return true;
    case CStrAction::kKindTodayTheme:
        name = T(L"TODAY THEME");
        value = AfterLastBackslash(action.GetSzOp1());
        return true;
    case CStrAction::kKindRingTone:
        name = T(L"RING TONE");
        value = action.GetSzOp3();
        return true;
    case CStrAction::kKindBeam:
        name = T(L"BEAM");
        value = Pick(op1, {L"OFF", L"ON"});
        return true;
    case CStrAction::kKindCallForward:
        name = T(L"CALL FORWARDING");
        value = op1 == 1 ? L"ON-" + action.GetSzOp1() : op1 == 0 ? T(L"OFF") : Unknown(op1);
        return true;
    case CStrAction::kKindBacklight:
        name = T(L"BACKLIGHT");
        value = plat::Format(L"Bat:%d AC:%d", op1 & 0xFFFF, (op1 >> 16) & 0xFFFF);
        return true;
    default:
        return false;
    }
}

plat::db::Oid CPropertyPageDialogProfiles::ActionInCell(int row, int moment) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_actionRows.size() || moment < 0 || moment > 1)
        return 0;
    return m_actionRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(moment)];
}

void CPropertyPageDialogProfiles::RefreshActions() {
    HWND list = GetDlgItem(GetHWND(), kActionList);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    m_actionRows.clear();
    if (m_selectedPeriod.GetKey() == CStrPeriod::kNoId)
        return;
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        throw CBaseException(L"No database");
    CTableActions& table = *db->GetActions();
    std::vector<CStrAction> actions;
    table.GetAllRecordsForPeriod(actions, m_selectedPeriod.GetKey());

    std::map<int, int> rowOf[2]; // per moment: kind to the row of its latest action
    for (CStrAction& action : actions) {
        const int kind = action.GetId();
        const int moment = action.GetType() == CStrAction::kMomentEnd ? 1 : 0;
        const auto mine = rowOf[moment].find(kind);
        const auto other = rowOf[1 - moment].find(kind);
        const bool newRow = mine != rowOf[moment].end() || other == rowOf[1 - moment].end();
        std::wstring name;
        std::wstring value;
        if (IsNoChange(action)) {
            table.DeleteRecord(action);
            continue;
        }
        if (!ActionTexts(action, name, value)) {
            // Off, or no file, means nothing for these kinds; other unlisted actions stay stored.
            if (kind == 10 || kind == CStrAction::kKindVibrate || kind == CStrAction::kKindOpenFile)
                table.DeleteRecord(action);
            continue;
        }
        int row = newRow ? -1 : other->second;
        if (newRow) {
            row = AppendRow(list, static_cast<int>(m_actionRows.size()), name);
            if (row < 0)
                continue;
            if (static_cast<std::size_t>(row) >= m_actionRows.size())
                m_actionRows.resize(static_cast<std::size_t>(row) + 1, {0, 0});
        }
        SetCell(list, row, moment + 1, value);
        m_actionRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(moment)] = action.GetOid();
        rowOf[moment][kind] = row;
    }
}

plat::ui::COLORREF CPropertyPageDialogProfiles::ActionColour(const CStrAction& action) {
    if (!action.IsEnabled())
        return kDisabledColour;
    return action.IsActiveToday() ? kActiveTodayColour : kNotTodayColour;
}

int CPropertyPageDialogProfiles::OnActionListNotify(HWND hwnd, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == NM_CLICK) {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        if (click->iItem == -1 || (click->iSubItem != 1 && click->iSubItem != 2))
            return 0;
        const plat::db::Oid action = ActionInCell(click->iItem, click->iSubItem - 1);
        if (action != 0) // an empty cell offers nothing
            OnActionClicked(action);
        return 0;
    }
    if (header->code != NM_CUSTOMDRAW)
        return 0;
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    LRESULT answer = CDRF_NOTIFYITEMDRAW;
    if ((draw->nmcd.dwDrawStage & CDDS_SUBITEM) != 0) {
        const int row = static_cast<int>(draw->nmcd.dwItemSpec);
        if (draw->iSubItem == 0) {
            draw->clrTextBk = row % 2 != 0 ? kOddRowColour : kEvenRowColour;
        } else {
            draw->clrTextBk = RGB(255, 255, 255);
            CStrAction action;
            action.SetOid(ActionInCell(row, draw->iSubItem - 1));
            CDB* db = CDB::GetInstance();
            if (action.GetOid() != 0 && db != nullptr && db->GetActions()->FindAndFill(action)) {
                draw->clrText = RGB(0, 0, 0);
                draw->clrTextBk = ActionColour(action);
            }
        }
        answer = CDRF_NEWFONT;
    }
    SetWindowLong(hwnd, DWL_MSGRESULT, static_cast<std::intptr_t>(answer));
    return 1;
}

int CPropertyPageDialogProfiles::RunWeekDaysDialog(int& mask) {
    CWeekDaysDialog dialog(GetHWND(), CWeekDaysDialog::kTemplateId, mask);
    const int result = dialog.DoModal();
    mask = dialog.GetMask();
    return result;
}

bool CPropertyPageDialogProfiles::LivePeriod(CStrPeriod& period) {
    // The period may have gone since it was selected: read it again.
    period.SetKey(m_selectedPeriod.GetKey());
    if (period.GetKey() == CStrPeriod::kNoId || !Database().GetPeriods()->FindAndFill(period)) {
        VornUtils::TextBox(GetHWND(), T(L"SELECT PROFILE SCHEDULE"));
        return false;
    }
    return true;
}

void CPropertyPageDialogProfiles::SetAction(int kind, int moment, int value, const std::wstring& text,
                                            std::optional<int> ringerLevel) {
    CStrPeriod period;
    if (!LivePeriod(period))
        return;
    CTableActions& table = *Database().GetActions();
    const bool existed = table.FindOrCreate(period.GetKey(), kind, false, moment) != nullptr;
    const CStrAction* cached = table.FindOrCreate(period.GetKey(), kind, true, moment);
    if (cached == nullptr)
        return;
    // The cache may change while a dialog runs: work on a copy.
    CStrAction action = *cached;
    if (existed && action.GetIntOp1() == value && kind != CStrAction::kKindRinger &&
        (text.empty() || text == action.GetSzOp1()))
        return;
    int mask = action.GetIntOp2();
    if (RunWeekDaysDialog(mask) != CWeekDaysDialog::kResultSaved) {
        if (!existed)
            table.DeleteRecord(action);
        return;
    }
    action.SetIntOp1(value);
    action.SetIntOp2(mask);
    if (!text.empty())
        action.SetSzOp1(text);
    if (kind == CStrAction::kKindRinger && value == 2 && (ringerLevel || !existed))
        action.SetIntOp3(ringerLevel.value_or(CStrAction::kNoId));
    table.Update(action);
    SetModified();
    RefreshActions();
}

std::optional<int> CPropertyPageDialogProfiles::AskRingerLevel() {
    if (!CValueDialogs::Has<CValueDialogs::SoundLevel>())
        return CStrAction::kNoId;
    CValueDialogs::SoundLevel values;
    if (CValueDialogs::Open(GetHWND(), values) != kSaved || values.level < 1 || values.level > 5)
        return std::nullopt;
    return values.level;
}

void CPropertyPageDialogProfiles::OnActionCommand(int command) {
    if (command == kResetOnEnter) {
        VornUtils::TextBox(nullptr, T(L"RESET ACTION NOT ALLOWED"));
        return;
    }
    for (const ValueCommand& entry : kValueCommands) {
        if (command != entry.onEnter && command != entry.onExit)
            continue;
        const int moment = command == entry.onEnter ? CStrAction::kMomentStart : CStrAction::kMomentEnd;
        std::optional<int> level;
        if (entry.kind == CStrAction::kKindRinger && entry.value == 2) {
            // Asked before the days, so check the period first; the level goes into the action only,
            // the ringer itself is left as it is.
            CStrPeriod period;
            if (!LivePeriod(period))
                return;
            level = AskRingerLevel();
        }
        SetAction(entry.kind, moment, entry.value, L"", level);
        return;
    }
    for (const AddCommand& entry : kAddCommands) {
        if (command != entry.onEnter && command != entry.onEnter + kExitShift)
            continue;
        const int moment = command == entry.onEnter ? CStrAction::kMomentStart : CStrAction::kMomentEnd;
        entry.operation(*this, moment);
        return;
    }
}

int CPropertyPageDialogProfiles::OnInitMenuPopup(HWND, UINT, WPARAM wParam, LPARAM) {
    const HMENU menu = MenuFromParam(static_cast<std::uintptr_t>(wParam));
    for (const AddCommand& entry : kAddCommands) {
        if (entry.hasDialog == nullptr)
            continue;
        const UINT flags = MF_BYCOMMAND | (entry.hasDialog() ? MF_ENABLED : MF_GRAYED);
        EnableMenuItem(menu, static_cast<UINT>(entry.onEnter), flags);
        EnableMenuItem(menu, static_cast<UINT>(entry.onEnter + kExitShift), flags);
    }
    return 0;
}
