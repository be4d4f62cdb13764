// Tests of the recursive locks: the owner may re-enter, other threads wait until the last unlock.
#include <atomic>

#include <gtest/gtest.h>

#include "TestDevice.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

namespace plat {
namespace {

using test::VirtualClockScope;

// Checks the two recursive locks and the interlocked helpers, mostly from a second thread, because
// the owning thread can re-enter and would never see a refusal. In the TimedMutex test an Event
// and the virtual clock's waiter count put the two threads in a known order, so no real sleeping
// is needed.
TEST(TimedMutexTest, OwnerReentersAndOthersWaitForTheLastUnlock) {
    VirtualClockScope v;
    TimedMutex mutex;
    mutex.lock();
    // The owner gets the lock again even with a zero timeout. It now holds it twice and owes two
    // unlocks.
    EXPECT_TRUE(mutex.TryLockFor(0));
    std::atomic<bool> acquired{false};
    Event tried(true, false);
    Thread contender;
    ASSERT_TRUE(contender.Start([&] {
        acquired = mutex.try_lock();
        tried.Set();
        if (!acquired) {
            mutex.lock();
            acquired = true;
            mutex.unlock();
        }
    }));
    // The first unlock must come after the contender's try_lock, so that the attempt meets a lock
    // held twice.
    ASSERT_EQ(tried.Wait(), WaitResult::Signaled);
    EXPECT_FALSE(acquired);
    mutex.unlock();
    // Waits until the contender is blocked in lock(). Without this, the check below could pass
    // merely because the contender had not run yet.
    ASSERT_TRUE(v.clock->WaitForWaiters(1));
    EXPECT_FALSE(acquired);
    mutex.unlock();
    ASSERT_TRUE(contender.Join());
    EXPECT_TRUE(acquired);
}

TEST(CriticalSectionTest, IsRecursiveAndGuarded) {
    CriticalSection section;
    {
        CriticalSection::Guard outer(section);
        CriticalSection::Guard inner(section);
        std::atomic<bool> other{true};
        std::thread probe([&] { other = section.try_lock(); });
        probe.join();
        EXPECT_FALSE(other);
    }
    EXPECT_TRUE(section.try_lock());
    section.unlock();
}

TEST(InterlockedTest, ReturnsWhatThePhoneReturns) {
    std::atomic<int32_t> value{5};
    EXPECT_EQ(InterlockedIncrement(value), 6);
    EXPECT_EQ(InterlockedDecrement(value), 5);
    EXPECT_EQ(InterlockedExchange(value, 9), 5);
    // The new value comes before the comparand, and the old value is returned either way. Here 9
    // is not 7, so nothing is stored; with comparand 9 below, 1 is stored and 9 is still returned.
    EXPECT_EQ(InterlockedCompareExchange(value, 1, 7), 9);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(InterlockedCompareExchange(value, 1, 9), 9);
    EXPECT_EQ(value, 1);
}

} // namespace
} // namespace plat
