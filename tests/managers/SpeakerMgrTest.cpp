// The ringer manager over the simulated phone's sound setting: the statuses of the sound types, what a
// switch writes and which volume it applies, its own time limit, and the poll that notices outside
// changes on the manager's worker.
#include <gtest/gtest.h>

#include "managers/SpeakerMgr.h"
#include "platform/device/SoundSettings.h"
#include "tests/managers/ManagerFixture.h"

namespace {

using managertest::ManagerFixture;
using managertest::RecordingListener;
using plat::PhoneState;

constexpr int kUntouched = 0x1234;

class SpeakerMgrTest : public ManagerFixture<CSpeakerMgr> {
protected:
    SpeakerMgrTest() { m_backgroundSleepers = 1; }
};

TEST_F(SpeakerMgrTest, StartsOnAndIsTheProcessInstance) {
    CSpeakerMgr& ringer = Make();
    EXPECT_EQ(ringer.GetStatus(), CSpeakerMgr::kStatusOn);
    EXPECT_EQ(ringer.GetVolume(), CSpeakerMgr::kVolumeNone);
    EXPECT_EQ(CSpeakerMgr::GetInstance(), &ringer);
    m_manager.reset();
    EXPECT_EQ(CSpeakerMgr::GetInstance(), nullptr);
}

TEST_F(SpeakerMgrTest, ReadsTheSoundTypeAsItsStatus) {
    struct Case {
        int soundType;
        bool readFails;
        int expected;
    };
    // A failed read keeps the status it had (here 0, set before the read).
    const Case cases[] = {{0, false, 2},  {2, false, 1},   {3, false, 0}, {1, false, -1},
                          {4, false, -1}, {77, false, -1}, {0, true, 0},  {2, true, 0}};
    CSpeakerMgr& ringer = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.soundType << (c.readFails ? " read fails" : ""));
        Change([&](PhoneState& s) {
            s.soundType = c.soundType;
            s.failSoundRead = c.readFails ? 1 : 0;
        });
        ringer.SetStatusValue(CSpeakerMgr::kStatusOff);
        ringer.RefreshStatus(false);
        EXPECT_EQ(ringer.GetStatus(), c.expected);
    }
}

TEST_F(SpeakerMgrTest, ASwitchWritesItsSoundTypeAndOnAppliesTheVolumeLevel) {
    struct Case {
        int request;
        int level;
        int soundType;
        int volume;
    };
    const Case cases[] = {
        {2, -1, 0, kUntouched},
        {2, 0, 0, kUntouched},
        {2, 1, 0, 0x3333},
        {2, 2, 0, 0x6666},
        {2, 3, 0, 0x9999},
        {2, 4, 0, 0xCCCC},
        {2, 5, 0, 0xFFFF},
        {2, 9, 0, kUntouched},
        {1, 3, 2, kUntouched},
        {0, 5, 3, kUntouched},
        {7, 3, 3 /* as it was */, kUntouched},
    };
    CSpeakerMgr& ringer = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "request " << c.request << " level " << c.level);
        // From a type no request writes but off, so every write shows.
        Change([](PhoneState& s) {
            s.soundType = 3;
            s.soundVolume = kUntouched;
        });
        ringer.SetVolume(c.level);
        ringer.ForceStatus(c.request, 0, 0, 0);
        Settle();
        EXPECT_EQ(Phone().State().soundType, c.soundType);
        EXPECT_EQ(Phone().State().soundVolume, c.volume);
    }
}

TEST_F(SpeakerMgrTest, AFailedWriteLeavesTheSettingAndTheStatusReadsTheDevice) {
    CSpeakerMgr& ringer = Make();
    Change([](PhoneState& s) {
        s.soundType = 2;
        s.failSoundWrite = 1;
    });
    ringer.SetVolume(3);
    ringer.ForceStatus(CSpeakerMgr::kStatusOn, 0, 0, 0);
    Settle();
    EXPECT_EQ(Phone().State().soundType, 2);
    EXPECT_EQ(ringer.GetStatus(), CSpeakerMgr::kStatusVibrate);
}

TEST_F(SpeakerMgrTest, OnlyOnClearsAPendingRingerTimer) {
    struct Case {
        int request;
        bool timerLeft;
    };
    const Case cases[] = {{CSpeakerMgr::kStatusOn, false},
                          {CSpeakerMgr::kStatusVibrate, true},
                          {CSpeakerMgr::kStatusOff, true},
                          {5, true}};
    CSpeakerMgr& ringer = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "request " << c.request);
        ArmTimer(CSpeakerMgr::kStatusOff);
        // Even when the write then fails: the timer goes first.
        Change([](PhoneState& s) { s.failSoundWrite = 1; });
        ringer.ForceStatusChild(c.request, 0);
        EXPECT_EQ(OwnTimers().size(), c.timerLeft ? 1u : 0u);
        ringer.ClearTimeLimitNotification();
        Change([](PhoneState& s) { s.failSoundWrite = 0; });
    }
}

TEST_F(SpeakerMgrTest, ATimeLimitBringsTheEarlierRingerBack) {
    CSpeakerMgr& ringer = Make();
    ringer.ForceStatus(CSpeakerMgr::kStatusOff, 30, CSpeakerMgr::kStatusVibrate, 0);
    Settle();
    EXPECT_EQ(Phone().State().soundType, 3);
    EXPECT_EQ(OwnTimers(), std::vector<std::wstring>{L"timer_notification_02_01"});

    ringer.Notify(CMgr::kIdRinger, CSpeakerMgr::kStatusVibrate);
    Settle();
    EXPECT_EQ(Phone().State().soundType, 2);
    EXPECT_EQ(ringer.GetStatus(), CSpeakerMgr::kStatusVibrate);
    EXPECT_TRUE(OwnTimers().empty());
}

TEST_F(SpeakerMgrTest, AnOutsideChangeIsSeenAtTheNextPollOnTheWorkerAndLoggedOnce) {
    CSpeakerMgr& ringer = Make();
    // The poll sleeps on the clock from the start.
    ASSERT_TRUE(Clock().WaitForTimedWaiters(1));
    Change([](PhoneState& s) { s.soundType = 2; });

    Clock().AdvanceBy(CSpeakerMgr::kPollMs - 1);
    ASSERT_TRUE(Clock().WaitForTimedWaiters(1));
    EXPECT_TRUE(ringer.IsIdle());
    EXPECT_EQ(ringer.GetStatus(), CSpeakerMgr::kStatusOn);
    EXPECT_TRUE(m_listener.Calls().empty());

    Clock().AdvanceBy(1);
    PumpUntil([&] { return ringer.GetStatus() == CSpeakerMgr::kStatusVibrate; });
    Settle();
    EXPECT_EQ(ChangeEntries(), std::vector<std::wstring>{L"Ringer: on -> vibrate"});
    ASSERT_EQ(m_listener.Calls().size(), 1u);
    EXPECT_EQ(m_listener.Calls()[0], (RecordingListener::Call{1, CMgr::kIdRinger, CMgr::kReasonRefresh}));
}

// The worker wakes only for a poll that has something to refresh: an outside change or a failed read.
TEST_F(SpeakerMgrTest, APollThatFindsNothingNewLeavesTheWorkerAsleep) {
    CSpeakerMgr& ringer = Make();
    ASSERT_TRUE(Clock().WaitForTimedWaiters(1));
    const struct {
        int soundType;
        int failSoundRead;
        int commandsRun;
    } polls[] = {{0, 0, 0}, {0, 0, 0}, {0, 1, 1}, {0, 0, 1}, {3, 0, 2}, {3, 0, 2}};
    for (const auto& poll : polls) {
        SCOPED_TRACE(testing::Message() << "type " << poll.soundType << " read fails " << poll.failSoundRead);
        Change([&](PhoneState& s) {
            s.soundType = poll.soundType;
            s.failSoundRead = poll.failSoundRead;
        });
        Clock().AdvanceBy(CSpeakerMgr::kPollMs);
        ASSERT_TRUE(Clock().WaitForTimedWaiters(1)); // the poll sleeps again, its refresh queued if any
        Settle();
        EXPECT_EQ(ringer.GetExecutedCount(), poll.commandsRun);
    }
    EXPECT_EQ(ringer.GetStatus(), CSpeakerMgr::kStatusOff);
}

TEST_F(SpeakerMgrTest, ThePollsRefreshWaitsItsTurnOnTheWorker) {
    CSpeakerMgr& ringer = Make();
    ASSERT_TRUE(Clock().WaitForTimedWaiters(1));
    // A request that changes nothing holds the worker past the first poll.
    constexpr int kNoSuchStatus = 9;
    ringer.ForceStatus(kNoSuchStatus, 0, 0, 2 * CSpeakerMgr::kPollMs);
    ASSERT_TRUE(Clock().WaitForTimedWaiters(2));
    Change([](PhoneState& s) { s.soundType = 3; });

    Clock().AdvanceBy(CSpeakerMgr::kPollMs);
    // The poll has queued its refresh and sleeps again; the worker still holds the request.
    ASSERT_TRUE(Clock().WaitForTimedWaiters(2));
    EXPECT_TRUE(ringer.HasCommand(CSpeakerMgr::kCommandRefresh));
    EXPECT_EQ(ringer.GetStatus(), CSpeakerMgr::kStatusOn);

    PumpUntil([&] { return ringer.GetStatus() == CSpeakerMgr::kStatusOff; });
    Settle();
    EXPECT_EQ(ChangeEntries(), std::vector<std::wstring>{L"Ringer: on -> off"});
}

} // namespace
