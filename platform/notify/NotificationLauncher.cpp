// The launcher's loop. A notification is removed before its program starts, so of two launchers (or a
// launcher and a program clearing it) only one acts on it; the store is re-read every few hundred
// milliseconds so that a notification added meanwhile, earlier than the one awaited, is not missed.
#include "platform/notify/NotificationLauncher.h"

#include "platform/core/Clock.h"

#include <algorithm>

namespace plat {

namespace {

// How often the store is looked at again while waiting: a few times a second.
constexpr std::int64_t kRecheckMs = 250;

std::int64_t nowTicks() {
    return SystemTimeToTicks(Clock::Get().LocalTime()).value_or(0);
}

} // namespace

NotificationLauncher::NotificationLauncher(NotificationStore& store, LauncherLock& lock, LaunchHook launch,
                                           WatchHook watch)
    : m_store(store), m_lock(lock), m_launch(std::move(launch)), m_watch(std::move(watch)) {}

std::optional<std::int64_t> NotificationLauncher::FireDue() {
    auto timed = m_store.Timed();
    if (!timed)
        return nowTicks() + kRecheckMs * kTicksPerMillisecond;
    std::int64_t now = nowTicks();
    std::optional<std::int64_t> next;
    for (const auto& notification : *timed) {
        // A start time that is no date cannot be waited for: it counts as past.
        std::int64_t start = SystemTimeToTicks(notification.trigger->startTime).value_or(now);
        if (start > now) {
            next = std::min(next.value_or(start), start);
            continue;
        }
        if (m_store.Remove(notification.handle) && m_launch)
            m_launch(notification);
    }
    return next;
}

bool NotificationLauncher::Run() {
    if (!m_lock.TryAcquire())
        return false;
    while (!m_stopRequested.load() && m_lock.StillGuardsFile()) {
        const bool watching = Watching();
        auto next = FireDue();
        if (!next && !watching) {
            if (!KeepRunningAfterEmpty())
                return true;
            continue;
        }
        SleepUntilDue(next.value_or(nowTicks() + kRecheckMs * kTicksPerMillisecond));
    }
    m_lock.Release();
    return true;
}

void NotificationLauncher::Stop() {
    m_stopRequested.store(true);
    m_waiter.Wake();
}

bool NotificationLauncher::SleepUntilDue(std::int64_t dueTicks) {
    std::int64_t waitMs = (dueTicks - nowTicks() + kTicksPerMillisecond - 1) / kTicksPerMillisecond;
    waitMs = std::clamp<std::int64_t>(waitMs, 0, kRecheckMs);
    auto clock = Clock::Shared();
    m_waiter.Prepare();
    if (m_stopRequested.load())
        return false;
    return BlockOn(m_waiter, clock->DeadlineAfter(static_cast<std::uint32_t>(waitMs)), *clock) ==
           WaitResult::Timeout;
}

bool NotificationLauncher::KeepRunningAfterEmpty() {
    // Release first, then look again: a notification added after our last look either sees the lock
    // free (and starts a launcher) or is seen here, so none is left without a launcher.
    m_lock.Release();
    auto timed = m_store.Timed();
    if ((!timed || timed->empty()) && !Watching())
        return false;
    return m_lock.TryAcquire();
}

} // namespace plat
