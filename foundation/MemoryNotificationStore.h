// MemoryNotificationStore: timed notifications kept in memory, for tests of the code that registers,
// scans and clears them. Reads fail, as on the phone, when a notification does not fit the buffer.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "foundation/INotificationStore.h"

class MemoryNotificationStore final : public INotificationStore {
public:
    // Size of a stored notification as the phone lays it out: a header, the trigger, then the program
    // path and the arguments as UTF-16 with their terminators.
    static constexpr std::uint32_t kHeaderBytes = 24;
    static std::uint32_t BytesNeeded(const plat::UserNotificationInfo& info);

    plat::NotificationHandle Add(const std::optional<plat::NotificationTrigger>& trigger) override;
    bool GetHandles(std::vector<plat::NotificationHandle>& handles, std::uint32_t maxHandles) override;
    bool Read(plat::NotificationHandle handle, std::uint32_t bufferBytes,
              plat::UserNotificationInfo& info) override;
    bool Clear(plat::NotificationHandle handle) override;

    // Every stored notification, oldest first.
    std::vector<plat::UserNotificationInfo> All() const;
    size_t Count() const;
    // Makes every later call fail, as a store that cannot be read.
    void SetBroken(bool broken);

private:
    mutable std::mutex m_lock;
    std::map<plat::NotificationHandle, plat::UserNotificationInfo> m_notifications; // guarded by m_lock
    plat::NotificationHandle m_nextHandle = 1;                                      // guarded by m_lock
    bool m_broken = false;                                                          // guarded by m_lock
};
