// Tests of the records: the weekday mask on the virtual clock, the enabled flag, cleared values, copies,
// the within-one-day test, the orderings and the trace form's limit.
#include "data/StrAction.h"
#include "data/StrCell.h"
#include "data/StrPeriod.h"
#include "data/StrPlace.h"

#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// 2024-01-07 was a Sunday; the following days run Monday .. Saturday.
plat::SystemTime DayOfJanuary2024(std::uint16_t day) {
    // The weekday slot is 0 for whichever day is asked for, so it is wrong except on Sundays. The
    // mask test depends on the virtual clock working out the real weekday from the date.
    return {2024, 1, 0, day, 10, 30, 0, 0};
}

// The mask is read digit by digit in decimal, and a 1 switches something off. The tens digit is
// Monday, the next Tuesday, up to 1000000 for Saturday and 10000000 for Sunday. The units digit is
// the enabled flag and has no say here, so mask 1 is still active on a Monday. Mask 1111111 on
// Thursday (day 4) meets the 1 at 10000 and is inactive, while on Sunday it finds no eighth digit
// and is active.
struct MaskCase {
    int mask;
    int dayOfWeek; // 0 = Sunday
    bool active;
};

TEST(StrActionTest, IsActiveTodayReadsTheDigitOfTodaysWeekday) {
    const MaskCase cases[] = {
        {0, 0, true},        {0, 3, true},        {1, 1, true},         {10000000, 0, false},
        {10000000, 1, true}, {10000000, 6, true}, {10, 1, false},       {10, 2, true},
        {100, 2, false},     {1000, 3, false},    {10000, 4, false},    {100000, 5, false},
        {1000000, 6, false}, {1000000, 0, true},  {11111110, 1, false}, {11111110, 0, false},
        {1111111, 0, true},  {1111111, 4, false},
    };
    // The test keeps its own pointer to the clock so that the loop can move the date after the
    // clock is installed.
    auto clock = std::make_shared<plat::VirtualClock>(DayOfJanuary2024(7));
    plat::ScopedClock installed(clock);
    for (const MaskCase& test : cases) {
        SCOPED_TRACE(::testing::Message() << "mask " << test.mask << " day " << test.dayOfWeek);
        clock->SetLocalTime(DayOfJanuary2024(static_cast<std::uint16_t>(7 + test.dayOfWeek)));
        // Stops at once if the clock gives another weekday, because the mask result would then be
        // compared with the wrong digit.
        ASSERT_EQ(plat::GetLocalTime().dayOfWeek, test.dayOfWeek);
        CStrAction action;
        action.SetIntOp2(test.mask);
        EXPECT_EQ(action.IsActiveToday(), test.active);
    }
}

// An even mask is enabled whatever its day digits say: 11111110 has all seven days off and still
// counts as enabled, while 10000001 is odd and disabled.
TEST(StrActionTest, IsEnabledIsParity) {
    const std::pair<int, bool> cases[] = {
        {0, true}, {1, false}, {10000000, true}, {10000001, false}, {11111110, true}};
    for (const auto& [mask, enabled] : cases) {
        CStrAction action;
        action.SetIntOp2(mask);
        EXPECT_EQ(action.IsEnabled(), enabled) << mask;
    }
}

TEST(StrActionTest, EveryMaskBuiltFromFlagsReadsThemBack) {
    for (unsigned bits = 0; bits < (1u << CStrAction::kMaskFlagCount); ++bits) {
        CStrAction::MaskFlags flags{};
        for (std::size_t flag = 0; flag < flags.size(); ++flag)
            flags[flag] = (bits >> flag & 1u) != 0;
        const int mask = CStrAction::MaskFromFlags(flags);
        EXPECT_EQ(CStrAction::MaskToFlags(mask), flags) << mask;
        CStrAction action;
        action.SetIntOp2(mask);
        EXPECT_EQ(action.IsEnabled(), flags[CStrAction::kMaskFlagEnabled]) << mask;
        for (int day = 0; day < 7; ++day)
            EXPECT_EQ(action.IsActiveOn(day), flags[static_cast<std::size_t>(day)]) << mask << " day " << day;
    }
    EXPECT_EQ(CStrAction::MaskFromFlags({}), 11111111) << "nothing on";
    EXPECT_FALSE(CStrAction::MaskFlagIsOn(0, 8));
}

TEST(StrActionTest, MaskOfMinusOneIsStoredAsZero) {
    CStrAction action;
    // Only -1, the cleared value of the other number operands, is replaced. As a mask, 0 means
    // enabled and active on all days; -2 passes through unchanged.
    action.SetIntOp2(-1);
    EXPECT_EQ(action.GetIntOp2(), 0);
    action.SetIntOp2(-2);
    EXPECT_EQ(action.GetIntOp2(), -2);
}

TEST(StrActionTest, NewActionHasClearedValuesAndTheLocalTime) {
    const plat::SystemTime now = DayOfJanuary2024(9);
    // A fixed clock makes the three times of a new action predictable.
    plat::ScopedClock installed(std::make_shared<plat::VirtualClock>(now));
    const CStrAction action;
    EXPECT_EQ(action.GetIdPeriod(), -1);
    EXPECT_EQ(action.GetId(), -1);
    EXPECT_EQ(action.GetIntOp1(), -1);
    EXPECT_EQ(action.GetIntOp2(), 0);
    EXPECT_EQ(action.GetIntOp3(), -1);
    EXPECT_EQ(action.GetOid(), 0u);
    EXPECT_TRUE(action.GetSzOp1().empty());
    for (const plat::SystemTime* time : {&action.GetStOp1(), &action.GetStOp2(), &action.GetStOp3()}) {
        EXPECT_EQ(time->year, now.year);
        EXPECT_EQ(time->day, now.day);
        EXPECT_EQ(time->hour, now.hour);
        EXPECT_EQ(time->minute, now.minute);
    }
}

// Clearing empties what the action does but keeps which row it is and whether it runs at the start
// or the end, so the same record can be refilled and written back.
TEST(StrActionTest, ClearKeepsRowIdKeyAndMoment) {
    CStrAction action;
    action.SetOid(7);
    action.SetKey(3);
    action.SetType(CStrAction::kMomentEnd);
    action.SetId(CStrAction::kKindRinger);
    action.SetSzOp1(L"x");
    action.Clear();
    EXPECT_EQ(action.GetOid(), 7u);
    EXPECT_EQ(action.GetKey(), 3);
    EXPECT_EQ(action.GetType(), CStrAction::kMomentEnd);
    EXPECT_EQ(action.GetId(), -1);
    EXPECT_TRUE(action.GetSzOp1().empty());
}

// Both copy construction and assignment must carry the row id, since a record without it has to be
// looked up by its key again.
TEST(StrRecordsTest, CopiesKeepTheRowId) {
    CStrPlace place(L"Home", L"d", L"i.png", 4);
    place.SetOid(12);
    const CStrPlace copy = place;
    EXPECT_EQ(copy.GetOid(), 12u);
    EXPECT_EQ(copy.GetKey(), 4);
    CStrAction action;
    action.SetOid(5);
    CStrAction assigned;
    assigned = action;
    EXPECT_EQ(assigned.GetOid(), 5u);
}

// Unlike an action, a cleared place also drops its row id and key, so it no longer refers to a
// stored row.
TEST(StrRecordsTest, PlaceClearForgetsRowAndId) {
    CStrPlace place(L"Home", L"d", L"i.png", 4);
    place.SetOid(12);
    place.Clear();
    EXPECT_EQ(place.GetOid(), 0u);
    EXPECT_EQ(place.GetKey(), CStrPlace::kNoId);
    EXPECT_TRUE(place.GetName().empty());
}

// An end equal to the begin passes, and so does an end in hour 0, as with 22:00 to 00:00.
// Otherwise an end before the begin fails, by the hour (22:00 to 06:00) or by the minute (8:30 to
// 8:15).
struct PeriodCase {
    int beginHour, beginMinute, endHour, endMinute;
    bool withinOneDay;
};

TEST(StrPeriodTest, IsWithinOneDay) {
    const PeriodCase cases[] = {
        {22, 0, 6, 0, false}, {22, 0, 0, 0, true},  {8, 0, 8, 0, true},    {8, 30, 8, 15, false},
        {8, 15, 8, 30, true}, {0, 0, 23, 59, true}, {23, 59, 0, 30, true}, {9, 0, 17, 0, true},
    };
    for (const PeriodCase& test : cases) {
        CStrPeriod period;
        period.SetBegin({0, 0, 0, 0, static_cast<std::uint16_t>(test.beginHour),
                         static_cast<std::uint16_t>(test.beginMinute), 0, 0});
        period.SetEnd({0, 0, 0, 0, static_cast<std::uint16_t>(test.endHour),
                       static_cast<std::uint16_t>(test.endMinute), 0, 0});
        EXPECT_EQ(period.IsWithinOneDay(), test.withinOneDay)
            << test.beginHour << ":" << test.beginMinute << "-" << test.endHour << ":" << test.endMinute;
    }
}

TEST(StrRecordsTest, Orderings) {
    // Names compare by character code, so capital B comes before small a. Equal names give false
    // both ways, as sorting needs.
    EXPECT_TRUE(CStrPlace::LessByName(CStrPlace(L"B", L"", L"", 1), CStrPlace(L"a", L"", L"", 2)));
    EXPECT_FALSE(CStrPlace::LessByName(CStrPlace(L"a", L"", L"", 1), CStrPlace(L"a", L"", L"", 2)));

    CStrCell negative, positive;
    negative.SetValue(-5);
    positive.SetValue(3);
    EXPECT_TRUE(CStrLocation::LessByKey(negative, positive));
    EXPECT_FALSE(CStrLocation::LessByKey(positive, negative));

    CStrAction first, second;
    first.SetKey(-1);
    second.SetKey(0);
    EXPECT_TRUE(CStrAction::LessByKey(first, second));

    // The hour decides before the minute: by minutes alone 8:59 would come after 9:00. The pair
    // 9:00 and 9:01 shows that the minute still counts when the hours are equal.
    CStrPeriod early, late, lateLater;
    early.SetBegin({0, 0, 0, 0, 8, 59, 0, 0});
    late.SetBegin({0, 0, 0, 0, 9, 0, 0, 0});
    lateLater.SetBegin({0, 0, 0, 0, 9, 1, 0, 0});
    EXPECT_TRUE(CStrPeriod::LessByBegin(early, late));
    EXPECT_TRUE(CStrPeriod::LessByBegin(late, lateLater));
    EXPECT_FALSE(CStrPeriod::LessByBegin(late, late));
}

// The 80-letter name alone makes the text longer than the limit, so the result must have exactly
// the limit's length and still start with the row id, the key and the name.
TEST(StrRecordsTest, TraceFormIsCutToFitItsBuffer) {
    CStrPlace place(std::wstring(80, L'n'), L"d", L"i", 1);
    place.SetOid(3);
    const std::wstring trace = place.ToString();
    EXPECT_EQ(trace.size(), CStrBase::kMaxTraceChars);
    EXPECT_EQ(trace.rfind(L"CStrPlace:[3,1,nnn", 0), 0u);
    CStrCell cell;
    cell.SetValue(10);
    cell.SetPlace(2);
    // The row id is 0 because this cell was not stored.
    EXPECT_EQ(cell.ToString(), L"CStrCell:[0,10,2]");
}

} // namespace
