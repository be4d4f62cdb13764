// Tests of the schedule engine on the virtual clock over the simulated radio: scenarios of location changes,
// timed notifications, the place lock and the manual modes, each checked by the period commands run, the
// armed notification, "last_place", the current period and the lock; then the engine's single rules.
#include "schedule/ScheduleEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FakePhoneMgr.h"
#include "ScheduleTestFixture.h"
#include "data/StrAction.h"
#include "data/StrLAC.h"
#include "data/TableActions.h"
#include "data/TableLAC.h"
#include "foundation/Mgr.h"
#include "foundation/Settings.h"
#include "platform/core/Event.h"
#include "platform/core/Format.h"
#include "platform/device/SoundSettings.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngineHooks.h"

namespace schedule_test {
namespace {

// SetUp binds 1001, 1002 and 999999 to Home and 2001 to Work. 5000 and 5001 stay unbound, so a
// move to either of them leads to the default place.
constexpr int kHomeCell = 1001;
constexpr int kHomeCell2 = 1002;
constexpr int kWorkCell = 2001;
constexpr int kUnknownCell = 5000;
constexpr int kUnknownCell2 = 5001;
// A real cell id that an "forget the key" marker value would collide with.
constexpr int kBigCell = 999999;
constexpr int kPlaceLockValue = CScheduleEngine::kLockLimitValue;

// The clock and flag steps (At, NextDayAt, Manual, ManualOff) hand the engine nothing to do, so
// Run returns from them without draining; the other kinds are followed by a Drain.
enum class Do {
    At,
    NextDayAt,
    Cell,
    CellBackWithinWait,
    LockWithinWait,
    Timer,
    Lock,
    LockFor,
    Unlock,
    Manual,
    RadioOff,
    RadioOn,
    ManualOff,
    ChangeDb
};

// The meaning of a and b depends on the kind of step: hour and minute, one or two cells, a place
// index and minutes, or a receiver and its value. The helpers below build the steps so that the
// table reads as a story.
struct Step {
    Do what;
    int a = 0;
    int b = 0;
};

// Sets the virtual clock to this time on 2024-01-01. The step delivers no notification: a scenario
// that crosses a due time adds the matching Timer step itself, as in At(12, 0), Timer(7, 0).
Step At(int hour, int minute) {
    return {Do::At, hour, minute};
}
// The same time of the next day (2024-01-02).
Step NextDayAt(int hour, int minute) {
    return {Do::NextDayAt, hour, minute};
}
Step Cell(int cellId) {
    return {Do::Cell, cellId};
}
// Moves to an unknown cell and, 3 s into the engine's wait, to another cell.
Step BackWithinWait(int unknownCell, int cellId) {
    return {Do::CellBackWithinWait, unknownCell, cellId};
}
// Delivers a notification as if it had just fired. For receiver 7 the scenarios use 0 for the end
// of a period and 1 for a start; receiver 8 with kPlaceLockValue is the place lock's time limit.
Step Timer(int receiver, int value) {
    return {Do::Timer, receiver, value};
}
// Moves to an unknown cell and, 3 s into the engine's wait, locks to a place (by index).
Step LockWithinWait(int unknownCell, int place) {
    return {Do::LockWithinWait, unknownCell, place};
}
// Places by index: 1 Home, 2 Work.
Step Lock(int place) {
    return {Do::Lock, place};
}
// Locks to a place with a time limit. The unlocking at that limit is not automatic here: the
// scenario moves the clock and sends the receiver 8 notification.
Step LockFor(int place, int minutes) {
    return {Do::LockFor, place, minutes};
}
Step Unlock() {
    return {Do::Unlock};
}
Step Manual(int mode) {
    return {Do::Manual, mode};
}
Step RadioOff() {
    return {Do::RadioOff};
}
Step RadioOn() {
    return {Do::RadioOn};
}
// Sets the flag that the isManualOff hook reports, which is a different thing from RadioOff, where
// the phone itself signals the change.
Step ManualOff() {
    return {Do::ManualOff};
}
// Tells the engine that the database changed without touching a record, so whatever differs
// afterwards comes from the new evaluation and not from new data.
Step ChangeDb() {
    return {Do::ChangeDb};
}

// One row of the table: the steps to run and the complete state expected after the last one.
// Intermediate states are checked just through the order of the commands.
struct Scenario {
    const char* name;
    std::vector<Step> steps;
    // Period commands in the order they ran: "start <period>" / "end <period>".
    std::vector<std::wstring> commands;
    // The pending receiver-7 notification: "end 12:00", "start 08:00 +1" (tomorrow), or "" for none.
    std::wstring armed;
    // The name of the place whose key is stored in the kLastPlace setting. While a lock is on it
    // can differ from the locked place: after a lock to Work made at Home it is still "Home".
    std::wstring lastPlace;
    // The current period's name, "" for none.
    std::wstring current;
    // Compared with IsLocked() as a number, 1 while a place lock is on. Rows that leave it out
    // expect no lock at the end.
    int locked = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the scenario's name in its
// messages; without it the parameter would be shown as raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// The rows rest on the periods made in SetUp: Home has 08:00-12:00 and 14:00-18:00, Work has
// 22:00-06:00 and the default place has the whole day. For example, entering Home at 9:00 runs
// "start Morning" and arms "end 12:00"; at 12:00 the end runs and the next begin, "start 14:00",
// is armed. At 19:00 no begin is left that day, so 08:00 is armed with "+1". The day suffix counts
// from 2024-01-01, whatever day the scenario has reached, hence "+2" after a midnight.
const Scenario kScenarios[] = {
    {"EnterAPlaceInsideAPeriod",
     {At(9, 0), Cell(kHomeCell)},
     {L"start Morning"},
     L"end 12:00",
     L"Home",
     L"Morning"},
    {"MoveBetweenCellsOfOnePlace",
     {At(9, 0), Cell(kHomeCell), Cell(kHomeCell2)},
     {L"start Morning"},
     L"end 12:00",
     L"Home",
     L"Morning"},
    {"CrossAPeriodsEnd",
     {At(9, 0), Cell(kHomeCell), At(12, 0), Timer(7, 0)},
     {L"start Morning", L"end Morning"},
     L"start 14:00",
     L"Home",
     L""},
    {"TheNextPeriodStartsAtItsNotification",
     {At(9, 0), Cell(kHomeCell), At(12, 0), Timer(7, 0), At(14, 0), Timer(7, 1)},
     {L"start Morning", L"end Morning", L"start Afternoon"},
     L"end 18:00",
     L"Home",
     L"Afternoon"},
    {"AfterTheLastPeriodTheFirstIsArmedForTomorrow",
     {At(19, 0), Cell(kHomeCell)},
     {},
     L"start 08:00 +1",
     L"Home",
     L""},
    {"LeaveForAnUnknownCellAndComeBackAfterTheWait",
     {At(9, 0), Cell(kHomeCell), Cell(kUnknownCell), Cell(kHomeCell)},
     {L"start Morning", L"end Morning", L"start All day", L"end All day", L"start Morning"},
     L"end 12:00",
     L"Home",
     L"Morning"},
    {"TheDefaultPlacesWholeDayArmsItsRestartAtMidnight",
     {At(9, 0), Cell(kHomeCell), Cell(kUnknownCell)},
     {L"start Morning", L"end Morning", L"start All day"},
     L"start 00:00 +1",
     L"Default",
     L"All day"},
    {"AWholeDayPeriodStartsAgainAtMidnightWithoutAnEnd",
     {At(23, 0), Cell(kHomeCell), Cell(kUnknownCell), NextDayAt(0, 0), Timer(7, 1)},
     {L"start All day", L"start All day"},
     L"start 00:00 +2",
     L"Default",
     L"All day"},
    {"TheSamePeriodFoundAgainAfterAnEditRunsNothingAgain",
     {At(9, 0), Cell(kHomeCell), ChangeDb(), ChangeDb()},
     {L"start Morning"},
     L"end 12:00",
     L"Home",
     L"Morning"},
    {"APeriodForgottenByAnEditStartsWithItsActionsOnAnotherDay",
     {At(9, 0), Cell(kHomeCell), At(12, 30), ChangeDb(), NextDayAt(9, 0), ChangeDb()},
     {L"start Morning", L"start Morning"},
     L"end 12:00 +1",
     L"Home",
     L"Morning"},
    {"AnotherPeriodFoundAfterAnEditStartsWithoutTheOldOnesEnd",
     {At(9, 0), Cell(kHomeCell), At(14, 30), ChangeDb()},
     {L"start Morning", L"start Afternoon"},
     L"end 18:00",
     L"Home",
     L"Afternoon"},
    {"ComeBackWithinTheWait",
     {At(9, 0), Cell(kHomeCell), BackWithinWait(kUnknownCell, kHomeCell)},
     {L"start Morning"},
     L"end 12:00",
     L"Home",
     L"Morning"},
    {"ElsewhereWithinTheWaitDecidesByTheKeyReadAfterIt",
     {At(23, 0), Cell(kWorkCell), BackWithinWait(kUnknownCell, kHomeCell)},
     {L"start Night", L"end Night"},
     L"start 08:00 +1",
     L"Home",
     L""},
    {"BetweenTwoUnknownCellsNothingChanges",
     {At(9, 0), Cell(kUnknownCell), Cell(kUnknownCell2)},
     {},
     L"",
     L"Default",
     L""},
    {"APeriodWrappingMidnight",
     {At(23, 30), Cell(kWorkCell)},
     {L"start Night"},
     L"end 06:00 +1",
     L"Work",
     L"Night"},
    {"ALockIgnoresLocationsAndEndsThePeriod",
     {At(9, 0), Cell(kHomeCell), Lock(2), Cell(kWorkCell)},
     {L"start Morning", L"end Morning"},
     L"start 22:00",
     L"Home",
     L"",
     1},
    {"ALockMadeDuringTheWaitIsKept",
     {At(9, 0), Cell(kHomeCell), LockWithinWait(kUnknownCell, 2)},
     {L"start Morning", L"end Morning"},
     L"start 22:00",
     L"Home",
     L"",
     1},
    {"LockingToTheCurrentPlaceStartsItsPeriodAgain",
     {At(9, 0), Cell(kHomeCell), Lock(1)},
     {L"start Morning", L"end Morning", L"start Morning"},
     L"end 12:00",
     L"Home",
     L"Morning",
     1},
    {"ALockTimeLimitUnlocksAndEvaluatesAfresh",
     {At(9, 0), Cell(kHomeCell), LockFor(2, 30), At(9, 30), Timer(8, kPlaceLockValue)},
     {L"start Morning", L"end Morning", L"start Morning"},
     L"end 12:00",
     L"Home",
     L"Morning"},
    {"ALockTimeLimitEndsTheLockInManualMode",
     {At(9, 0), Cell(kHomeCell), LockFor(2, 30), Manual(1), At(9, 30), Timer(8, kPlaceLockValue)},
     {L"start Morning", L"end Morning"},
     L"start 22:00",
     L"Home",
     L""},
    {"TheUserUnlocks",
     {At(9, 0), Cell(kHomeCell), Lock(2), Unlock()},
     {L"start Morning", L"end Morning", L"start Morning"},
     L"end 12:00",
     L"Home",
     L"Morning"},
    {"ManualModeIgnoresLocationsAndTimers",
     {Manual(1), At(9, 0), Cell(kHomeCell), At(12, 0), Timer(7, 0)},
     {},
     L"",
     L"Default",
     L""},
    {"RadioSwitchedOffFromTheMainWindow",
     {At(9, 0), Cell(kHomeCell), ManualOff(), Cell(kWorkCell)},
     {L"start Morning"},
     L"end 12:00",
     L"Home",
     L"Morning"},
    {"RadioOffWhenThePeriodEnds",
     {At(9, 0), Cell(kHomeCell), RadioOff(), At(12, 0), Timer(7, 0)},
     {L"start Morning", L"end Morning"},
     L"start 14:00",
     L"Home",
     L""},
    {"AnEndedPeriodDoesNotEndAgainOnLeaving",
     {At(9, 0), Cell(kHomeCell), At(12, 0), Timer(7, 0), Cell(kWorkCell)},
     {L"start Morning", L"end Morning"},
     L"start 22:00",
     L"Work",
     L""},
    {"AnEndWhileLockedWithoutCoverageLeavesNothingPending",
     {At(9, 0), Cell(kHomeCell), Lock(1), RadioOff(), At(12, 0), Timer(7, 0), RadioOn()},
     {L"start Morning", L"end Morning", L"start Morning", L"end Morning"},
     L"",
     L"Home",
     L"",
     1},
    {"ForgettingTheKeyWorksForAnyCellId",
     {At(9, 0), Cell(kBigCell), ChangeDb(), Cell(kHomeCell)},
     {L"start Morning"},
     L"end 12:00",
     L"Home",
     L"Morning"},
};

// Runs a real engine and a real location manager over a fake phone, and records what the engine
// asks for. The engine works on its own thread against the virtual clock, so a test must drain it
// before it looks at a result.
class ScheduleEngineTest : public ScheduleTestFixture {
protected:
    // The order matters: phone state, places and periods come first, then the hooks, then the
    // location manager, and the engine last, because the engine evaluates as soon as it exists.
    // The closing Drain lets tests begin with an idle engine that has run no command.
    void SetUp() override {
        ScheduleTestFixture::SetUp();
        SetSetting(Settings::kLocationMode, 1);
        // The phone begins on an unbound cell, so the first bound cell of a test is a real change
        // of place. The LAC of 20 is the one that the LAC mode test later binds to Home.
        Change([](plat::PhoneState& s) {
            s.cellId = kUnknownCell;
            s.lac = 20;
        });
        Settle();
        m_home = AddPlace(L"Home");
        m_work = AddPlace(L"Work");
        // Keys are given out by the database, so expectations are written with names and
        // translated here. Key 0 is what the last place setting holds for the default place.
        m_placeNames = {{0, L"Default"}, {m_home, L"Home"}, {m_work, L"Work"}};
        for (int cell : {kHomeCell, kHomeCell2, kBigCell})
            BindCell(cell, m_home);
        BindCell(kWorkCell, m_work);
        // The key that InsertPeriod returns is what the engine later hands to the runner hook, so
        // this map turns a recorded command back into a readable name.
        m_periodNames[InsertPeriod(L"Morning", m_home, 8, 0, 12, 0)] = L"Morning";
        m_periodNames[InsertPeriod(L"Afternoon", m_home, 14, 0, 18, 0)] = L"Afternoon";
        m_periodNames[InsertPeriod(L"Night", m_work, 22, 0, 6, 0)] = L"Night";
        // Equal begin and end times mean the whole day, not an empty period.
        m_periodNames[InsertPeriod(L"All day", CStrPlace::kDefaultPlaceId, 0, 0, 0, 0)] = L"All day";

        CScheduleEngineHooks hooks;
        // Called on the engine's side, hence the lock. It records the command instead of executing
        // it, so the scenarios see which period commands ran and in which order, but none of their
        // effects.
        hooks.runPeriodActions = [this](bool end, int periodId) {
            std::lock_guard lock(m_recordLock);
            m_commands.emplace_back(end, periodId);
        };
        // Work meant for the GUI thread is parked here and runs when a test calls RunGuiWork,
        // which lets a test prove that nothing was shown before that.
        hooks.runOnGuiThread = [this](std::function<void()> work) {
            std::lock_guard lock(m_recordLock);
            m_guiWork.push_back(std::move(work));
        };
        hooks.isManualOff = [this] { return m_manualOff.load(); };
        CScheduleEngineHooks::Install(std::move(hooks));

        // The phone is made before the location manager, and that before the engine. TearDown
        // destroys them in the opposite order.
        m_phone = std::make_unique<FakePhoneMgr>();
        m_location = std::make_unique<CRilMgr>();
        m_location->Initialize();
        // The poll thread's sleep is the one timed wait that is always there.
        ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
        Settle();
        m_engine = std::make_unique<CScheduleEngine>();
        Drain();
    }
    // The engine goes first, while the location manager, the phone, the hooks and the database are
    // still there for its thread. The hooks capture this fixture, so they are reset before it
    // disappears.
    void TearDown() override {
        m_engine.reset();
        m_location.reset();
        m_phone.reset();
        CScheduleEngineHooks::Reset();
        ScheduleTestFixture::TearDown();
    }

    // Lets the engine finish what it was given: the clock moves only while the engine waits on it (its
    // pause after each command or its waits for the radio), beside the location poll thread.
    void Drain() {
        // Ends when the engine is found idle twice with a Settle in between: a change still on its
        // way during the first check could hand it new work.
        for (;;) {
            Settle();
            if (m_engine->IsIdle()) {
                Settle();
                if (m_engine->IsIdle())
                    return;
            }
            // The count of 2 is the location poll thread plus the engine. If the engine is busy
            // and not waiting, the clock stays where it is and the loop looks again, so virtual
            // time does not run ahead of its work.
            if (m_hooks.Clock().WaitForTimedWaiters(2, 5))
                m_hooks.Clock().AdvanceBy(CScheduleEngine::kPauseAfterCommandMs);
        }
    }
    // Changes the cell id and leaves the LAC as it was. It does not drain, so a test can still act
    // while the engine is handling the move.
    void MoveTo(int cellId) {
        Change([cellId](plat::PhoneState& s) { s.cellId = cellId; });
        Settle();
    }
    // Reads the full record from the database, since a key alone would leave the other fields
    // unset. Index 1 is Home and any other index gives Work.
    CStrPlace PlaceByIndex(int index) {
        CStrPlace place;
        place.SetKey(index == 1 ? m_home : m_work);
        m_db->GetPlaces()->FindAndFill(place);
        return place;
    }
    // Carries out one step and normally drains afterwards. A failed ASSERT in here leaves just
    // this function, so callers that must stop as well wrap the call in ASSERT_NO_FATAL_FAILURE.
    void Run(const Step& step) {
        switch (step.what) {
        case Do::At:
            // The fields are year, month, weekday, day, hour and minute: 2024-01-01 is a Monday,
            // weekday 1, and the next day has weekday 2. The weekday is given by hand and must
            // match the date.
            m_hooks.Clock().SetLocalTime(
                {2024, 1, 1, 1, static_cast<uint16_t>(step.a), static_cast<uint16_t>(step.b), 0, 0});
            return;
        case Do::NextDayAt:
            m_hooks.Clock().SetLocalTime(
                {2024, 1, 2, 2, static_cast<uint16_t>(step.a), static_cast<uint16_t>(step.b), 0, 0});
            return;
        case Do::Cell:
            MoveTo(step.a);
            break;
        case Do::CellBackWithinWait:
            MoveTo(step.a);
            // The engine is in its first wait (it was idle before this change).
            ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(2));
            // The clock is moved by hand because a Drain would run the wait to its end before the
            // second cell arrived. The 3 s must stay shorter than the engine's wait.
            m_hooks.Clock().AdvanceBy(3000);
            MoveTo(step.b);
            break;
        case Do::LockWithinWait:
            MoveTo(step.a);
            // As with the quick return above, two timed waiters show that the engine has reached
            // its wait; a lock made earlier would test the ordinary case instead.
            ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(2));
            m_hooks.Clock().AdvanceBy(3000);
            m_engine->LockToPlace(PlaceByIndex(step.b));
            break;
        case Do::Timer:
            // A notification that fires is gone from the store.
            OwnNotifications::ClearTimers(step.a);
            // The engine is called directly with the receiver and value that the entry would have
            // carried, so a scenario can also deliver a notification that was never armed.
            m_engine->Notify(step.a, step.b);
            break;
        case Do::Lock:
            m_engine->LockToPlace(PlaceByIndex(step.a));
            break;
        case Do::LockFor:
            // The limit is set before the lock, so it is already in place when the lock's
            // evaluation runs.
            m_engine->SetLockTimeLimit(step.b);
            m_engine->LockToPlace(PlaceByIndex(step.a));
            break;
        case Do::Unlock:
            m_engine->Unlock();
            break;
        case Do::Manual:
            // Written straight to the settings; nothing is queued for the engine, so there is
            // nothing to drain.
            SetSetting(Settings::kProfileChangeMode, static_cast<uint32_t>(step.a));
            return;
        case Do::RadioOff:
            // In these two steps 1 reports the radio as off and 0 reports it as back on.
            m_phone->Fire(1);
            break;
        case Do::RadioOn:
            m_phone->Fire(0);
            break;
        case Do::ManualOff:
            m_manualOff = true;
            return;
        case Do::ChangeDb:
            m_engine->ChangeInDB();
            break;
        }
        Drain();
    }

    // Translates the recorded pairs into the table's form, so (true, key of Morning) becomes "end
    // Morning". A key missing from the map gives an empty name, which then fails the comparison.
    std::vector<std::wstring> Commands() {
        std::lock_guard lock(m_recordLock);
        std::vector<std::wstring> described;
        for (const auto& [end, id] : m_commands)
            described.push_back((end ? L"end " : L"start ") + m_periodNames[id]);
        return described;
    }
    // Selects the timed entries of one receiver, so the lock's limit and the managers' own timers
    // do not mix with the schedule's. A list that cannot be read counts as empty.
    std::vector<OwnNotifications::Entry> Timers(int receiver) const {
        std::vector<OwnNotifications::Entry> timers;
        for (const auto& entry : OwnNotifications::List().value_or(std::vector<OwnNotifications::Entry>{}))
            if (entry.isTimer && entry.receiver == receiver)
                timers.push_back(entry);
        return timers;
    }
    // Writes the schedule's pending entries in the table's form. An end entry at 12:00 on day 1
    // gives "end 12:00"; a start at 08:00 on day 2 gives "start 08:00 +1". Several entries are
    // joined with "; ", so a leftover one makes the comparison fail instead of being overlooked.
    // The suffix uses the day of the month alone, so due times have to lie in the same month as
    // 2024-01-01.
    std::wstring Armed() const {
        std::wstring armed;
        for (const auto& entry : Timers(CMgr::kReceiverSchedule)) {
            if (!armed.empty())
                armed += L"; ";
            armed +=
                plat::Format(L"%s %02d:%02d", entry.value == CScheduleEngine::kNotifyEnd ? L"end" : L"start",
                             entry.startTime.hour, entry.startTime.minute);
            if (entry.startTime.day != 1)
                armed += plat::Format(L" +%d", entry.startTime.day - 1);
        }
        return armed;
    }
    // kNoId marks that no period is current and is turned into the empty name used by the table.
    std::wstring CurrentName() {
        const CStrPeriod current = m_engine->GetCurrentPeriod();
        return current.GetKey() == CStrPeriod::kNoId ? L"" : m_periodNames[current.GetKey()];
    }
    // The queue is swapped out under the lock and run after its release: an item that posts more
    // work enters the hook, which takes the same non-recursive mutex. Items posted meanwhile stay
    // for the next call and are not in the returned count.
    size_t RunGuiWork() {
        std::deque<std::function<void()>> work;
        {
            std::lock_guard lock(m_recordLock);
            work.swap(m_guiWork);
        }
        for (auto& item : work)
            item();
        return work.size();
    }

    int m_home = 0;
    int m_work = 0;
    std::map<int, std::wstring> m_placeNames;
    std::map<int, std::wstring> m_periodNames;
    std::atomic<bool> m_manualOff{false};
    std::mutex m_recordLock;
    // The flag is true for an end command; the number is the period's key.
    std::vector<std::pair<bool, int>> m_commands; // guarded by m_recordLock
    std::deque<std::function<void()>> m_guiWork;  // guarded by m_recordLock
    std::unique_ptr<FakePhoneMgr> m_phone;
    std::unique_ptr<CRilMgr> m_location;
    std::unique_ptr<CScheduleEngine> m_engine;
};

// Adds the parameter to the shared fixture by a second base class, so the plain TEST_F tests below
// can use the same fixture without a scenario.
class ScheduleScenarioTest : public ScheduleEngineTest, public ::testing::WithParamInterface<Scenario> {};

// A step that fails fatally ends the test, since the later steps would run from a wrong state. The
// final comparisons are EXPECTs, so one run reports all the differences of a scenario.
TEST_P(ScheduleScenarioTest, EndsInTheExpectedState) {
    const Scenario& scenario = GetParam();
    for (const Step& step : scenario.steps)
        ASSERT_NO_FATAL_FAILURE(Run(step));
    EXPECT_EQ(scenario.commands, Commands());
    EXPECT_EQ(scenario.armed, Armed());
    EXPECT_EQ(scenario.lastPlace, m_placeNames[static_cast<int>(GetSetting(Settings::kLastPlace))]);
    EXPECT_EQ(scenario.current, CurrentName());
    EXPECT_EQ(scenario.locked, m_engine->IsLocked());
}

// The scenario's name becomes part of the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scenarios, ScheduleScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// At 12:30 Home is between Morning and Afternoon, and with the radio off the start notification
// cannot find a period. The resulting message must wait in the GUI queue: no box before
// RunGuiWork, exactly one after it, naming the place by its key.
TEST_F(ScheduleEngineTest, ABoxOfTheWorkerIsPostedToTheGuiThread) {
    Run(At(9, 0));
    Run(Cell(kHomeCell));
    Run(RadioOff());
    Run(At(12, 30));
    // No coverage and no period of the place now: the start that was due finds nothing to start.
    Run(Timer(7, CScheduleEngine::kNotifyStart));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(1u, RunGuiWork());
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_NE(std::wstring::npos, Boxes()[0].text.find(std::to_wstring(m_home)));
    // Morning has been started but not ended: this notification was a start, and it found no
    // period to start.
    EXPECT_EQ(std::vector<std::wstring>{L"start Morning"}, Commands());
}

TEST_F(ScheduleEngineTest, ALockTimeLimitLeavesTheManagersOwnTimeLimits) {
    plat::SystemTime due = plat::GetLocalTime();
    due.hour = 23;
    // A timer of another manager, due later the same day. It must survive both calls below, which
    // replace the lock's own entry.
    ASSERT_NE(0u, OwnNotifications::ReplaceTimer(CMgr::kIdPhone, CMgr::kIdPhone, 1, due));
    m_engine->SetLockTimeLimit(30);
    m_engine->SetLockTimeLimit(10);
    EXPECT_EQ(1u, Timers(CMgr::kIdPhone).size());
    const auto lockTimers = Timers(CMgr::kReceiverPlaceLock);
    ASSERT_EQ(1u, lockTimers.size());
    EXPECT_EQ(L"timer_notification_08_999", lockTimers[0].arguments.value_or(L""));
    // 9:10 comes from the second limit of 10 minutes; the first one of 30 minutes would have been
    // due at 9:40 and must have been replaced, not kept beside it.
    EXPECT_EQ(9, lockTimers[0].startTime.hour);
    EXPECT_EQ(10, lockTimers[0].startTime.minute);
}

TEST_F(ScheduleEngineTest, ANotificationMutexTimeOutRequestsARestartAndSkipsTheScan) {
    Run(At(9, 0));
    Run(Cell(kHomeCell));
    // More than a check of the start: the holder's predicate below is called for stored entries,
    // so without one it would never signal and the test would hang.
    ASSERT_EQ(L"end 12:00", Armed());
    plat::Event inside{true, false};
    plat::Event release{true, false};
    // Holds the notification mutex inside a scan of its own.
    std::thread holder([&] {
        OwnNotifications::ClearIf([&](const OwnNotifications::Entry&) {
            inside.Set();
            release.Wait(plat::kInfinite);
            // Answering false keeps the entry, so the armed notification seen at the end tells
            // just about the other thread's scan.
            return false;
        });
    });
    ASSERT_EQ(plat::WaitResult::Signaled, inside.Wait(plat::kInfinite));
    // ClearNotifications needs the mutex that the holder has, so it runs on its own thread while
    // the test moves the clock past its time-out.
    std::thread clearer([&] { m_engine->ClearNotifications(CMgr::kReceiverSchedule); });
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(2));
    m_hooks.Clock().AdvanceBy(OwnNotifications::kMutexWaitMs);
    // Joined before the holder is released, so the clearer must have given up by its time-out and
    // cannot have got the mutex after all.
    clearer.join();
    release.Set();
    holder.join();
    EXPECT_EQ(1, m_hooks.Restarts());
    // The entry is still there, which shows that after the time-out nothing was scanned or
    // removed.
    EXPECT_EQ(L"end 12:00", Armed());
}

// The first four numbers are the period's limits, the next two the moment asked about.
struct AtCase {
    int beginHour, beginMinute, endHour, endMinute;
    int hour, minute;
    bool inEffect;
};

// The begin belongs to the period and the end does not: 08:00-12:00 holds at 8:00 but not at
// 12:00. An end before the begin wraps midnight, so 22:00-06:00 holds at 23:30 and at 5:59 but not
// at 6:00. Equal limits hold at any time.
TEST_F(ScheduleEngineTest, APeriodIsInEffectFromItsBeginUntilBeforeItsEnd) {
    const AtCase cases[] = {
        {22, 0, 6, 0, 23, 30, true},  {22, 0, 6, 0, 5, 59, true},  {22, 0, 6, 0, 6, 0, false},
        {22, 0, 6, 0, 21, 59, false}, {0, 0, 0, 0, 0, 0, true},    {0, 0, 0, 0, 13, 37, true},
        {8, 0, 12, 0, 8, 0, true},    {8, 0, 12, 0, 12, 0, false},
    };
    const int place = AddPlace(L"Test");
    for (const AtCase& c : cases) {
        SCOPED_TRACE(plat::Format(L"%02d:%02d-%02d:%02d at %02d:%02d", c.beginHour, c.beginMinute, c.endHour,
                                  c.endMinute, c.hour, c.minute));
        const int id = InsertPeriod(L"P", place, c.beginHour, c.beginMinute, c.endHour, c.endMinute);
        EXPECT_EQ(c.inEffect ? id : CStrPeriod::kNoId, m_engine->FindPeriodAt(c.hour, c.minute, place, true));
        CStrPeriod period;
        period.SetKey(id);
        // Removed so that the next case finds its own period: a leftover 22:00-06:00 would also be
        // in effect at 0:00 and could answer with the wrong key.
        m_db->GetPeriods()->DeleteRecord(period);
    }
}

TEST_F(ScheduleEngineTest, TheNextPeriodIsTheFirstToBeginLaterOrTomorrowsFirst) {
    struct Case {
        int hour;
        const wchar_t* next;
    };
    // At 7:00 the first later begin is Morning at 08:00, and at 13:00 it is Afternoon at 14:00. At
    // 19:00 none is left, so the search wraps to Morning.
    for (const Case& c : {Case{7, L"Morning"}, Case{13, L"Afternoon"}, Case{19, L"Morning"}}) {
        SCOPED_TRACE(c.hour);
        Run(At(c.hour, 0));
        CStrPeriod next;
        ASSERT_TRUE(m_engine->FindNextPeriod(next, m_home));
        EXPECT_EQ(c.next, next.GetName());
    }
    CStrPeriod only;
    // Work has a single period, so that one is next. A place without periods has no next one, and
    // the call reports false.
    ASSERT_TRUE(m_engine->FindNextPeriod(only, m_work));
    EXPECT_EQ(L"Night", only.GetName());
    EXPECT_FALSE(m_engine->FindNextPeriod(only, AddPlace(L"Empty")));
}

TEST_F(ScheduleEngineTest, InLacModeANewCellOfAKnownLacIsLearntOnce) {
    // In this mode the place is found by the LAC. Both unbound cells report LAC 20, which is bound
    // to Home below.
    SetSetting(Settings::kIntelligentLacMode, 1);
    m_location->SetLocationMode(0);
    CStrLAC lac;
    lac.SetValue(20);
    lac.SetPlace(m_home);
    m_db->GetLACs()->Insert(lac);
    Run(At(9, 0));
    // The LAC record was added after the engine's first evaluation, so the engine has to be told
    // before it can find Home.
    m_engine->ChangeInDB();
    Drain();
    // The second round visits cells that the first one has already taught, so it must add no
    // further records.
    for (int i = 0; i < 2; ++i) {
        MoveTo(kUnknownCell2);
        Drain();
        MoveTo(kUnknownCell);
        Drain();
    }
    std::vector<CStrCell> learnt;
    m_db->GetCells()->GetAllRecordsForPlace(learnt, m_home);
    int found = 0;
    for (const CStrCell& cell : learnt)
        found += cell.GetValue() == kUnknownCell2 || cell.GetValue() == kUnknownCell ? 1 : 0;
    // One record for each of the two cells; learning them again in the second round would give
    // more.
    EXPECT_EQ(2, found);
    // Both cells belong to Home, so moving between them is no change of place and Morning starts a
    // single time.
    EXPECT_EQ(std::vector<std::wstring>{L"start Morning"}, Commands());
}

TEST_F(ScheduleEngineTest, WithoutARunnerTheEngineRunsThePeriodsActionsItself) {
    // Empty hooks take away the recording runner, so the engine carries out the period's actions
    // itself.
    CScheduleEngineHooks::Install({});
    Run(At(9, 0));
    Run(Cell(kHomeCell));
    std::vector<std::wstring> entries;
    // The event's text comes from the fixture's "start %s %s", filled with the place and the
    // period.
    for (const auto& event : m_hooks.Events())
        if (event.category == CMgr::kCategorySchedule)
            entries.push_back(event.resume);
    EXPECT_EQ(entries, std::vector<std::wstring>{L"start Home Morning"});
}

// The engine's own period actions: a whole-day period's Monday-only action runs when Monday begins,
// though the period was entered on Sunday and never ends.
TEST_F(ScheduleEngineTest, AWholeDayPeriodsMondayActionRunsAtMondaysMidnight) {
    constexpr int kOnlyMonday = 11111100; // every day's digit 1 but Monday's, enabled
    const std::wstring tone = L"\\Sounds\\monday.wav";
    CScheduleEngineHooks::Install({});
    int allDay = CStrPeriod::kNoId;
    // The map goes from key to name, so the key of the whole-day period is found by searching for
    // the name.
    for (const auto& [id, name] : m_periodNames)
        if (name == L"All day")
            allDay = id;
    CStrAction ringTone;
    ringTone.SetId(CStrAction::kKindRingTone);
    ringTone.SetIdPeriod(allDay);
    ringTone.SetType(CStrAction::kMomentStart);
    ringTone.SetIntOp2(kOnlyMonday);
    ringTone.SetSzOp1(tone);
    m_db->GetActions()->Insert(ringTone);

    m_hooks.Clock().SetLocalTime({2023, 12, 0, 31, 23, 0, 0, 0}); // Sunday
    // Home has no period at 23:00. Going on to the unbound cell is what makes the default place's
    // whole-day period start while it is still Sunday.
    Run(Cell(kHomeCell));
    Run(Cell(kUnknownCell));
    ASSERT_EQ(CurrentName(), L"All day");
    EXPECT_NE(plat::RingToneFile(), tone); // skipped on Sunday
    m_hooks.Clock().SetLocalTime({2024, 1, 1, 1, 0, 0, 0, 0}); // Monday
    // The midnight restart arrives as a start notification. No end comes before it, so the Monday
    // action has to run as part of the repeated start.
    ASSERT_NO_FATAL_FAILURE(Run(Timer(7, 1)));
    // The ring tone is set on a thread of its own.
    for (int attempt = 0; attempt < 500 && plat::RingToneFile() != tone; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(plat::RingToneFile(), tone);
    EXPECT_EQ(Armed(), L"start 00:00 +1");
}

// The location settles before the engine is made (the phone's first read, a SIM that waited for its
// PIN): the engine's own first evaluation must still find the place.
TEST_F(ScheduleEngineTest, ACellKnownBeforeTheEngineIsMadeIsEvaluated) {
    // With the engine gone, the location manager alone sees the move to Home. The new engine gets
    // no change event for it and has to ask for the present cell.
    m_engine.reset();
    Run(At(9, 0));
    MoveTo(kHomeCell);
    m_engine = std::make_unique<CScheduleEngine>();
    Drain();
    EXPECT_EQ(Commands(), std::vector<std::wstring>{L"start Morning"});
    EXPECT_EQ(Armed(), L"end 12:00");
}

TEST_F(ScheduleEngineTest, TheDefaultPlacesPeriodsFollowTheClock) {
    std::vector<CStrPeriod> defaults;
    m_db->GetPeriods()->GetAllRecordsForPlace(defaults, CStrPlace::kDefaultPlaceId);
    // The whole-day period is removed because it would be in effect together with Day and Evening.
    for (CStrPeriod& period : defaults)
        m_db->GetPeriods()->DeleteRecord(period);
    m_periodNames[InsertPeriod(L"Day", CStrPlace::kDefaultPlaceId, 8, 0, 20, 0)] = L"Day";
    m_periodNames[InsertPeriod(L"Evening", CStrPlace::kDefaultPlaceId, 20, 0, 8, 0)] = L"Evening";
    // At 19:00 Home has no period, so the commands begin with Day once the phone is on the unbound
    // cell. At 20:00 one end notification both ends Day and starts Evening, because Evening begins
    // in the minute in which Day ends.
    for (const Step& step : {At(19, 0), Cell(kHomeCell), Cell(kUnknownCell), At(20, 0), Timer(7, 0)})
        ASSERT_NO_FATAL_FAILURE(Run(step));
    EXPECT_EQ(Commands(), (std::vector<std::wstring>{L"start Day", L"end Day", L"start Evening"}));
    EXPECT_EQ(Armed(), L"end 08:00 +1");
    EXPECT_EQ(CurrentName(), L"Evening");
}

// The database object of the engine, which stops the next read of the periods on another thread until
// the test lets it go: the evaluation reads them first after its check of the lock, before it acts.
class HeldPeriodsDb : public CDB {
public:
    using CDB::CDB;
    // Reads by the test's own thread pass, so the test can lock a place while the engine is held.
    // The exchange clears the flag in one step, so one read is stopped and later ones go through.
    CTablePeriods* GetPeriods() override {
        if (std::this_thread::get_id() != m_testThread && m_holding.exchange(false)) {
            entered.Set();
            release.Wait();
        }
        return CDB::GetPeriods();
    }
    void HoldNextRead() { m_holding = true; }

    plat::Event entered{true, false};
    plat::Event release{true, false};

private:
    std::atomic<bool> m_holding{false};
    // Taken when the object is made, so it has to be constructed on the test's thread.
    const std::thread::id m_testThread = std::this_thread::get_id();
};

TEST_F(ScheduleEngineTest, ALockMadeWhileAnEvaluationActsIsKept) {
    Run(At(9, 0));
    Run(Cell(kHomeCell));
    // Read before the database is replaced below, because the lock is made later from this copy.
    const CStrPlace home = PlaceByIndex(1);
    // The engine and the location manager use the database, so they go first and are made again
    // over the new object. It opens the same file, so the places, cells and periods are unchanged.
    m_engine.reset();
    m_location.reset();
    m_db.reset();
    auto db = std::make_unique<HeldPeriodsDb>(m_device.Path() / "tavren.db");
    HeldPeriodsDb* held = db.get();
    m_db = std::move(db);
    m_db->OpenDB();
    m_location = std::make_unique<CRilMgr>();
    m_location->Initialize();
    Settle();
    m_engine = std::make_unique<CScheduleEngine>();
    Drain();
    ASSERT_EQ(CurrentName(), L"Morning");

    // Set after the Drain, so the read that gets stopped belongs to the evaluation of the move to
    // Work.
    held->HoldNextRead();
    // MoveTo is used without a Drain, which would loop without end here: the held engine never
    // becomes idle.
    MoveTo(kWorkCell);
    held->entered.Wait();
    // The evaluation has already found no lock and is about to act on Work. Its result must now
    // give way to this lock, so Home's Morning is still current at the end.
    m_engine->LockToPlace(home);
    held->release.Set();
    Drain();
    EXPECT_EQ(1, m_engine->IsLocked());
    EXPECT_EQ(CurrentName(), L"Morning");
    EXPECT_EQ(Armed(), L"end 12:00");
}

} // namespace
} // namespace schedule_test
