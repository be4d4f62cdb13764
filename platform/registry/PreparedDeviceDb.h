// The shared device database given a module's own tables, once per connection: after that the module's
// reads take no write lock. A new device folder (tests) opens a new connection, which is given them again.
#pragma once

#include <memory>
#include <mutex>

#include "platform/registry/DeviceDb.h"

namespace plat {

class PreparedDeviceDb {
public:
    // prepare makes the tables (and whatever else they start with); false when it could not.
    constexpr explicit PreparedDeviceDb(bool (*prepare)(DeviceDb&)) : m_prepare(prepare) {}

    // The connection with the tables; null when it cannot be opened or given them.
    std::shared_ptr<DeviceDb> Get() {
        std::shared_ptr<DeviceDb> db = DeviceDb::Shared();
        if (!db)
            return nullptr;
        std::lock_guard lock(m_lock);
        if (m_prepared.lock() == db)
            return db;
        if (!m_prepare(*db))
            return nullptr;
        m_prepared = db;
        return db;
    }

private:
    bool (*m_prepare)(DeviceDb&);
    std::mutex m_lock;
    std::weak_ptr<DeviceDb> m_prepared; // guarded by m_lock: the connection given the tables
};

} // namespace plat
