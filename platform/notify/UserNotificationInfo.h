// One stored timed notification as CeGetUserNotification reads it back: its handle and its trigger,
// which is absent for a notification registered without one.
#pragma once

#include "platform/notify/NotificationTrigger.h"

#include <cstdint>
#include <optional>

namespace plat {

using NotificationHandle = std::uint32_t; // 0 is never a notification

struct UserNotificationInfo {
    NotificationHandle handle = 0;
    std::optional<NotificationTrigger> trigger;

    bool operator==(const UserNotificationInfo&) const = default;
};

} // namespace plat
