// VirtualClock: time stands still between AdvanceBy calls; registered waiters whose deadline is reached
// are woken and dropped from the list at once, so the waiter counts tests rely on never see them again.
#include "platform/core/VirtualClock.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Waiter.h"

namespace plat {

VirtualClock::VirtualClock(const SystemTime& start) {
    const auto ticks = SystemTimeToTicks(start);
    m_localTicks = ticks ? *ticks : 0;
}

SystemTime VirtualClock::LocalTime() const {
    std::lock_guard lock(m_mutex);
    return TicksToSystemTime(m_localTicks).value_or(SystemTime{});
}

uint64_t VirtualClock::MonotonicMs() const {
    std::lock_guard lock(m_mutex);
    return m_monotonicMs;
}

int64_t VirtualClock::PerformanceCounter() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int64_t>(m_monotonicMs) * 1000;
}

int64_t VirtualClock::PerformanceFrequency() const {
    return 1'000'000;
}

void VirtualClock::WaitUntil(Waiter& waiter, uint64_t deadlineMs) {
    {
        std::lock_guard lock(m_mutex);
        if (deadlineMs <= m_monotonicMs)
            return;
        m_waiters.push_back({&waiter, deadlineMs});
        m_waitersChanged.notify_all();
    }
    waiter.Block();
    std::lock_guard lock(m_mutex);
    std::erase_if(m_waiters, [&](const Entry& entry) { return entry.waiter == &waiter; });
    m_waitersChanged.notify_all();
}

void VirtualClock::AdvanceBy(uint64_t ms) {
    std::lock_guard lock(m_mutex);
    m_monotonicMs += ms;
    m_localTicks += static_cast<int64_t>(ms) * kTicksPerMillisecond;
    std::erase_if(m_waiters, [&](const Entry& entry) {
        if (entry.deadlineMs > m_monotonicMs)
            return false;
        entry.waiter->Wake();
        return true;
    });
    m_waitersChanged.notify_all();
}

void VirtualClock::SetLocalTime(const SystemTime& time) {
    const auto ticks = SystemTimeToTicks(time);
    if (!ticks)
        return;
    std::lock_guard lock(m_mutex);
    m_localTicks = *ticks;
}

size_t VirtualClock::CountLocked(bool timedOnly) const {
    // A waiter already woken by its event or token is on its way out: it is not waiting any more.
    return static_cast<size_t>(std::count_if(m_waiters.begin(), m_waiters.end(), [&](const Entry& entry) {
        return (!timedOnly || entry.deadlineMs != kNoDeadline) && !entry.waiter->IsWoken();
    }));
}

size_t VirtualClock::TimedWaiterCount() const {
    std::lock_guard lock(m_mutex);
    return CountLocked(true);
}

size_t VirtualClock::WaiterCount() const {
    std::lock_guard lock(m_mutex);
    return CountLocked(false);
}

bool VirtualClock::WaitForCount(size_t count, bool timedOnly, uint32_t realTimeoutMs) const {
    std::unique_lock lock(m_mutex);
    // Real time on purpose: this guards a test against code that never reaches its wait.
    return m_waitersChanged.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                                     [&] { return CountLocked(timedOnly) >= count; });
}

bool VirtualClock::WaitForTimedWaiters(size_t count, uint32_t realTimeoutMs) const {
    return WaitForCount(count, true, realTimeoutMs);
}

bool VirtualClock::WaitForWaiters(size_t count, uint32_t realTimeoutMs) const {
    return WaitForCount(count, false, realTimeoutMs);
}

} // namespace plat
