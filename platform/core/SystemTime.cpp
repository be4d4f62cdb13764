// Civil calendar arithmetic: days from a proleptic Gregorian date and back, exact in integers,
// so date sums never pass through a time zone or daylight saving rule.
#include "platform/core/SystemTime.h"

namespace plat {
namespace {

// Days between 1601-01-01 (the tick origin) and 1970-01-01.
constexpr int64_t kDaysFrom1601To1970 = 134'774;
// Starting at the tick origin keeps each valid date's count at zero or above, and the whole range
// up to the end of 30827 still fits a signed 64-bit count of 100 ns ticks.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30'827;

// Days since 1970-01-01 of a civil date (any year, month 1..12, day 1..31).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    // Years are counted from March, so a leap day falls at the very end; January and February
    // belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so a negative year is first shifted by 399 to round down.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Any five months in a row from March hold 153 days: 1 April gives (153 + 2) / 5 = 31, 1
    // January gives 306.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146,097 days. For 1970-01-01 the era is 4 and dayOfEra 135,080, so
    // 584,388 + 135,080 - 719,468 = 0.
    return era * 146'097 + static_cast<int64_t>(dayOfEra) - 719'468;
}

struct CivilDate {
    int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate CivilFromDays(int64_t days) {
    days += 719'468;
    const int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146'097);
    // Takes the leap days out before dividing by 365. On the era's last day, 146,096, the final
    // term matters: 145,999 / 365 is 399, while 146,000 would give year 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Reverses the 153-day formula: day 30 gives 0 (March), day 31 gives 1 (April).
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const int64_t year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidSystemTime(const SystemTime& time) {
    return time.year >= kFirstYear && time.year <= kLastYear && time.month >= 1 && time.month <= 12 &&
           time.day >= 1 && time.day <= DaysInMonth(time.year, time.month) && time.hour < 24 &&
           time.minute < 60 && time.second < 60 && time.milliseconds < 1000;
}

std::optional<int64_t> SystemTimeToTicks(const SystemTime& time) {
    if (!IsValidSystemTime(time))
        return std::nullopt;
    const int64_t days = DaysFromCivil(time.year, time.month, time.day) + kDaysFrom1601To1970;
    return days * kTicksPerDay + time.hour * kTicksPerHour + time.minute * kTicksPerMinute +
           time.second * kTicksPerSecond + time.milliseconds * kTicksPerMillisecond;
}

std::optional<SystemTime> TicksToSystemTime(int64_t ticks) {
    if (ticks < 0)
        return std::nullopt;
    const int64_t days = ticks / kTicksPerDay;
    int64_t rest = ticks % kTicksPerDay;
    const CivilDate date = CivilFromDays(days - kDaysFrom1601To1970);
    // The largest tick counts reach into 30828, which SystemTimeToTicks would refuse.
    if (date.year > kLastYear)
        return std::nullopt;
    SystemTime time;
    time.year = static_cast<uint16_t>(date.year);
    time.month = static_cast<uint16_t>(date.month);
    time.day = static_cast<uint16_t>(date.day);
    // 1601-01-01 was a Monday.
    time.dayOfWeek = static_cast<uint16_t>((days + 1) % 7);
    time.hour = static_cast<uint16_t>(rest / kTicksPerHour);
    rest %= kTicksPerHour;
    time.minute = static_cast<uint16_t>(rest / kTicksPerMinute);
    rest %= kTicksPerMinute;
    time.second = static_cast<uint16_t>(rest / kTicksPerSecond);
    rest %= kTicksPerSecond;
    // Ticks below a whole millisecond are dropped here.
    time.milliseconds = static_cast<uint16_t>(rest / kTicksPerMillisecond);
    return time;
}

} // namespace plat
