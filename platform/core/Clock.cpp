// Clock: the process-wide clock slot, the sleep built on timed waits, and the phone's time calls.
#include "platform/core/Clock.h"

#include <mutex>
#include <thread>

#include "platform/core/CancelToken.h"
#include "platform/core/Waiter.h"

namespace plat {
namespace {

std::mutex s_clockLock;
std::shared_ptr<Clock> s_clock; // guarded by s_clockLock; null means the real clock

std::shared_ptr<Clock> RealClockInstance() {
    static const std::shared_ptr<Clock> kReal = std::make_shared<RealClock>();
    return kReal;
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
    std::lock_guard lock(s_clockLock);
    return s_clock ? *s_clock : *RealClockInstance();
}

std::shared_ptr<Clock> Clock::Shared() {
    std::lock_guard lock(s_clockLock);
    return s_clock ? s_clock : RealClockInstance();
}

void Clock::Set(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(s_clockLock);
    s_clock = std::move(clock);
}

ScopedClock::ScopedClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(s_clockLock);
    m_previous = s_clock;
    s_clock = std::move(clock);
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
