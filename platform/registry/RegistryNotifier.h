// The process's registry change notifications: each registration remembers the value it last saw and,
// after every write of this process or of another one, posts a message when the change touches its mask.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/msgqueue/MsgQueue.h"
#include "platform/registry/DeviceDb.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPath.h"
#include "platform/registry/RegistryValue.h"

namespace plat {

class RegistryNotifier {
public:
    // Queues that a registration creates itself (no reader yet) keep this many messages at most.
    static constexpr uint32_t kOwnQueueMessages = 256;
    static constexpr uint32_t kOwnQueueMessageSize = 4112;

    struct Watch {
        RegRoot root = RegRoot::HKLM;
        RegistryPath path;
        std::wstring valueName;
        uint32_t mask = 0;
        uint32_t userData = 0;
    };

    static RegistryNotifier& Instance();

    uint32_t Add(std::shared_ptr<DeviceDb> db, Watch watch, std::wstring_view queueName,
                 RegNotifyHandle& handle);
    uint32_t Remove(RegNotifyHandle handle);

    // After this process wrote root\path\valueName through db.
    void AfterWrite(DeviceDb& db, RegRoot root, const RegistryPath& path, std::wstring_view valueName);
    // After this process deleted a key, or another process wrote: every registration on db is looked at.
    void AfterAnyWrite(DeviceDb& db);

    // Messages that could not be posted (queue full, too large for it): they are dropped.
    uint64_t DroppedMessages() const { return m_dropped.load(); }

private:
    struct Registration {
        std::shared_ptr<DeviceDb> db;
        Watch watch;
        std::wstring foldedPath;
        std::wstring foldedName;
        MsgQueueHandle queue;
        RegistryValue last; // type None: the value did not exist
    };
    struct DbWatch {
        DeviceDb::SubscriptionId subscription = 0;
        size_t registrations = 0;
    };

    static bool IsNotifiableChange(const RegistryValue& before, const RegistryValue& after, uint32_t mask);
    void Evaluate(DeviceDb& db, const std::function<bool(const Registration&)>& affected);
    void WatchDbLocked(const std::shared_ptr<DeviceDb>& db);
    void UnwatchDbLocked(DeviceDb& db);

    // Order: the database's lock, then m_mutex, then a queue's own lock.
    std::mutex m_mutex;
    std::map<RegNotifyHandle, Registration> m_registrations; // guarded by m_mutex
    std::map<DeviceDb*, DbWatch> m_watchedDbs;               // guarded by m_mutex
    RegNotifyHandle m_lastHandle = 0;                        // guarded by m_mutex
    std::atomic<size_t> m_count{0}; // registrations, read without the lock to skip idle writes
    std::atomic<uint64_t> m_dropped{0};
};

} // namespace plat
