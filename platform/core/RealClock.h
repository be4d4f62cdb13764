// The clock of the machine: local time from the system's time zone, ticks from the steady clock.
// Used by default; its waits are real condition-variable waits.
#pragma once

#include "platform/core/Clock.h"

namespace plat {

class RealClock final : public Clock {
public:
    SystemTime LocalTime() const override;
    uint64_t MonotonicMs() const override;
    int64_t PerformanceCounter() const override;
    int64_t PerformanceFrequency() const override;
    void WaitUntil(Waiter& waiter, uint64_t deadlineMs) override;
};

} // namespace plat
