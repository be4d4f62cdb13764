// INotificationStore: where the program's timed notifications are kept, in the shape of the phone's calls.
// The device store is the real one; tests use an in-memory store.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/notify/NotificationTrigger.h"
#include "platform/notify/UserNotificationInfo.h"

class INotificationStore {
public:
    virtual ~INotificationStore() = default;

    // Registers a new notification; its handle, 0 on failure.
    virtual plat::NotificationHandle Add(const std::optional<plat::NotificationTrigger>& trigger) = 0;
    // At most maxHandles handles, oldest first; false when the store cannot be read.
    virtual bool GetHandles(std::vector<plat::NotificationHandle>& handles, std::uint32_t maxHandles) = 0;
    // False when the handle is unknown or the notification does not fit in bufferBytes.
    virtual bool Read(plat::NotificationHandle handle, std::uint32_t bufferBytes,
                      plat::UserNotificationInfo& info) = 0;
    virtual bool Clear(plat::NotificationHandle handle) = 0;
};
