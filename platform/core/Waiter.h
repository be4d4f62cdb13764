// One thread's park-and-wake point: events, mutexes, clocks and cancel tokens wake it,
// the thread blocks on it through the Clock and then re-checks what it waits for.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace plat {

enum class WaitResult { Signaled, Timeout, Cancelled };

class Waiter {
public:
    // Any thread: ends the owner's current block (or the next one, if it has not blocked yet).
    void Wake();
    // The owner, before it registers for a new round of waiting.
    void Prepare();
    bool IsWoken() const;

    // For clocks: block until woken / until woken or the steady time point (false on time-out).
    void Block();
    bool BlockUntil(std::chrono::steady_clock::time_point until);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_isWoken = false; // guarded by m_mutex
};

class Clock;

// Blocks the calling thread on waiter until it is woken, the deadline passes or the thread's cancel token
// fires. Signaled means "woken, re-check". When cancellable is false the cancel token is not looked at.
WaitResult BlockOn(Waiter& waiter, uint64_t deadlineMs, Clock& clock, bool cancellable = true);

} // namespace plat
