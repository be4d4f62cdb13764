// Tests of the location manager over the simulated radio: cell changes and their history, log and fired
// reasons, failure replies, the radio going off, signal and battery levels, and the periodic refreshes.
#include "schedule/RilMgr.h"

#include <gtest/gtest.h>

#include <memory>

#include "FakePhoneMgr.h"
#include "LocationFixture.h"
#include "foundation/StateBroker.h"
#include "managers/PhoneMgrHooks.h"
#include "platform/core/Clock.h"
#include "platform/device/Power.h"
#include "platform/device/Ril.h"

namespace schedule_test {
namespace {

// Drives one location manager against a simulated radio and checks what it stores, fires and logs.
// A test typically alters the phone through Change, lets the replies arrive with Settle, then
// reads the manager's getters and the reasons counted by m_listener. Time is virtual: the poll
// thread sleeps on the hooks' clock, so a test that moves the clock also has to wait until that
// thread sleeps again. Settings that shape the start must be written before Start, which builds
// the manager. The conversion of a signal record to a percentage is static and is tested apart,
// from a table of records.
constexpr int kStartCell = 1001;
constexpr int kStartLac = 20;

// m_manager stays null until a test calls Start, which leaves room to write settings or change the
// radio before the manager first looks at them.
class RilMgrTest : public LocationFixture {
protected:
    // The start cell is set and settled before a manager exists, so the first answer after Start
    // is already cell 1001 and counts as exactly one location change.
    void SetUp() override {
        LocationFixture::SetUp();
        Change([](plat::PhoneState& s) {
            s.cellId = kStartCell;
            s.lac = kStartLac;
        });
        Settle();
    }
    // The manager goes before the base fixture takes down what the manager runs on; a test that
    // has already reset it is unaffected, since resetting a null pointer does nothing.
    void TearDown() override {
        m_manager.reset();
        LocationFixture::TearDown();
    }
    // Builds and initialises the manager, then waits for its first answers and for the poll thread's sleep.
    CRilMgr& Start() {
        // The listener is added before Initialize so that the notices of the very first answers
        // are counted too.
        m_manager = std::make_unique<CRilMgr>();
        m_manager->AddStatusListener(&m_listener);
        m_manager->Initialize();
        // EXPECT is used because an ASSERT macro returns without a value and so can't stand in a
        // function that returns a reference.
        EXPECT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
        Settle();
        return *m_manager;
    }
    // Moves the virtual clock; the poll thread, if woken, has made its request and sleeps again after.
    void Advance(uint64_t ms) {
        // The order matters: the clock wakes the poll thread, the wait lets it post its request
        // and sleep again, and only then can Settle collect the reply. Settling first could miss a
        // request that was not yet made.
        m_hooks.Clock().AdvanceBy(ms);
        ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
        Settle();
    }
    // Lists the pending timers addressed to the location manager. A store that can't be read
    // counts as empty here, so a test that expects a timer then fails on the size.
    std::vector<OwnNotifications::Entry> LocationTimers() const {
        std::vector<OwnNotifications::Entry> timers;
        for (const auto& entry : OwnNotifications::List().value_or(std::vector<OwnNotifications::Entry>{}))
            if (entry.isTimer && entry.receiver == CMgr::kIdLocation)
                timers.push_back(entry);
        return timers;
    }
    // The key is created first so that the value can be written even if the key was not there. A
    // failed ASSERT leaves only this helper, not the calling test.
    static void SetRegistryNumber(const wchar_t* subKey, const wchar_t* name, uint32_t value) {
        plat::RegKey key;
        ASSERT_EQ(0u, plat::RegCreateKeyEx(plat::RegRoot::HKLM, subKey, key));
        plat::RegCloseKey(key);
        ASSERT_EQ(0u, plat::RegistrySetDWORD(plat::RegRoot::HKLM, subKey, name, value));
    }
    // Works from the current virtual local time, so a result taken before the clock is advanced
    // differs from one taken after it.
    static plat::SystemTime MinutesFromNow(int minutes) {
        plat::SystemTime due;
        VornUtils::DT_AddDiff(due, VornUtils::kUnitMinute, minutes, plat::GetLocalTime());
        return due;
    }

    // Declared before m_manager and therefore destroyed after it, so the manager never outlives
    // the listener registered with it.
    RecordingStatusListener m_listener;
    std::unique_ptr<CRilMgr> m_manager;
};

TEST_F(RilMgrTest, ACellChangeIsRecordedOnceFiredWithReasonOneAndLandsFirstInTheHistory) {
    CRilMgr& manager = Start();
    ASSERT_EQ(1, m_listener.CountOf(CMgr::kReasonLocation)); // the first answer after start
    EXPECT_EQ(kStartCell, manager.GetCellId());

    Change([](plat::PhoneState& s) { s.cellId = 1002; });
    Settle();
    EXPECT_EQ(2, m_listener.CountOf(CMgr::kReasonLocation));
    EXPECT_EQ(1002, manager.GetCellId());
    EXPECT_EQ(kStartLac, manager.GetLac());
    // One notification, although two changes were fired: the first answer after the start was a
    // reply to a request, and only the second came from the radio by itself.
    EXPECT_EQ(1, manager.GetLocationNotificationCount());
    EXPECT_EQ(1u, CRegistrySettings::GetInstance()->GetDWORD(Settings::kLocationNotificationReceived));
    CCellHistory* history = CCellHistory::GetInstance();
    ASSERT_EQ(2, history->GetCount());
    // The newest entry has index 0, so the start cell has moved to index 1.
    EXPECT_EQ(1002, history->GetEntry(0)->GetCellId(false));
    EXPECT_EQ(kStartCell, history->GetEntry(1)->GetCellId(false));
    const auto events = m_hooks.Events();
    // The first event belongs to the start cell; the move to 1002 is the second, at index 1.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(CMgr::kIdLocation, events[1].category);
    EXPECT_EQ(kSeverityDebug, events[1].severity);
    EXPECT_EQ(L"now 1002/20", events[1].resume);
    EXPECT_EQ(L"from 1001/20 to 1002/20", events[1].description);

    // The same pair again, asked for and reported: nothing.
    manager.RequestCellTowerInfo();
    manager.OnLocation(1002, kStartLac);
    Settle();
    EXPECT_EQ(2, m_listener.CountOf(CMgr::kReasonLocation));
    EXPECT_EQ(2, history->GetCount());
    EXPECT_EQ(2u, m_hooks.Events().size());
}

// The key is whichever half of the location the mode selects: in mode 0 it is the LAC, 20, and in
// mode 1 the cell id, 1001. The mode is also written to the registry.
TEST_F(RilMgrTest, TheLocationKeyFollowsTheLocationMode) {
    struct Case {
        int mode;
        int key;
    };
    CRilMgr& manager = Start();
    for (const Case& c : {Case{0, kStartLac}, Case{1, kStartCell}}) {
        SCOPED_TRACE(c.mode);
        manager.SetLocationMode(c.mode);
        EXPECT_EQ(c.mode, manager.GetLocationMode());
        EXPECT_EQ(static_cast<uint32_t>(c.mode),
                  CRegistrySettings::GetInstance()->GetDWORD(Settings::kLocationMode));
        EXPECT_EQ(c.key, manager.GetLocationKey());
    }
}

// Clearing the key must not look like losing the cell: the key becomes 0 while the cell id stays
// 1001. The count of 2 is the first answer after the start plus the notice fired by the clearing.
TEST_F(RilMgrTest, ThePhoneManagersSeamClearsOnlyTheKeyAndFiresReasonOne) {
    CRilMgr& manager = Start();
    manager.SetLocationMode(0);
    CPhoneMgrHooks hooks;
    CRilMgr::FillPhoneMgrHooks(hooks);
    CPhoneMgrHooks::Install(std::move(hooks));
    CPhoneMgrHooks::ClearLocationKey();
    // The hooks are process-wide, so they are removed again before the checks and can't reach into
    // a later test.
    CPhoneMgrHooks::Reset();
    EXPECT_EQ(0, manager.GetLocationKey());
    EXPECT_EQ(kStartCell, manager.GetCellId());
    EXPECT_EQ(2, m_listener.CountOf(CMgr::kReasonLocation));
}

TEST_F(RilMgrTest, FailureRepliesAreNeverReadAsALocation) {
    struct Case {
        const char* name;
        int equipment;
        int coverage;
    };
    CRilMgr& manager = Start();
    manager.OnLocation(0, 0); // forget the start cell, so that any reading would be a change
    // Read after the forced reset to 0/0, so that whatever the reset itself fired is not held
    // against the failure replies.
    const int fired = m_listener.CountOf(CMgr::kReasonLocation);
    for (const Case& c :
         {Case{"radio off", plat::kEquipStateMinimum, 1}, Case{"no coverage", plat::kEquipStateFull, 0}}) {
        SCOPED_TRACE(c.name);
        Change([&](plat::PhoneState& s) {
            s.equipmentState = c.equipment;
            s.coverage = c.coverage;
        });
        const int results = manager.GetResultCount();
        manager.RequestCellTowerInfo();
        Settle();
        // Shows that the reply did arrive; without this check the zeros below would also hold if
        // no answer had come at all.
        EXPECT_EQ(results + 1, manager.GetResultCount());
        EXPECT_EQ(0, manager.GetCellId());
        EXPECT_EQ(0, manager.GetLac());
    }
    EXPECT_EQ(fired, m_listener.CountOf(CMgr::kReasonLocation));
}

TEST_F(RilMgrTest, RadioOffForgetsTheCellSilentlyAndItsReturnIsAChange) {
    FakePhoneMgr phone;
    CRilMgr& manager = Start();
    const int fired = m_listener.CountOf(CMgr::kReasonLocation);

    // Firing 1 reports the radio as off and firing 0 as on again. Going off clears cell, LAC and
    // signal but fires no location reason and adds no history entry.
    phone.Fire(1);
    EXPECT_EQ(0, manager.GetCellId());
    EXPECT_EQ(0, manager.GetLac());
    EXPECT_EQ(0, manager.GetSignalPercent());
    EXPECT_EQ(fired, m_listener.CountOf(CMgr::kReasonLocation));
    EXPECT_EQ(1, CCellHistory::GetInstance()->GetCount());

    phone.Fire(0);
    Settle();
    EXPECT_EQ(kStartCell, manager.GetCellId());
    EXPECT_EQ(fired + 1, m_listener.CountOf(CMgr::kReasonLocation));
    // The same cell is entered a second time: the stored cell was 0 when the radio returned, so
    // 1001 counted as a change.
    EXPECT_EQ(2, CCellHistory::GetInstance()->GetCount());
}

TEST_F(RilMgrTest, ACoverageLossIsRecordedLikeAMoveAndEmptiesTheSignal) {
    CRilMgr& manager = Start();
    ASSERT_GT(manager.GetSignalPercent(), 0);
    const std::size_t logged = m_hooks.Events().size();
    const int fired = m_listener.CountOf(CMgr::kReasonLocation);

    Change([](plat::PhoneState& s) { s.coverage = 0; });
    Settle();
    EXPECT_EQ(0, manager.GetCellId());
    EXPECT_EQ(0, manager.GetLac());
    EXPECT_EQ(0, manager.GetSignalPercent());
    EXPECT_EQ(fired + 1, m_listener.CountOf(CMgr::kReasonLocation));
    const auto events = m_hooks.Events();
    ASSERT_EQ(logged + 1, events.size());
    EXPECT_EQ(L"now 0/0", events.back().resume);
    EXPECT_EQ(L"from 1001/20 to 0/0", events.back().description);

    // A refresh while still without coverage records nothing more; the return is a move again.
    manager.RequestCellTowerInfo();
    Settle();
    EXPECT_EQ(logged + 1, m_hooks.Events().size());
    Change([](plat::PhoneState& s) { s.coverage = 1; });
    Settle();
    EXPECT_EQ(kStartCell, manager.GetCellId());
    EXPECT_EQ(logged + 2, m_hooks.Events().size());
    EXPECT_GT(manager.GetSignalPercent(), 0);
}

// One row of the conversion table. A percent of -1 means that the record gives no usable level.
struct SignalCase {
    const char* name;
    uint32_t flags;
    int32_t strength;
    int32_t minimum;
    int32_t maximum;
    int percent;
};

class SignalPercentTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalPercentTest, MapsTheRecordToAPercentage) {
    const SignalCase& c = GetParam();
    plat::RilSignalQuality record;
    record.params = c.flags;
    record.signalStrength = c.strength;
    record.minSignalStrength = c.minimum;
    record.maxSignalStrength = c.maximum;
    EXPECT_EQ(c.percent, CRilMgr::SignalQualityToPercent(&record, sizeof(record)));
}

// Both flags must be present for a percentage; the last two rows of the table each drop one and
// expect -1 despite good numbers.
constexpr uint32_t kBoth = plat::kRilSignalHasStrength | plat::kRilSignalHasRange;
// For the normal row, -82 lies 31 above the minimum of -113 in a range of 62, which is 50 percent.
// Levels outside the range are held at 0 or 100. The row with ends 0 and 9 expects 66 where the
// plain proportion 5/9 would give about 55, so replacing the calculation with a simple ratio
// changes a tested result. A range that is empty or inverted gives -1, which also keeps a zero
// range from being divided by.
INSTANTIATE_TEST_SUITE_P(
    Records, SignalPercentTest,
    ::testing::Values(SignalCase{"normal", kBoth, -82, -113, -51, 50},
                      SignalCase{"at the minimum", kBoth, -113, -113, -51, 0},
                      SignalCase{"at the maximum", kBoth, -51, -113, -51, 100},
                      SignalCase{"odd sum of the range ends", kBoth, 5, 0, 9, 66},
                      SignalCase{"below the minimum", kBoth, -140, -113, -51, 0},
                      SignalCase{"above the maximum", kBoth, -20, -113, -51, 100},
                      SignalCase{"minimum equals maximum", kBoth, -60, -60, -60, -1},
                      SignalCase{"inverted range", kBoth, -60, -51, -113, -1},
                      SignalCase{"no range", plat::kRilSignalHasStrength, -82, -113, -51, -1},
                      SignalCase{"no strength", plat::kRilSignalHasRange, -82, -113, -51, -1}),
    [](const auto& info) {
        // GoogleTest rejects spaces in a parameter name, so "at the minimum" becomes
        // "at_the_minimum".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(SignalRecordTest, AShortRecordGivesNoPercentage) {
    plat::RilSignalQuality record;
    record.params = kBoth;
    // The flags claim both fields, but the size given covers only 12 bytes, so the size has to be
    // checked before the fields are used.
    EXPECT_EQ(-1, CRilMgr::SignalQualityToPercent(&record, 12));
    EXPECT_EQ(-1, CRilMgr::SignalQualityToPercent(nullptr, 0));
}

TEST_F(RilMgrTest, ASignalChangeIsStoredAndFiredWithReasonZero) {
    CRilMgr& manager = Start();
    EXPECT_EQ(50, manager.GetSignalPercent());
    const int fired = m_listener.CountOf(CMgr::kReasonOther);

    Change([](plat::PhoneState& s) { s.signalStrength = -51; });
    Settle();
    EXPECT_EQ(100, manager.GetSignalPercent());
    EXPECT_EQ(fired + 1, m_listener.CountOf(CMgr::kReasonOther));

    manager.RequestSignalQuality(); // the same level again
    Settle();
    EXPECT_EQ(fired + 1, m_listener.CountOf(CMgr::kReasonOther));
}

TEST_F(RilMgrTest, AnUnknownBatteryIsStoredAsFullAndOnlyAChangeFires) {
    Change([](plat::PhoneState& s) { s.batteryPercent = plat::kBatteryPercentUnknown; });
    CRilMgr& manager = Start();
    EXPECT_EQ(100, manager.GetBatteryPercent());
    const int fired = m_listener.CountOf(CMgr::kReasonBattery);
    // The very first reading fires once, because it differs from what a new manager holds; reading
    // the same level again then fires nothing.
    EXPECT_EQ(1, fired);

    manager.ReadBattery();
    EXPECT_EQ(fired, m_listener.CountOf(CMgr::kReasonBattery));
    Change([](plat::PhoneState& s) { s.batteryPercent = 40; });
    manager.ReadBattery();
    EXPECT_EQ(40, manager.GetBatteryPercent());
    EXPECT_EQ(fired + 1, m_listener.CountOf(CMgr::kReasonBattery));
}

TEST_F(RilMgrTest, ABatteryNoticeFiresReasonTwoOnceUnchangedAndTwiceOnAChange) {
    const wchar_t* const batteryKey = L"System\\State\\Battery";
    // Both values exist before the broker is built, so the later writes are changes to existing
    // values.
    SetRegistryNumber(L"System\\State\\Phone", L"Status", 0);
    SetRegistryNumber(batteryKey, L"Main", 0);
    CStateBroker broker;
    CRilMgr& manager = Start();
    const int fired = m_listener.CountOf(CMgr::kReasonBattery);

    SetRegistryNumber(batteryKey, L"Main", 0x00500000); // the level the phone already has
    // The broker's reader and the poll thread sleep; the reader's start-up pause is let pass.
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(2));
    m_hooks.Clock().AdvanceBy(CStateBroker::kStartDelayMs);
    ASSERT_TRUE(m_listener.WaitForCount(CMgr::kReasonBattery, fired + 1));

    Change([](plat::PhoneState& s) { s.batteryPercent = 50; });
    // The level sits in the high word: 0x32 is 50, matching the phone's new state. The phone is
    // changed first, so the manager finds 50 when the notice makes it read. This notice adds two
    // to the count, one for the notice and one for the change, hence fired + 3 after the earlier
    // one.
    SetRegistryNumber(batteryKey, L"Main", 0x00320000);
    ASSERT_TRUE(m_listener.WaitForCount(CMgr::kReasonBattery, fired + 3));
    EXPECT_EQ(50, manager.GetBatteryPercent());
    m_manager.reset(); // leaves the broker before it goes
}

// One refresh mode with the two settings that select it, the time of one pass and the replies
// expected around it.
struct RefreshCase {
    const char* name;
    uint32_t interval;
    uint32_t awake;
    int mode;
    uint64_t passMs;
    // Replies after start: the refresh's cell and signal, and a poll's first pass at once.
    int repliesAtStart;
    // Cell-tower requests made by one more pass.
    int requestsPerPass;
    size_t timers;
};

class RefreshTest : public RilMgrTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshTest, ThePollThreadRefreshesByItsModeOnTheVirtualClock) {
    const RefreshCase& c = GetParam();
    SetSetting(Settings::kRefreshLocation, c.interval);
    SetSetting(Settings::kAwakeToRefreshLocation, c.awake);
    CRilMgr& manager = Start();
    EXPECT_EQ(c.mode, manager.GetRefreshMode());
    EXPECT_EQ(c.repliesAtStart, manager.GetResultCount());
    const int cellReplies = manager.GetCellTowerReplyCount();

    // Stops one millisecond short of the pass to show that nothing is asked early; the next
    // millisecond completes it. For the poll row that is 299,999 ms and then 300,000 ms.
    Advance(c.passMs - 1);
    EXPECT_EQ(c.repliesAtStart, manager.GetResultCount());
    Advance(1);
    EXPECT_EQ(c.repliesAtStart + c.requestsPerPass, manager.GetResultCount());
    EXPECT_EQ(cellReplies + c.requestsPerPass, manager.GetCellTowerReplyCount());
    EXPECT_EQ(c.timers, LocationTimers().size());
}

// An interval of 0 means no refresh. With 5 minutes, the awake setting decides between the poll
// thread asking by itself and a timer in the notification store, so the timed row makes no request
// as the clock moves but has one timer.
INSTANTIATE_TEST_SUITE_P(
    Modes, RefreshTest,
    ::testing::Values(RefreshCase{"none", 0, 0, CRilMgr::kRefreshNone, 60'000, 2, 0, 0},
                      RefreshCase{"poll", 5, 0, CRilMgr::kRefreshPoll, 5 * 60'000, 3, 1, 0},
                      RefreshCase{"timed", 5, 1, CRilMgr::kRefreshTimed, 5 * 60'000, 2, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RilMgrTest, ATimedRefreshAsksAgainAndArmsTheNextOne) {
    SetSetting(Settings::kRefreshLocation, 5);
    SetSetting(Settings::kAwakeToRefreshLocation, 1);
    // Taken before Start; the virtual clock doesn't move in between, so the due time can be
    // compared exactly.
    const plat::SystemTime firstDue = MinutesFromNow(5);
    CRilMgr& manager = Start();
    auto timers = LocationTimers();
    ASSERT_EQ(1u, timers.size());
    EXPECT_EQ(0, timers[0].value);
    EXPECT_EQ(firstDue, timers[0].startTime);

    Advance(2 * 60'000);
    const int replies = manager.GetCellTowerReplyCount();
    manager.Notify(CMgr::kIdLocation, 0);
    Settle();
    EXPECT_EQ(replies + 1, manager.GetCellTowerReplyCount());
    timers = LocationTimers();
    // Still one timer, due five minutes after the notification and so seven after the start:
    // arming the next refresh replaces the old timer instead of adding to it.
    ASSERT_EQ(1u, timers.size());
    EXPECT_EQ(MinutesFromNow(5), timers[0].startTime);

    manager.Notify(CMgr::kIdLocation, 3); // not a refresh
    Settle();
    EXPECT_EQ(replies + 1, manager.GetCellTowerReplyCount());
}

TEST_F(RilMgrTest, SwitchingFromPollToTimedClearsAndArmsTheTimer) {
    SetSetting(Settings::kRefreshLocation, 5);
    CRilMgr& manager = Start();
    // A leftover timer with value 3 for the same receiver. It must be gone after the switch,
    // leaving only the refresh timer with value 0.
    ASSERT_NE(0u, OwnNotifications::Add(OwnNotifications::TimerArguments(CMgr::kIdLocation, 3),
                                        plat::GetLocalTime()));

    SetSetting(Settings::kAwakeToRefreshLocation, 1);
    manager.ReadRefreshSettings();
    EXPECT_EQ(CRilMgr::kRefreshTimed, manager.GetRefreshMode());
    const auto timers = LocationTimers();
    ASSERT_EQ(1u, timers.size());
    EXPECT_EQ(0, timers[0].value);
    EXPECT_EQ(MinutesFromNow(5), timers[0].startTime);
}

TEST_F(RilMgrTest, StoppingEndsThePollThreadAndTheRadioCallbacks) {
    SetSetting(Settings::kRefreshLocation, 5);
    Start();
    m_manager.reset();
    // No timed waiter left means that the poll thread has ended. The cell change after it checks
    // that the radio no longer calls into the destroyed manager.
    EXPECT_EQ(0u, m_hooks.Clock().TimedWaiterCount());
    Change([](plat::PhoneState& s) { s.cellId = 4004; });
    Settle();
    EXPECT_EQ(nullptr, CRilMgr::GetInstance());
}

} // namespace
} // namespace schedule_test
