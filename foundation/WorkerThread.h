// WorkerThread: a thread with a first-in first-out queue of commands, each run in a short-lived thread of
// its own and abandoned when it overruns its time-out; the process-wide worker registry and counters.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

class WorkerThread {
public:
    // A command's parameter; its owner is the queue, then the threads that run the command.
    using Param = std::any;

    // Stop modes.
    static constexpr int kStopDrain = 0;
    static constexpr int kStopFinishCurrent = 1;
    // Sets the end flag; never reaches HandleCommand.
    static constexpr int kReservedEndCommand = 123456;
    // Messages to the main window, wParam the counter, lParam 0.
    static constexpr unsigned kMsgPendingTotal = 1124;
    static constexpr unsigned kMsgExecutedTotal = 1125;
    static constexpr unsigned kMsgWorkerCount = 1126;
    // Pause after every command run, so that a manager's device calls are spaced out. Stopping cuts it:
    // the commands a draining stop still runs follow one another at once.
    static constexpr uint32_t kPauseAfterCommandMs = 100;
    static constexpr uint32_t kPostWaitMs = 1000;
    static constexpr uint32_t kTimeoutHandlerWaitMs = 10'000;
    // How long Stop waits for the queue to empty (mode 0) and for the current command (modes 0 and 1)
    // before abandoning it.
    static constexpr uint32_t kStopWaitMs = 10'000;
    // Above this many queued commands a post is traced as a warning (and still queued).
    static constexpr size_t kHighQueueLength = 1000;

    // reserved is stored and never used.
    WorkerThread(int stopMode, int reserved);
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void Start();
    // Queues a command; a refused one is only traced. timeoutMs may be plat::kInfinite.
    void PostCommand(int command, uint32_t timeoutMs, Param parameter = {});
    // PostCommand unless a command with this number is already queued.
    void PostCommandUnique(int command, uint32_t timeoutMs, Param parameter = {});
    bool HasCommand(int command) const;
    // Ends the worker according to its stop mode: 0 runs the queue first (without the pauses), 1 only
    // the current command, any other mode leaves the thread running. Each wait is bounded by kStopWaitMs; a
    // command that overruns it is abandoned (its waits cut), and then waited for until it has left the
    // object, which may be destroyed as soon as Stop returns.
    void Stop();
    void SetStop(int value);

    // True while the queue is empty and no command (nor its pause) is running.
    bool IsIdle() const { return m_idleEvent.IsSet(); }
    int GetExecutedCount() const { return m_executed.load(); }
    bool GetEndFlag() const { return m_endFlag.load() != 0; }

    static int GetCount();
    static int GetPendingTotal();
    static int GetExecutedTotal();
    // Ends the threads of every registered worker at process end: their current commands are abandoned.
    static void TerminateAll();
    // Posts the pending total (1124), recounting it first when it went negative.
    static void PostPendingTotal();

protected:
    // Called by Start on the starting thread once the worker thread exists.
    virtual void PostStart();
    // Runs one command on a command thread.
    virtual void HandleCommand(int command, const Param& parameter);
    // Runs on a thread of its own after a command overran its time-out and was abandoned.
    virtual void TimeoutCommand(int command);

private:
    struct QueuedCommand {
        int command;
        uint32_t timeoutMs;
        Param parameter;
    };
    struct CommandBlock;

    void PostCommandChecked(int command, uint32_t timeoutMs, Param parameter, bool unique);
    // Posts a pending total read by the caller, recounting it first when it went negative.
    static void PostPendingValue(int pending);
    bool IsStopSet() const;
    void FuncWorkerThread();
    // Step of the loop: takes the front command, or nothing when the queue was empty.
    bool TakeFront(QueuedCommand& taken);
    void RunCommand(QueuedCommand& taken);
    // The pause after a command, cut short once the worker is being stopped.
    void Pause();
    void RunTimeoutHandler(const std::shared_ptr<CommandBlock>& block);
    // Runs body on a thread of its own and waits for it at most waitMs; false when it was abandoned.
    bool RunAndWait(const std::shared_ptr<CommandBlock>& block, uint32_t waitMs, bool timeoutHandler);
    void FinishRound();
    void HandleCommandWorkerThread(int command, const Param& parameter);
    // Makes the worker thread give up its current command and end, then waits for it.
    void EndThread(uint32_t waitMs);
    // Waits until every abandoned command and time-out handler has returned from this object.
    void WaitForAbandonedCommands();
    size_t QueueLength() const;

    plat::Event m_commandEvent{true, false}; // set while the queue may hold commands
    plat::Event m_idleEvent{true, true};     // set while the queue is empty
    plat::Event m_stopEvent{true, false};
    plat::Event m_abortEvent{true, false}; // set to abandon the current command and end the thread
    plat::Event m_drainEvent{true, false}; // set once a draining stop began
    mutable std::mutex m_stopLock;
    mutable std::mutex m_queueLock;
    plat::TimedMutex m_postLock;
    plat::Thread m_thread;
    plat::Event m_threadEnded{true, false};
    std::deque<QueuedCommand> m_queue; // guarded by m_queueLock
    std::atomic<int> m_executed{0};
    std::atomic<int> m_endFlag{0};
    int m_stopFlag = 0; // guarded by m_stopLock
    const int m_stopMode;
    [[maybe_unused]] const int m_reserved; // stored, never read
    std::atomic<bool> m_accepting{false};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_threadAbandoned{false}; // let go by TerminateAll
    std::mutex m_abandonedLock;
    // Command and time-out threads let go while still running inside this object. Guarded by
    // m_abandonedLock.
    std::vector<std::shared_ptr<CommandBlock>> m_abandoned;
};
