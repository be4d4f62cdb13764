// What starts a timed notification: its kind, the program to start with its command line, and the
// local time at which it fires. A notification may also be stored without a command line.
#pragma once

#include "platform/core/SystemTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// Values as the phone numbers them; the program only registers Time notifications.
enum class NotificationType : std::uint32_t {
    Event = 1,
    Time = 2,
    Period = 3,
    ClassicTime = 4,
};

// The trigger's size as the phone reports it; callers only store it.
constexpr std::uint32_t kNotificationTriggerSize = 52;

struct NotificationTrigger {
    std::uint32_t size = kNotificationTriggerSize;
    NotificationType type = NotificationType::Time;
    std::uint32_t event = 0;
    std::wstring application;              // the program to start, exactly as registered
    std::optional<std::wstring> arguments; // absent: started without a command line
    SystemTime startTime{};                // local time
    SystemTime endTime{};

    bool operator==(const NotificationTrigger&) const = default;
};

} // namespace plat
