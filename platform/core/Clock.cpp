// Clock: the process-wide clock slot, the sleep built on timed waits, and the phone's time calls.
#include "platform/core/Clock.h"

#include <mutex>
#include <thread>

#include "platform/core/CancelToken.h"
#include "platform/core/Waiter.h"

namespace plat {
namespace {

// Never destroyed: threads that outlive main (a watcher, an abandoned command) still ask for the
// clock while static objects are being torn down.
std::mutex& ClockLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::shared_ptr<Clock>& ClockSlot() { // guarded by ClockLock(); null means the real clock
    static auto* slot = new std::shared_ptr<Clock>;
    return *slot;
}

std::shared_ptr<Clock> RealClockInstance() {
    static const auto* real = new std::shared_ptr<Clock>(std::make_shared<RealClock>());
    return *real;
}

} // namespace

uint64_t Clock::DeadlineAfter(uint32_t ms) const {
    return ms == kInfinite ? kNoDeadline : MonotonicMs() + ms;
}

bool Clock::Sleep(uint32_t ms) {
    const std::shared_ptr<CancelToken> token = CancelToken::Current();
    if (ms == 0) {
        std::this_thread::yield();
        return !(token && token->IsCancelled());
    }
    const uint64_t deadline = DeadlineAfter(ms);
    Waiter waiter;
    for (;;) {
        waiter.Prepare();
        const WaitResult result = BlockOn(waiter, deadline, *this);
        if (result == WaitResult::Cancelled)
            return false;
        if (result == WaitResult::Timeout)
            return true;
    }
}

Clock& Clock::Get() {
    // The shared pointer outlives the reference only as long as nobody swaps the clock meanwhile;
    // waits use Shared() so a swap during a wait is safe.
    std::lock_guard lock(ClockLock());
    std::shared_ptr<Clock>& slot = ClockSlot();
    return slot ? *slot : *RealClockInstance();
}

std::shared_ptr<Clock> Clock::Shared() {
    std::lock_guard lock(ClockLock());
    std::shared_ptr<Clock>& slot = ClockSlot();
    return slot ? slot : RealClockInstance();
}

void Clock::Set(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(ClockLock());
    ClockSlot() = std::move(clock);
}

ScopedClock::ScopedClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(ClockLock());
    m_previous = ClockSlot();
    ClockSlot() = std::move(clock);
}

ScopedClock::~ScopedClock() {
    Clock::Set(std::move(m_previous));
}

bool Sleep(uint32_t ms) {
    return Clock::Shared()->Sleep(ms);
}

uint32_t GetTickCount() {
    return Clock::Shared()->TickCount();
}

SystemTime GetLocalTime() {
    return Clock::Shared()->LocalTime();
}

int64_t QueryPerformanceCounter() {
    return Clock::Shared()->PerformanceCounter();
}

int64_t QueryPerformanceFrequency() {
    return Clock::Shared()->PerformanceFrequency();
}

} // namespace plat
