// RealClock: the system's local time (time zone applied by the C library) and the steady clock.
#include "platform/core/RealClock.h"

#include <chrono>
#include <ctime>

#include "platform/core/Waiter.h"

namespace plat {

SystemTime RealClock::LocalTime() const {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return {};
    tm local{};
    if (localtime_r(&now.tv_sec, &local) == nullptr)
        return {};
    SystemTime time;
    time.year = static_cast<uint16_t>(local.tm_year + 1900);
    time.month = static_cast<uint16_t>(local.tm_mon + 1);
    time.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    time.day = static_cast<uint16_t>(local.tm_mday);
    time.hour = static_cast<uint16_t>(local.tm_hour);
    time.minute = static_cast<uint16_t>(local.tm_min);
    // A leap second shows as the last second of the minute.
    time.second = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    time.milliseconds = static_cast<uint16_t>(now.tv_nsec / 1'000'000);
    return time;
}

uint64_t RealClock::MonotonicMs() const {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t RealClock::PerformanceCounter() const {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t RealClock::PerformanceFrequency() const {
    return 1'000'000'000;
}

void RealClock::WaitUntil(Waiter& waiter, uint64_t deadlineMs) {
    if (deadlineMs == kNoDeadline) {
        waiter.Block();
        return;
    }
    const uint64_t now = MonotonicMs();
    if (deadlineMs <= now)
        return;
    // MonotonicMs is the steady clock in milliseconds, so the deadline maps straight back onto it.
    const auto until = std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadlineMs));
    waiter.BlockUntil(until);
}

} // namespace plat
