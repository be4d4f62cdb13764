// Tests of events and wait-any: reset modes, initial state, one waiter per auto-reset Set,
// and the lowest signalled index winning.
#include <atomic>

#include <gtest/gtest.h>

#include "TestDevice.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

namespace plat {
namespace {

using test::VirtualClockScope;

struct ResetCase {
    bool manualReset;
    bool initialState;
    // Results of two waits in a row; the second shows whether the first one used up the signal.
    WaitResult first;
    WaitResult second;
};

class EventResetTest : public ::testing::TestWithParam<ResetCase> {};

TEST_P(EventResetTest, InitialStateAndResetMode) {
    const ResetCase c = GetParam();
    Event event(c.manualReset, c.initialState);
    // A limit of 0 only polls, so no other thread and no virtual clock are needed.
    EXPECT_EQ(event.Wait(0), c.first);
    EXPECT_EQ(event.Wait(0), c.second);
}

// An event that starts set stays set in manual mode, but lets just the first wait through in auto
// mode. One that starts unset times out twice in either mode.
INSTANTIATE_TEST_SUITE_P(Modes, EventResetTest,
                         ::testing::Values(ResetCase{true, true, WaitResult::Signaled, WaitResult::Signaled},
                                           ResetCase{false, true, WaitResult::Signaled, WaitResult::Timeout},
                                           ResetCase{true, false, WaitResult::Timeout, WaitResult::Timeout},
                                           ResetCase{false, false, WaitResult::Timeout,
                                                     WaitResult::Timeout}));

TEST(EventTest, ResetClearsAManualEvent) {
    Event event(true, true);
    event.Reset();
    EXPECT_EQ(event.Wait(0), WaitResult::Timeout);
}

TEST(EventTest, AutoResetLetsOneWaiterThroughPerSet) {
    VirtualClockScope v;
    Event gate(false, false);
    // Manual reset, because both threads set it in the end and only the first time matters.
    Event oneDone(true, false);
    std::atomic<int> through{0};
    auto body = [&] {
        if (gate.Wait() == WaitResult::Signaled)
            ++through;
        oneDone.Set();
    };
    Thread first, second;
    ASSERT_TRUE(first.Start(body));
    ASSERT_TRUE(second.Start(body));
    // Both threads must be parked before the Set, so that they really compete for one signal.
    ASSERT_TRUE(v.clock->WaitForWaiters(2));
    gate.Set();
    ASSERT_EQ(oneDone.Wait(), WaitResult::Signaled);
    // The signal was taken: the other thread is parked again and cannot pass.
    ASSERT_TRUE(v.clock->WaitForWaiters(1));
    EXPECT_EQ(through, 1);
    // Frees the thread left behind; without a second signal its Join could not succeed.
    gate.Set();
    ASSERT_TRUE(first.Join());
    ASSERT_TRUE(second.Join());
    EXPECT_EQ(through, 2);
}

TEST(EventTest, ManualSetReleasesEveryWaiter) {
    VirtualClockScope v;
    Event gate(true, false);
    Thread first, second;
    ASSERT_TRUE(first.Start([&] { gate.Wait(); }));
    ASSERT_TRUE(second.Start([&] { gate.Wait(); }));
    // A thread arriving after the Set would pass without ever waiting, and the test would not show
    // that waiters are woken.
    ASSERT_TRUE(v.clock->WaitForWaiters(2));
    gate.Set();
    EXPECT_TRUE(first.Join());
    EXPECT_TRUE(second.Join());
}

TEST(WaitAnyTest, FirstSignalledIndexWins) {
    // The first is unset and the other two are set, so the calls below return index 1, then 2, and
    // then time out.
    Event a(false, false), b(false, true), c(false, true);
    Event* const events[] = {&a, &b, &c};
    const WaitAnyResult first = WaitAny(events, 0);
    EXPECT_EQ(first.result, WaitResult::Signaled);
    EXPECT_EQ(first.index, 1u);
    // Only the winner's auto-reset signal was taken.
    const WaitAnyResult second = WaitAny(events, 0);
    EXPECT_EQ(second.result, WaitResult::Signaled);
    EXPECT_EQ(second.index, 2u);
    EXPECT_EQ(WaitAny(events, 0).result, WaitResult::Timeout);
}

TEST(WaitAnyTest, WakesOnTheEventSetWhileWaiting) {
    VirtualClockScope v;
    Event a(false, false), b(false, false);
    Event* const events[] = {&a, &b};
    // Starts with values the test does not expect, so a result that was never written fails.
    WaitAnyResult result{WaitResult::Timeout, 9};
    Thread waiter;
    ASSERT_TRUE(waiter.Start([&] { result = WaitAny(events, 1000); }));
    // The clock is not moved after this, so the limit of 1000 cannot end the wait; only the Set
    // can.
    ASSERT_TRUE(v.clock->WaitForTimedWaiters(1));
    b.Set();
    ASSERT_TRUE(waiter.Join());
    EXPECT_EQ(result.result, WaitResult::Signaled);
    EXPECT_EQ(result.index, 1u);
    EXPECT_FALSE(a.IsSet());
}

TEST(WaitAnyTest, TimesOutOnVirtualTime) {
    VirtualClockScope v;
    Event a(true, false), b(true, false);
    Event* const events[] = {&a, &b};
    // Starts as signalled, the opposite of what is expected, so the timeout must really have been
    // written.
    WaitAnyResult result{WaitResult::Signaled, 0};
    Thread waiter;
    ASSERT_TRUE(waiter.Start([&] { result = WaitAny(events, 300); }));
    ASSERT_TRUE(v.clock->WaitForTimedWaiters(1));
    // Exactly the limit: a wait of 300 has to end at 300 and not need a further tick.
    v.clock->AdvanceBy(300);
    ASSERT_TRUE(waiter.Join());
    EXPECT_EQ(result.result, WaitResult::Timeout);
}

} // namespace
} // namespace plat
