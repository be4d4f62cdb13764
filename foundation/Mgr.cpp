// CMgr: status refresh and change requests with their event-log entries, status delivery to listeners
// outside every lock, the time-limit notifications, and the manager registry.
#include "foundation/Mgr.h"

#include <algorithm>
#include <exception>

#include "foundation/AppHooks.h"
#include "foundation/OwnNotifications.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"

namespace {

// Drives a manager's status from request to listeners and keeps the list through which managers
// are found. ForceStatus logs a request and queues it; HandleCommand applies it on the worker,
// sets or clears the time limit and calls RefreshStatus, which logs a change and fires it.
// Listeners are called without a lock, but each call is marked in m_deliveries so that
// RemoveStatusListener can wait for it. When a time limit runs out, Notify passes its value to
// ProcessTimerNotification.
struct MgrRegistry {
    plat::TimedMutex lock;
    std::vector<CMgr*> managers; // guarded by lock
};

// Built on first use, so a manager constructed during static initialisation already finds a
// working registry.
MgrRegistry& TheRegistry() {
    static MgrRegistry registry;
    return registry;
}

// The registry under its bounded wait; empty (and the time-out reported) when the wait failed.
std::vector<CMgr*> CopyRegistry() {
    auto& registry = TheRegistry();
    if (!registry.lock.TryLockFor(CMgr::kMutexWaitMs)) {
        AppHooks::ReportMutexTimeout();
        return {};
    }
    // TryLockFor has already taken the lock; the guard adopts it just to release it, also when the
    // copy throws.
    std::lock_guard lock(registry.lock, std::adopt_lock);
    return registry.managers;
}

// A name of fewer than two characters says nothing in the log.
std::wstring NameOrUnknown(std::wstring name) {
    return name.size() < 2 ? AppHooks::GetText(L"EVENT_LOG_MGR_UNKNOWN_STATUS") : name;
}

} // namespace

CMgr::CMgr(int id) : WorkerThread(kStopFinishCurrent, 0), m_id(id) {
    AddMgr(this);
    Start();
}

CMgr::~CMgr() {
    Stop();
    // Leaves the registry before its parts go, so no lookup finds a manager being destroyed.
    RemoveMgr(this);
}

void CMgr::Notify(int receiverId, int value) {
    if (receiverId == GetId())
        ProcessTimerNotification(value);
}

int CMgr::GetEventCounter() {
    return m_eventCounter.load();
}

std::wstring CMgr::GetName() {
    return L"unknown";
}

std::wstring CMgr::GetStatusName(int) {
    return L"unknown";
}

void CMgr::ProcessTimerNotification(int) {
    TraceLog(kTraceWarning, L"Un manager no implemento ProcessTimerNotification");
}

// Both values are read under the lock ForceStatus writes them with, so they belong to the same
// request.
std::pair<int, int> CMgr::GetPendingTimeLimit() const {
    std::lock_guard lock(m_requestLock);
    return {m_pendingTimeLimit, m_restoreStatus};
}

// The status is read on both sides of RefreshStatusChild, and the difference decides. With force
// and an unchanged status, listeners are called but no log entry is made.
void CMgr::RefreshStatus(bool force) {
    const int previous = GetStatus();
    RefreshStatusChild();
    const int current = GetStatus();
    const bool changed = current != previous;
    if (changed) {
        const std::wstring name = NameOrUnknown(GetName());
        const std::wstring previousName = NameOrUnknown(GetStatusName(previous));
        const std::wstring currentName = NameOrUnknown(GetStatusName(current));
        const std::wstring resume = plat::FormatN(
            kShortTextMaxChars, AppHooks::GetText(L"EVENT_LOG_MGR_CHANGED_STATUS_RESUME"), name, currentName);
        const std::wstring description =
            plat::FormatN(kLongTextMaxChars, AppHooks::GetText(L"EVENT_LOG_MGR_CHANGED_STATUS_DESCRIPTION"),
                          name, previousName, currentName);
        AppHooks::AddEvent(GetId(), kSeverityDebug, resume, description);
    }
    if (force || changed)
        FireStatusChanged(kReasonRefresh);
}

// Runs on the caller's thread up to the post; the status itself changes later on the worker. The
// command block carries its own copy of the values, so a queued request is not altered when a
// newer one overwrites the pending pair.
void CMgr::ForceStatus(int newStatus, int timeLimitMin, int restoreStatus, int delayMs) {
    // Leaves a running time limit and the pending pair as they are.
    if (newStatus == kStatusNoChange)
        return;
    ClearTimeLimitNotification();
    {
        std::lock_guard lock(m_requestLock);
        m_pendingTimeLimit = timeLimitMin;
        m_restoreStatus = restoreStatus;
    }
    const std::wstring name = GetName();
    const std::wstring statusName = GetStatusName(newStatus);
    const std::wstring resume = plat::FormatN(
        kShortTextMaxChars, AppHooks::GetText(L"EVENT_LOG_MGR_CHANGING_STATUS_RESUME"), name, statusName);
    const std::wstring description = plat::FormatN(
        kLongTextMaxChars, AppHooks::GetText(L"EVENT_LOG_MGR_CHANGING_STATUS_DESCRIPTION"), name, statusName);
    AppHooks::AddEvent(GetId(), kSeverityInfo, resume, description);
    PostCommand(kCommandForceStatus, plat::kInfinite,
                CommandBlock{newStatus, delayMs, timeLimitMin, restoreStatus});
}

void CMgr::PostMgrCommand(int command, int value, int delayMs, uint32_t timeoutMs) {
    PostCommand(command, timeoutMs, CommandBlock{value, delayMs, 0, 0});
}

void CMgr::HandleCommand(int command, const Param& parameter) {
    const auto* block = std::any_cast<CommandBlock>(&parameter);
    if (block == nullptr) {
        TraceLog(kTraceError, L"CMgr::HandleCommand(%d): comando sin bloque de parametros", command);
        return;
    }
    // A sleep cut short means the command was abandoned: apply nothing.
    if (block->delayMs > 0 && !plat::Clock::Get().Sleep(static_cast<uint32_t>(block->delayMs)))
        return;
    // Other commands use just the value of the block and skip the time limit and forced refresh
    // below.
    if (command != kCommandForceStatus) {
        HandleCommand(command, block->value);
        return;
    }
    ForceStatusChild(block->value, block->timeLimitMin);
    // The request applied last decides: a limit left by an earlier request queued before it must not
    // fire later and undo this one.
    if (block->timeLimitMin > 0)
        SetTimeLimitNotification(GetId(), block->timeLimitMin, block->restoreStatus);
    else
        ClearTimeLimitNotification();
    // Forced, so listeners learn the outcome even when the request left the status as it was.
    RefreshStatus(true);
}

void CMgr::PostStatusOrLocation() {
    if (m_id == kIdLocation) {
        const auto [cellId, lac] = AppHooks::LocationCellAndLac();
        AppHooks::PostLocationToPlugin(cellId, lac);
    } else {
        AppHooks::PostStatusToPlugin(m_id, GetStatus());
    }
}

// The plug-in is told first, and its failure is caught so that the listeners still get their call.
// The loop runs on a copy of the list, which lets a listener add or remove listeners from inside
// its call.
void CMgr::FireStatusChanged(int reason) {
    if (AppHooks::HasMainWindow()) {
        try {
            PostStatusOrLocation();
        } catch (...) {
            TraceLog(kTraceError, L"CMgr::FireStatusChanged: error al avisar al plug-in");
        }
    }
    std::vector<IStatusListener*> listeners;
    if (!m_listenersLock.TryLockFor(kMutexWaitMs)) {
        AppHooks::ReportMutexTimeout();
        return;
    }
    {
        std::lock_guard lock(m_listenersLock, std::adopt_lock);
        listeners = m_listeners;
    }
    for (IStatusListener* listener : listeners) {
        const Delivery delivery = BeginDelivery(listener);
        if (delivery == Delivery::TimedOut)
            return;
        if (delivery == Delivery::Removed)
            continue;
        try {
            // The status is read anew for each listener, so a later one may receive a newer value
            // than an earlier one.
            listener->StatusChanged(GetStatus(), m_id, reason);
        } catch (...) {
            // Swallowing the exception keeps EndDelivery reachable; a mark left behind would block
            // the listener's removal.
            TraceLog(kTraceError, L"CMgr::FireStatusChanged: error en un listener");
        }
        EndDelivery(listener);
    }
}

// The check and the mark share one lock hold with no gap between them. A concurrent removal
// therefore either comes first, giving Removed, or finds the mark and waits for the call to end.
CMgr::Delivery CMgr::BeginDelivery(IStatusListener* listener) {
    if (!m_listenersLock.TryLockFor(kMutexWaitMs)) {
        AppHooks::ReportMutexTimeout();
        return Delivery::TimedOut;
    }
    std::lock_guard lock(m_listenersLock, std::adopt_lock);
    // A listener removed since the copy was made may already be gone.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        return Delivery::Removed;
    // The thread id is part of the mark because the same listener can be in calls on several
    // threads at once.
    m_deliveries.emplace_back(listener, plat::CurrentThreadId());
    return Delivery::Started;
}

void CMgr::EndDelivery(IStatusListener* listener) {
    {
        // Untimed: the delivery mark must go, or a removal would wait for ever.
        std::lock_guard lock(m_listenersLock);
        // Erases a single mark, so a nested delivery to the same listener on this thread leaves
        // the outer one in place.
        const auto mark =
            std::find(m_deliveries.begin(), m_deliveries.end(), std::pair{listener, plat::CurrentThreadId()});
        if (mark != m_deliveries.end())
            m_deliveries.erase(mark);
    }
    m_deliveryEnded.notify_all();
}

bool CMgr::AddStatusListener(IStatusListener* listener) {
    if (!m_listenersLock.TryLockFor(kMutexWaitMs)) {
        AppHooks::ReportMutexTimeout();
        return false;
    }
    std::lock_guard lock(m_listenersLock, std::adopt_lock);
    m_listeners.push_back(listener);
    return true;
}

// False means the lock was not obtained and nothing was removed, so the listener must stay alive.
// The wait for running calls has no time limit: the caller must not hold a lock that StatusChanged
// needs. Removing an unknown listener still returns true.
bool CMgr::RemoveStatusListener(IStatusListener* listener) {
    if (!m_listenersLock.TryLockFor(kMutexWaitMs)) {
        AppHooks::ReportMutexTimeout();
        return false;
    }
    std::unique_lock lock(m_listenersLock, std::adopt_lock);
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
    // A listener that removes itself from inside its own call does not wait for that call.
    const plat::ThreadId self = plat::CurrentThreadId();
    // Waiting releases the lock, which EndDelivery needs to take the mark away. If threads 5 and 7
    // are both in the listener and 7 removes it, the wait lasts until 5 is done.
    m_deliveryEnded.wait(lock, [&] {
        return std::none_of(m_deliveries.begin(), m_deliveries.end(), [&](const auto& delivery) {
            return delivery.first == listener && delivery.second != self;
        });
    });
    return true;
}

bool CMgr::HasStatusListener(IStatusListener* listener) {
    std::lock_guard lock(m_listenersLock);
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

// Fewer than one minute returns before the replacement, so an existing timer stays. Otherwise the
// start is local time plus the minutes: 14:50 and 30 give 15:20.
void CMgr::SetTimeLimitNotification(int receiverId, int minutes, int value) {
    if (minutes < 1)
        return;
    plat::SystemTime start;
    VornUtils::DT_AddDiff(start, VornUtils::kUnitMinute, minutes, plat::GetLocalTime());
    // Clearing this manager's own timers and registering the new one is one change under the
    // user-notification mutex.
    if (OwnNotifications::ReplaceTimer(GetId(), receiverId, value, start) == 0)
        TraceLog(kTraceError, L"CMgr::SetTimeLimitNotification: no se registro la notificacion");
    AppHooks::UpdateNotificationsDebugInfo();
}

void CMgr::EnsureTimeLimitNotification(int receiverId, int minutes, int value) {
    const auto own = OwnNotifications::List();
    // With an unreadable store it is unknown whether the timer exists, so nothing is registered.
    if (!own)
        return;
    const int id = GetId();
    const bool present = std::any_of(own->begin(), own->end(), [&](const OwnNotifications::Entry& entry) {
        return entry.isTimer && entry.receiver == id && entry.value == value;
    });
    // A timer with the same value keeps its original time; calling again does not push it back.
    if (present)
        return;
    SetTimeLimitNotification(receiverId, minutes, value);
    AppHooks::UpdateNotificationsDebugInfo();
}

void CMgr::ClearTimeLimitNotification() {
    OwnNotifications::ClearTimers(GetId());
    AppHooks::UpdateNotificationsDebugInfo();
}

bool CMgr::AddMgr(CMgr* manager) {
    auto& registry = TheRegistry();
    if (!registry.lock.TryLockFor(kMutexWaitMs)) {
        AppHooks::ReportMutexTimeout();
        return false;
    }
    std::lock_guard lock(registry.lock, std::adopt_lock);
    registry.managers.push_back(manager);
    return true;
}

void CMgr::RemoveMgr(CMgr* manager) {
    auto& registry = TheRegistry();
    // Untimed: a destroyed manager must never stay registered.
    std::lock_guard lock(registry.lock);
    auto& managers = registry.managers;
    managers.erase(std::remove(managers.begin(), managers.end(), manager), managers.end());
}

// Null means either an unknown id or a registry lock that timed out. If two managers share an id,
// the one registered first is returned.
CMgr* CMgr::GetMgr(int id) {
    for (CMgr* manager : CopyRegistry())
        if (manager->m_id == id)
            return manager;
    return nullptr;
}

std::vector<CMgr*> CMgr::GetAll() {
    return CopyRegistry();
}

// Refreshes on the calling thread, not on the managers' workers. The copy leaves the registry
// unlocked while listeners run, and a manager that throws does not keep the next from its turn.
void CMgr::RefreshAll() {
    for (CMgr* manager : CopyRegistry()) {
        try {
            manager->RefreshStatus(true);
        } catch (...) {
            TraceLog(kTraceError, L"CMgr::RefreshAll: error en el manager %d", manager->m_id);
        }
    }
}

// Sends the current values without refreshing them or calling the status listeners.
void CMgr::SendStatusToPlugin() {
    if (!AppHooks::HasMainWindow())
        return;
    for (CMgr* manager : CopyRegistry()) {
        try {
            manager->PostStatusOrLocation();
        } catch (...) {
            TraceLog(kTraceError, L"CMgr::SendStatusToPlugin: error en el manager %d", manager->m_id);
        }
    }
}
