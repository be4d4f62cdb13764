// The process-wide clock: local time, ticks, performance counter, sleeps and timed waits.
// Tests install a VirtualClock so nothing waits real time; the real clock is the default.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/SystemTime.h"

namespace plat {

// Wait for ever (a sleep or a timed wait with no deadline).
constexpr uint32_t kInfinite = 0xFFFFFFFF;
// The deadline of a wait that never times out, on the MonotonicMs scale.
constexpr uint64_t kNoDeadline = UINT64_MAX;

class Waiter;

class Clock {
public:
    virtual ~Clock() = default;

    virtual SystemTime LocalTime() const = 0;
    // Milliseconds since an arbitrary start; never goes back, unaffected by setting the local time.
    virtual uint64_t MonotonicMs() const = 0;
    virtual int64_t PerformanceCounter() const = 0;
    virtual int64_t PerformanceFrequency() const = 0;

    // Blocks until someone calls waiter.Wake() or the clock reaches deadlineMs (kNoDeadline: no limit).
    // Returns at once when the deadline has already passed. Callers re-check their own condition after.
    virtual void WaitUntil(Waiter& waiter, uint64_t deadlineMs) = 0;

    // Low 32 bits of MonotonicMs, wrapping after 49.7 days like the phone's tick count.
    uint32_t TickCount() const { return static_cast<uint32_t>(MonotonicMs()); }
    // The deadline of a wait of ms milliseconds starting now (kNoDeadline for kInfinite).
    uint64_t DeadlineAfter(uint32_t ms) const;
    // Sleeps ms milliseconds (0 yields). Returns false when the thread's cancel token ended it early.
    bool Sleep(uint32_t ms);

    // The clock every part of the program uses. Real unless a test installed another.
    static Clock& Get();
    // The same clock, kept alive for the length of a wait even if a test swaps it meanwhile.
    static std::shared_ptr<Clock> Shared();
    // Installs a clock for the whole process; nullptr restores the real clock.
    static void Set(std::shared_ptr<Clock> clock);
};

// Installs a clock for the scope of a test and puts the previous one back.
class ScopedClock {
public:
    explicit ScopedClock(std::shared_ptr<Clock> clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::shared_ptr<Clock> m_previous;
};

// The phone's calls, forwarding to Clock::Get().
bool Sleep(uint32_t ms);
uint32_t GetTickCount();
SystemTime GetLocalTime();
int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();

} // namespace plat

#include "platform/core/RealClock.h"
#include "platform/core/VirtualClock.h"
