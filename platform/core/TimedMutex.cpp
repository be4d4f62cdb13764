// TimedMutex: owner and depth under a small mutex; threads that find it taken park on a Waiter
// until an unlock wakes them or their deadline on the clock passes.
#include "platform/core/TimedMutex.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Waiter.h"

namespace plat {

bool TimedMutex::TryAcquireLocked() {
    const auto self = std::this_thread::get_id();
    if (m_depth == 0) {
        m_owner = self;
        m_depth = 1;
        return true;
    }
    if (m_owner != self)
        return false;
    ++m_depth;
    return true;
}

bool TimedMutex::Acquire(uint32_t ms, bool cancellable) {
    const std::shared_ptr<Clock> clock = Clock::Shared();
    const uint64_t deadline = clock->DeadlineAfter(ms);
    Waiter waiter;
    for (;;) {
        waiter.Prepare();
        {
            std::lock_guard lock(m_mutex);
            if (TryAcquireLocked())
                return true;
            if (ms == 0)
                return false;
            m_waiters.push_back(&waiter);
        }
        const WaitResult result = BlockOn(waiter, deadline, *clock, cancellable);
        {
            std::lock_guard lock(m_mutex);
            std::erase(m_waiters, &waiter);
            if (result != WaitResult::Cancelled && TryAcquireLocked())
                return true;
        }
        if (result != WaitResult::Signaled)
            return false;
    }
}

void TimedMutex::lock() {
    Acquire(kInfinite, false);
}

bool TimedMutex::try_lock() {
    return Acquire(0, false);
}

bool TimedMutex::TryLockFor(uint32_t ms) {
    return Acquire(ms, true);
}

void TimedMutex::unlock() {
    std::lock_guard lock(m_mutex);
    if (m_depth == 0 || m_owner != std::this_thread::get_id()) {
        // Releasing a lock one does not hold would hand it to nobody: a programming fault.
        std::fputs("TimedMutex: unlock by a thread that does not own it\n", stderr);
        std::abort();
    }
    if (--m_depth > 0)
        return;
    m_owner = std::thread::id();
    for (Waiter* waiter : m_waiters)
        waiter->Wake();
}

} // namespace plat
