// Tests of threads: ids, joining, and stopping a thread by cancelling its waits instead of killing it.
#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "TestDevice.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

namespace plat {
namespace {

using test::VirtualClockScope;

// Drives Thread through its life: start, join, stop, abandon and destruction. Bodies block on an
// Event or a Sleep, and the tests wait until the virtual clock counts them as waiting before they
// act, so the outcome does not depend on scheduling. Results come back through atomics that start
// at the opposite of the expected value, or at an id no thread should have.
TEST(ThreadTest, RunsTheBodyWithItsOwnId) {
    Thread thread;
    std::atomic<ThreadId> seen{0};
    ASSERT_TRUE(thread.Start([&] { seen = CurrentThreadId(); }));
    ASSERT_TRUE(thread.Join());
    EXPECT_NE(thread.Id(), 0u);
    EXPECT_EQ(seen, thread.Id());
    EXPECT_NE(CurrentThreadId(), thread.Id());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTest, RefusesASecondStartWhileRunning) {
    Event release(true, false);
    Thread thread;
    ASSERT_TRUE(thread.Start([&] { release.Wait(); }));
    // The first body is still blocked on the event, so the thread is certain to be running at this
    // point.
    EXPECT_FALSE(thread.Start([] {}));
    release.Set();
    EXPECT_TRUE(thread.Join());
}

TEST(ThreadTest, JoinTimesOutOnVirtualTimeWhileTheThreadRuns) {
    VirtualClockScope v;
    Event release(true, false);
    Thread worker;
    ASSERT_TRUE(worker.Start([&] { release.Wait(); }));
    std::atomic<bool> joined{true};
    Thread joiner;
    // The timed join runs on a second thread because this one has to advance the clock. Called
    // here directly, it would wait for time that nobody moves.
    ASSERT_TRUE(joiner.Start([&] { joined = worker.Join(100); }));
    // Counts timed waits only. The worker's endless wait does not count, so reaching 1 means the
    // join is in place.
    ASSERT_TRUE(v.clock->WaitForTimedWaiters(1));
    v.clock->AdvanceBy(100);
    ASSERT_TRUE(joiner.Join());
    EXPECT_FALSE(joined);
    release.Set();
    EXPECT_TRUE(worker.Join());
}

TEST(ThreadTest, RequestStopCancelsSleepsAndWaits) {
    VirtualClockScope v;
    Event never(true, false);
    std::atomic<bool> sleptFully{true};
    std::atomic<WaitResult> waited{WaitResult::Signaled};
    Thread thread;
    ASSERT_TRUE(thread.Start([&] {
        // One stop request ends both calls: the sleep is cut short, and the wait after it is
        // cancelled although the request came earlier.
        sleptFully = Sleep(kInfinite);
        waited = never.Wait(kInfinite);
    }));
    ASSERT_TRUE(v.clock->WaitForWaiters(1));
    thread.RequestStop();
    ASSERT_TRUE(thread.Join());
    EXPECT_FALSE(sleptFully);
    EXPECT_EQ(waited, WaitResult::Cancelled);
}

TEST(ThreadTest, AbandonedThreadIsCancelledAndEndsOnItsOwn) {
    VirtualClockScope v;
    // The abandoned body may outlive this scope: it only touches what it shares.
    auto blocker = std::make_shared<Event>(true, false);
    // Captured by value as shared pointers, so the objects live until the body ends, even if the
    // test has returned.
    auto ended = std::make_shared<Event>(true, false);
    auto result = std::make_shared<std::atomic<WaitResult>>(WaitResult::Signaled);
    {
        Thread thread;
        ASSERT_TRUE(thread.Start([blocker, ended, result] {
            *result = blocker->Wait(kInfinite);
            ended->Set();
        }));
        ASSERT_TRUE(v.clock->WaitForWaiters(1));
        thread.Abandon();
        EXPECT_TRUE(thread.Join()); // nothing left to join
    }
    // Join no longer tracks the abandoned thread, so this event is the only sign of its end. It is
    // set after the result is written, which makes the read below well ordered.
    ASSERT_EQ(ended->Wait(kInfinite), WaitResult::Signaled);
    EXPECT_EQ(*result, WaitResult::Cancelled);
}

TEST(ThreadTest, DestroyingARunningThreadCancelsAndJoinsIt) {
    VirtualClockScope v;
    std::atomic<bool> finished{false};
    {
        Thread thread;
        ASSERT_TRUE(thread.Start([&] {
            Sleep(kInfinite);
            finished = true;
        }));
        // The body must be inside its sleep before the scope closes, so that the destructor meets
        // a blocked thread.
        ASSERT_TRUE(v.clock->WaitForWaiters(1));
    }
    // The destructor has joined by now, so the flag is final and needs no further waiting.
    EXPECT_TRUE(finished);
}

TEST(ThreadTest, CancelledThreadDoesNotBlockInNewWaits) {
    Thread thread;
    std::atomic<bool> slept{true};
    Event go(true, false);
    ASSERT_TRUE(thread.Start([&] {
        go.Wait();
        slept = Sleep(kInfinite);
    }));
    // Stops the thread before it can reach Sleep. Whether go.Wait() ends by the signal or by
    // cancellation does not matter; the later sleep must return false at once instead of blocking
    // forever.
    thread.RequestStop();
    go.Set();
    ASSERT_TRUE(thread.Join());
    EXPECT_FALSE(slept);
}

} // namespace
} // namespace plat
