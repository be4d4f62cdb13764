// CScheduleEngine: the road of a location change on the worker, the timed notifications of the current
// period, the place lock and the manual mode. State is copied under the engine's lock and acted on after.
#include "schedule/ScheduleEngine.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "data/DB.h"
#include "data/StrCell.h"
#include "data/StrLocation.h"
#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TableLocation.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/Mgr.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TimeRange.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/device/Power.h"
#include "schedule/CellHistory.h"
#include "schedule/PeriodActions.h"
#include "schedule/PeriodEditing.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngineHooks.h"
#include "schedule/StatusChangeMsg.h"

namespace {

// Set by the constructor and read without a lock; null until the first GetInstance or
// construction.
std::atomic<CScheduleEngine*> s_instance{nullptr};

// Who enters a period: a lock enters its place's period without waking the device.
constexpr bool kByLock = true;
// An evaluation's entry is dropped while a place is locked, and it may turn the device on if the
// setting asks for it.
constexpr bool kByEvaluation = false;
std::mutex s_createLock;

// Used when the language file has no text for the box.
constexpr const wchar_t* kNoPeriodWithoutCoverageDefault =
    L"No period was found for place %d while the phone had no coverage.";

CRegistrySettings& TheSettings() {
    return *CRegistrySettings::GetInstance();
}

bool IsLocationChange(int managerId, int reason) {
    return managerId == CMgr::kIdLocation && reason == CMgr::kReasonLocation;
}

CTimeRange RangeOf(const CStrPeriod& period) {
    return CTimeRange(CTimeOfDay(period.GetBegin()), CTimeOfDay(period.GetEnd()));
}

std::wstring NoPeriodText(int placeId) {
    std::wstring format = AppHooks::GetText(CScheduleEngine::kTextNoPeriodWithoutCoverage);
    // The text look-up can come back empty, as question marks or as the key itself; each of these
    // counts as no text.
    if (format.empty() || format == L"????" || format == CScheduleEngine::kTextNoPeriodWithoutCoverage)
        format = kNoPeriodWithoutCoverageDefault;
    return plat::FormatN(CMgr::kLongTextMaxChars, format, placeId);
}

} // namespace

CScheduleEngine::CScheduleEngine()
    : WorkerThread(kStopFinishCurrent, 0),
      m_actions(std::make_unique<CPeriodActions>(CScheduleEngineHooks::PeriodActionHooks())) {
    s_instance = this;
    if (CMgr* location = CMgr::GetMgr(CMgr::kIdLocation))
        m_listeningLocation = location->AddStatusListener(this);
    if (CMgr* phone = CMgr::GetMgr(CMgr::kIdPhone))
        m_listeningPhone = phone->AddStatusListener(this);
    Start();
    // The location may have settled before the engine listened: its change was told to nobody.
    StatusChanged(0, CMgr::kIdLocation, CMgr::kReasonLocation);
}

CScheduleEngine::~CScheduleEngine() {
    // Looked up again: a manager already gone has left the registry.
    if (m_listeningLocation)
        if (CMgr* location = CMgr::GetMgr(CMgr::kIdLocation))
            location->RemoveStatusListener(this);
    if (m_listeningPhone)
        if (CMgr* phone = CMgr::GetMgr(CMgr::kIdPhone))
            phone->RemoveStatusListener(this);
    Stop();
    if (m_warmThread.IsStarted())
        m_warmThread.Join();
    CScheduleEngine* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

// Never creates the engine, unlike GetInstance, so the result may be null.
CScheduleEngine* CScheduleEngine::Existing() {
    return s_instance.load();
}

CScheduleEngine* CScheduleEngine::GetInstance() {
    if (CScheduleEngine* engine = s_instance.load())
        return engine;
    std::lock_guard lock(s_createLock);
    // Looked at again under the lock: two threads can both pass the first test, and the second
    // must find the engine that the first one made.
    if (CScheduleEngine* engine = s_instance.load())
        return engine;
    // Lives until the process ends; its worker is ended with every other at exit.
    return new CScheduleEngine();
}

// Called on the notifying manager's thread, so it only queues the message. The evaluation can
// sleep for a while and runs on the worker through HandleCommand and StatusChangedAsync.
void CScheduleEngine::StatusChanged(int status, int managerId, int reason) {
    PostCommand(kCommandStatusChanged, plat::kInfinite,
                std::make_shared<CStatusChangeMsg>(CStatusChangeMsg{status, managerId, reason}));
}

// Needs no state of the engine. The editing waits for the user's answer to its boxes, so this
// belongs on the GUI thread.
bool CScheduleEngine::AddPeriod(CStrPeriod& period) {
    return CPeriodEditing().AddPeriod(period);
}

bool CScheduleEngine::UpdatePeriod(CStrPeriod& period) {
    return CPeriodEditing().UpdatePeriod(period);
}

void CScheduleEngine::HandleCommand(int command, const Param& parameter) {
    switch (command) {
    case kCommandStart:
    case kCommandEnd: {
        const int* periodId = std::any_cast<int>(&parameter);
        if (periodId == nullptr || *periodId == CStrPeriod::kNoId)
            return;
        // The actions read ahead are what this command runs: it takes them once the read is done, and an
        // engine that lives to the process's end leaves no thread unjoined.
        m_warmThread.Join();
        if (!CScheduleEngineHooks::RunPeriodActions(command == kCommandEnd, *periodId))
            m_actions->StartPeriod(command == kCommandEnd, *periodId);
        return;
    }
    case kCommandLock: {
        if (const int* placeId = std::any_cast<int>(&parameter))
            ApplyLock(*placeId);
        return;
    }
    case kCommandStatusChanged: {
        const auto* message = std::any_cast<std::shared_ptr<CStatusChangeMsg>>(&parameter);
        if (message == nullptr || !*message)
            throw CBaseException(L"Se envio un comando status_changed sin parametro");
        StatusChangedAsync((*message)->status, (*message)->managerId, (*message)->reason);
        return;
    }
    default:
        return;
    }
}

bool CScheduleEngine::IsManualMode() {
    return TheSettings().GetDWORD(Settings::kProfileChangeMode) != 0;
}

// Returns 0 both without coverage and without a location manager, so the callers treat the two
// alike.
int CScheduleEngine::LocationKey() {
    CRilMgr* location = CRilMgr::GetInstance();
    return location != nullptr ? location->GetLocationKey() : 0;
}

int CScheduleEngine::CurrentPeriodId() const {
    std::lock_guard lock(m_stateLock);
    return m_currentPeriod.GetKey();
}

int CScheduleEngine::GetStoredKey() const {
    std::lock_guard lock(m_stateLock);
    return m_key;
}

// Returned as a copy, because the worker may replace the current period as soon as the lock is
// free.
CStrPeriod CScheduleEngine::GetCurrentPeriod() const {
    std::lock_guard lock(m_stateLock);
    return m_currentPeriod;
}

CStrPlace CScheduleEngine::GetLockedPlace() const {
    std::lock_guard lock(m_stateLock);
    return m_lockedPlace;
}

int CScheduleEngine::IsLocked() const {
    std::lock_guard lock(m_stateLock);
    return m_locked;
}

void CScheduleEngine::PostPeriodCommand(int command, int periodId) {
    if (periodId == CStrPeriod::kNoId)
        return;
    PostCommand(command, plat::kInfinite, periodId);
    ReadActionsAhead(periodId);
}

void CScheduleEngine::ReadActionsAhead(int periodId) {
    if (m_warmStarted.exchange(true))
        return;
    m_warmThread.Start([periodId] {
        try {
            // The table's index of actions by period is the costly part, read once; the period's own
            // actions stay held for the command.
            std::vector<CStrAction> actions;
            if (CDB* db = CDB::GetInstance())
                db->GetActions()->GetAllRecordsForPeriod(actions, periodId);
        } catch (...) {
            // The period command reads the table again and reports what fails.
            TraceLog(kTraceWarning, L"CScheduleEngine: the actions could not be read ahead");
        }
    });
}

void CScheduleEngine::EndCurrentPeriod() {
    int periodId = CStrPeriod::kNoId;
    {
        // Taken and cleared in one step: an end requested twice (by its notification and by the evaluation
        // it asks for) runs once.
        std::lock_guard lock(m_stateLock);
        periodId = m_currentPeriod.GetKey();
        // Only the key is cleared; the other fields keep the old period's values, so the key alone
        // tells whether a period is current.
        m_currentPeriod.SetKey(CStrPeriod::kNoId);
    }
    PostPeriodCommand(kCommandEnd, periodId);
}

void CScheduleEngine::EnterPeriod(const CStrPeriod& period, bool byLock) {
    bool again = false;
    {
        std::lock_guard lock(m_stateLock);
        // An evaluation that was under way when the user locked the place must not replace its period.
        if (!byLock && m_locked != 0)
            return;
        again = !byLock && period.GetKey() == m_forgottenPeriodId;
        m_forgottenPeriodId = CStrPeriod::kNoId;
        m_currentPeriod = period;
    }
    // A whole-day period never ends by the clock: its end would come round at once, again and again.
    // It starts again at each midnight instead, for the actions of the new day.
    if (RangeOf(period).IsFullDay())
        ArmMidnightRestart();
    else
        SetPeriodNotification(kNotifyEnd, period.GetEnd().hour, period.GetEnd().minute);
    // The same period found again after a change of the data goes on: its start actions (a message sent,
    // a file opened) must not run twice. Its times may have changed, so its notification is armed again.
    if (again)
        return;
    if (!byLock && TheSettings().GetDWORD(Settings::kAwakeToExecuteActions) != 0)
        if (plat::SetSystemPowerState(nullptr, plat::kPowerStateOn, plat::kPowerForce) != 0)
            TraceLog(kTraceError, L"CScheduleEngine: no se pudo encender el dispositivo");
    PostPeriodCommand(kCommandStart, period.GetKey());
}

bool CScheduleEngine::RestartWholeDayPeriod() {
    int periodId = CStrPeriod::kNoId;
    {
        std::lock_guard lock(m_stateLock);
        if (m_currentPeriod.GetKey() == CStrPeriod::kNoId || !RangeOf(m_currentPeriod).IsFullDay())
            return false;
        periodId = m_currentPeriod.GetKey();
    }
    ArmMidnightRestart();
    PostPeriodCommand(kCommandStart, periodId);
    return true;
}

void CScheduleEngine::ArmMidnightRestart() {
    // Always the coming midnight: armed at midnight itself, "today at 00:00" would fire at once again.
    const plat::SystemTime now = plat::GetLocalTime();
    plat::SystemTime today = now;
    today.hour = 0;
    today.minute = 0;
    today.second = 0;
    plat::SystemTime due;
    VornUtils::DT_AddDiff(due, VornUtils::kUnitDay, 1, today);
    ArmTimer(kNotifyStart, due);
}

void CScheduleEngine::ArmNextStart(int placeId) {
    {
        // No period now: a forgotten one found later is a new start, with its actions.
        std::lock_guard lock(m_stateLock);
        m_forgottenPeriodId = CStrPeriod::kNoId;
    }
    CStrPeriod next;
    if (FindNextPeriod(next, placeId))
        SetPeriodNotification(kNotifyStart, next.GetBegin().hour, next.GetBegin().minute);
}

void CScheduleEngine::ChangeInDB() {
    CCellHistory::GetInstance()->InvalidatePlaces();
    {
        std::lock_guard lock(m_stateLock);
        m_keyForgotten = true;
        if (m_currentPeriod.GetKey() != CStrPeriod::kNoId)
            m_forgottenPeriodId = m_currentPeriod.GetKey();
        m_currentPeriod.SetKey(CStrPeriod::kNoId);
    }
    StatusChanged(0, CMgr::kIdLocation, CMgr::kReasonLocation);
}

void CScheduleEngine::SetLocked(int locked) {
    bool unlocking = false;
    {
        std::lock_guard lock(m_stateLock);
        unlocking = m_locked != 0 && locked == 0;
        m_locked = locked;
        if (unlocking)
            m_forgottenPeriodId = CStrPeriod::kNoId;
    }
    if (unlocking)
        EndCurrentPeriod();
}

void CScheduleEngine::LockToPlace(const CStrPlace& place) {
    {
        std::lock_guard lock(m_stateLock);
        m_lockedPlace = place;
        m_locked = 1;
        m_key = kKeyLocked;
        m_keyForgotten = false;
        m_startPending = false;
        m_endPending = false;
        m_forgottenPeriodId = CStrPeriod::kNoId;
    }
    PostCommand(kCommandLock, plat::kInfinite, place.GetKey());
}

void CScheduleEngine::ApplyLock(int placeId) {
    {
        std::lock_guard lock(m_stateLock);
        if (m_locked == 0 || m_lockedPlace.GetKey() != placeId)
            return;
    }
    ClearNotifications(CMgr::kReceiverSchedule);
    EndCurrentPeriod();
    CStrPeriod period;
    if (GetPeriodForNow(period, placeId))
        EnterPeriod(period, kByLock);
    else
        ArmNextStart(placeId);
}

void CScheduleEngine::SetLockTimeLimit(int minutes) {
    // Zero or a negative number sets no limit and leaves an earlier one armed.
    if (minutes < 1)
        return;
    plat::SystemTime due;
    VornUtils::DT_AddDiff(due, VornUtils::kUnitMinute, minutes, plat::GetLocalTime());
    // Replaces only an earlier lock limit: the managers' own time limits stay armed.
    if (OwnNotifications::ReplaceTimer(CMgr::kReceiverPlaceLock, CMgr::kReceiverPlaceLock, kLockLimitValue,
                                       due) == 0)
        TraceLog(kTraceError, L"CScheduleEngine: no se registro el limite del bloqueo");
    AppHooks::UpdateNotificationsDebugInfo();
}

// The lock must be off before ChangeInDB, because an evaluation is ignored while a place is
// locked. The time limit is cleared so that it does not fire after the lock has gone.
void CScheduleEngine::Unlock() {
    SetLocked(0);
    ClearNotifications(CMgr::kReceiverPlaceLock);
    if (CRilMgr* location = CRilMgr::GetInstance())
        location->RefreshStatus(true);
    ChangeInDB();
}

void CScheduleEngine::Notify(int receiverId, int value) {
    if (receiverId == CMgr::kReceiverPlaceLock) {
        // The lock's time limit ends the lock in manual mode too: the user asked for it to end.
        if (IsLocked() == 0)
            return;
        SetLocked(0);
        if (CRilMgr* location = CRilMgr::GetInstance())
            location->RefreshStatus(true);
        ChangeInDB();
        CScheduleEngineHooks::RefreshPlaceButton();
        CRilMgr::RefreshMainWindow();
        return;
    }
    if (receiverId != CMgr::kReceiverSchedule || IsManualMode())
        return;
    {
        // The clock reached a period's bound: what starts now starts with its actions.
        std::lock_guard lock(m_stateLock);
        m_forgottenPeriodId = CStrPeriod::kNoId;
    }
    if (value == kNotifyStart && RestartWholeDayPeriod())
        return;
    if (value == kNotifyEnd)
        EndCurrentPeriod();
    const int key = LocationKey();
    {
        std::lock_guard lock(m_stateLock);
        // While locked the evaluation below is ignored; a pending flag would outlive the lock and enter a
        // period of another place than the locked one.
        if (m_locked != 0)
            m_keyForgotten = true;
        else if (key == 0 && value != kNotifyEnd)
            m_startPending = true;
        else if (key == 0)
            m_endPending = true;
        else
            m_keyForgotten = true;
    }
    StatusChanged(0, CMgr::kIdLocation, CMgr::kReasonLocation);
}

// Runs on the worker. Manual mode and the lock stop location changes only; a message from another
// manager goes on to the pending flags and ends there.
void CScheduleEngine::StatusChangedAsync(int, int managerId, int reason) {
    const bool locationChange = IsLocationChange(managerId, reason);
    if (locationChange && (IsManualMode() || IsLocked() != 0))
        return;
    // Evaluated from left to right: a handled start ends this message, and an end that is pending
    // too waits for the next one.
    if (HandleStartPending() || HandleEndPending() || !locationChange)
        return;
    const int key = LocationKey();
    if (key == 0) {
        HandleNoCoverage();
        return;
    }
    // Tested after the coverage check, so these two manual states do not stop HandleNoCoverage.
    if (CScheduleEngineHooks::IsManualBand() || CScheduleEngineHooks::IsManualOff())
        return;
    bool same = false;
    {
        std::lock_guard lock(m_stateLock);
        // An unchanged key needs no new evaluation, unless ChangeInDB or a timer has marked it as
        // forgotten.
        same = !m_keyForgotten && key == m_key;
    }
    if (same)
        LearnCell();
    else
        HandleKeyChange(key);
}

// True means that a flag was set, not that a period was found: the message is used up either way.
bool CScheduleEngine::HandleStartPending() {
    {
        std::lock_guard lock(m_stateLock);
        if (!m_startPending)
            return false;
        // Cleared before the work, so one timer leads to one attempt, even if no period is found.
        m_startPending = false;
    }
    const int placeId = PendingPlace();
    CStrPeriod period;
    if (!GetPeriodForNow(period, placeId)) {
        CScheduleEngineHooks::PostTextBox(NoPeriodText(placeId));
        return true;
    }
    // A period that is already current is not entered again, which would run its start actions
    // twice.
    if (period.GetKey() != CurrentPeriodId())
        EnterPeriod(period, kByEvaluation);
    return true;
}

// Finding no period is normal after an end, so the next start is armed and no box is shown. There
// is no comparison with the current period because Notify ended that one before it set the flag.
bool CScheduleEngine::HandleEndPending() {
    {
        std::lock_guard lock(m_stateLock);
        if (!m_endPending)
            return false;
        m_endPending = false;
    }
    const int placeId = PendingPlace();
    CStrPeriod period;
    if (GetPeriodForNow(period, placeId))
        EnterPeriod(period, kByEvaluation);
    else
        ArmNextStart(placeId);
    return true;
}

void CScheduleEngine::HandleNoCoverage() {
    bool neverEvaluated = false;
    {
        std::lock_guard lock(m_stateLock);
        // True only until a first key is stored: a later loss of coverage leaves the current
        // period and its timer as they are.
        neverEvaluated = m_key == kKeyNone && !m_keyForgotten;
    }
    // HandleKeyChange writes this to the registry, so after a restart without coverage the place
    // is still known; 0 means there is none.
    const int lastPlace = static_cast<int>(TheSettings().GetDWORD(Settings::kLastPlace));
    if (!neverEvaluated || lastPlace == 0)
        return;
    CStrPeriod period;
    // The key stays unset here, so each further message without coverage comes this way again; the
    // comparison keeps the same period from being started each time.
    if (GetPeriodForNow(period, lastPlace) && period.GetKey() != CurrentPeriodId())
        EnterPeriod(period, kByEvaluation);
}

// Works in LAC mode with the intelligent setting. If LAC 500 is bound to place 3 and the serving
// cell 1234 has no row yet, a row binding 1234 to place 3 is added.
void CScheduleEngine::LearnCell() {
    CRilMgr* location = CRilMgr::GetInstance();
    CDB* db = CDB::GetInstance();
    if (location == nullptr || db == nullptr || location->GetLocationMode() != 0 ||
        !CRilMgr::IsIntelligentLacMode())
        return;
    CStrPlace place;
    if (!location->GetPlaceOfLocation(place))
        return;
    CStrCell cell;
    cell.SetValue(location->GetCellId());
    // Cell 0 is no cell, and a cell that already has a row keeps the place it is bound to.
    if (cell.GetValue() == 0 || db->GetCells()->FindAndFill(cell))
        return;
    cell.SetPlace(place.GetKey());
    db->GetCells()->Insert(cell);
}

void CScheduleEngine::HandleKeyChange(int newKey) {
    int oldKey = kKeyNone;
    bool forgotten = false;
    {
        std::lock_guard lock(m_stateLock);
        oldKey = m_key;
        forgotten = m_keyForgotten;
    }
    const bool oldKnown = !forgotten && IsKeyKnown(oldKey);
    bool newKnown = IsKeyKnown(newKey);
    if (oldKnown && !newKnown) {
        // Between two cells the radio may report one that no place claims for a moment. A wait cut short
        // means the worker is ending: decide nothing.
        if (!plat::Clock::Get().Sleep(kUnknownKeyWaitMs))
            return;
        if (CRilMgr* location = CRilMgr::GetInstance())
            location->RequestCellTowerInfo();
        if (!plat::Clock::Get().Sleep(kRecheckWaitMs))
            return;
        CRilMgr::RefreshMainWindow();
    }
    const int readAgain = LocationKey();
    {
        std::lock_guard lock(m_stateLock);
        // The place was locked during the wait: the lock's key and period stay.
        if (m_locked != 0)
            return;
        m_key = readAgain;
        m_keyForgotten = false;
    }
    // The key read after the wait decides (the phone may be back, or elsewhere); without coverage the
    // key that started the evaluation does.
    if (readAgain != 0 && readAgain != newKey) {
        newKey = readAgain;
        newKnown = IsKeyKnown(newKey);
    }
    CStrPeriod frame;
    const int currentId = CurrentPeriodId();
    if (GetCurrentFrame(frame) && currentId != CStrPeriod::kNoId && frame.GetKey() == currentId)
        return;
    // Between two cells no place claims nothing changes; but a forgotten key (the clock's notification, a
    // change of the data) is evaluated again, so that the default place follows the clock too.
    if (!forgotten && !newKnown && !oldKnown && readAgain != 0)
        return;
    EndCurrentPeriod();
    ClearNotifications(CMgr::kReceiverSchedule);
    bool known = false;
    const int placeId = PlaceOfKey(newKey, known);
    TheSettings().SetDWORD(Settings::kLastPlace, static_cast<uint32_t>(placeId));
    CStrPeriod period;
    if (GetPeriodForNow(period, placeId))
        EnterPeriod(period, kByEvaluation);
    else
        ArmNextStart(placeId);
}

// Asks for the binding only. Whether the bound place still has a row is checked in PlaceOfKey.
bool CScheduleEngine::IsKeyKnown(int key) {
    CDB* db = CDB::GetInstance();
    if (db == nullptr || key == kKeyNone)
        return false;
    std::unique_ptr<CStrLocation> location = CreateLocationRecord();
    location->SetValue(key);
    return db->GetLocationTable()->FindAndFill(*location);
}

// Falls back to the default place when the key has no binding or the place's row is missing; known
// is true only when both were found.
int CScheduleEngine::PlaceOfKey(int key, bool& known) {
    known = false;
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return CStrPlace::kDefaultPlaceId;
    std::unique_ptr<CStrLocation> location = CreateLocationRecord();
    location->SetValue(key);
    if (!db->GetLocationTable()->FindAndFill(*location))
        return CStrPlace::kDefaultPlaceId;
    CStrPlace place;
    place.SetKey(location->GetPlace());
    if (!db->GetPlaces()->FindAndFill(place)) {
        TraceLog(kTraceWarning, L"LAC ASSIGNED BUT NO PLACE");
        // The binding points to a place without a row, so it is removed and the key counts as
        // unknown from then on.
        db->GetLocationTable()->DeleteRecord(*location);
        return CStrPlace::kDefaultPlaceId;
    }
    known = true;
    return place.GetKey();
}

// Gives the place for a pending start or end, when the radio has no key: that of the last stored
// key, or the stored last place if there is no positive key.
int CScheduleEngine::PendingPlace() {
    int key = kKeyNone;
    {
        std::lock_guard lock(m_stateLock);
        key = m_key;
    }
    if (key <= 0)
        return static_cast<int>(TheSettings().GetDWORD(Settings::kLastPlace));
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return CStrPlace::kDefaultPlaceId;
    std::unique_ptr<CStrLocation> location = CreateLocationRecord();
    location->SetValue(key);
    return db->GetLocationTable()->FindAndFill(*location) ? location->GetPlace() : CStrPlace::kDefaultPlaceId;
}

void CScheduleEngine::ClearNotifications(int receiver) {
    // A time-out of the notification mutex has requested the restart; the scan is then skipped.
    if (!OwnNotifications::ClearTimers(receiver))
        TraceLog(kTraceError, L"CScheduleEngine: no se limpiaron las notificaciones de %d", receiver);
    AppHooks::UpdateNotificationsDebugInfo();
}

void CScheduleEngine::SetPeriodNotification(int kind, int hour, int minute) {
    const plat::SystemTime now = plat::GetLocalTime();
    plat::SystemTime due = now;
    due.hour = static_cast<uint16_t>(hour);
    due.minute = static_cast<uint16_t>(minute);
    due.second = 0;
    if (CTimeOfDay(now) > CTimeOfDay(hour, minute)) {
        const plat::SystemTime today = due;
        VornUtils::DT_AddDiff(due, VornUtils::kUnitDay, 1, today);
    }
    ArmTimer(kind, due);
}

void CScheduleEngine::ArmTimer(int kind, const plat::SystemTime& due) {
    // Clearing the old receiver-7 timer and arming the new one is one change: at most one is pending.
    const plat::NotificationHandle handle =
        OwnNotifications::ReplaceTimer(CMgr::kReceiverSchedule, CMgr::kReceiverSchedule, kind, due);
    if (handle == 0)
        TraceLog(kTraceError, L"CScheduleEngine: no se registro la notificacion del periodo");
    {
        std::lock_guard lock(m_stateLock);
        m_lastHandle = handle;
    }
    AppHooks::UpdateNotificationsDebugInfo();
}

// Returns the first period that contains the time, in the table's order. With inclusiveStart a
// period beginning at 08:00 is found at 08:00 itself, which a start timer relies on.
int CScheduleEngine::FindPeriodAt(int hour, int minute, int placeId, bool inclusiveStart) {
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return CStrPeriod::kNoId;
    std::vector<CStrPeriod> periods;
    db->GetPeriods()->GetAllRecordsForPlace(periods, placeId);
    const CTimeOfDay at(hour, minute);
    for (const CStrPeriod& period : periods)
        if (RangeOf(period).Contains(at, inclusiveStart))
            return period.GetKey();
    return CStrPeriod::kNoId;
}

// Leaves out untouched when no period covers the present time, and so the caller must test the
// result.
bool CScheduleEngine::GetPeriodForNow(CStrPeriod& out, int placeId) {
    const plat::SystemTime now = plat::GetLocalTime();
    const int found = FindPeriodAt(now.hour, now.minute, placeId, true);
    if (found == CStrPeriod::kNoId)
        return false;
    out.SetKey(found);
    if (CDB* db = CDB::GetInstance())
        db->GetPeriods()->FindAndFill(out);
    return true;
}

bool CScheduleEngine::FindNextPeriod(CStrPeriod& out, int placeId) {
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return false;
    std::vector<CStrPeriod> periods;
    db->GetPeriods()->GetAllRecordsForPlace(periods, placeId);
    if (periods.empty())
        return false;
    // A single period is its own successor, even if it began earlier today; SetPeriodNotification
    // then moves the start to tomorrow.
    if (periods.size() == 1) {
        out = periods.front();
        return true;
    }
    std::stable_sort(periods.begin(), periods.end(), CStrPeriod::LessByBegin);
    const CTimeOfDay now(plat::GetLocalTime());
    // With begins at 08:00, 14:00 and 20:00, the time 15:00 gives 20:00, and 21:00 finds none
    // later and wraps round to 08:00. A begin equal to the present time is not later.
    const auto later = std::find_if(periods.begin(), periods.end(), [&](const CStrPeriod& period) {
        return CTimeOfDay(period.GetBegin()) > now;
    });
    out = later != periods.end() ? *later : periods.front();
    return true;
}

// Looks for the period that applies now at the stored key's place. An unbound key gives false; the
// default place is not tried, so HandleKeyChange does not keep the current period on its account.
bool CScheduleEngine::GetCurrentFrame(CStrPeriod& out) {
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return false;
    std::unique_ptr<CStrLocation> location = CreateLocationRecord();
    location->SetValue(GetStoredKey());
    if (!db->GetLocationTable()->FindAndFill(*location))
        return false;
    CStrPlace place;
    place.SetKey(location->GetPlace());
    if (!db->GetPlaces()->FindAndFill(place)) {
        TraceLog(kTraceWarning, L"LAC ASSIGNED BUT NO PLACE");
        db->GetLocationTable()->DeleteRecord(*location);
        return false;
    }
    return GetPeriodForNow(out, place.GetKey());
}
