// OwnNotifications: the program's own timed notifications (those that start this program's exact path):
// the scan, the "timer_notification_RR_VV" protocol, and their registering and clearing, all under the
// process-wide user-notification mutex.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/INotificationStore.h"
#include "platform/core/SystemTime.h"

class OwnNotifications {
public:
    // At most this many notifications are examined by a scan.
    static constexpr std::uint32_t kMaxHandles = 500;
    // A notification that does not fit this buffer is skipped by a scan.
    static constexpr std::uint32_t kReadBufferBytes = 1024;
    static constexpr std::uint32_t kMutexWaitMs = 2000;
    // The arguments text holds at most this many characters.
    static constexpr size_t kArgumentsMaxChars = 259;
    static constexpr std::wstring_view kTimerTag = L"timer_notification";
    static constexpr std::wstring_view kTimerFormat = L"timer_notification_%02d_%02d";

    struct Entry {
        plat::NotificationHandle handle = 0;
        std::optional<std::wstring> arguments;
        plat::SystemTime startTime{};
        // Set for a timer notification: arguments hold the tag and parse into (receiver, value).
        bool isTimer = false;
        int receiver = 0;
        int value = 0;
    };

    // The store every call uses: the device store unless a test installed another (nullptr: back to it).
    static void SetStore(std::shared_ptr<INotificationStore> store);
    static std::shared_ptr<INotificationStore> GetStore();

    // The calls below return nullopt (or 0) when the user-notification mutex could not be had in time;
    // the restart has then been requested and nothing was read or changed.

    // Every own notification, oldest first.
    static std::optional<std::vector<Entry>> List();
    // Clears the own notifications for which which(entry) is true; how many were cleared.
    static std::optional<int> ClearIf(const std::function<bool(const Entry&)>& which);
    // Clears the timer notifications of one receiver.
    static std::optional<int> ClearTimers(int receiver);
    // Registers a notification that starts this program at start with the arguments (none: an empty
    // command line). Its handle, 0 on failure.
    static plat::NotificationHandle Add(const std::optional<std::wstring>& arguments,
                                        const plat::SystemTime& start);
    // Clears every own notification whose arguments are exactly these and registers one at start, as one
    // change: at most one such notification is pending afterwards.
    static plat::NotificationHandle Replace(const std::wstring& arguments, const plat::SystemTime& start);
    // Clears the timers of clearReceiver and registers the timer (receiver, value) at start, as one change.
    static plat::NotificationHandle ReplaceTimer(int clearReceiver, int receiver, int value,
                                                 const plat::SystemTime& start);

    // "timer_notification_%02d_%02d" of (receiver, value); a value of three digits is written in full.
    static std::wstring TimerArguments(int receiver, int value);
    // Parses the arguments from their start; false unless both numbers convert.
    static bool ParseTimerArguments(std::wstring_view arguments, int& receiver, int& value);

private:
    class Lock;
    static std::vector<Entry> ScanLocked(INotificationStore& store);
    static plat::NotificationHandle AddLocked(INotificationStore& store,
                                              const std::optional<std::wstring>& arguments,
                                              const plat::SystemTime& start);
};
