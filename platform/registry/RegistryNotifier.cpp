// The process's registry change notifications: each registration remembers the value it last saw and,
// after every write of this process or of another one, posts a message when the change touches its mask.
#include "platform/registry/RegistryNotifier.h"

#include <optional>

#include "platform/registry/RegistryChangeMessage.h"
#include "platform/registry/RegistryStore.h"

namespace plat {

RegistryNotifier& RegistryNotifier::Instance() {
    static RegistryNotifier* notifier =
        new RegistryNotifier; // never destroyed: watcher threads may call late
    return *notifier;
}

uint32_t RegistryNotifier::Add(std::shared_ptr<DeviceDb> db, Watch watch, std::wstring_view queueName,
                               RegNotifyHandle& handle) {
    handle = 0;
    if (queueName.empty() || watch.valueName.size() > RegistryPath::kMaxNameLength)
        return kErrorInvalidParameter;
    MsgQueueOptions options;
    options.flags = kMsgQueueAllowBroken;
    options.maxMessages = kOwnQueueMessages;
    options.maxMessageSize = kOwnQueueMessageSize;
    options.readAccess = false;
    Registration registration;
    if (uint32_t result = CreateMsgQueue(queueName, options, registration.queue); result != kErrorSuccess)
        return result;
    registration.foldedPath = watch.path.Folded();
    registration.foldedName = RegistryPath::Fold(watch.valueName);

    auto dbLock = db->Lock();
    RegistryStore store(*db);
    const uint32_t read = store.GetValue(watch.root, watch.path, watch.valueName, registration.last);
    if (read != kErrorSuccess && read != kErrorFileNotFound) {
        dbLock.unlock();
        CloseMsgQueue(registration.queue);
        return read;
    }
    registration.db = db;
    registration.watch = std::move(watch);
    std::lock_guard lock(m_mutex);
    do {
        ++m_lastHandle;
    } while (m_lastHandle == 0 || m_registrations.contains(m_lastHandle));
    handle = m_lastHandle;
    m_registrations.emplace(handle, std::move(registration));
    ++m_count;
    WatchDbLocked(db);
    return kErrorSuccess;
}

uint32_t RegistryNotifier::Remove(RegNotifyHandle handle) {
    std::optional<Registration> removed;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_registrations.find(handle);
        if (found == m_registrations.end())
            return kErrorInvalidHandle;
        removed = std::move(found->second);
        m_registrations.erase(found);
        --m_count;
        UnwatchDbLocked(*removed->db);
    }
    // Outside the locks: dropping the last reference to the database stops its watcher, which may be
    // waiting for m_mutex in a call of ours.
    CloseMsgQueue(removed->queue);
    return kErrorSuccess;
}

void RegistryNotifier::AfterWrite(DeviceDb& db, RegRoot root, const RegistryPath& path,
                                  std::wstring_view valueName) {
    if (m_count.load() == 0)
        return;
    const std::wstring foldedPath = path.Folded();
    const std::wstring foldedName = RegistryPath::Fold(valueName);
    Evaluate(db, [&](const Registration& registration) {
        return registration.watch.root == root && registration.foldedPath == foldedPath &&
               registration.foldedName == foldedName;
    });
}

void RegistryNotifier::AfterAnyWrite(DeviceDb& db) {
    if (m_count.load() == 0)
        return;
    Evaluate(db, [](const Registration&) { return true; });
}

bool RegistryNotifier::IsNotifiableChange(const RegistryValue& before, const RegistryValue& after,
                                          uint32_t mask) {
    // A missing value counts as the number 0, so creating or deleting a number is a change of its bits.
    auto asNumber = [](const RegistryValue& value) -> std::optional<uint32_t> {
        if (value.type == RegType::None)
            return 0;
        return value.AsNumber();
    };
    const std::optional<uint32_t> old = asNumber(before);
    const std::optional<uint32_t> now = asNumber(after);
    if (old && now)
        return ((*old ^ *now) & mask) != 0;
    return before != after;
}

void RegistryNotifier::Evaluate(DeviceDb& db, const std::function<bool(const Registration&)>& affected) {
    // The read, the compare and the post happen under the database's lock, so each queue gets the
    // changes in the order they were written. The post never waits and takes only the queue's own lock.
    auto dbLock = db.Lock();
    std::lock_guard lock(m_mutex);
    RegistryStore store(db);
    for (auto& [handle, registration] : m_registrations) {
        if (registration.db.get() != &db || !affected(registration))
            continue;
        RegistryValue now;
        const uint32_t read = store.GetValue(registration.watch.root, registration.watch.path,
                                             registration.watch.valueName, now);
        if (read != kErrorSuccess && read != kErrorFileNotFound)
            continue; // unreadable now: compared again after the next write
        if (IsNotifiableChange(registration.last, now, registration.watch.mask)) {
            const RegistryChangeMessage message{handle, registration.watch.userData, now.type,
                                                registration.watch.valueName, now.data};
            // A full queue or one too small for the message: the message is dropped, the writer goes on.
            if (WriteMsgQueue(registration.queue, message.Encode(), 0) != kErrorSuccess)
                ++m_dropped;
        }
        registration.last = std::move(now);
    }
}

void RegistryNotifier::WatchDbLocked(const std::shared_ptr<DeviceDb>& db) {
    DbWatch& watch = m_watchedDbs[db.get()];
    if (watch.registrations++ > 0)
        return;
    watch.subscription = db->Subscribe([weak = std::weak_ptr<DeviceDb>(db)] {
        if (std::shared_ptr<DeviceDb> locked = weak.lock())
            RegistryNotifier::Instance().AfterAnyWrite(*locked);
    });
}

void RegistryNotifier::UnwatchDbLocked(DeviceDb& db) {
    auto found = m_watchedDbs.find(&db);
    if (found == m_watchedDbs.end() || --found->second.registrations > 0)
        return;
    db.Unsubscribe(found->second.subscription);
    m_watchedDbs.erase(found);
}

} // namespace plat
