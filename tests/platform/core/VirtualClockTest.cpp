// Tests of the virtual clock: time moves only when advanced, sleepers wake exactly at their
// deadline, and timed waits on events and mutexes end on virtual time.
#include <atomic>

#include <gtest/gtest.h>

#include "TestDevice.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

namespace plat {
namespace {

using test::VirtualClockScope;

// Checks that ticks, local time and timed waits follow a clock that moves only by AdvanceBy. The
// tests with waits share one pattern: start a thread that waits, block until the clock has counted
// it, advance or signal, then join and read the result. The counting step is essential, since a
// wait that began after the advance would get a later deadline and the join would hang.
TEST(VirtualClockTest, StandsStillUntilAdvanced) {
    VirtualClockScope v;
    const uint32_t start = GetTickCount();
    const SystemTime before = GetLocalTime();
    EXPECT_EQ(GetTickCount(), start);
    // 90,500 ms is 1 minute 30.5 seconds. The exact 30 and 500 checked below also rely on the
    // virtual clock starting on a whole minute.
    v.clock->AdvanceBy(90'500);
    EXPECT_EQ(GetTickCount(), start + 90'500);
    const SystemTime after = GetLocalTime();
    EXPECT_EQ(after.hour, before.hour);
    EXPECT_EQ(after.minute, before.minute + 1);
    EXPECT_EQ(after.second, 30);
    EXPECT_EQ(after.milliseconds, 500);
}

TEST(VirtualClockTest, SetLocalTimeMovesOnlyTheLocalTime) {
    VirtualClockScope v;
    const uint32_t ticks = GetTickCount();
    // The third field is the day of the week, 4 for Thursday. It must be right, because the
    // comparison covers the whole struct.
    const SystemTime evening{2024, 2, 4, 29, 22, 15, 0, 0};
    v.clock->SetLocalTime(evening);
    EXPECT_EQ(GetLocalTime(), evening);
    // Ticks measure elapsed time, so changing the wall clock must not shift them or the deadlines
    // built on them.
    EXPECT_EQ(GetTickCount(), ticks);
}

TEST(VirtualClockTest, SleeperWakesWhenDeadlinePassesNotBefore) {
    VirtualClockScope v;
    std::atomic<bool> sleptFully{false};
    Thread sleeper;
    ASSERT_TRUE(sleeper.Start([&] { sleptFully = Sleep(1000); }));
    ASSERT_TRUE(v.clock->WaitForTimedWaiters(1));
    // One millisecond short of the deadline; the next advance of 1 reaches exactly 1000, which is
    // enough to wake the sleeper.
    v.clock->AdvanceBy(999);
    // Advancing wakes synchronously: a waiter still counted has not been woken.
    EXPECT_EQ(v.clock->TimedWaiterCount(), 1u);
    EXPECT_TRUE(sleeper.IsRunning());
    v.clock->AdvanceBy(1);
    ASSERT_TRUE(sleeper.Join());
    EXPECT_TRUE(sleptFully);
}

TEST(VirtualClockTest, OneAdvanceWakesEverySleeperWhoseDeadlinePassed) {
    VirtualClockScope v;
    Thread shortSleeper, longSleeper;
    ASSERT_TRUE(shortSleeper.Start([] { Sleep(100); }));
    ASSERT_TRUE(longSleeper.Start([] { Sleep(5000); }));
    ASSERT_TRUE(v.clock->WaitForTimedWaiters(2));
    // 200 passes the deadline at 100 but not the one at 5000. The later 4800 brings the total to
    // exactly 5000.
    v.clock->AdvanceBy(200);
    ASSERT_TRUE(shortSleeper.Join());
    EXPECT_EQ(v.clock->TimedWaiterCount(), 1u);
    v.clock->AdvanceBy(4800);
    ASSERT_TRUE(longSleeper.Join());
}

TEST(VirtualClockTest, EventWaitTimesOutOnVirtualTime) {
    VirtualClockScope v;
    Event event(true, false);
    std::atomic<WaitResult> result{WaitResult::Signaled};
    Thread waiter;
    ASSERT_TRUE(waiter.Start([&] { result = event.Wait(500); }));
    ASSERT_TRUE(v.clock->WaitForTimedWaiters(1));
    v.clock->AdvanceBy(499);
    EXPECT_EQ(v.clock->TimedWaiterCount(), 1u);
    v.clock->AdvanceBy(1);
    ASSERT_TRUE(waiter.Join());
    EXPECT_EQ(result, WaitResult::Timeout);
}

TEST(VirtualClockTest, EventSetBeforeDeadlineEndsTheWait) {
    VirtualClockScope v;
    // The first argument is false, which makes the event reset itself: the wait that succeeds uses
    // up the signal, so IsSet is false at the end.
    Event event(false, false);
    std::atomic<WaitResult> result{WaitResult::Timeout};
    Thread waiter;
    ASSERT_TRUE(waiter.Start([&] { result = event.Wait(500); }));
    ASSERT_TRUE(v.clock->WaitForTimedWaiters(1));
    // The clock is never advanced in this test, so only the signal can end the wait.
    event.Set();
    ASSERT_TRUE(waiter.Join());
    EXPECT_EQ(result, WaitResult::Signaled);
    EXPECT_FALSE(event.IsSet());
}

TEST(VirtualClockTest, MutexTimedWaitTimesOutOnVirtualTime) {
    VirtualClockScope v;
    TimedMutex mutex;
    // Held by the test thread throughout. The attempt has to come from another thread, as the
    // owner would simply re-enter.
    std::lock_guard held(mutex);
    std::atomic<bool> acquired{true};
    Thread contender;
    ASSERT_TRUE(contender.Start([&] { acquired = mutex.TryLockFor(2000); }));
    ASSERT_TRUE(v.clock->WaitForTimedWaiters(1));
    v.clock->AdvanceBy(2000);
    ASSERT_TRUE(contender.Join());
    EXPECT_FALSE(acquired);
}

TEST(VirtualClockTest, MutexTimedWaitSucceedsWhenReleasedInTime) {
    VirtualClockScope v;
    TimedMutex mutex;
    mutex.lock();
    std::atomic<bool> acquired{false};
    Thread contender;
    ASSERT_TRUE(contender.Start([&] {
        acquired = mutex.TryLockFor(2000);
        // Only a thread that got the lock may release it, so the unlock depends on the result and
        // stays in the same thread.
        if (acquired)
            mutex.unlock();
    }));
    // Makes sure the contender is really waiting, so the unlock tests a hand-over and not an
    // uncontended lock.
    ASSERT_TRUE(v.clock->WaitForTimedWaiters(1));
    mutex.unlock();
    ASSERT_TRUE(contender.Join());
    EXPECT_TRUE(acquired);
}

TEST(VirtualClockTest, ZeroTimeoutsNeverBlock) {
    VirtualClockScope v;
    Event event(true, false);
    // A zero timeout only polls: the unset event reports Timeout at once, with no advance of the
    // clock.
    EXPECT_EQ(event.Wait(0), WaitResult::Timeout);
    // Sleeping for zero counts as a full sleep, so it returns true.
    EXPECT_TRUE(Sleep(0));
    EXPECT_EQ(v.clock->WaiterCount(), 0u);
}

} // namespace
} // namespace plat
