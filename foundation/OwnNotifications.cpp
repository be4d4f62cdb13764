// OwnNotifications: the scan of the store for notifications of this program, the timer protocol, and the
// user-notification mutex that serialises every scan and change across the program's threads.
#include "foundation/OwnNotifications.h"

#include <mutex>

#include "foundation/AppHooks.h"
#include "foundation/DeviceNotificationStore.h"
#include "foundation/TraceLog.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Scan.h"
#include "platform/core/TimedMutex.h"

namespace {

// Built on first use, so a call made during another file's static initialisation already finds a
// working mutex.
plat::TimedMutex& UserNotificationMutex() {
    static plat::TimedMutex mutex;
    return mutex;
}

// Guards only the pointer, not the store's content. Each operation works on its own shared_ptr
// copy, so SetStore may swap the store while an operation finishes on the previous one.
std::mutex s_storeLock;
std::shared_ptr<INotificationStore> s_store; // guarded by s_storeLock

} // namespace

// The user-notification mutex taken with its bounded wait; a time-out is reported once, here.
class OwnNotifications::Lock {
public:
    // A time-out does not throw: the object exists but owns nothing. Code that creates a Lock must
    // test Owned() before it touches the store.
    Lock() : m_owned(UserNotificationMutex().TryLockFor(kMutexWaitMs)) {
        if (!m_owned)
            AppHooks::ReportMutexTimeout();
    }
    ~Lock() {
        // After a time-out another thread holds the mutex, so unlocking here without the test
        // would break that thread's exclusion.
        if (m_owned)
            UserNotificationMutex().unlock();
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool Owned() const { return m_owned; }

private:
    const bool m_owned;
};

void OwnNotifications::SetStore(std::shared_ptr<INotificationStore> store) {
    std::lock_guard lock(s_storeLock);
    s_store = std::move(store);
}

std::shared_ptr<INotificationStore> OwnNotifications::GetStore() {
    std::lock_guard lock(s_storeLock);
    // Tested and filled under the lock, so two first callers share one device store.
    // SetStore(nullptr) leads back to this branch on the next call.
    if (!s_store)
        s_store = std::make_shared<DeviceNotificationStore>();
    return s_store;
}

// Receiver 4 and value 7 give "timer_notification_04_07". The same format constant serves the
// parser, so writing and reading change together.
std::wstring OwnNotifications::TimerArguments(int receiver, int value) {
    return plat::FormatN(kArgumentsMaxChars, kTimerFormat, receiver, value);
}

// Scans into locals first, so receiver and value keep their old contents when fewer than two
// numbers convert.
bool OwnNotifications::ParseTimerArguments(std::wstring_view arguments, int& receiver, int& value) {
    int parsedReceiver = 0;
    int parsedValue = 0;
    if (plat::Scan(arguments, kTimerFormat, &parsedReceiver, &parsedValue) != 2)
        return false;
    receiver = parsedReceiver;
    value = parsedValue;
    return true;
}

// The caller must hold the user-notification mutex. A failed GetHandles yields an empty list,
// which looks the same as having no own notifications.
std::vector<OwnNotifications::Entry> OwnNotifications::ScanLocked(INotificationStore& store) {
    std::vector<Entry> own;
    std::vector<plat::NotificationHandle> handles;
    if (!store.GetHandles(handles, kMaxHandles))
        return own;
    const std::wstring ownPath = plat::ModuleFileName();
    for (plat::NotificationHandle handle : handles) {
        plat::UserNotificationInfo info;
        if (!store.Read(handle, kReadBufferBytes, info))
            continue;
        // Exact, case-sensitive: another program's notification is never ours.
        if (!info.trigger || info.trigger->application.empty() || info.trigger->application != ownPath)
            continue;
        Entry entry;
        entry.handle = handle;
        entry.arguments = info.trigger->arguments;
        entry.startTime = info.trigger->startTime;
        // Only a text that parses from its start is a timer: anything else is left alone.
        if (entry.arguments && entry.arguments->find(kTimerTag) != std::wstring::npos)
            entry.isTimer = ParseTimerArguments(*entry.arguments, entry.receiver, entry.value);
        own.push_back(std::move(entry));
    }
    return own;
}

// The store is fetched before the mutex is taken, so s_storeLock is never held while waiting. An
// empty list means the scan found nothing; nullopt means it never ran.
std::optional<std::vector<OwnNotifications::Entry>> OwnNotifications::List() {
    const auto store = GetStore();
    Lock lock;
    if (!lock.Owned())
        return std::nullopt;
    return ScanLocked(*store);
}

std::optional<int> OwnNotifications::ClearIf(const std::function<bool(const Entry&)>& which) {
    const auto store = GetStore();
    Lock lock;
    if (!lock.Owned())
        return std::nullopt;
    int cleared = 0;
    // The scan's result is a snapshot, so clearing does not disturb the loop. The predicate runs
    // with the mutex held and should be quick, since other threads give up after 2000 ms. A failed
    // Clear is not counted: three matches with one failure return 2.
    for (const Entry& entry : ScanLocked(*store))
        if (which(entry) && store->Clear(entry.handle))
            ++cleared;
    return cleared;
}

std::optional<int> OwnNotifications::ClearTimers(int receiver) {
    // The isTimer test is essential: receiver stays 0 in other entries, and 0 is also the Wi-Fi
    // manager's id.
    return ClearIf([receiver](const Entry& entry) { return entry.isTimer && entry.receiver == receiver; });
}

plat::NotificationHandle OwnNotifications::AddLocked(INotificationStore& store,
                                                     const std::optional<std::wstring>& arguments,
                                                     const plat::SystemTime& start) {
    plat::NotificationTrigger trigger;
    trigger.size = plat::kNotificationTriggerSize;
    trigger.type = plat::NotificationType::Time;
    trigger.event = 0;
    // ScanLocked compares against this same path, which is how later scans recognise the
    // notification as the program's own.
    trigger.application = plat::ModuleFileName();
    trigger.arguments = arguments;
    trigger.startTime = start;
    trigger.endTime = plat::SystemTime{};
    return store.Add(trigger);
}

plat::NotificationHandle OwnNotifications::Add(const std::optional<std::wstring>& arguments,
                                               const plat::SystemTime& start) {
    const auto store = GetStore();
    Lock lock;
    if (!lock.Owned())
        return 0;
    return AddLocked(*store, arguments, start);
}

plat::NotificationHandle OwnNotifications::Replace(const std::wstring& arguments,
                                                   const plat::SystemTime& start) {
    const auto store = GetStore();
    Lock lock;
    if (!lock.Owned())
        return 0;
    for (const Entry& entry : ScanLocked(*store))
        if (entry.arguments == arguments && !store->Clear(entry.handle))
            TraceLog(kTraceWarning, L"No se pudo borrar la notificacion %u", entry.handle);
    return AddLocked(*store, arguments, start);
}

plat::NotificationHandle OwnNotifications::ReplaceTimer(int clearReceiver, int receiver, int value,
                                                        const plat::SystemTime& start) {
    const auto store = GetStore();
    Lock lock;
    if (!lock.Owned())
        return 0;
    // Scan and clear come before the add: when clearReceiver equals receiver, the reverse order
    // would clear the new timer too. A timer that cannot be cleared is only traced, and the new
    // one is still registered beside it. If the add then returns 0, the timers already cleared
    // stay gone.
    for (const Entry& entry : ScanLocked(*store))
        if (entry.isTimer && entry.receiver == clearReceiver && !store->Clear(entry.handle))
            TraceLog(kTraceWarning, L"No se pudo borrar la notificacion %u", entry.handle);
    return AddLocked(*store, TimerArguments(receiver, value), start);
}
