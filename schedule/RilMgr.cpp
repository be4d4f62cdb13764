// CRilMgr: the radio interface's replies and notices, the compare-and-store of the serving cell, the
// signal and battery levels, the periodic refresh (poll thread or timed notification) and the look-ups.
#include "schedule/RilMgr.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <vector>

#include "data/DB.h"
#include "data/StrCell.h"
#include "data/StrPlace.h"
#include "data/TableLocation.h"
#include "data/TablePlaces.h"
#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/StateBroker.h"
#include "foundation/TraceLog.h"
#include "managers/PhoneMgrHooks.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/device/Power.h"
#include "schedule/CellHistory.h"

// Keeps the serving cell, the signal and the battery level as atomics and tells the listeners when
// one changes. A request only sends a command and keeps its id; the value comes later on the
// radio's thread, where OnRilResult matches the id and OnRilNotify takes unasked notices, both
// ending in OnLocation or StoreSignal. Those two store first, drop a repeated value, and fire the
// status with no lock held. The cell request is repeated by the poll thread or by a timed
// notification, as ReadRefreshSettings decides. Initialize opens the radio before the first
// refresh and starts the thread last; the destructor stops the thread first.
static_assert(offsetof(plat::SystemPowerStatus, batteryLifePercent) == CRilMgr::kBatteryPercentOffset);

namespace {

constexpr const wchar_t* kBatteryKey = L"System\\State\\Battery";
constexpr const wchar_t* kBatteryValue = L"Main";

std::atomic<CRilMgr*> s_instance{nullptr};

std::mutex s_indicatorLock;
CRilMgr::IndicatorHook s_indicatorHook; // guarded by s_indicatorLock
// The threads inside a call of the hook, so that replacing it can wait for them. Guarded by s_indicatorLock.
std::vector<plat::ThreadId> s_indicatorCalls;
std::condition_variable s_indicatorCallEnded;

// The 32-bit word at offset of a record of size bytes; false when the record is too short for it.
template <class Word> bool ReadWord(const void* data, uint32_t size, size_t offset, Word& word) {
    // The whole word must fit: at offset 20 a 4-byte word needs a record of at least 24 bytes, so
    // 23 is refused.
    if (data == nullptr || offset + sizeof(Word) > size)
        return false;
    // Copied bytewise because the radio's record need not be aligned for Word.
    std::memcpy(&word, static_cast<const uint8_t*>(data) + offset, sizeof(Word));
    return true;
}

// Only the top is capped: 255 becomes 100, while kSignalUnknown (-1) passes through unchanged.
int CapPercent(int percent) {
    return std::min(percent, CRilMgr::kMaxPercent);
}

void RefreshIndicator(CRilMgr::Indicator indicator) {
    CRilMgr::IndicatorHook hook;
    const plat::ThreadId self = plat::CurrentThreadId();
    {
        std::lock_guard lock(s_indicatorLock);
        if (!s_indicatorHook)
            return;
        hook = s_indicatorHook;
        s_indicatorCalls.push_back(self);
    }
    // Called outside the lock: the hook may take the window's own locks.
    struct CallEnd {
        plat::ThreadId self;
        ~CallEnd() {
            {
                std::lock_guard lock(s_indicatorLock);
                s_indicatorCalls.erase(std::find(s_indicatorCalls.begin(), s_indicatorCalls.end(), self));
            }
            s_indicatorCallEnded.notify_all();
        }
    } callEnd{self};
    if (AppHooks::HasMainWindow())
        hook(indicator);
}

} // namespace

CRilMgr::CRilMgr() : CMgr(kIdLocation) {
    s_instance = this;
}

// Each step takes away one caller of this object before its members go: first the poll thread,
// which uses the radio, then the radio, whose callbacks capture this, then the broker and the
// phone manager.
CRilMgr::~CRilMgr() {
    StopPollThread();
    CloseRadio();
    LeaveListeners();
    Stop();
    CRilMgr* self = this;
    // Cleared only if it still points here: a manager constructed later has already put itself in
    // the slot and must stay.
    s_instance.compare_exchange_strong(self, nullptr);
}

// Null before the first manager is constructed and after the current one is destroyed, so callers
// test it.
CRilMgr* CRilMgr::GetInstance() {
    return s_instance.load();
}

void CRilMgr::SetIndicatorHook(IndicatorHook hook) {
    std::unique_lock lock(s_indicatorLock);
    s_indicatorHook = std::move(hook);
    // The old hook's owner may go once this returns: wait for its calls on other threads to end (one
    // from inside the hook on this thread would wait for itself).
    const plat::ThreadId self = plat::CurrentThreadId();
    s_indicatorCallEnded.wait(lock, [self] {
        return std::all_of(s_indicatorCalls.begin(), s_indicatorCalls.end(),
                           [self](plat::ThreadId caller) { return caller == self; });
    });
}

// A missing broker, phone manager or radio does not stop the rest: each part that was joined is
// remembered in its own flag or handle, and LeaveListeners and CloseRadio undo just those.
void CRilMgr::Initialize() {
    m_locationMode = static_cast<int>(CRegistrySettings::GetInstance()->GetDWORD(Settings::kLocationMode));
    {
        // Handle and open flag change together under the lock, so a request from another thread
        // sees either a closed radio or a usable handle.
        std::lock_guard lock(m_radioLock);
        auto onResult = [this](uint32_t code, int32_t command, const void* data, uint32_t size, uintptr_t) {
            OnRilResult(code, command, data, size);
        };
        auto onNotify = [this](uint32_t code, const void* data, uint32_t size, uintptr_t) {
            OnRilNotify(code, data, size);
        };
        const int32_t result =
            plat::RIL_Initialize(kRilPort, onResult, onNotify, kNotificationClasses, 0, &m_ril);
        // After a failed open the requests return without doing anything; the battery and the
        // listeners work on.
        m_rilOpen = result == 0;
        if (!m_rilOpen)
            TraceLog(kTraceError, L"CRilMgr::Initialize: RIL_Initialize fallo (0x%X)", result);
    }
    RefreshStatus(true);
    if (CStateBroker* broker = CStateBroker::GetInstance()) {
        broker->AddListener(this);
        m_brokerListening = true;
        plat::RegNotifyHandle watch = 0;
        // The handle is kept only when registering returned 0. A zero m_batteryWatch means no
        // watch, and OnBrokerEvent then ignores every packet.
        if (broker->Register(plat::RegRoot::HKLM, kBatteryKey, kBatteryValue, kBatteryMask, watch) == 0)
            m_batteryWatch = watch;
    }
    if (CMgr* phone = CMgr::GetMgr(kIdPhone))
        m_phoneListening = phone->AddStatusListener(&m_phoneListener);
    // Must come before the thread starts: with the interval still at kRefreshNotRead (-1) the
    // first pass would do nothing and sleep the idle minute.
    ReadRefreshSettings();
    // The IsStarted test keeps a second call of Initialize from starting a second thread.
    if (!m_pollThread.IsStarted() && !m_pollThread.Start([this] { PollThread(); }))
        TraceLog(kTraceError, L"CRilMgr::Initialize: no se pudo arrancar el hilo de sondeo");
}

// Two signals end the loop: m_run is tested between passes and RequestStop cuts the sleep. The
// wait is limited to kPollStopWaitMs, after which the thread is abandoned so that shutdown goes
// on.
void CRilMgr::StopPollThread() {
    m_run = false;
    if (!m_pollThread.IsStarted())
        return;
    // Its sleep ends at once; a pass in progress finishes its request first.
    m_pollThread.RequestStop();
    if (!m_pollThread.Join(kPollStopWaitMs)) {
        TraceLog(kTraceError, L"CRilMgr: el hilo de sondeo no termino; se abandona");
        m_pollThread.Abandon();
    }
}

void CRilMgr::CloseRadio() {
    plat::HRil ril = 0;
    {
        // Requests made from here on find the radio closed; the close itself runs outside the lock, because
        // a callback it waits for may make a request.
        std::lock_guard lock(m_radioLock);
        // Also reached on a second call, so the radio is deinitialized once for each successful
        // open.
        if (!m_rilOpen)
            return;
        m_rilOpen = false;
        ril = m_ril;
    }
    if (plat::RIL_Deinitialize(ril) != 0)
        TraceLog(kTraceError, L"CRilMgr: RIL_Deinitialize fallo");
}

void CRilMgr::LeaveListeners() {
    if (m_brokerListening) {
        if (CStateBroker* broker = CStateBroker::GetInstance())
            broker->RemoveListener(this);
        m_brokerListening = false;
    }
    // The handle is swapped for 0 before it is closed, so an event still under way no longer
    // matches and the handle cannot be closed twice.
    if (const plat::RegNotifyHandle watch = m_batteryWatch.exchange(0); watch != 0)
        if (plat::RegistryCloseNotification(watch) != 0)
            TraceLog(kTraceError, L"CRilMgr: no se cerro la notificacion de la bateria");
    if (m_phoneListening) {
        // Looked up again: a phone manager already gone has left the registry.
        if (CMgr* phone = CMgr::GetMgr(kIdPhone))
            phone->RemoveStatusListener(&m_phoneListener);
        m_phoneListening = false;
    }
}

// The battery is read on the spot, but the two radio requests only start something: cell and
// signal still hold their old values when this returns.
void CRilMgr::RefreshStatusChild() {
    RequestCellTowerInfo();
    RequestSignalQuality();
    ReadBattery();
}

void CRilMgr::SwitchOn() {
    ForceStatus(0, 0, 0, 0);
}

// Lock order is m_requestLock, then m_radioLock. The request lock stays held during the radio
// call, so OnRilResult on the radio's thread waits until the new command id is stored.
void CRilMgr::RequestCellTowerInfo() {
    std::lock_guard request(m_requestLock);
    // With the radio closed the id stays 0, which matches no reply. A new request also replaces
    // the id of the one before, so a late reply to that one is no longer taken as a cell.
    m_cellTowerRequest = 0;
    std::unique_lock radio(m_radioLock);
    if (!m_rilOpen)
        return;
    const plat::HRil ril = m_ril;
    // The handle has been copied, so m_radioLock is not held while the radio interface works.
    radio.unlock();
    m_cellTowerRequest = plat::RIL_GetCellTowerInfo(ril);
    if (m_cellTowerRequest <= 0)
        TraceLog(kTraceWarning, L"CRilMgr: RIL_GetCellTowerInfo fallo (0x%X)", m_cellTowerRequest);
}

void CRilMgr::RequestSignalQuality() {
    std::lock_guard request(m_requestLock);
    // The signal has an id of its own, so a cell request does not make its reply unrecognisable.
    m_signalRequest = 0;
    std::unique_lock radio(m_radioLock);
    if (!m_rilOpen)
        return;
    const plat::HRil ril = m_ril;
    radio.unlock();
    m_signalRequest = plat::RIL_GetSignalQuality(ril);
    if (m_signalRequest <= 0)
        TraceLog(kTraceWarning, L"CRilMgr: RIL_GetSignalQuality fallo (0x%X)", m_signalRequest);
}

void CRilMgr::OnRilResult(uint32_t code, int32_t commandId, const void* data, uint32_t size) {
    ++m_results;
    bool cellTower = false;
    bool signal = false;
    {
        std::lock_guard request(m_requestLock);
        cellTower = commandId > 0 && commandId == m_cellTowerRequest;
        signal = commandId > 0 && commandId == m_signalRequest;
    }
    if (cellTower)
        ++m_cellTowerReplies;
    // No coverage: the cell is lost, which is recorded like a move.
    if (cellTower && code == plat::kRilResultNoCoverage)
        OnLocation(0, 0);
    // A failure carries no record: it is neither a location nor a level.
    if (code != plat::kRilResultOk)
        return;
    if (cellTower) {
        uint32_t lac = 0;
        uint32_t cellId = 0;
        if (ReadWord(data, size, kCellTowerLacOffset, lac) &&
            ReadWord(data, size, kCellTowerCellIdOffset, cellId))
            OnLocation(static_cast<int>(cellId), static_cast<int>(lac));
    } else if (signal && data != nullptr) {
        StoreSignal(SignalQualityToPercent(data, size));
    }
}

void CRilMgr::OnRilNotify(uint32_t code, const void* data, uint32_t size) {
    ++m_notifications;
    if (code == plat::kRilNotifyLocationUpdate) {
        ++m_locationUpdates;
        CRegistrySettings* settings = CRegistrySettings::GetInstance();
        if (settings->GetDWORD(Settings::kLocationNotificationReceived) == 0)
            settings->SetDWORD(Settings::kLocationNotificationReceived, 1);
        uint32_t lac = 0;
        uint32_t cellId = 0;
        if (ReadWord(data, size, kLocationUpdateLacOffset, lac) &&
            ReadWord(data, size, kLocationUpdateCellIdOffset, cellId))
            OnLocation(static_cast<int>(cellId), static_cast<int>(lac));
    } else if (code == plat::kRilNotifySignalQuality && data != nullptr) {
        StoreSignal(SignalQualityToPercent(data, size));
    } else if (code == plat::kRilNotifyRegistrationStatus) {
        // The network is lost: recorded like a move, so the log and the place show it.
        uint32_t status = 0;
        if (ReadWord(data, size, 0, status) && status == kRegistrationSearching)
            OnLocation(0, 0);
    }
}

int CRilMgr::SignalQualityToPercent(const void* data, uint32_t size) {
    uint32_t flags = 0;
    int32_t strength = 0;
    int32_t lo = 0;
    int32_t hi = 0;
    // Both bits of 0x3 are needed: flags of 0x1 or 0x2 alone give kSignalUnknown.
    if (!ReadWord(data, size, kSignalFlagsOffset, flags) ||
        (flags & kSignalNeededFlags) != kSignalNeededFlags)
        return kSignalUnknown;
    if (!ReadWord(data, size, kSignalStrengthOffset, strength) ||
        !ReadWord(data, size, kSignalMinOffset, lo) || !ReadWord(data, size, kSignalMaxOffset, hi))
        return kSignalUnknown;
    // An empty or inverted range gives no percentage.
    if (hi <= lo)
        return kSignalUnknown;
    // The phone's rounding for a range with an odd middle; 64 bits so that no record can overflow.
    const int64_t s = strength;
    // Half of the negated sum, cut towards zero. For -110 to -50 it is 80, so strength -80 gives
    // 100 * (-80 - 50 + 160) / 60 = 50. For 0 to 31 it is -15, and strength 31 gives 3200 / 31 =
    // 103.
    const int64_t h = (-int64_t{lo} - hi) / 2;
    const int64_t percent = 100 * (s + hi + 2 * h) / (int64_t{hi} - lo);
    // The clamp handles strengths outside the range as well as the rounding above, which can pass
    // 100 at the maximum itself.
    return static_cast<int>(std::clamp<int64_t>(percent, 0, kMaxPercent));
}

void CRilMgr::StoreSignal(int percent) {
    percent = CapPercent(percent);
    // Compare and store are one atomic step, so of two threads bringing the same new level only
    // one fires the change.
    if (m_signal.exchange(percent) == percent)
        return;
    FireStatusChanged(kReasonOther);
    RefreshSignalIndicator();
}

void CRilMgr::ReadBattery() {
    plat::SystemPowerStatus status;
    // A failed read keeps the last level and fires nothing.
    if (!plat::GetSystemPowerStatusEx2(&status, true))
        return;
    // The platform's "unknown" (255) is kept as full.
    const int percent = CapPercent(status.batteryLifePercent);
    if (m_battery.exchange(percent) == percent)
        return;
    FireStatusChanged(kReasonBattery);
    RefreshBatteryIndicator();
}

void CRilMgr::OnBrokerEvent(const uint8_t* packet) {
    if (packet == nullptr)
        return;
    plat::RegNotifyHandle handle = 0;
    // The packet starts with the handle of the watch that fired and comes without a size, so the
    // caller must supply at least that many bytes.
    std::memcpy(&handle, packet, sizeof(handle));
    const plat::RegNotifyHandle watch = m_batteryWatch.load();
    // Without the test for 0, a packet with a zero handle would match while no watch is
    // registered.
    if (watch == 0 || handle != watch)
        return;
    ReadBattery();
    FireStatusChanged(kReasonBattery);
}

void CRilMgr::StatusChanged(int status, int managerId, int) {
    if (managerId != kIdPhone)
        return;
    if (status == 0) {
        RefreshStatus(true);
        return;
    }
    // Radio off: the cell is unknown until the radio is back; the next report is then a change.
    m_signal = 0;
    {
        // Both halves are cleared under the lock, so OnLocation and GetCellAndLac never meet a
        // half-cleared pair.
        std::lock_guard lock(m_locationLock);
        m_cellId = 0;
        m_lac = 0;
    }
    RefreshSignalIndicator();
}

// May run on the radio's thread. The stored pair is replaced under the lock, and the old one is
// kept for the log text.
void CRilMgr::OnLocation(int cellId, int lac) {
    int oldCellId = 0;
    int oldLac = 0;
    {
        std::lock_guard lock(m_locationLock);
        if (cellId == m_cellId.load() && lac == m_lac.load())
            return;
        oldCellId = m_cellId.exchange(cellId);
        oldLac = m_lac.exchange(lac);
    }
    // From here on the lock is free: a listener may call GetCellAndLac, which takes the same
    // non-recursive mutex.
    const std::wstring resume =
        plat::FormatN(kShortTextMaxChars, AppHooks::GetText(L"EVENT_LOG_MGR_CHANGE_POS_RESUME"), cellId, lac);
    const std::wstring description =
        plat::FormatN(kLongTextMaxChars, AppHooks::GetText(L"EVENT_LOG_MGR_CHANGE_POS_DESCRIPTION"),
                      oldCellId, oldLac, cellId, lac);
    // Added before the change is fired, so the cell history has been given the new cell by the
    // time listeners react.
    CCellHistory::GetInstance()->AddCell(cellId, lac);
    AppHooks::AddEvent(kIdLocation, kSeverityDebug, resume, description);
    FireStatusChanged(kReasonLocation);
}

int CRilMgr::GetLocationKey() const {
    return m_locationMode.load() != 0 ? m_cellId.load() : m_lac.load();
}

std::pair<int, int> CRilMgr::GetCellAndLac() const {
    std::lock_guard lock(m_locationLock);
    return {m_cellId.load(), m_lac.load()};
}

// Takes effect at once in GetLocationKey, but fires no change and leaves the stored pair alone.
void CRilMgr::SetLocationMode(int mode) {
    m_locationMode = mode;
    CRegistrySettings::GetInstance()->SetDWORD(Settings::kLocationMode, static_cast<uint32_t>(mode));
}

bool CRilMgr::IsIntelligentLacMode() {
    return CRegistrySettings::GetInstance()->GetDWORD(Settings::kIntelligentLacMode) != 0;
}

void CRilMgr::SetSignalPercent(int percent) {
    m_signal = CapPercent(percent);
}

void CRilMgr::SetBatteryPercent(int percent) {
    m_battery = CapPercent(percent);
}

std::unique_ptr<CStrLocation> CRilMgr::FindCurrentLocation() const {
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return nullptr;
    // The record's kind, the key taken and the table all follow the same location mode.
    std::unique_ptr<CStrLocation> location = CreateLocationRecord();
    const bool byCell = dynamic_cast<CStrCell*>(location.get()) != nullptr;
    location->SetValue(byCell ? GetCellId() : GetLac());
    // Held for this look-up only; the returned record belongs to the caller and is used without
    // the lock.
    std::lock_guard lock(db->GetLock());
    if (!db->GetLocationTable()->FindAndFill(*location))
        return nullptr;
    return location;
}

bool CRilMgr::IsLocationKnown() const {
    return FindCurrentLocation() != nullptr;
}

bool CRilMgr::GetPlaceOfLocation(CStrPlace& place) const {
    const std::unique_ptr<CStrLocation> location = FindCurrentLocation();
    if (!location)
        return false;
    place.SetKey(location->GetPlace());
    CDB* db = CDB::GetInstance();
    std::lock_guard lock(db->GetLock());
    // The result is not needed: the place already carries the binding's ID, and a missing row just
    // leaves its other fields unfilled.
    db->GetPlaces()->FindAndFill(place);
    return true;
}

// Only the half that serves as key is zeroed: in cell mode 1234/56 becomes 0/56. The next report
// of 1234/56 then differs from the stored pair and is recorded as a change.
void CRilMgr::ClearLocationKey() {
    {
        std::lock_guard lock(m_locationLock);
        if (m_locationMode.load() != 0)
            m_cellId = 0;
        else
            m_lac = 0;
    }
    FireStatusChanged(kReasonLocation);
}

void CRilMgr::FillPhoneMgrHooks(CPhoneMgrHooks& hooks) {
    // Captures nothing and looks the manager up at each call, so the hook may outlive this
    // manager.
    hooks.clearLocationKey = [] {
        if (CRilMgr* manager = GetInstance())
            manager->ClearLocationKey();
    };
}

int CRilMgr::RefreshMinutes() const {
    const uint32_t stored = CRegistrySettings::GetInstance()->GetDWORD(Settings::kRefreshLocation);
    // Capped before the cast and the multiplication: 71,582 minutes are 4,294,920,000 ms, which
    // fits 32 bits, while one minute more does not.
    return static_cast<int>(std::min<uint32_t>(stored, kMaxRefreshMinutes));
}

// Interval 0 means no refresh; otherwise the awake setting chooses the timed notification over
// polling. Leaving timed mode clears nothing here: ProcessTimerNotification ignores a timer that
// still fires.
void CRilMgr::ReadRefreshSettings() {
    std::lock_guard lock(m_refreshLock);
    const int oldInterval = m_refreshInterval.load();
    const int oldMode = m_refreshMode.load();
    const int interval = RefreshMinutes();
    int mode = kRefreshNone;
    if (interval != 0)
        mode = CRegistrySettings::GetInstance()->GetDWORD(Settings::kAwakeToRefreshLocation) != 0
                   ? kRefreshTimed
                   : kRefreshPoll;
    m_refreshInterval = interval;
    m_refreshMode = mode;
    // First read since construction: no timer of this manager's interval is replaced, one is only
    // armed if timed mode is set.
    if (oldInterval == kRefreshNotRead) {
        if (mode == kRefreshTimed && interval > 0)
            SetTimeLimitNotification(kIdLocation, interval, 0);
        return;
    }
    // From interval 0 nothing is armed here: the poll thread arms it within its idle pass.
    const bool changed = interval != oldInterval || mode != oldMode;
    if (changed && oldInterval != 0 && mode == kRefreshTimed) {
        ClearTimeLimitNotification();
        SetTimeLimitNotification(kIdLocation, interval, 0);
    }
}

void CRilMgr::PollThread() {
    while (m_run.load()) {
        // Read anew at each pass, so a changed setting reaches this thread when its present sleep
        // ends, with 5 minutes after up to 300,000 ms.
        const int interval = m_refreshInterval.load();
        const int mode = m_refreshMode.load();
        if (interval > 0 && mode == kRefreshPoll)
            RequestCellTowerInfo();
        else if (interval > 0 && mode == kRefreshTimed)
            EnsureTimeLimitNotification(kIdLocation, interval, 0);
        const uint32_t sleepMs = interval > 0 ? static_cast<uint32_t>(interval) * kMsPerMinute : kIdlePollMs;
        // Cut short when the manager stops.
        if (!plat::Clock::Get().Sleep(sleepMs))
            return;
    }
}

// The timers are armed with value 0, so another value is not the refresh. Each one fires once, and
// the chain goes on only because the next is armed here.
void CRilMgr::ProcessTimerNotification(int value) {
    const int interval = m_refreshInterval.load();
    if (value != 0 || m_refreshMode.load() != kRefreshTimed || interval <= 0)
        return;
    RequestCellTowerInfo();
    SetTimeLimitNotification(kIdLocation, interval, 0);
}

// Like the two below, does nothing while no hook is installed or no main window exists.
void CRilMgr::RefreshMainWindow() {
    RefreshIndicator(Indicator::MainWindow);
}

void CRilMgr::RefreshBatteryIndicator() {
    RefreshIndicator(Indicator::Battery);
}

void CRilMgr::RefreshSignalIndicator() {
    RefreshIndicator(Indicator::Signal);
}
