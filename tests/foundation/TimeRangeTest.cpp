// Tests of CTimeOfDay ordering and of CTimeRange containment and overlap, wrapping ranges included.
// Rules are tables; overlap symmetry is checked over a grid of ranges.
#include "foundation/TimeRange.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how times of day are ordered and how ranges built from two of them contain times and
// overlap one another. A range whose end comes before its start runs past midnight, and one whose
// start equals its end covers the whole day. The tests pin down the boundary minutes, where the
// rules differ: containment takes in either the start or the end, depending on a flag, and ranges
// that merely touch do not overlap. Tables fix the expected answers, and a grid of ranges then
// checks that overlap does not depend on the order of the operands.
CTimeRange Range(int startHour, int startMinute, int endHour, int endMinute) {
    return CTimeRange(CTimeOfDay(startHour, startMinute), CTimeOfDay(endHour, endMinute));
}

TEST(TimeOfDayTest, OrdersByHourThenMinute) {
    EXPECT_TRUE(CTimeOfDay(8, 30) < CTimeOfDay(9, 0));
    EXPECT_TRUE(CTimeOfDay(9, 0) <= CTimeOfDay(9, 0));
    EXPECT_TRUE(CTimeOfDay(9, 0) >= CTimeOfDay(9, 0));
    EXPECT_TRUE(CTimeOfDay(9, 1) > CTimeOfDay(9, 0));
    EXPECT_TRUE(CTimeOfDay(9, 0) < CTimeOfDay(9, 1));
    // The hour decides first: 10:00 is not before 9:59, although its minute is smaller.
    EXPECT_FALSE(CTimeOfDay(10, 0) < CTimeOfDay(9, 59));
    EXPECT_TRUE(CTimeOfDay(7, 15) == CTimeOfDay(7, 15));
    // Hour and minute swapped have the same sum, so a comparison that mixed the two fields would
    // show here.
    EXPECT_FALSE(CTimeOfDay(7, 15) == CTimeOfDay(15, 7));
}

TEST(TimeOfDayTest, TakesHourAndMinuteOfASystemTime) {
    // The eight fields all differ, so taking a neighbour of the hour or the minute would fail the
    // checks.
    plat::SystemTime time{2007, 3, 1, 5, 9, 4, 7, 500};
    CTimeOfDay t(time);
    EXPECT_EQ(t.GetHour(), 9);
    EXPECT_EQ(t.GetMinute(), 4);
    // A default time of day is midnight.
    EXPECT_EQ(CTimeOfDay(), CTimeOfDay(0, 0));
}

// One row holds a range, a time and the expected answer for both values of the flag, so each
// boundary is checked from both sides.
struct ContainsCase {
    int startHour, startMinute, endHour, endMinute;
    int hour, minute;
    bool withStart;    // Contains(t, true)
    bool withoutStart; // Contains(t, false)
};

class TimeRangeContainsTest : public testing::TestWithParam<ContainsCase> {};

// With the flag a range holds its start but not its end; without it, the end but not the start.
// For 8:00 to 12:00, the time 8:00 gives true and false, and 12:00 gives false and true. With one
// flag value throughout, ranges that follow on from each other therefore never share a minute.
TEST_P(TimeRangeContainsTest, MatchesTheRule) {
    const ContainsCase& c = GetParam();
    CTimeRange range = Range(c.startHour, c.startMinute, c.endHour, c.endMinute);
    CTimeOfDay t(c.hour, c.minute);
    EXPECT_EQ(range.Contains(t, true), c.withStart);
    EXPECT_EQ(range.Contains(t, false), c.withoutStart);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, TimeRangeContainsTest,
    testing::Values(
        // Within one day: start belongs with the flag, end without it.
        ContainsCase{8, 0, 12, 0, 8, 0, true, false}, ContainsCase{8, 0, 12, 0, 12, 0, false, true},
        ContainsCase{8, 0, 12, 0, 10, 30, true, true}, ContainsCase{8, 0, 12, 0, 7, 59, false, false},
        ContainsCase{8, 0, 12, 0, 12, 1, false, false},
        // Wrapping past midnight.
        ContainsCase{22, 0, 6, 0, 23, 30, true, true}, ContainsCase{22, 0, 6, 0, 5, 59, true, true},
        ContainsCase{22, 0, 6, 0, 0, 0, true, true}, ContainsCase{22, 0, 6, 0, 22, 0, true, false},
        ContainsCase{22, 0, 6, 0, 6, 0, false, true}, ContainsCase{22, 0, 6, 0, 12, 0, false, false},
        // Whole day: everything with the flag, everything but the start without.
        ContainsCase{7, 0, 7, 0, 7, 0, true, false}, ContainsCase{7, 0, 7, 0, 6, 59, true, true},
        ContainsCase{7, 0, 7, 0, 7, 1, true, true}, ContainsCase{7, 0, 7, 0, 19, 0, true, true}));

// Equal ends mean 24 hours and not an empty range; moving the end by one minute, to 7:01, already
// makes it an ordinary short range.
TEST(TimeRangeTest, StartEqualToEndIsTheWholeDay) {
    EXPECT_TRUE(Range(7, 0, 7, 0).IsFullDay());
    EXPECT_FALSE(Range(7, 0, 7, 1).IsFullDay());
}

// Only the start of the argument counts: 9:00 to 13:00 qualifies although it ends after the outer
// range. A start on either boundary, 8:00 or 12:00, does not.
TEST(TimeRangeTest, StartsInsideOnlyStrictlyInside) {
    CTimeRange outer = Range(8, 0, 12, 0);
    EXPECT_TRUE(outer.StartsInside(Range(9, 0, 13, 0)));
    EXPECT_FALSE(outer.StartsInside(Range(8, 0, 9, 0)));
    EXPECT_FALSE(outer.StartsInside(Range(12, 0, 13, 0)));
    EXPECT_FALSE(outer.StartsInside(Range(13, 0, 14, 0)));
}

// The text names the failing row in the test output, since the loop reports every row from the
// same line.
struct OverlapCase {
    const char* what;
    CTimeRange a;
    CTimeRange b;
    bool overlaps;
};

// Touching ranges stay apart because they share no time span: 8:00 to 12:00 and 12:00 to 14:00 do
// not overlap, but a start at 11:59 does. The same holds across midnight, where 22:00 to 6:00 and
// 6:00 to 22:00 fill the day without overlapping.
TEST(TimeRangeTest, OverlapTable) {
    const OverlapCase cases[] = {
        {"touching at the end", Range(8, 0, 12, 0), Range(12, 0, 14, 0), false},
        {"touching at the start", Range(12, 0, 14, 0), Range(8, 0, 12, 0), false},
        {"sharing a minute", Range(8, 0, 12, 0), Range(11, 59, 14, 0), true},
        {"contained", Range(8, 0, 12, 0), Range(9, 0, 10, 0), true},
        {"containing", Range(9, 0, 10, 0), Range(8, 0, 12, 0), true},
        {"equal", Range(8, 0, 12, 0), Range(8, 0, 12, 0), true},
        {"apart", Range(8, 0, 9, 0), Range(10, 0, 11, 0), false},
        {"wrapping over a morning one", Range(22, 0, 6, 0), Range(5, 0, 7, 0), true},
        {"wrapping over an evening one", Range(22, 0, 6, 0), Range(21, 0, 22, 30), true},
        {"wrapping touching", Range(22, 0, 6, 0), Range(6, 0, 22, 0), false},
        {"two wrapping", Range(23, 0, 1, 0), Range(22, 0, 2, 0), true},
        {"whole day against any", Range(7, 0, 7, 0), Range(10, 0, 11, 0), true},
        {"any against whole day", Range(10, 0, 11, 0), Range(7, 0, 7, 0), true},
    };
    for (const OverlapCase& c : cases) {
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlaps) << c.what;
    }
}

TEST(TimeRangeTest, OverlapIsSymmetricOverAGrid) {
    // Every range between the half hours of a few chosen points, wrapping and whole-day ones included.
    const std::vector<CTimeOfDay> points = {{0, 0},  {5, 30},  {6, 0},  {8, 0},
                                            {12, 0}, {12, 30}, {22, 0}, {23, 59}};
    std::vector<CTimeRange> ranges;
    // Eight points give 64 ranges: 28 within one day, 28 that wrap and 8 whole days, where both
    // loops stand on the same point.
    for (const CTimeOfDay& start : points) {
        for (const CTimeOfDay& end : points) {
            ranges.emplace_back(start, end);
        }
    }
    for (const CTimeRange& a : ranges) {
        for (const CTimeRange& b : ranges) {
            // Compares the two orders with each other over 4096 pairs; which answer is right is
            // settled by the table above.
            EXPECT_EQ(a.Overlaps(b), b.Overlaps(a))
                << a.GetStart().GetHour() << ":" << a.GetStart().GetMinute() << "-" << a.GetEnd().GetHour()
                << ":" << a.GetEnd().GetMinute() << " vs " << b.GetStart().GetHour() << ":"
                << b.GetStart().GetMinute() << "-" << b.GetEnd().GetHour() << ":" << b.GetEnd().GetMinute();
        }
    }
}

} // namespace
