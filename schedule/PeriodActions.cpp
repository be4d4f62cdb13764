// CPeriodActions: the start and end actions of a period, in their order, through the managers and the
// platform.
#include "schedule/PeriodActions.h"

#include "data/DB.h"
#include "data/StrPeriod.h"
#include "data/StrPlace.h"
#include "data/TableActions.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/AppHooks.h"
#include "foundation/Mgr.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include <optional>

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/Thread.h"
#include "platform/device/Power.h"
#include "platform/device/ShellOpen.h"
#include "platform/device/SoundSettings.h"
#include "platform/device/TodayApplet.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"
#include "schedule/RilMgr.h"

namespace {

// The hours "(08:00-09:30)" take 13 characters, so a limit of 49 leaves 36 for the period name in
// front of them.
constexpr size_t kPeriodTextMaxChars = 49;
constexpr size_t kShortMax = CMgr::kShortTextMaxChars;
constexpr size_t kLongMax = CMgr::kLongTextMaxChars;
constexpr int kCategory = CMgr::kCategorySchedule;
// Used just to name the request in the trace when the platform refuses full power.
constexpr const wchar_t* kAwakeRequestName = L"awake_to_execute_actions";

// A ring tone action writes its volume when it lies in 1..5; a value outside that range, such as
// 0, leaves the stored volume as it is.
constexpr int kRingVolumeMin = 1;
constexpr int kRingVolumeMax = 5;
constexpr size_t kThemeCommandMaxChars = 260;
// Waited once after the applet is started and again between two attempts to read its list.
constexpr uint32_t kAppletWaitMs = 500;
constexpr int kAppletAttempts = 10;
constexpr uint32_t kTapHoldMs = 100;

// Where the last reset of a start action is remembered (period and day), so that a program started again
// by that reset does not reset the phone once more.
constexpr const wchar_t* kResetMarkKey = L"\\SOFTWARE\\Korvane\\Tavrenolix\\PeriodActions";
constexpr const wchar_t* kResetMarkValue = L"last_start_reset";
// The same for the start actions that send a message, one value per period: a message goes at most once
// a day for each period, whatever starts the period again (a restart, an evaluation).
constexpr const wchar_t* kMailMarkValue = L"last_start_mail_%d";
constexpr const wchar_t* kSmsMarkValue = L"last_start_sms_%d";

std::wstring Text(const wchar_t* key) {
    return AppHooks::GetText(key);
}

void LogInfo(const std::wstring& resume, const std::wstring& description) {
    AppHooks::AddEvent(kCategory, kSeverityInfo, resume, description);
}

// The name a skipped or missing action shows when no manager names it.
std::wstring KindName(int kind) {
    // These names are fixed text, not looked up by key like the event texts. An unlisted kind
    // still gets a usable name: 99 becomes "Action 99".
    switch (kind) {
    case CStrAction::kKindWifi:
        return L"Wi-Fi";
    case CStrAction::kKindBluetooth:
        return L"Bluetooth";
    case CStrAction::kKindRinger:
        return L"Ringer";
    case CStrAction::kKindPhone:
        return L"Phone";
    case CStrAction::kKindConnections:
        return L"Connections";
    case CStrAction::kKindBand:
        return L"Band";
    case CStrAction::kKindPower:
        return L"Power";
    case CStrAction::kKindVibrate:
        return L"Vibrate";
    case CStrAction::kKindOpenFile:
        return L"Open file";
    case CStrAction::kKindSendMail:
        return L"Mail";
    case CStrAction::kKindSendSms:
        return L"SMS";
    case CStrAction::kKindTodayTheme:
        return L"Today theme";
    case CStrAction::kKindRingTone:
        return L"Ring tone";
    case CStrAction::kKindBeam:
        return L"Beam";
    case CStrAction::kKindCallForward:
        return L"Call forwarding";
    case CStrAction::kKindBacklight:
        return L"Backlight";
    default:
        return plat::Format(L"Action %d", kind);
    }
}

// Action kinds and manager ids share one numbering, so a kind can be passed straight to GetMgr.
// The kinds from kKindVibrate to kKindRingTone are taken as the engine's own and are not looked up
// among the managers. The test is a numeric range, so a new kind numbered inside it is treated the
// same way.
std::wstring NameOf(int kind) {
    const bool ownKind = kind >= CStrAction::kKindVibrate && kind <= CStrAction::kKindRingTone;
    CMgr* manager = ownKind ? nullptr : CMgr::GetMgr(kind);
    return manager != nullptr ? manager->GetName() : KindName(kind);
}

// Takes a kind and not an action because the deferred chain reports a missing step by its manager
// id alone; that works because ids and kinds are the same numbers.
void LogSkippedKind(int kind) {
    const std::wstring name = NameOf(kind);
    LogInfo(plat::FormatN(kShortMax, Text(L"EVENT_LOG_MGR_ACTION_SKIPPED_RESUME"), name),
            plat::FormatN(kLongMax, Text(L"EVENT_LOG_MGR_ACTION_SKIPPED_DESCRIPTION"), name));
}

// Joins the period and the local date, so period 7 on 5 March 2024 gives "7 2024-03-05". MarkReset
// writes this text and ResetAlreadyDoneToday compares it whole, so both must keep using this one
// function.
std::wstring TodayStamp(int periodId) {
    const plat::SystemTime now = plat::Clock::Get().LocalTime();
    return plat::Format(L"%d %04u-%02u-%02u", periodId, now.year, now.month, now.day);
}

bool DoneToday(const std::wstring& markValue, int periodId) {
    std::wstring mark;
    if (plat::RegistryGetString(plat::RegRoot::HKLM, kResetMarkKey, markValue, mark) != plat::kErrorSuccess)
        return false;
    return mark == TodayStamp(periodId);
}

void MarkDoneToday(const std::wstring& markValue, int periodId) {
    plat::RegKey key;
    if (plat::RegCreateKeyEx(plat::RegRoot::HKLM, kResetMarkKey, key) != plat::kErrorSuccess) {
        AppHooks::Trace(kTraceError, L"CPeriodActions: the mark of an action cannot be written");
        return;
    }
    plat::RegCloseKey(key);
    if (plat::RegistrySetString(plat::RegRoot::HKLM, kResetMarkKey, markValue, TodayStamp(periodId)) !=
        plat::kErrorSuccess)
        AppHooks::Trace(kTraceError, L"CPeriodActions: the mark of an action cannot be written");
}

// A start action that sends a message: false (and skipped with its entry) when it went today already.
bool MaySendNow(const CStrAction& action, int periodId) {
    if (action.GetType() != CStrAction::kMomentStart)
        return true;
    const wchar_t* format = action.GetId() == CStrAction::kKindSendMail ? kMailMarkValue : kSmsMarkValue;
    const std::wstring markValue = plat::Format(format, periodId);
    if (DoneToday(markValue, periodId)) {
        LogSkippedKind(action.GetId());
        return false;
    }
    MarkDoneToday(markValue, periodId);
    return true;
}

// With callForward false, the chain hands the value to the manager's ForceStatus and not to the
// forwarding hook.
CDeferredChain::Step MgrStep(int managerId, int value, int delayMs) {
    return CDeferredChain::Step{managerId, value, delayMs, false, {}};
}

} // namespace

// m_hooks must be declared before m_chain, because the chain's forwarding function is copied out
// of the member after the parameter has been moved from. The callback for missing steps runs on
// the chain's worker, not on the thread that called StartPeriod.
CPeriodActions::CPeriodActions(Hooks hooks, CDB* db)
    : m_hooks(std::move(hooks)), m_db(db),
      m_chain(m_hooks.forwardCalls,
              [](const CDeferredChain::Step& step) { LogSkippedKind(step.managerId); }) {}

CPeriodActions::~CPeriodActions() {
    std::vector<std::unique_ptr<plat::Thread>> threads;
    {
        // The list is emptied under the lock but joined outside it, so the lock is not held during
        // waits that can last seconds.
        std::lock_guard lock(m_threadsLock);
        threads.swap(m_threads);
    }
    // Threads are stopped one after another, so the waits add up: three that do not react take 3 x
    // 5000 ms. One that outlasts its wait is abandoned. The deferred chain stops later, when the
    // member m_chain is destroyed.
    for (auto& thread : threads) {
        thread->RequestStop();
        if (!thread->Join(kThreadStopWaitMs))
            thread->Abandon();
    }
}

CDB* CPeriodActions::Db() const {
    return m_db != nullptr ? m_db : CDB::GetInstance();
}

void CPeriodActions::RunStartActions(int periodId) {
    StartPeriod(false, periodId);
}

void CPeriodActions::RunEndActions(int periodId) {
    StartPeriod(true, periodId);
}

void CPeriodActions::StartPeriod(bool end, int periodId) {
    CDB* db = Db();
    if (db == nullptr) {
        AppHooks::Trace(kTraceError, L"CPeriodActions: no database");
        return;
    }
    const int moment = end ? CStrAction::kMomentEnd : CStrAction::kMomentStart;

    CStrPlace currentPlace;
    if (auto* location = dynamic_cast<CRilMgr*>(CMgr::GetMgr(CMgr::kIdLocation)))
        location->GetPlaceOfLocation(currentPlace);

    CStrPeriod period;
    CStrPlace periodPlace;
    std::vector<CStrAction> actions;
    std::optional<CStrAction> vibrate;
    {
        std::lock_guard lock(db->GetLock());
        period.SetKey(periodId);
        if (!db->GetPeriods()->FindAndFill(period))
            AppHooks::Trace(kTraceWarning, plat::Format(L"CPeriodActions: no period %d", periodId));
        periodPlace.SetKey(period.GetIdPlace());
        db->GetPlaces()->FindAndFill(periodPlace);
        db->GetActions()->GetAllRecordsForPeriod(actions, periodId);
        if (const CStrAction* found =
                db->GetActions()->FindOrCreate(periodId, CStrAction::kKindVibrate, false, moment))
            vibrate = *found;
    }

    std::wstring periodText;
    if (!end)
        periodText = plat::FormatN(kPeriodTextMaxChars, L"%s(%02d:%02d-%02d:%02d)", period.GetName(),
                                   int(period.GetBegin().hour), int(period.GetBegin().minute),
                                   int(period.GetEnd().hour), int(period.GetEnd().minute));
    LogPeriod(end, periodPlace, period);
    if (m_hooks.setCurrentPlace)
        m_hooks.setCurrentPlace(currentPlace.GetName(), periodText);

    if (CRegistrySettings::GetInstance()->GetDWORD(Settings::kAwakeToExecuteActions) != 0)
        RequestFullPower();
    // A vibrate action obeys its days and enabled flag like any other.
    if (vibrate && vibrate->GetIntOp1() != 0 && vibrate->IsEnabled() && vibrate->IsActiveToday())
        AppHooks::Vibrate(kVibrateMs);

    DeferredSet deferred;
    for (const CStrAction& action : actions) {
        if (action.GetType() != moment)
            continue;
        if (!action.IsEnabled() || !action.IsActiveToday()) {
            LogSkipped(action);
            continue;
        }
        RunAction(action, periodId, deferred);
    }
    RunDeferred(deferred, end, periodId);
    if (m_hooks.refreshPlace)
        m_hooks.refreshPlace();
}

void CPeriodActions::LogPeriod(bool end, const CStrPlace& place, const CStrPeriod& period) {
    const wchar_t* resumeKey =
        end ? L"EVENT_LOG_MGR_END_SCHEDULE_RESUME" : L"EVENT_LOG_MGR_START_SCHEDULE_RESUME";
    const wchar_t* descriptionKey =
        end ? L"EVENT_LOG_MGR_END_SCHEDULE_DESCRIPTION" : L"EVENT_LOG_MGR_START_SCHEDULE_DESCRIPTION";
    LogInfo(plat::FormatN(kShortMax, Text(resumeKey), place.GetName(), period.GetName()),
            plat::FormatN(kLongMax, Text(descriptionKey), place.GetName(), period.GetName()));
}

// Asks the platform directly instead of going through the power manager, so the request does not
// wait in the deferred chain.
void CPeriodActions::RequestFullPower() {
    if (plat::SetSystemPowerState(nullptr, plat::kPowerStateOn, plat::kPowerForce) != 0)
        AppHooks::Trace(kTraceWarning, plat::Format(L"CPeriodActions: %s refused", kAwakeRequestName));
}

void CPeriodActions::LogSkipped(const CStrAction& action) {
    LogSkippedKind(action.GetId());
}

void CPeriodActions::RunAction(const CStrAction& action, int periodId, DeferredSet& deferred) {
    const int kind = action.GetId();
    const int value = action.GetIntOp1();
    switch (kind) {
    case CStrAction::kKindPhone:
        deferred.phone = {true, value, {}};
        return;
    case CStrAction::kKindPower:
        deferred.power = {true, value, {}};
        return;
    case CStrAction::kKindCallForward:
        deferred.callForward = {true, value, action.GetSzOp1()};
        return;
    case CStrAction::kKindVibrate:
        return;
    case CStrAction::kKindOpenFile: {
        const std::wstring path = action.GetSzOp1();
        StartThread([this, path] { OpenFileThread(path); });
        return;
    }
    case CStrAction::kKindSendMail:
        if (!m_hooks.sendMail) {
            LogSkipped(action);
            return;
        }
        if (!MaySendNow(action, periodId))
            return;
        m_hooks.sendMail(action.GetSzOp1(), action.GetSzOp2(), action.GetSzOp3(),
                         int(CRegistrySettings::GetInstance()->GetDWORD(Settings::kMailProvider)));
        return;
    case CStrAction::kKindSendSms:
        if (!m_hooks.sendSms) {
            LogSkipped(action);
            return;
        }
        if (!MaySendNow(action, periodId))
            return;
        m_hooks.sendSms(action.GetSzOp1(), action.GetSzOp3());
        return;
    case CStrAction::kKindTodayTheme:
        StartTodayThemeThread(action.GetSzOp1());
        return;
    case CStrAction::kKindRingTone:
        StartThread([this, action] { RingToneThread(action); });
        return;
    default:
        RunManagerAction(action);
    }
}

void CPeriodActions::RunManagerAction(const CStrAction& action) {
    const int kind = action.GetId();
    CMgr* manager = CMgr::GetMgr(kind);
    if (manager == nullptr) {
        LogSkipped(action);
        return;
    }
    // The volume is in the third number operand, while the first holds the switch value sent
    // below. Without a volume hook the switch is still made.
    if (kind == CStrAction::kKindRinger) {
        if (m_hooks.setRingerVolume)
            m_hooks.setRingerVolume(action.GetIntOp3());
        else
            AppHooks::Trace(kTraceWarning, L"CPeriodActions: the ringer volume cannot be set");
    }
    // Just this one value takes the detour; other backlight values go through ForceStatus like
    // those of any manager.
    if (kind == CStrAction::kKindBacklight && action.GetIntOp1() == CMgr::kStatusNoChange) {
        ForceBacklight(*manager, action.GetIntOp1());
        return;
    }
    manager->ForceStatus(action.GetIntOp1(), 0, 0, 0);
}

// Battery level 10 with AC level 0 packs to the value that means "no change" to every other manager: the
// backlight's own "no change" is a level outside 0..10, so this value is posted as the status change
// itself.
void CPeriodActions::ForceBacklight(CMgr& manager, int value) {
    // The change is logged here under the manager's own id, not under the schedule category, and
    // before the command is posted.
    const std::wstring name = manager.GetName();
    const std::wstring statusName = manager.GetStatusName(value);
    AppHooks::AddEvent(
        manager.GetId(), kSeverityInfo,
        plat::FormatN(kShortMax, Text(L"EVENT_LOG_MGR_CHANGING_STATUS_RESUME"), name, statusName),
        plat::FormatN(kLongMax, Text(L"EVENT_LOG_MGR_CHANGING_STATUS_DESCRIPTION"), name, statusName));
    manager.PostMgrCommand(CMgr::kCommandForceStatus, value);
}

void CPeriodActions::RunDeferred(const DeferredSet& deferred, bool end, int periodId) {
    CDeferredChain::Chain chain;
    const Deferred& phone = deferred.phone;
    const Deferred& forward = deferred.callForward;
    auto forwardStep = [&](int delayMs) {
        return CDeferredChain::Step{CMgr::kIdCallForward, forward.value, delayMs, true, forward.number};
    };
    if (phone.present && forward.present) {
        // Forwarding needs the network: after the radio is on, or before it goes off.
        if (phone.value == 0) {
            chain.push_back(MgrStep(CMgr::kIdPhone, 0, 0));
            chain.push_back(forwardStep(kCallForwardAfterRadioMs));
        } else {
            chain.push_back(forwardStep(0));
            chain.push_back(MgrStep(CMgr::kIdPhone, phone.value, 0));
        }
    } else if (phone.present) {
        chain.push_back(MgrStep(CMgr::kIdPhone, phone.value, 0));
    } else if (forward.present) {
        chain.push_back(forwardStep(0));
    }
    if (deferred.power.present) {
        const bool reset = deferred.power.value == kPowerReset;
        if (reset && !end && DoneToday(kResetMarkValue, periodId)) {
            LogSkippedKind(CStrAction::kKindPower);
        } else {
            if (reset && !end)
                MarkDoneToday(kResetMarkValue, periodId);
            chain.push_back(MgrStep(CMgr::kIdPower, deferred.power.value, reset ? kResetDelayMs : 0));
        }
    }
    m_chain.Queue(std::move(chain));
}

// The thread runs before it is listed, so a failed start leaves nothing behind in m_threads. The
// body runs outside m_threadsLock.
void CPeriodActions::StartThread(std::function<void()> body) {
    auto thread = std::make_unique<plat::Thread>();
    if (!thread->Start(std::move(body))) {
        AppHooks::Trace(kTraceError, L"CPeriodActions: an action thread cannot be started");
        return;
    }
    std::lock_guard lock(m_threadsLock);
    // Threads that have ended are let go here, so the list only holds the running ones.
    std::erase_if(m_threads,
                  [](const std::unique_ptr<plat::Thread>& t) { return !t->IsRunning() && t->Join(0); });
    m_threads.push_back(std::move(thread));
}

void CPeriodActions::StartTodayThemeThread(const std::wstring& theme) {
    StartThread([this, theme] { TodayThemeThread(theme); });
}

// The timeout applies to each thread in turn, so two threads with 5000 ms can take up to 10000 ms.
// The deferred chain is not waited for; IsIdle covers it.
bool CPeriodActions::WaitForThreads(uint32_t timeoutMs) {
    std::vector<plat::Thread*> threads;
    {
        std::lock_guard lock(m_threadsLock);
        for (auto& thread : m_threads)
            threads.push_back(thread.get());
    }
    for (plat::Thread* thread : threads)
        if (!thread->Join(timeoutMs))
            return false;
    return true;
}

// The answer holds for the moment of the call: an action started right after it is not counted.
bool CPeriodActions::IsIdle() {
    if (!m_chain.IsIdle())
        return false;
    std::lock_guard lock(m_threadsLock);
    for (const auto& thread : m_threads)
        if (thread->IsRunning())
            return false;
    return true;
}

// The event-log entry records the attempt; a refusal by the shell shows up in the trace alone.
void CPeriodActions::OpenFileThread(const std::wstring& path) {
    plat::ShellExecuteInfo info;
    info.file = path;
    if (!plat::ShellExecuteEx(info))
        AppHooks::Trace(kTraceWarning, L"CPeriodActions: the shell did not take the file to open");
    LogInfo(plat::FormatN(kShortMax, Text(L"EVENT_LOG_MGR_ACTION_OPEN_FILE_RESUME"), path),
            plat::FormatN(kLongMax, Text(L"EVENT_LOG_MGR_ACTION_OPEN_FILE_DESCRIPTION"), path));
}

// Sound, script and volume are set independently, so a failure of one is traced and the others are
// still tried. An empty script leaves the stored one in place.
void CPeriodActions::RingToneThread(const CStrAction& action) {
    const std::wstring& sound = action.GetSzOp1();
    const std::wstring& script = action.GetSzOp2();
    const int volume = action.GetIntOp1();
    if (!plat::SndSetSound(plat::SoundEvent::RingLine1, {sound, plat::SoundType::File, L""}))
        AppHooks::Trace(kTraceWarning, L"CPeriodActions: the ring tone was not set");
    if (!script.empty() && plat::RegistrySetString(plat::RegRoot::HKCU, plat::kRingToneKey,
                                                   plat::kRingToneScriptValue, script) != plat::kErrorSuccess)
        AppHooks::Trace(kTraceWarning, L"CPeriodActions: the ring script was not set");
    if (volume >= kRingVolumeMin && volume <= kRingVolumeMax) {
        plat::RegKey key;
        const bool written =
            plat::RegCreateKeyEx(plat::RegRoot::HKCU, plat::kRingCategoryKey, key) == plat::kErrorSuccess &&
            plat::RegCloseKey(key) == plat::kErrorSuccess &&
            plat::RegistrySetDWORD(plat::RegRoot::HKCU, plat::kRingCategoryKey, plat::kRingVolumeValue,
                                   uint32_t(volume)) == plat::kErrorSuccess;
        if (!written)
            AppHooks::Trace(kTraceWarning, L"CPeriodActions: the ring volume was not set");
    }
    LogInfo(
        plat::FormatN(kShortMax, Text(L"EVENT_LOG_MGR_ACTION_RING_TONE_RESUME"), sound),
        plat::FormatN(kLongMax, Text(L"EVENT_LOG_MGR_ACTION_RING_TONE_DESCRIPTION"), sound, script, volume));
}

// Drives the Today applet as a user would: start it, wait for its list, tap the theme, press OK.
// Each pause can be interrupted, and a false from Sleep ends the thread's work at once.
void CPeriodActions::TodayThemeThread(const std::wstring& theme) {
    LogInfo(plat::FormatN(kShortMax, Text(L"EVENT_LOG_MGR_ACTION_THEME_RESUME"), theme),
            plat::FormatN(kLongMax, Text(L"EVENT_LOG_MGR_ACTION_THEME_DESCRIPTION"), theme));
    std::wstring command;
    if (plat::RegistryGetString(plat::RegRoot::HKCR, plat::TodayApplet::kThemeFileCommandKey, L"", command,
                                kThemeCommandMaxChars + 1) != plat::kErrorSuccess)
        return;
    // Only the arguments of the registered command are used, since the program is fixed: "app.exe
    // -x 5" gives "-x 5". A command without a blank has no arguments, and the applet is not
    // started.
    const size_t blank = command.find(L' ');
    if (blank == std::wstring::npos)
        return;
    if (!plat::TodayApplet::Start(plat::TodayApplet::kProgram, command.substr(blank + 1)))
        AppHooks::Trace(kTraceWarning, L"CPeriodActions: the Today applet did not start");
    auto& clock = plat::Clock::Get();
    if (!clock.Sleep(kAppletWaitMs))
        return;

    std::optional<std::vector<std::wstring>> items;
    // No list and an empty list both mean the applet is not ready. Ten attempts have nine pauses
    // between them, so with the first wait it has 500 + 9 x 500 = 5000 ms before the theme is
    // given up. Past this loop the list exists and is not empty.
    for (int attempt = 1;; ++attempt) {
        items = plat::TodayApplet::ListItems();
        if (items && !items->empty())
            break;
        if (attempt == kAppletAttempts || !clock.Sleep(kAppletWaitMs))
            return;
    }
    // The name must match exactly, and the first match is tapped. When no entry matches, nothing
    // is tapped and OK is still pressed below.
    for (size_t index = 0; index < items->size(); ++index) {
        if ((*items)[index] != theme)
            continue;
        if (!clock.Sleep(kTapHoldMs))
            return;
        if (!plat::TodayApplet::TapItem(index))
            AppHooks::Trace(kTraceWarning, L"CPeriodActions: the theme could not be chosen");
        break;
    }
    if (!plat::TodayApplet::PressOk())
        AppHooks::Trace(kTraceWarning, L"CPeriodActions: the Today applet did not take OK");
}
