// Tests of the civil calendar conversions behind the clocks and the date arithmetic.
#include <gtest/gtest.h>

#include "platform/core/SystemTime.h"

namespace plat {
namespace {

TEST(SystemTimeTest, TicksRoundTripWithTheRightWeekday) {
    struct Case {
        SystemTime time;
        uint16_t dayOfWeek;
    };
    const Case cases[] = {
        {{1601, 1, 0, 1, 0, 0, 0, 0}, 1},         // the origin was a Monday
        {{1970, 1, 0, 1, 0, 0, 0, 0}, 4},         // Thursday
        {{2000, 2, 0, 29, 12, 30, 15, 250}, 2},   // leap day of a century leap year, Tuesday
        {{2024, 2, 0, 29, 23, 59, 59, 999}, 4},   // Thursday
        {{2026, 12, 0, 19, 4, 49, 6, 0}, 6},      // Saturday
        {{30827, 12, 0, 31, 23, 59, 59, 999}, 5}, // as 2027-12-31, 72 cycles of 400 years earlier
    };
    for (const Case& c : cases) {
        const auto ticks = SystemTimeToTicks(c.time);
        ASSERT_TRUE(ticks) << c.time.year;
        const auto back = TicksToSystemTime(*ticks);
        ASSERT_TRUE(back);
        SystemTime expected = c.time;
        expected.dayOfWeek = c.dayOfWeek;
        EXPECT_EQ(*back, expected) << c.time.year;
    }
    EXPECT_EQ(SystemTimeToTicks({1601, 1, 0, 1, 0, 0, 0, 0}), 0);
    EXPECT_EQ(*SystemTimeToTicks({1601, 1, 0, 2, 0, 0, 0, 0}), kTicksPerDay);
}

TEST(SystemTimeTest, RejectsDatesThatDoNotExist) {
    const SystemTime invalid[] = {
        {2023, 2, 0, 29, 0, 0, 0, 0}, {1900, 2, 0, 29, 0, 0, 0, 0},  {2024, 13, 0, 1, 0, 0, 0, 0},
        {2024, 0, 0, 1, 0, 0, 0, 0},  {2024, 4, 0, 31, 0, 0, 0, 0},  {2024, 1, 0, 1, 24, 0, 0, 0},
        {2024, 1, 0, 1, 0, 60, 0, 0}, {1600, 12, 0, 31, 0, 0, 0, 0}, {2024, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const SystemTime& time : invalid)
        EXPECT_FALSE(SystemTimeToTicks(time)) << time.year << "-" << time.month << "-" << time.day;
    EXPECT_FALSE(TicksToSystemTime(-1));
}

} // namespace
} // namespace plat
