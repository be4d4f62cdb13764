// CPropertyPageDialogProfiles: the actions whose operands come from a value dialog (a message, a file, a
// theme, the backlight levels, a ring tone, a forwarding number), each followed by the week-days dialog.
#include <iterator>
#include <optional>
#include <vector>

#include "data/DB.h"
#include "data/TableActions.h"
#include "dialogs/ValueDialogs.h"
#include "dialogs/WeekDaysDialog.h"
#include "foundation/BaseException.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "pages/PropertyPageDialogProfiles.h"
#include "platform/device/BacklightDriver.h"
#include "platform/device/SoundSettings.h"
#include "platform/registry/Registry.h"

namespace {

constexpr int kSaved = 1;
// The phone's buffer for the ring script; a longer one is not read.
constexpr std::size_t kRingScriptChars = 100;
// The file chooser's filter: description and pattern, each ended by a null character.
constexpr wchar_t kAllFilesFilter[] = L"All files\0*.*\0";

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CTableActions& Actions() {
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        throw CBaseException(L"No database");
    return *db->GetActions();
}

CStrAction NewAction(const CStrPeriod& period, int kind, int moment) {
    CStrAction action;
    action.SetId(kind);
    action.SetType(moment);
    action.SetIdPeriod(period.GetKey());
    action.SetIntOp2(CStrAction::kMaskEveryDayEnabled);
    return action;
}

// The period's action of the kind and moment, copied (the cache's pointer lives until the next change).
std::optional<CStrAction> Existing(const CStrPeriod& period, int kind, int moment) {
    const CStrAction* cached = Actions().FindOrCreate(period.GetKey(), kind, false, moment);
    if (cached == nullptr)
        return std::nullopt;
    return *cached;
}

int ReadLevel(const wchar_t* valueName) {
    std::uint32_t level = 0; // a level never written reads as 0
    plat::RegistryGetDWORD(plat::RegRoot::HKCU, plat::kBacklightKey, valueName, level);
    return static_cast<int>(level & 0xFFFF);
}

} // namespace

void CPropertyPageDialogProfiles::InsertAfterWeekDays(CStrAction& action, bool replace) {
    int mask = action.GetIntOp2();
    if (RunWeekDaysDialog(mask) != CWeekDaysDialog::kResultSaved)
        return;
    action.SetIntOp2(mask);
    CTableActions& table = Actions();
    if (replace) {
        std::vector<CStrAction> earlier;
        table.GetAllRecordsForPeriod(earlier, action.GetIdPeriod());
        for (CStrAction& old : earlier)
            if (old.GetId() == action.GetId() && old.GetType() == action.GetType())
                table.DeleteRecord(old);
    }
    table.Insert(action);
    SetModified();
    RefreshActions();
}

void CPropertyPageDialogProfiles::SetCallForwardAction(int on, int moment) {
    if (on == 0) {
        SetAction(CStrAction::kKindCallForward, moment, 0, L"");
        return;
    }
    CStrPeriod period;
    if (!LivePeriod(period))
        return;
    CValueDialogs::CallForward values;
    if (const auto stored = Existing(period, CStrAction::kKindCallForward, moment))
        values.number = stored->GetSzOp1();
    if (CValueDialogs::Open(GetHWND(), values) != kSaved)
        return;
    if (values.number.empty()) {
        // Forwarding to no number would divert calls to nowhere.
        VornUtils::ErrorBox(GetHWND(), L"%s", T(L"PLEASE FILL DATA"));
        return;
    }
    SetAction(CStrAction::kKindCallForward, moment, 1, values.number);
}

void CPropertyPageDialogProfiles::AddMailAction(int moment) {
    CStrPeriod period;
    if (!LivePeriod(period))
        return;
    CValueDialogs::Message values;
    if (CValueDialogs::Open(GetHWND(), values) != kSaved)
        return;
    CStrAction action = NewAction(period, CStrAction::kKindSendMail, moment);
    action.SetSzOp1(values.to);
    action.SetSzOp2(values.subject);
    action.SetSzOp3(values.text);
    InsertAfterWeekDays(action, false);
}

void CPropertyPageDialogProfiles::AddSmsAction(int moment) {
    CStrPeriod period;
    if (!LivePeriod(period))
        return;
    CValueDialogs::Message values;
    values.isSms = true;
    if (CValueDialogs::Open(GetHWND(), values) != kSaved)
        return;
    CStrAction action = NewAction(period, CStrAction::kKindSendSms, moment);
    action.SetSzOp1(values.to);
    action.SetSzOp3(values.text);
    InsertAfterWeekDays(action, false);
}

void CPropertyPageDialogProfiles::AddOpenFileAction(int moment) {
    CStrPeriod period;
    if (!LivePeriod(period))
        return;
    CValueDialogs::ChooseFile values;
    values.filter.assign(kAllFilesFilter, std::size(kAllFilesFilter) - 1);
    // No file would be deleted again at the next rebuild: nothing to store.
    if (CValueDialogs::Open(GetHWND(), values) != kSaved || values.filePath.empty())
        return;
    CStrAction action = NewAction(period, CStrAction::kKindOpenFile, moment);
    action.SetSzOp1(values.filePath);
    InsertAfterWeekDays(action, false);
}

void CPropertyPageDialogProfiles::AddTodayThemeAction(int moment) {
    CStrPeriod period;
    if (!LivePeriod(period))
        return;
    CValueDialogs::Theme values;
    if (CValueDialogs::Open(GetHWND(), values) != kSaved)
        return;
    CStrAction action = NewAction(period, CStrAction::kKindTodayTheme, moment);
    action.SetSzOp1(values.name);
    InsertAfterWeekDays(action, true);
}

void CPropertyPageDialogProfiles::AddBacklightAction(int moment) {
    CStrPeriod period;
    if (!LivePeriod(period))
        return;
    CValueDialogs::Backlight values;
    values.acLevel = ReadLevel(plat::kBacklightAcValue);
    values.batteryLevel = ReadLevel(plat::kBacklightBatteryValue);
    if (CValueDialogs::Open(GetHWND(), values) != kSaved)
        return;
    CStrAction action = NewAction(period, CStrAction::kKindBacklight, moment);
    action.SetIntOp1((values.batteryLevel & 0xFFFF) | ((values.acLevel & 0xFFFF) << 16));
    InsertAfterWeekDays(action, true);
}

void CPropertyPageDialogProfiles::AddRingToneAction(int moment) {
    CStrPeriod period;
    if (!LivePeriod(period))
        return;
    std::optional<CStrAction> existing = Existing(period, CStrAction::kKindRingTone, moment);
    CValueDialogs::RingTone values;
    if (existing) {
        values.filePath = existing->GetSzOp1();
        values.ringScript = existing->GetSzOp2();
        values.displayName = existing->GetSzOp3();
        values.volume = existing->GetIntOp1();
    } else {
        std::uint32_t volume = 0;
        plat::RegistryGetDWORD(plat::RegRoot::HKCU, plat::kRingCategoryKey, plat::kRingVolumeValue, volume);
        values.volume = static_cast<int>(volume);
        values.filePath = plat::RingToneFile();
        plat::RegistryGetString(plat::RegRoot::HKCU, plat::kRingToneKey, plat::kRingToneScriptValue,
                                values.ringScript, kRingScriptChars);
    }
    if (CValueDialogs::Open(GetHWND(), values) != kSaved)
        return;
    CStrAction action = existing ? *existing : NewAction(period, CStrAction::kKindRingTone, moment);
    int mask = action.GetIntOp2();
    if (RunWeekDaysDialog(mask) != CWeekDaysDialog::kResultSaved)
        return;
    action.SetSzOp1(values.filePath);
    action.SetSzOp2(values.ringScript);
    action.SetSzOp3(values.displayName);
    action.SetIntOp1(values.volume);
    action.SetIntOp2(mask);
    if (existing)
        Actions().Update(action);
    else
        Actions().Insert(action);
    SetModified();
    RefreshActions();
}
