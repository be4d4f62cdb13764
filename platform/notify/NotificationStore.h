// The timed notifications of the device, kept in device.db so the program, the device tool and the
// launcher all see the same list. Every call is one statement or one transaction.
#pragma once

#include "platform/notify/UserNotificationInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

class DeviceDb;

class NotificationStore {
public:
    explicit NotificationStore(std::shared_ptr<DeviceDb> db);

    // The store of the device folder's device.db (a new one when the device folder changed); null when
    // the database cannot be opened.
    static std::shared_ptr<NotificationStore> Default();

    // A new handle, or nullopt when the store cannot be written.
    std::optional<NotificationHandle> Add(const std::optional<NotificationTrigger>& trigger);
    // False when there is no such handle or the store cannot be written.
    bool Replace(NotificationHandle handle, const std::optional<NotificationTrigger>& trigger);
    // Oldest first; nullopt when the store cannot be read.
    std::optional<std::vector<NotificationHandle>> Handles();
    // nullopt when there is no such handle (or the store cannot be read).
    std::optional<UserNotificationInfo> Read(NotificationHandle handle);
    // Every notification, oldest first.
    std::optional<std::vector<UserNotificationInfo>> All();
    // True when this call removed it: of two callers taking the same notification only one gets true.
    bool Remove(NotificationHandle handle);
    // Notifications whose trigger is of the Time kind, soonest first (the launcher's work list).
    std::optional<std::vector<UserNotificationInfo>> Timed();

    // Calls back (on another thread) after another process wrote the device's database, the store's
    // included. nullopt when no such notice can be had.
    std::optional<std::uint64_t> Subscribe(std::function<void()> changed);
    void Unsubscribe(std::uint64_t subscription);

private:
    bool EnsureSchema();

    std::shared_ptr<DeviceDb> m_db;
    bool m_schemaReady = false; // guarded by the database's lock
};

} // namespace plat
