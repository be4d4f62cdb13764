// Tests of the launcher's loop on the virtual clock with an in-process launch hook: due-time firing,
// order, notifications added while it sleeps, the lock, and its end when nothing is left.
#include "NotifyTestSupport.h"

#include "platform/notify/LauncherLock.h"
#include "platform/notify/NotificationLauncher.h"
#include "platform/notify/NotificationStore.h"
#include "platform/registry/DeviceDb.h"

#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace plat;
using tvx_test::kOwnPath;
using tvx_test::kStart;
using tvx_test::minutesAfterStart;
using tvx_test::NotifyTest;
using tvx_test::timedTrigger;

// Each test fills the store through the notification calls and drives a launcher over that store,
// either by calling FireDue or Run directly or by running Run on a second thread. The hook handed
// to the launcher records the arguments of what fires, and the tests compare that list with the
// expected order. Threaded tests keep a fixed order: start the run, wait until it sleeps on the
// virtual clock, then advance the clock or stop the run, and join before reading its result.
constexpr std::uint64_t kMinuteMs = 60'000;

class NotificationLauncherTest : public NotifyTest {
protected:
    // The base goes first: the lock file lies in the folder it creates, and the store is fetched
    // once the device variable points there.
    void SetUp() override {
        NotifyTest::SetUp();
        m_store = NotificationStore::Default();
        ASSERT_NE(m_store, nullptr);
        m_lock = std::make_unique<LauncherLock>(m_folder / "launcher.lock");
        // The hook runs on whichever thread drives the launcher, hence the mutex. It dereferences
        // both trigger and arguments, so only notifications with arguments may fire here.
        m_launcher = std::make_unique<NotificationLauncher>(*m_store, *m_lock, [this](const auto& info) {
            std::lock_guard lock(m_launchedLock);
            m_launched.push_back(*info.trigger->arguments);
            m_launchedChanged.notify_all();
        });
    }

    // Minutes count from kStart, not from the clock's present time; -5 gives 08:55. Handle 0 asks
    // for a new entry.
    NotificationHandle add(const std::wstring& arguments, int minutes) {
        return CeSetUserNotificationEx(0, timedTrigger(kOwnPath, arguments, minutesAfterStart(minutes)));
    }
    std::vector<std::wstring> launched() {
        std::lock_guard lock(m_launchedLock);
        return m_launched;
    }
    // The safety bound only keeps a broken build from hanging; launches follow the clock at once.
    std::vector<std::wstring> waitForLaunches(std::size_t count) {
        std::unique_lock lock(m_launchedLock);
        // The predicate is tested before sleeping, so a launch that came earlier is not missed. On
        // timeout the short list is returned and the caller's comparison fails.
        m_launchedChanged.wait_for(lock, std::chrono::seconds(20),
                                   [&] { return m_launched.size() >= count; });
        return m_launched;
    }
    // m_runResult is written on the thread without a lock; read it only after joinRun.
    void startRun() {
        m_thread = std::thread([this] { m_runResult = m_launcher->Run(); });
    }
    void joinRun() {
        if (m_thread.joinable())
            m_thread.join();
    }
    // A failed ASSERT can leave the run going. Destroying a joinable std::thread would terminate
    // the process, so it is stopped and joined before the folder goes.
    void TearDown() override {
        if (m_thread.joinable()) {
            m_launcher->Stop();
            m_thread.join();
        }
        NotifyTest::TearDown();
    }

    std::shared_ptr<NotificationStore> m_store;
    std::unique_ptr<LauncherLock> m_lock;
    // Declared after the store and lock it is built from, so it is destroyed before them.
    std::unique_ptr<NotificationLauncher> m_launcher;
    std::mutex m_launchedLock;
    std::condition_variable m_launchedChanged;
    std::vector<std::wstring> m_launched; // guarded by m_launchedLock
    std::thread m_thread;
    bool m_runResult = false;
};

TEST_F(NotificationLauncherTest, NotificationAlreadyPastFiresAtOnceAndIsRemoved) {
    add(L"past", -5);
    add(L"now", 0);
    // A start time equal to the clock's time already counts as due, and nullopt says nothing is
    // left to wait for.
    EXPECT_EQ(m_launcher->FireDue(), std::nullopt);
    EXPECT_EQ(launched(), (std::vector<std::wstring>{L"past", L"now"}));
    EXPECT_TRUE(m_store->Handles()->empty());
}

TEST_F(NotificationLauncherTest, FutureNotificationWaitsForItsTime) {
    NotificationHandle handle = add(L"later", 10);
    EXPECT_EQ(m_launcher->FireDue(), SystemTimeToTicks(minutesAfterStart(10)));
    EXPECT_TRUE(launched().empty());
    // 599,999 ms is one short of ten minutes, so the next single millisecond must make the
    // difference.
    m_clock->AdvanceBy(10 * kMinuteMs - 1);
    m_launcher->FireDue();
    EXPECT_TRUE(launched().empty());
    m_clock->AdvanceBy(1);
    m_launcher->FireDue();
    EXPECT_EQ(launched(), std::vector<std::wstring>{L"later"});
    EXPECT_FALSE(m_store->Read(handle).has_value());
}

TEST_F(NotificationLauncherTest, DueNotificationsFireInTimeOrderNotInAddingOrder) {
    add(L"third", 30);
    add(L"first", 10);
    add(L"second", 20);
    m_clock->AdvanceBy(25 * kMinuteMs);
    // At minute 25 those of minutes 10 and 20 are due; the one of minute 30 stays and its time is
    // returned.
    EXPECT_EQ(m_launcher->FireDue(), SystemTimeToTicks(minutesAfterStart(30)));
    EXPECT_EQ(launched(), (std::vector<std::wstring>{L"first", L"second"}));
}

TEST_F(NotificationLauncherTest, NotificationsThatCannotFireAreLeftAlone) {
    CeSetUserNotificationEx(0, std::nullopt);
    // Its start time is already due, so the type alone must hold it back.
    auto event = timedTrigger(kOwnPath, L"event", kStart);
    event.type = NotificationType::Event;
    CeSetUserNotificationEx(0, event);
    EXPECT_EQ(m_launcher->FireDue(), std::nullopt);
    EXPECT_TRUE(launched().empty());
    EXPECT_EQ(m_store->Handles()->size(), 2u);
}

TEST_F(NotificationLauncherTest, RunSleepsUntilDueFiresAndEndsWhenNoneIsLeft) {
    add(L"one", 10);
    startRun();
    // Without this wait the clock could move before Run has gone to sleep, and the sleep would not
    // be tested.
    ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
    EXPECT_TRUE(launched().empty());
    m_clock->AdvanceBy(10 * kMinuteMs);
    EXPECT_EQ(waitForLaunches(1), std::vector<std::wstring>{L"one"});
    joinRun();
    EXPECT_TRUE(m_runResult);
    EXPECT_FALSE(LauncherLock::IsHeld(m_lock->file()));
}

TEST_F(NotificationLauncherTest, NotificationAddedWhileSleepingEarlierThanTheAwaitedOneFiresFirst) {
    add(L"late", 60);
    startRun();
    ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
    add(L"early", 5);
    // Only five minutes pass while the run was waiting for minute 60, so it must have taken the
    // new entry into account.
    m_clock->AdvanceBy(5 * kMinuteMs);
    EXPECT_EQ(waitForLaunches(1), std::vector<std::wstring>{L"early"});
    // The run has to be asleep again before the remaining 55 minutes bring the clock to minute 60.
    ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
    m_clock->AdvanceBy(55 * kMinuteMs);
    EXPECT_EQ(waitForLaunches(2), (std::vector<std::wstring>{L"early", L"late"}));
    joinRun();
}

// Another process's change of the store, and a write of a watched file, wake a sleeping run while the clock
// stands still.
TEST_F(NotificationLauncherTest, ChangesFromOutsideWakeASleepingRun) {
    add(L"late", 60);
    m_launcher->WakeOnFiles(m_folder, {"program.guard"});
    startRun();
    ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
    auto other = DeviceDb::Open(DeviceDb::Shared()->File());
    ASSERT_NE(other, nullptr);
    NotificationStore(other).Add(timedTrigger(kOwnPath, L"now", kStart));
    DeviceDb::Shared()->CheckForChanges(); // what the database's watcher does on the write
    EXPECT_EQ(waitForLaunches(1), std::vector<std::wstring>{L"now"});

    add(L"also now", 0); // this process's own write: no notice
    ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
    std::ofstream(m_folder / "program.guard") << "state=running\n";
    EXPECT_EQ(waitForLaunches(2), (std::vector<std::wstring>{L"now", L"also now"}));
}

TEST_F(NotificationLauncherTest, SecondLauncherGivesWayWhileOneRuns) {
    add(L"one", 10);
    LauncherLock other(m_lock->file());
    // A second lock object on the same file counts as another holder even inside one process, so
    // Run returns false without firing.
    ASSERT_TRUE(other.TryAcquire());
    EXPECT_TRUE(LauncherLock::IsHeld(m_lock->file()));
    EXPECT_FALSE(m_launcher->Run());
    EXPECT_TRUE(launched().empty());
}

TEST_F(NotificationLauncherTest, StopEndsAWaitingRunAndReleasesTheLock) {
    add(L"one", 10);
    startRun();
    ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
    m_launcher->Stop();
    joinRun();
    EXPECT_TRUE(launched().empty());
    EXPECT_FALSE(LauncherLock::IsHeld(m_lock->file()));
}

TEST_F(NotificationLauncherTest, DeviceResetUnderARunningLauncherEndsIt) {
    add(L"one", 10);
    startRun();
    ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
    // By the next line the notification is due, yet the run must end without launching it because
    // its lock file is gone.
    std::filesystem::remove(m_lock->file());
    m_clock->AdvanceBy(10 * kMinuteMs);
    joinRun();
    EXPECT_TRUE(launched().empty());
}

TEST_F(NotificationLauncherTest, RunFiresWhatIsAlreadyPastAtOnceAndEnds) {
    add(L"missed", -60);
    // Run is called on the test's own thread; with an entry still in the future it would block, as
    // nobody would advance the clock.
    EXPECT_TRUE(m_launcher->Run());
    EXPECT_EQ(launched(), std::vector<std::wstring>{L"missed"});
    EXPECT_TRUE(m_store->Handles()->empty());
}

TEST_F(NotificationLauncherTest, RunWithNothingToFireEndsAtOnce) {
    // The entry stays in the store but has no time to wait for, so it must not keep Run alive.
    CeSetUserNotificationEx(0, std::nullopt);
    EXPECT_TRUE(m_launcher->Run());
    EXPECT_FALSE(LauncherLock::IsHeld(m_lock->file()));
}

} // namespace
