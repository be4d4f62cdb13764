// Tests of WorkerThread: order, refusals, unique posts, time-outs, the reserved command, faults in
// commands, the stop modes and the process-wide counters, all on the virtual clock.
#include "foundation/WorkerThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "RecordingHooks.h"
#include "platform/core/Sync.h"

namespace {

// Command numbers for TestWorker. The handler records a number before acting on it, so commands
// that block, throw or hang show up in Handled() too.
constexpr int kGate = 1;   // blocks until the test opens the gate
constexpr int kThrow = 2;  // throws
constexpr int kHang = 3;   // waits until abandoned
constexpr int kPlain = 10; // and above: only recorded

// A worker whose commands a test can hold, break or hang. The worker's threads set events and
// flags, and the test thread waits on them instead of sleeping.
class TestWorker : public WorkerThread {
public:
    explicit TestWorker(int stopMode = kStopFinishCurrent) : WorkerThread(stopMode, 0) {}
    // The thread calls the handlers of this class and uses its members, so it must be stopped
    // here, before they are destroyed and the base destructor runs.
    ~TestWorker() override { Stop(); }

    // Returns a copy made under the lock, so a test can compare it while the worker goes on
    // recording.
    std::vector<int> Handled() const {
        std::lock_guard lock(m_lock);
        return m_handled;
    }
    std::vector<int> TimedOut() const {
        std::lock_guard lock(m_lock);
        return m_timedOut;
    }

    // The "entered" events tell a test that a handler has reached its blocking point, and the
    // "left" events that its wait is over.
    plat::Event gateEntered{true, false};
    plat::Event gate{true, false};
    plat::Event hangEntered{true, false};
    plat::Event hangLeft{true, false};
    plat::Event timeoutEntered{true, false};
    plat::Event timeoutLeft{true, false};
    std::atomic<bool> hangTimeoutHandler{false};
    std::atomic<bool> hangSawCancel{false};
    // Set when a command enters HandleCommand while another is still in the recording part.
    std::atomic<bool> overlapped{false};
    std::atomic<plat::ThreadId> commandThread{0};
    std::atomic<plat::ThreadId> timeoutThread{0};

protected:
    void HandleCommand(int command, const Param&) override {
        // fetch_add returns the value before the addition, so anything but 0 means that another
        // command is inside.
        if (m_running.fetch_add(1) != 0)
            overlapped = true;
        {
            std::lock_guard lock(m_lock);
            m_handled.push_back(command);
        }
        commandThread = plat::CurrentThreadId();
        // Counted down before any blocking or throwing, so an abandoned or faulty command does not
        // leave the counter raised and make the next one look like an overlap.
        m_running.fetch_sub(1);
        if (command == kGate) {
            // Signalled before the wait: a test waits for this event and opens the gate
            // afterwards, so the other order would lock both.
            gateEntered.Set();
            gate.Wait();
        } else if (command == kThrow) {
            throw std::runtime_error("command fault");
        } else if (command == kHang) {
            hangEntered.Set();
            // Nobody else can reach this temporary event, so the wait ends when the command is
            // abandoned. The result is stored before hangLeft is set, so a test that has waited
            // for hangLeft reads the final value.
            hangSawCancel = plat::Event(true, false).Wait() == plat::WaitResult::Cancelled;
            hangLeft.Set();
        }
    }
    // Called for a command that overran its limit. The number is recorded before timeoutEntered is
    // set, so it is there for a test that waits on either event.
    void TimeoutCommand(int command) override {
        timeoutThread = plat::CurrentThreadId();
        {
            std::lock_guard lock(m_lock);
            m_timedOut.push_back(command);
        }
        timeoutEntered.Set();
        // Makes the handler itself hang until the worker gives it up.
        if (hangTimeoutHandler)
            plat::Event(true, false).Wait();
        timeoutLeft.Set();
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_lock;
    std::vector<int> m_handled;  // guarded by m_lock
    std::vector<int> m_timedOut; // guarded by m_lock
    std::atomic<int> m_running{0};
};

class WorkerThreadTest : public ::testing::Test {
protected:
    void Drain(const WorkerThread& worker) {
        m_hooks.PumpUntil([&] { return worker.IsIdle(); });
    }
    // Stops a worker in mode 1 while its current command waits on the gate: the stop flag is set
    // before the gate opens, so none of the queued commands runs.
    void StopWhileInGate(TestWorker& worker) {
        plat::Event stopped(true, false);
        std::thread stopper([&] {
            worker.Stop();
            stopped.Set();
        });
        ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1)); // Stop's bounded wait
        worker.gate.Set();
        EndsWhileTheClockStands(stopped);
        stopper.join();
    }
    // A stop cuts the pause after each command: the stop ends with no move of the clock. Should it not,
    // the clock is moved on after a real-time bound (so that the test fails rather than hangs).
    void EndsWhileTheClockStands(const plat::Event& stopped) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stopped.IsSet() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(stopped.IsSet()) << "the stop waited for the pause after a command";
        while (!stopped.IsSet()) {
            m_hooks.Clock().AdvanceBy(WorkerThread::kPauseAfterCommandMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Workers are local to the tests, so they are gone before the hooks and the virtual clock they
    // run on.
    RecordingHooks m_hooks;
};

TEST_F(WorkerThreadTest, RunsCommandsInOrderOneAtATime) {
    TestWorker worker;
    worker.Start();
    // plat::kInfinite gives a command no time limit.
    for (int command = kPlain; command < kPlain + 5; ++command)
        worker.PostCommand(command, plat::kInfinite);
    Drain(worker);
    EXPECT_EQ(worker.Handled(), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_FALSE(worker.overlapped);
}

TEST_F(WorkerThreadTest, PausesAfterEachCommandBeforeTheNext) {
    TestWorker worker;
    worker.Start();
    worker.PostCommand(kPlain, plat::kInfinite);
    worker.PostCommand(kPlain + 1, plat::kInfinite);
    // Without limits on the commands, the single timed waiter is the pause after the first one.
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
    // One millisecond short of the pause, the second command must still be waiting; the last
    // millisecond below releases it.
    m_hooks.Clock().AdvanceBy(WorkerThread::kPauseAfterCommandMs - 1);
    EXPECT_EQ(worker.Handled(), std::vector<int>{kPlain});
    m_hooks.Clock().AdvanceBy(1);
    Drain(worker);
    EXPECT_EQ(worker.Handled(), (std::vector<int>{kPlain, kPlain + 1}));
}

TEST_F(WorkerThreadTest, RefusesCommandsBeforeStart) {
    TestWorker worker;
    worker.PostCommand(kPlain, plat::kInfinite);
    // The command is dropped, not kept for later: after Start only the next one runs.
    EXPECT_FALSE(worker.HasCommand(kPlain));
    worker.Start();
    worker.PostCommand(kPlain + 1, plat::kInfinite);
    Drain(worker);
    EXPECT_EQ(worker.Handled(), std::vector<int>{kPlain + 1});
}

TEST_F(WorkerThreadTest, RefusesCommandsAfterStop) {
    TestWorker worker;
    worker.Start();
    worker.Stop();
    worker.PostCommand(kPlain, plat::kInfinite);
    // After Stop a post is ignored without an error, so HasCommand is how a caller can tell.
    EXPECT_FALSE(worker.HasCommand(kPlain));
    EXPECT_TRUE(worker.Handled().empty());
}

TEST_F(WorkerThreadTest, StopOfAWorkerNeverStartedReturns) {
    // No thread exists to end and nothing here moves the clock, so Stop must return in both modes
    // without waiting for a worker.
    for (int mode : {WorkerThread::kStopDrain, WorkerThread::kStopFinishCurrent}) {
        TestWorker worker(mode);
        worker.Stop();
        worker.PostCommand(kPlain, plat::kInfinite);
        EXPECT_FALSE(worker.HasCommand(kPlain));
    }
}

TEST_F(WorkerThreadTest, PostCommandUniqueQueuesANumberOnce) {
    TestWorker worker;
    worker.Start();
    // Holds the worker so that the queue stays as posted. Otherwise the first kPlain could be
    // taken before the second arrives, and both would run.
    worker.PostCommand(kGate, plat::kInfinite);
    worker.gateEntered.Wait();
    worker.PostCommandUnique(kPlain, plat::kInfinite);
    worker.PostCommandUnique(kPlain, plat::kInfinite);
    worker.PostCommandUnique(kPlain + 1, plat::kInfinite);
    EXPECT_TRUE(worker.HasCommand(kPlain));
    worker.gate.Set();
    Drain(worker);
    EXPECT_EQ(worker.Handled(), (std::vector<int>{kGate, kPlain, kPlain + 1}));
}

TEST_F(WorkerThreadTest, StillQueuesBeyondAThousandCommands) {
    TestWorker worker;
    worker.Start();
    worker.PostCommand(kGate, plat::kInfinite);
    worker.gateEntered.Wait();
    // The loop includes its upper bound, so it queues one command more than kHighQueueLength.
    for (int i = 0; i <= static_cast<int>(WorkerThread::kHighQueueLength); ++i)
        worker.PostCommand(kPlain, plat::kInfinite);
    // A number of its own, so that HasCommand finds this last post and not one of the many before
    // it.
    worker.PostCommand(kPlain + 1, plat::kInfinite);
    EXPECT_TRUE(worker.HasCommand(kPlain + 1));
    // Ends the worker without running the long queue, which would need a pause for each command.
    StopWhileInGate(worker);
    EXPECT_EQ(worker.Handled(), std::vector<int>{kGate});
}

TEST_F(WorkerThreadTest, OverrunCommandIsAbandonedAndItsTimeoutHandlerRunsOnAnotherThread) {
    TestWorker worker;
    worker.Start();
    // This command may run for 500 ms and never ends by itself, so the clock decides when it is
    // abandoned.
    worker.PostCommand(kHang, 500);
    worker.PostCommand(kPlain, plat::kInfinite);
    worker.hangEntered.Wait();
    // Copied now, because the next command will overwrite the field.
    const plat::ThreadId commandThread = worker.commandThread;
    // The one timed waiter is the limit of the hanging command; from here 500 ms are enough to
    // reach it.
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
    m_hooks.Clock().AdvanceBy(500);
    worker.hangLeft.Wait();
    EXPECT_TRUE(worker.hangSawCancel);
    worker.timeoutLeft.Wait();
    EXPECT_EQ(worker.TimedOut(), std::vector<int>{kHang});
    EXPECT_NE(worker.timeoutThread.load(), commandThread);
    // The next command has not started yet: the pause after the overrun one still lies ahead.
    EXPECT_EQ(worker.Handled(), std::vector<int>{kHang});
    Drain(worker);
    EXPECT_EQ(worker.Handled(), (std::vector<int>{kHang, kPlain}));
}

TEST_F(WorkerThreadTest, TimeoutHandlerIsWaitedForAtMostTenSeconds) {
    TestWorker worker;
    // Set before Start, so the handler sees it however early it runs.
    worker.hangTimeoutHandler = true;
    worker.Start();
    worker.PostCommand(kHang, 500);
    worker.PostCommand(kPlain, plat::kInfinite);
    worker.hangEntered.Wait();
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
    m_hooks.Clock().AdvanceBy(500);
    worker.timeoutEntered.Wait();
    // The limit has passed, so the timed waiter is now the worker waiting for its time-out
    // handler.
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
    // Up to the last millisecond the handler is left alone and holds back the next command.
    m_hooks.Clock().AdvanceBy(WorkerThread::kTimeoutHandlerWaitMs - 1);
    EXPECT_FALSE(worker.timeoutLeft.IsSet());
    EXPECT_EQ(worker.Handled(), std::vector<int>{kHang});
    m_hooks.Clock().AdvanceBy(1);
    // Abandoned: its wait is cut, and the worker goes on with the pause and the next command.
    worker.timeoutLeft.Wait();
    Drain(worker);
    EXPECT_EQ(worker.Handled(), (std::vector<int>{kHang, kPlain}));
}

TEST_F(WorkerThreadTest, ReservedCommandNeverReachesHandleCommand) {
    TestWorker worker;
    worker.Start();
    // This number sets the end flag, yet the command posted behind it still runs: the flag alone
    // does not make the worker drop its queue.
    worker.PostCommand(WorkerThread::kReservedEndCommand, plat::kInfinite);
    worker.PostCommand(kPlain, plat::kInfinite);
    Drain(worker);
    EXPECT_EQ(worker.Handled(), std::vector<int>{kPlain});
    EXPECT_TRUE(worker.GetEndFlag());
}

TEST_F(WorkerThreadTest, FaultInACommandDoesNotEndTheWorker) {
    TestWorker worker;
    worker.Start();
    // The exception is caught inside the worker. The faulty command counts as handled, because it
    // was recorded before it threw, and the next one follows as usual.
    worker.PostCommand(kThrow, plat::kInfinite);
    worker.PostCommand(kPlain, plat::kInfinite);
    Drain(worker);
    EXPECT_EQ(worker.Handled(), (std::vector<int>{kThrow, kPlain}));
}

// A stop mode and the commands that have run by the time the worker has ended or gone idle.
struct StopCase {
    const char* name;
    int mode;
    std::vector<int> expected; // commands run in all
};

// Adds the parameter to the common fixture, so that the cases can use StopWhileInGate and Drain.
class WorkerStopTest : public WorkerThreadTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(WorkerStopTest, EndsTheWorkerByItsMode) {
    const StopCase& c = GetParam();
    TestWorker worker(c.mode);
    worker.Start();
    worker.PostCommand(kGate, plat::kInfinite);
    worker.PostCommand(kPlain, plat::kInfinite);
    worker.PostCommand(kPlain + 1, plat::kInfinite);
    worker.gateEntered.Wait();
    if (c.mode == WorkerThread::kStopFinishCurrent) {
        StopWhileInGate(worker);
    } else if (c.mode == WorkerThread::kStopDrain) {
        plat::Event stopped(true, false);
        std::thread stopper([&] {
            worker.Stop();
            stopped.Set();
        });
        ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1)); // Stop's bounded wait for the queue
        worker.gate.Set();
        EndsWhileTheClockStands(stopped);
        stopper.join();
    } else {
        worker.Stop();
        worker.gate.Set();
        Drain(worker);
    }
    EXPECT_EQ(worker.Handled(), c.expected);
    worker.PostCommand(kPlain + 2, plat::kInfinite);
    EXPECT_FALSE(worker.HasCommand(kPlain + 2));
}

// Mode 2 stands for a value that is neither of the two constants. The names become part of the
// test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, WorkerStopTest,
    ::testing::Values(StopCase{"Drain", WorkerThread::kStopDrain, {kGate, kPlain, kPlain + 1}},
                      StopCase{"FinishCurrent", WorkerThread::kStopFinishCurrent, {kGate}},
                      StopCase{"Other", 2, {kGate, kPlain, kPlain + 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkerThreadTest, DrainingStopGivesUpOnAQueueThatDoesNotEmpty) {
    TestWorker worker(WorkerThread::kStopDrain);
    worker.Start();
    worker.PostCommand(kHang, plat::kInfinite);
    worker.PostCommand(kPlain, plat::kInfinite);
    worker.hangEntered.Wait();
    std::thread stopper([&] { worker.Stop(); });
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
    // The hanging command keeps the queue from emptying, so the first wait runs its full time. A
    // second wait of the same length follows before the command is abandoned, and kPlain never
    // runs.
    m_hooks.Clock().AdvanceBy(WorkerThread::kStopWaitMs);
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1)); // then the wait for the current command
    m_hooks.Clock().AdvanceBy(WorkerThread::kStopWaitMs);
    stopper.join();
    worker.hangLeft.Wait();
    EXPECT_TRUE(worker.hangSawCancel);
    EXPECT_EQ(worker.Handled(), std::vector<int>{kHang});
}

// What a command that ignores its cancellation shares with the test: it lives outside the worker, so
// the test can look at it after the worker is gone.
struct StuckCommand {
    plat::Event entered{true, false};
    plat::Event cancelled{true, false};
    plat::Event left{true, false};
    std::mutex lock;
    std::condition_variable released;
    bool release = false; // guarded by lock
    std::atomic<bool> workerDestroyed{false};
    std::atomic<bool> ranInADestroyedWorker{false};
};

// Its command sees its wait cut, then goes on in the object until the test lets it leave, as a device
// call that does not look at its cancellation would.
class StuckWorker : public WorkerThread {
public:
    explicit StuckWorker(StuckCommand& stuck) : WorkerThread(kStopFinishCurrent, 0), m_stuck(stuck) {}
    ~StuckWorker() override {
        Stop();
        m_stuck.workerDestroyed = true;
    }

protected:
    void HandleCommand(int, const Param&) override {
        m_stuck.entered.Set();
        if (plat::Event(true, false).Wait() == plat::WaitResult::Cancelled)
            m_stuck.cancelled.Set();
        std::unique_lock lock(m_stuck.lock);
        m_stuck.released.wait(lock, [this] { return m_stuck.release; });
        m_stuck.ranInADestroyedWorker = m_stuck.workerDestroyed.load();
        ++m_steps;
        m_stuck.left.Set();
    }
    void TimeoutCommand(int) override { ++m_steps; }

private:
    StuckCommand& m_stuck;
    int m_steps = 0;
};

TEST_F(WorkerThreadTest, StopAbandonsACommandThatNeverEnds) {
    StuckCommand stuck;
    auto* worker = new StuckWorker(stuck);
    worker->Start();
    worker->PostCommand(kHang, plat::kInfinite);
    stuck.entered.Wait();
    std::atomic<bool> deleted{false};
    std::thread deleter([&] {
        delete worker;
        deleted = true;
    });
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
    m_hooks.Clock().AdvanceBy(WorkerThread::kStopWaitMs - 1);
    EXPECT_FALSE(stuck.cancelled.IsSet());
    m_hooks.Clock().AdvanceBy(1);
    stuck.cancelled.Wait();
    // The stop has abandoned the command: the worker is either gone already, or waits for it to leave.
    while (!deleted && m_hooks.Clock().TimedWaiterCount() == 0)
        std::this_thread::yield();
    {
        std::lock_guard lock(stuck.lock);
        stuck.release = true;
    }
    stuck.released.notify_all();
    deleter.join();
    stuck.left.Wait();
    EXPECT_FALSE(stuck.ranInADestroyedWorker);
}

// In a process of its own: TerminateAll ends every worker registered in the process.
TEST(WorkerThreadTerminateAll, AbandonsTheCurrentCommandOfEveryWorker) {
    // This style runs the test program afresh for the child process instead of continuing in a
    // plain fork, which matters because the workers start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child leaves through _Exit, which runs no destructors, so the result rests on
    // TerminateAll and not on the Stop calls in the workers' destructors.
    EXPECT_EXIT(
        {
            RecordingHooks hooks;
            TestWorker first;
            TestWorker second;
            first.Start();
            second.Start();
            first.PostCommand(kHang, plat::kInfinite);
            second.PostCommand(kHang, plat::kInfinite);
            first.hangEntered.Wait();
            second.hangEntered.Wait();
            WorkerThread::TerminateAll();
            first.hangLeft.Wait();
            second.hangLeft.Wait();
            first.PostCommand(kPlain, plat::kInfinite);
            const bool ended = first.hangSawCancel && second.hangSawCancel && !first.HasCommand(kPlain);
            std::_Exit(ended ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(WorkerThreadTest, CountersArePostedAsProcessWideTotals) {
    // The totals belong to the process and earlier tests may have moved them, so everything below
    // is compared with the values at the start.
    const int liveBefore = WorkerThread::GetCount();
    const int pendingBefore = WorkerThread::GetPendingTotal();
    const int executedBefore = WorkerThread::GetExecutedTotal();
    {
        TestWorker first;
        TestWorker second;
        first.Start();
        second.Start();
        first.PostCommand(kGate, plat::kInfinite);
        // Waiting until the gate command is taken brings the pending total back down before the
        // next post, which makes the sequence below predictable.
        first.gateEntered.Wait();
        second.PostCommand(kGate, plat::kInfinite);
        second.gateEntered.Wait();
        first.PostCommand(kPlain, plat::kInfinite);
        second.PostCommand(kPlain, plat::kInfinite);
        first.PostCommand(kPlain + 1, plat::kInfinite);

        std::vector<std::intptr_t> pending;
        for (const auto& posted : m_hooks.Posts(WorkerThread::kMsgPendingTotal))
            pending.push_back(posted.wParam);
        const std::intptr_t base = pendingBefore;
        // Five posts give five messages. Each gate command raises the total to base + 1 and lowers
        // it again when it is taken, which sends no message. The three plain commands then stay
        // queued and count 1, 2, 3.
        EXPECT_EQ(pending, (std::vector<std::intptr_t>{base + 1, base + 1, base + 1, base + 2, base + 3}));

        first.gate.Set();
        second.gate.Set();
        m_hooks.PumpUntil([&] { return first.IsIdle() && second.IsIdle(); });
        // Two workers finish side by side, so the messages may arrive in any order. A set checks
        // that the five commands, two gates and three plain ones, gave each total from 1 to 5.
        std::set<std::intptr_t> executed;
        for (const auto& posted : m_hooks.Posts(WorkerThread::kMsgExecutedTotal))
            executed.insert(posted.wParam);
        const std::intptr_t done = executedBefore;
        EXPECT_EQ(executed, (std::set<std::intptr_t>{done + 1, done + 2, done + 3, done + 4, done + 5}));
        EXPECT_EQ(WorkerThread::GetPendingTotal(), pendingBefore);
    }
    // Read after the block, when both workers are gone: two messages count up and two count back
    // down to the starting value.
    std::vector<std::intptr_t> live;
    for (const auto& posted : m_hooks.Posts(WorkerThread::kMsgWorkerCount))
        live.push_back(posted.wParam);
    EXPECT_EQ(live, (std::vector<std::intptr_t>{liveBefore + 1, liveBefore + 2, liveBefore + 1, liveBefore}));
}

TEST_F(WorkerThreadTest, QueuedCommandsLeaveThePendingTotalWhenTheWorkerGoes) {
    const int pendingBefore = WorkerThread::GetPendingTotal();
    {
        TestWorker worker;
        worker.Start();
        worker.PostCommand(kGate, plat::kInfinite);
        worker.gateEntered.Wait();
        worker.PostCommand(kPlain, plat::kInfinite);
        worker.PostCommand(kPlain + 1, plat::kInfinite);
        // The gate command has already been taken, so just the two behind it are pending.
        EXPECT_EQ(WorkerThread::GetPendingTotal(), pendingBefore + 2);
        // Leaves both commands in the queue for good. At the end of the block the destructor calls
        // Stop a second time, which must return as well, and the total must lose the two commands
        // that never ran.
        StopWhileInGate(worker);
    }
    EXPECT_EQ(WorkerThread::GetPendingTotal(), pendingBefore);
}

} // namespace
