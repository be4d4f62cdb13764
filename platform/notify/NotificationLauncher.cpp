// The launcher's loop. A notification is removed before its program starts, so of two launchers (or a
// launcher and a program clearing it) only one acts on it; the store is read again whenever another process
// changed it, so that a notification added meanwhile, earlier than the one awaited, is not missed.
#include "platform/notify/NotificationLauncher.h"

#include "platform/core/Clock.h"

#include <algorithm>

namespace plat {

namespace {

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
    const auto subscription = m_store.Subscribe([this] { m_changed.Set(); });
    m_noticed = subscription.has_value();
    const bool done = Loop();
    if (subscription)
        m_store.Unsubscribe(*subscription);
    if (!done)
        m_lock.Release();
    return true;
}

bool NotificationLauncher::Loop() {
    while (!m_stopRequested.load() && m_lock.StillGuardsFile()) {
        const bool watching = Watching();
        auto next = FireDue();
        if (!next && !watching) {
            if (!KeepRunningAfterEmpty())
                return true;
            continue;
        }
        SleepUntilDue(next.value_or(nowTicks() + LongestSleepMs() * kTicksPerMillisecond));
    }
    return false;
}

void NotificationLauncher::Stop() {
    m_stopRequested.store(true);
    m_stop.Set();
}

void NotificationLauncher::WakeOnFiles(const std::filesystem::path& folder, std::vector<std::string> names) {
    m_files = std::make_unique<FileWatch>(folder, std::move(names), m_changed);
}

std::int64_t NotificationLauncher::LongestSleepMs() const {
    return m_noticed ? kLookMs : kRecheckMs;
}

bool NotificationLauncher::SleepUntilDue(std::int64_t dueTicks) {
    std::int64_t waitMs = (dueTicks - nowTicks() + kTicksPerMillisecond - 1) / kTicksPerMillisecond;
    waitMs = std::clamp<std::int64_t>(waitMs, 0, LongestSleepMs());
    Event* const wakes[] = {&m_stop, &m_changed};
    return WaitAny(wakes, static_cast<std::uint32_t>(waitMs)).result == WaitResult::Timeout;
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
