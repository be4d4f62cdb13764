// The launcher's loop: sleeps (on the process clock) until the next timed notification is due or another
// process changed the store, removes it, starts its program, and ends when no timed notification is left.
// One runs per device at a time.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/FileWatch.h"
#include "platform/notify/LauncherLock.h"
#include "platform/notify/NotificationStore.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class NotificationLauncher {
public:
    // Starts the program of a fired notification; tests record instead of starting.
    using LaunchHook = std::function<void(const UserNotificationInfo&)>;

    // Called at every wake-up: true while there is something else to look after (a program's run guard),
    // which keeps the launcher running when no notification is left.
    using WatchHook = std::function<bool()>;

    // The longest sleep: the store's change notices wake the launcher at once, so this only bounds how
    // late a watched run's death (which writes nothing) is seen, and a notice that was lost.
    static constexpr std::int64_t kLookMs = 5'000;
    // The sleep when the store gives no change notices.
    static constexpr std::int64_t kRecheckMs = 250;

    NotificationLauncher(NotificationStore& store, LauncherLock& lock, LaunchHook launch,
                         WatchHook watch = {});

    // Fires every timed notification due by now. Returns the local time (100 ns ticks) of the next
    // one still pending, nullopt when none is left. An unreadable store counts as a pending one
    // checked again soon, so a busy database does not end the launcher.
    std::optional<std::int64_t> FireDue();

    // The whole loop: takes the lock (false at once when another launcher has it), then fires
    // notifications until none is left and nothing is watched, Stop is called or the lock file is deleted
    // (a device reset), and releases the lock.
    bool Run();
    // Any thread: ends Run at its next wake-up.
    void Stop();
    // Wakes Run also when one of these files of the folder is written, created or removed (a watched run's
    // guard), instead of only at its longest sleep. Call before Run.
    void WakeOnFiles(const std::filesystem::path& folder, std::vector<std::string> names);

private:
    // Run's loop with the lock held; true when it ended having released the lock itself.
    bool Loop();
    std::int64_t LongestSleepMs() const;
    bool SleepUntilDue(std::int64_t dueTicks);
    bool KeepRunningAfterEmpty();
    bool Watching() { return m_watch && m_watch(); }

    NotificationStore& m_store;
    LauncherLock& m_lock;
    LaunchHook m_launch;
    WatchHook m_watch;
    Event m_changed{false, false}; // another process wrote the store
    Event m_stop{true, false};
    bool m_noticed = false; // the store tells of changes
    std::unique_ptr<FileWatch> m_files;
    std::atomic<bool> m_stopRequested{false};
};

} // namespace plat
