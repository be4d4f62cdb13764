// A recursive mutex whose acquisition can be bounded in time on plat::Clock.
// Usable with std::lock_guard / std::unique_lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"

namespace plat {

class TimedMutex {
public:
    TimedMutex() = default;
    TimedMutex(const TimedMutex&) = delete;
    TimedMutex& operator=(const TimedMutex&) = delete;

    // Blocks until owned; not ended by a cancel token, since a lock cannot report failure.
    void lock();
    bool try_lock();
    void unlock();
    // True when acquired within ms; false on time-out or when the thread's cancel token fires.
    bool TryLockFor(uint32_t ms);

private:
    bool Acquire(uint32_t ms, bool cancellable);
    bool TryAcquireLocked();

    std::mutex m_mutex;
    std::thread::id m_owner;        // guarded by m_mutex
    unsigned m_depth = 0;           // guarded by m_mutex
    std::vector<Waiter*> m_waiters; // guarded by m_mutex
};

} // namespace plat
