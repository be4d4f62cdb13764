// Civil date and time of day as the phone reports it, and exact conversion to 100 ns ticks.
// Arithmetic on dates goes through the ticks, never through the C library's time zone rules.
#pragma once

#include <cstdint>
#include <optional>

namespace plat {

struct SystemTime {
    uint16_t year = 0;
    uint16_t month = 0;     // 1..12
    uint16_t dayOfWeek = 0; // 0 = Sunday
    uint16_t day = 0;       // 1..31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;

    bool operator==(const SystemTime&) const = default;
};

constexpr int64_t kTicksPerMillisecond = 10'000;
constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// True when the fields name a real date and time (dayOfWeek is not checked).
bool IsValidSystemTime(const SystemTime& time);
// 100 ns ticks since 1601-01-01 00:00 (the phone's file time); nullopt for an invalid date.
std::optional<int64_t> SystemTimeToTicks(const SystemTime& time);
// The civil time of a tick count, with its weekday; nullopt outside years 1601..30827.
std::optional<SystemTime> TicksToSystemTime(int64_t ticks);

} // namespace plat
