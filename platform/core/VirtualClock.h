// A clock for tests: it stands still until the test moves it, and then wakes every sleeper and timed
// waiter whose deadline has passed, so tests of delays are deterministic and take no real time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/core/Clock.h"

namespace plat {

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(const SystemTime& start = {2024, 1, 1, 1, 9, 0, 0, 0});

    SystemTime LocalTime() const override;
    uint64_t MonotonicMs() const override;
    int64_t PerformanceCounter() const override;
    int64_t PerformanceFrequency() const override;
    void WaitUntil(Waiter& waiter, uint64_t deadlineMs) override;

    // Moves local time and ticks forward and wakes the waits whose deadline has come.
    void AdvanceBy(uint64_t ms);
    // Sets the local time only, as a user changing the phone's clock: ticks and deadlines keep going.
    void SetLocalTime(const SystemTime& time);

    // Threads now blocked in a wait with a deadline (sleeps included) / in any wait.
    size_t TimedWaiterCount() const;
    size_t WaiterCount() const;
    // Blocks (in real time, at most realTimeoutMs) until at least count threads are in timed waits.
    // Lets a test advance only once the code under test is actually waiting. False on time-out.
    bool WaitForTimedWaiters(size_t count, uint32_t realTimeoutMs = 10'000) const;
    bool WaitForWaiters(size_t count, uint32_t realTimeoutMs = 10'000) const;

private:
    struct Entry {
        Waiter* waiter;
        uint64_t deadlineMs;
    };

    bool WaitForCount(size_t count, bool timedOnly, uint32_t realTimeoutMs) const;
    size_t CountLocked(bool timedOnly) const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_waitersChanged;
    int64_t m_localTicks;         // guarded by m_mutex (100 ns ticks of the local time)
    uint64_t m_monotonicMs = 0;   // guarded by m_mutex
    std::vector<Entry> m_waiters; // guarded by m_mutex
};

} // namespace plat
