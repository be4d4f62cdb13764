// Tests of period editing: the whole-day refusal, overlaps refused with the existing period's name, the
// split offered once and applied with copies of the actions, and refusals that leave every period as it was.
#include "schedule/PeriodEditing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScheduleTestFixture.h"
#include "data/StrAction.h"
#include "data/TableActions.h"
#include "platform/core/Format.h"

namespace schedule_test {
namespace {

// Adds or changes periods of one place through CPeriodEditing and compares three things: the
// answer, the message boxes shown and the periods left in the table. Periods are turned into short
// texts such as "Day 08:00-12:00", so a whole place can be compared at once. The fixture answers
// the boxes with m_answer, which has to be set before the edit because the question is asked
// during the call. The tests after the table follow the actions of a split period and the updating
// of a stored one.
struct Span {
    const wchar_t* name;
    int beginHour, beginMinute, endHour, endMinute;
};

struct EditCase {
    const char* name;
    std::vector<Span> existing;
    Span edited;
    // The reply the box gives when the split is offered; it makes no difference to a case that is
    // refused outright.
    int answer;
    bool accepted;
    // The expected box texts in order. An empty list means that the edit must go through without
    // asking or telling anything.
    std::vector<std::wstring> boxes;
    // Every period of the place afterwards, in the table's order (by begin).
    std::vector<std::wstring> result;
};

std::wstring Describe(const CStrPeriod& period) {
    // Hours and minutes are padded to two digits; the date parts of the times are left out, so
    // they play no part in the comparisons.
    return plat::Format(L"%s %02d:%02d-%02d:%02d", period.GetName(), period.GetBegin().hour,
                        period.GetBegin().minute, period.GetEnd().hour, period.GetEnd().minute);
}

constexpr int kYes = VornUtils::kAnswerYes;
constexpr int kNo = VornUtils::kAnswerNo;

const EditCase kAddCases[] = {
    {"AnEmptyPlaceTakesAWholeDay", {}, {L"All", 0, 0, 0, 0}, kYes, true, {}, {L"All 00:00-00:00"}},
    {"AWholeDayRefusesAPeriodFromMidnight",
     {{L"All", 0, 0, 0, 0}},
     {L"New", 0, 0, 8, 0},
     kYes,
     false,
     {L"intersects All"},
     {L"All 00:00-00:00"}},
    {"AWholeDayIsSplitAroundAPeriodInside",
     {{L"All", 0, 0, 0, 0}},
     {L"New", 8, 0, 12, 0},
     kYes,
     true,
     {L"split All/All"},
     {L"All 00:00-08:00", L"New 08:00-12:00", L"All 12:00-00:00"}},
    {"AWholeDayIsRefusedBesideOthers",
     {{L"Day", 8, 0, 18, 0}},
     {L"All", 0, 0, 0, 0},
     kYes,
     false,
     {L"whole day"},
     {L"Day 08:00-18:00"}},
    {"APeriodInsideSplitsTheExistingOne",
     {{L"Day", 8, 0, 18, 0}},
     {L"Lunch", 12, 0, 13, 0},
     kYes,
     true,
     {L"split Day/Day"},
     {L"Day 08:00-12:00", L"Lunch 12:00-13:00", L"Day 13:00-18:00"}},
    {"DecliningTheSplitChangesNothing",
     {{L"Day", 8, 0, 18, 0}},
     {L"Lunch", 12, 0, 13, 0},
     kNo,
     false,
     {L"split Day/Day"},
     {L"Day 08:00-18:00"}},
    {"APeriodBeginningBeforeIsRefused",
     {{L"Day", 8, 0, 18, 0}},
     {L"Early", 7, 0, 9, 0},
     kYes,
     false,
     {L"intersects Day"},
     {L"Day 08:00-18:00"}},
    {"APeriodAcrossMidnightIsSplit",
     {{L"Night", 22, 0, 6, 0}},
     {L"Late", 23, 0, 1, 0},
     kYes,
     true,
     {L"split Night/Night"},
     {L"Night 01:00-06:00", L"Night 22:00-23:00", L"Late 23:00-01:00"}},
    {"AdjacentPeriodsDoNotOverlap",
     {{L"Morning", 8, 0, 12, 0}},
     {L"Noon", 12, 0, 14, 0},
     kYes,
     true,
     {},
     {L"Morning 08:00-12:00", L"Noon 12:00-14:00"}},
    {"EndingWhereTheExistingEndsOnlyShortensIt",
     {{L"Day", 8, 0, 18, 0}},
     {L"Evening", 12, 0, 18, 0},
     kYes,
     true,
     {L"split Day/Day"},
     {L"Day 08:00-12:00", L"Evening 12:00-18:00"}},
    {"EndingAtTheEndOfAWholeDayMakesNoWholeDayCopy",
     {{L"All", 0, 0, 0, 0}},
     {L"Late", 8, 0, 0, 0},
     kYes,
     true,
     {L"split All/All"},
     {L"All 00:00-08:00", L"Late 08:00-00:00"}},
    {"EndingAfterTheExistingEndOnlyShortensIt",
     {{L"Day", 8, 0, 18, 0}},
     {L"Late", 12, 0, 20, 0},
     kYes,
     true,
     {L"split Day/Day"},
     {L"Day 08:00-12:00", L"Late 12:00-20:00"}},
    {"AnOvernightPeriodLeavesAWholeDayTheRestOfTheDay",
     {{L"All", 0, 0, 0, 0}},
     {L"Night", 22, 0, 6, 0},
     kYes,
     true,
     {L"split All/All"},
     {L"All 06:00-22:00", L"Night 22:00-06:00"}},
    {"RunningRoundIntoTheKeptPartIsRefused",
     {{L"Day", 8, 0, 18, 0}},
     {L"Late", 12, 0, 10, 0},
     kYes,
     false,
     {L"intersects Day"},
     {L"Day 08:00-18:00"}},
    {"ALaterRefusalAsksNothingAndSplitsNothing",
     {{L"Day", 8, 0, 18, 0}, {L"Evening", 19, 0, 21, 0}},
     {L"New", 12, 0, 20, 0},
     kYes,
     false,
     {L"intersects Evening"},
     {L"Day 08:00-18:00", L"Evening 19:00-21:00"}},
};

class PeriodEditingTest : public ScheduleTestFixture {
protected:
    void SetUp() override {
        ScheduleTestFixture::SetUp();
        // Every period in these tests belongs to this place, and Result reads that place alone.
        m_place = AddPlace(L"Home");
    }
    std::vector<std::wstring> Result() {
        std::vector<CStrPeriod> periods;
        // Reads the table again instead of trusting the objects passed in, so a refusal that had
        // already changed something would show.
        m_db->GetPeriods()->GetAllRecordsForPlace(periods, m_place);
        std::vector<std::wstring> described;
        for (const CStrPeriod& period : periods)
            described.push_back(Describe(period));
        return described;
    }
    std::vector<std::wstring> BoxTexts() const {
        std::vector<std::wstring> texts;
        for (const Box& box : Boxes())
            texts.push_back(box.text);
        return texts;
    }
    CStrPeriod Make(const Span& span) const {
        // The period is built but not stored, so it has no key until an edit inserts it or a test
        // sets one.
        return MakePeriod(span.name, m_place, span.beginHour, span.beginMinute, span.endHour, span.endMinute);
    }
    int AddAction(int periodId, int kind) {
        CStrAction action;
        action.SetId(kind);
        action.SetIdPeriod(periodId);
        action.SetType(CStrAction::kMomentStart);
        m_db->GetActions()->Insert(action);
        return action.GetKey();
    }

    int m_place = 0;
};

TEST_F(PeriodEditingTest, AddingFollowsTheOverlapRules) {
    for (const EditCase& c : kAddCases) {
        SCOPED_TRACE(c.name);
        // All cases run in one database, so the periods left by the previous case are deleted
        // before those of this one are inserted.
        std::vector<CStrPeriod> existing;
        m_db->GetPeriods()->GetAllRecordsForPlace(existing, m_place);
        for (CStrPeriod& period : existing)
            m_db->GetPeriods()->DeleteRecord(period);
        for (const Span& span : c.existing)
            InsertPeriod(span.name, m_place, span.beginHour, span.beginMinute, span.endHour, span.endMinute);
        {
            // The recorded boxes are emptied under their lock, so BoxTexts reports this case
            // alone.
            std::lock_guard lock(m_boxLock);
            m_boxes.clear();
        }
        m_answer = c.answer;

        CStrPeriod period = Make(c.edited);
        EXPECT_EQ(c.accepted, CPeriodEditing(m_db.get()).AddPeriod(period));
        // A key is assigned on insertion, so a refused period must still have kNoId.
        EXPECT_EQ(c.accepted, period.GetKey() != CStrPeriod::kNoId);
        EXPECT_EQ(c.boxes, BoxTexts());
        EXPECT_EQ(c.result, Result());
    }
}

TEST_F(PeriodEditingTest, TheCopyOfASplitPeriodTakesCopiesOfItsActions) {
    // The two actions are attached before the split, so there is something to copy when Lunch cuts
    // this period in two.
    const int day = InsertPeriod(L"Day", m_place, 8, 0, 18, 0);
    AddAction(day, 1);
    AddAction(day, 2);
    CStrPeriod lunch = MakePeriod(L"Lunch", m_place, 12, 0, 13, 0);
    ASSERT_TRUE(CPeriodEditing(m_db.get()).AddPeriod(lunch));

    std::vector<CStrPeriod> periods;
    m_db->GetPeriods()->GetAllRecordsForPlace(periods, m_place);
    ASSERT_EQ(3u, periods.size());
    // In order of begin the list is Day 08:00-12:00, Lunch, Day 13:00-18:00. The first part keeps
    // the original key, so whatever refers to it stays valid, and the remainder is a new record
    // with its own key.
    EXPECT_EQ(day, periods[0].GetKey());
    const int rest = periods[2].GetKey();
    EXPECT_NE(day, rest);
    // Both parts must have two actions of the same kinds in the same order: the original keeps its
    // own, and they are not moved to the copy.
    for (int id : {day, rest}) {
        std::vector<CStrAction> actions;
        m_db->GetActions()->GetAllRecordsForPeriod(actions, id);
        ASSERT_EQ(2u, actions.size());
        EXPECT_EQ(1, actions[0].GetId());
        EXPECT_EQ(2, actions[1].GetId());
    }
    // The inserted period starts without actions; it takes none from the period it splits.
    std::vector<CStrAction> none;
    m_db->GetActions()->GetAllRecordsForPeriod(none, lunch.GetKey());
    EXPECT_TRUE(none.empty());
}

TEST_F(PeriodEditingTest, ChangingOnlyTheNameIsAccepted) {
    InsertPeriod(L"Day", m_place, 8, 0, 18, 0);
    std::vector<CStrPeriod> periods;
    m_db->GetPeriods()->GetAllRecordsForPlace(periods, m_place);
    // The record is read from the table so that it carries its key. That lets the update leave the
    // stored version out of the overlap check; otherwise 08:00-18:00 would collide with itself.
    CStrPeriod renamed = periods.at(0);
    renamed.SetName(L"Work");
    EXPECT_TRUE(CPeriodEditing(m_db.get()).UpdatePeriod(renamed));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(std::vector<std::wstring>{L"Work 08:00-18:00"}, Result());
}

TEST_F(PeriodEditingTest, AChangeIsCheckedAgainstTheOtherPeriodsOnly) {
    InsertPeriod(L"Morning", m_place, 8, 0, 10, 0);
    const int noon = InsertPeriod(L"Noon", m_place, 12, 0, 14, 0);
    // The new times begin inside Morning 08:00-10:00 and end after it, so Morning is cut to
    // 08:00-09:00 with no copy. Noon's own old times, 12:00-14:00, do not count.
    CStrPeriod changed = MakePeriod(L"Noon", m_place, 9, 0, 12, 0);
    // A newly made period has no key; this one makes it stand for the stored Noon.
    changed.SetKey(noon);
    EXPECT_TRUE(CPeriodEditing(m_db.get()).UpdatePeriod(changed));
    EXPECT_EQ((std::vector<std::wstring>{L"Morning 08:00-09:00", L"Noon 09:00-12:00"}), Result());

    CStrPeriod wholeDay = changed;
    // Setting the end equal to the begin, 09:00 to 09:00, turns it into a whole day, which is
    // refused while Morning exists beside it.
    wholeDay.SetEnd(wholeDay.GetBegin());
    EXPECT_FALSE(CPeriodEditing(m_db.get()).UpdatePeriod(wholeDay));
    EXPECT_EQ(L"whole day", Boxes().back().text);
    // The same list as before the attempt: the refusal left both periods untouched.
    EXPECT_EQ((std::vector<std::wstring>{L"Morning 08:00-09:00", L"Noon 09:00-12:00"}), Result());
}

} // namespace
} // namespace schedule_test
