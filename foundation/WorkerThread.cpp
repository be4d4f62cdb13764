// WorkerThread: the queue, the worker loop with its command and time-out threads, the stop modes and the
// process-wide registry and counters posted to the main window.
#include "foundation/WorkerThread.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"

namespace {

// Runs queued commands one at a time per worker object. A post appends to the queue and signals
// the command event; the worker loop takes the front entry, runs it on a thread of its own and
// waits for its end, its time limit or an abort. After an overrun a time-out handler runs on
// another thread. The stop flag and event end the loop between commands, while the abort event
// cuts short the wait for the current one. The list of live workers serves recounts of the pending
// total and TerminateAll. Start must come before the first post.
struct Registry {
    std::mutex lock;
    std::vector<WorkerThread*> workers; // guarded by lock
};

// Built on first use, so a worker constructed during static initialisation already finds a working
// registry.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::atomic<int> s_liveCount{0};
std::atomic<int> s_pendingTotal{0};
std::atomic<int> s_executedTotal{0};

void PostCounter(unsigned message, int value) {
    AppHooks::PostToMainWindow(message, value, 0);
}

} // namespace

// What a command thread and a time-out thread share with the worker. Held by shared pointer so that an
// abandoned thread still has it after the worker moved on.
struct WorkerThread::CommandBlock {
    WorkerThread* worker;
    int command;
    Param parameter;
    plat::Event done{true, false};
};

WorkerThread::WorkerThread(int stopMode, int reserved) : m_stopMode(stopMode), m_reserved(reserved) {
    m_endFlag = 1;
    {
        std::lock_guard lock(TheRegistry().lock);
        TheRegistry().workers.push_back(this);
    }
    PostCounter(kMsgWorkerCount, ++s_liveCount);
    // Accepting alone lets nothing in: PostCommandChecked also requires m_started, so posts are
    // refused until Start.
    m_accepting = true;
    SetStop(0);
}

WorkerThread::~WorkerThread() {
    // A derived class stops the worker first; this only catches a thread still left running, so that it
    // never outlives the object.
    if (m_started && !m_threadAbandoned && !m_threadEnded.IsSet())
        EndThread(kStopWaitMs);
    WaitForAbandonedCommands();
    s_pendingTotal -= static_cast<int>(QueueLength());
    const int live = --s_liveCount;
    {
        std::lock_guard lock(TheRegistry().lock);
        auto& workers = TheRegistry().workers;
        workers.erase(std::remove(workers.begin(), workers.end(), this), workers.end());
    }
    PostCounter(kMsgWorkerCount, live);
}

void WorkerThread::Start() {
    // The exchange lets just one caller create the thread. The flag is not cleared by Stop, so a
    // stopped worker cannot be started again.
    if (m_started.exchange(true)) {
        TraceLog(kTraceWarning, L"WorkerThread::Start: ya arrancado");
        return;
    }
    if (!m_thread.Start([this] { FuncWorkerThread(); })) {
        TraceLog(kTraceError, L"WorkerThread::Start: no se pudo crear el hilo");
        // m_started stays true after this failure; marking the thread as ended keeps Stop and the
        // destructor from waiting for a thread that does not exist.
        m_threadEnded.Set();
        return;
    }
    // Runs on the caller's thread, when the worker loop may already be running.
    PostStart();
}

void WorkerThread::PostStart() {}

void WorkerThread::HandleCommand(int, const Param&) {}

// Called on a thread of its own after an overrun. The command that overran was let go, not killed,
// so it may still be running at the same time.
void WorkerThread::TimeoutCommand(int command) {
    TraceLog(kTraceWarning, L"********  WorkerThread::TimeoutCommand(%d)", command);
}

void WorkerThread::PostCommand(int command, uint32_t timeoutMs, Param parameter) {
    PostCommandChecked(command, timeoutMs, std::move(parameter), false);
}

void WorkerThread::PostCommandUnique(int command, uint32_t timeoutMs, Param parameter) {
    PostCommandChecked(command, timeoutMs, std::move(parameter), true);
}

// Nothing is returned to the poster: a refused command leaves at most a trace. The checks run in
// the order started, accepting, stop flag, and the queue is touched only after all three pass.
void WorkerThread::PostCommandChecked(int command, uint32_t timeoutMs, Param parameter, bool unique) {
    if (!m_postLock.TryLockFor(kPostWaitMs)) {
        TraceLog(kTraceError, L"Error a la espera de poder postear un comando%#4X. WAIT_TIMEOUT", command);
        return;
    }
    // Takes over the lock won by TryLockFor, so that each return below releases it.
    std::lock_guard postLock(m_postLock, std::adopt_lock);
    // A failed allocation while queueing ends in a trace instead of an exception in the poster.
    try {
        if (!m_started) {
            TraceLog(kTraceError, L"Se envio un comando a WorkerThread que no estaba arrancado.%#4X",
                     command);
            return;
        }
        if (!m_accepting) {
            TraceLog(kTraceError, L"Se denego la entrada de un comando");
            return;
        }
        if (IsStopSet())
            return;
        int pending = 0;
        size_t queued = 0;
        bool repeated = false;
        {
            std::lock_guard queueLock(m_queueLock);
            queued = m_queue.size();
            const auto same = [command](const QueuedCommand& entry) { return entry.command == command; };
            // Only the command number is compared, not the parameter, and only waiting entries
            // count. With 5 and 7 queued, a unique 5 is dropped; once the worker has taken that 5,
            // another is queued even while the first still runs.
            repeated = unique && std::any_of(m_queue.begin(), m_queue.end(), same);
            if (!repeated) {
                m_queue.push_back({command, timeoutMs, std::move(parameter)});
                // Counted under the queue lock, so the worker cannot take the entry and subtract
                // it before it was added.
                pending = ++s_pendingTotal;
                // Signalled under the queue lock, so the worker can never see the idle state of an
                // earlier round after this command was queued.
                m_commandEvent.Set();
                m_idleEvent.Reset();
            }
        }
        // Traces and posts outside our queue lock: a recount takes every worker's queue lock in turn.
        if (queued > kHighQueueLength)
            TraceLog(kTraceWarning, L"Alto numero de parametros:%d.%#4X", static_cast<int>(queued), command);
        if (repeated) {
            TraceLog(kTraceNormal, L"Mensaje omitido por repetecicion");
            return;
        }
        PostPendingValue(pending);
    } catch (const std::exception& fault) {
        TraceLog(kTraceError, L"Error en PostCommand(%#4X): %S", command, fault.what());
    }
}

// Sees waiting commands only: the one being run has already left the queue. The answer may be
// outdated as soon as the lock is released.
bool WorkerThread::HasCommand(int command) const {
    std::lock_guard lock(m_queueLock);
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [command](const QueuedCommand& queued) { return queued.command == command; });
}

void WorkerThread::SetStop(int value) {
    std::lock_guard lock(m_stopLock);
    // Both signals are needed: the flag is what the loop and the posters check, the event wakes a
    // loop that is blocked waiting for commands.
    m_stopFlag = value;
    if (value != 0)
        m_stopEvent.Set();
}

bool WorkerThread::IsStopSet() const {
    std::lock_guard lock(m_stopLock);
    return m_stopFlag != 0;
}

void WorkerThread::Stop() {
    m_accepting = false;
    if (!m_started || m_threadAbandoned || m_threadEnded.IsSet()) {
        // No thread to end (never started, or stopped before): waiting for it would never return.
        SetStop(1);
        if (!m_threadAbandoned)
            WaitForAbandonedCommands();
        return;
    }
    switch (m_stopMode) {
    case kStopDrain:
        m_drainEvent.Set();
        // Bounded like mode 1, so that a command that never ends cannot hang the shutdown.
        if (m_idleEvent.Wait(kStopWaitMs) != plat::WaitResult::Signaled)
            TraceLog(kTraceWarning, L"WorkerThread: la cola no se vacio a tiempo");
        EndThread(kStopWaitMs);
        break;
    case kStopFinishCurrent:
        EndThread(kStopWaitMs);
        break;
    default:
        return;
    }
    WaitForAbandonedCommands();
}

void WorkerThread::EndThread(uint32_t waitMs) {
    SetStop(1);
    if (m_threadEnded.Wait(waitMs) != plat::WaitResult::Signaled) {
        // The current command does not end (a device call that never returns): abandon it so that
        // shutdown goes on.
        TraceLog(kTraceWarning, L"WorkerThread: el comando en curso no termino; se abandona");
        // Wakes RunAndWait, which lets go of the command thread, and makes the loop leave at the
        // end of that round.
        m_abortEvent.Set();
    }
    // This join has no limit; it relies on the stop or abort signal above having brought the loop
    // to its end.
    m_thread.Join();
}

void WorkerThread::WaitForAbandonedCommands() {
    std::vector<std::shared_ptr<CommandBlock>> abandoned;
    {
        std::lock_guard lock(m_abandonedLock);
        abandoned.swap(m_abandoned);
    }
    // Unbounded: the object is about to go, and the abandoned work still runs in it. Its waits were cut,
    // so only a call that never looks at its cancellation keeps it here.
    for (const auto& block : abandoned) {
        for (;;) {
            const plat::WaitResult result = block->done.Wait(kStopWaitMs);
            if (result == plat::WaitResult::Signaled)
                break;
            if (result == plat::WaitResult::Cancelled) {
                // This thread was itself let go: its waits return at once, so look without waiting.
                while (!block->done.IsSet())
                    std::this_thread::yield();
                break;
            }
            TraceLog(kTraceWarning, L"WorkerThread: el comando abandonado %d sigue en curso", block->command);
        }
    }
}

int WorkerThread::GetCount() {
    return s_liveCount.load();
}
int WorkerThread::GetPendingTotal() {
    return s_pendingTotal.load();
}
int WorkerThread::GetExecutedTotal() {
    return s_executedTotal.load();
}

void WorkerThread::TerminateAll() {
    std::vector<WorkerThread*> workers;
    {
        std::lock_guard lock(TheRegistry().lock);
        // Works on a copy so that the registry lock is free during the joins: a worker finishing
        // its round may need it for a recount.
        workers = TheRegistry().workers;
    }
    // Abandon every current command first, then collect the threads: each ends at once.
    for (WorkerThread* worker : workers) {
        worker->m_accepting = false;
        worker->SetStop(1);
        worker->m_abortEvent.Set();
    }
    for (WorkerThread* worker : workers) {
        if (!worker->m_started || worker->m_thread.Join(kStopWaitMs))
            continue;
        // Tells Stop and the destructor not to wait for this thread any more.
        worker->m_threadAbandoned = true;
        worker->m_thread.Abandon();
    }
}

void WorkerThread::PostPendingTotal() {
    PostPendingValue(s_pendingTotal.load());
}

void WorkerThread::PostPendingValue(int pending) {
    // The total can drop below zero because TakeFront subtracts even when the queue was empty. If
    // it reaches -1 while three workers hold 2, 0 and 1 entries, 3 is stored and posted. The
    // registry lock is taken before the queue locks, so a caller must not hold a queue lock.
    if (pending < 0) {
        std::lock_guard registryLock(TheRegistry().lock);
        int recount = 0;
        for (const WorkerThread* worker : TheRegistry().workers)
            recount += static_cast<int>(worker->QueueLength());
        s_pendingTotal = recount;
        pending = recount;
    }
    PostCounter(kMsgPendingTotal, pending);
}

size_t WorkerThread::QueueLength() const {
    std::lock_guard lock(m_queueLock);
    return m_queue.size();
}

void WorkerThread::FuncWorkerThread() {
    for (;;) {
        // Checked at the top of each round, so a stop takes effect even while commands are still
        // queued.
        if (IsStopSet())
            break;
        // The position matters: index 1 is the stop event, tested below.
        plat::Event* const events[] = {&m_commandEvent, &m_stopEvent};
        const plat::WaitAnyResult woke = plat::WaitAny(events, plat::kInfinite);
        if (woke.result == plat::WaitResult::Cancelled)
            break;
        if (woke.result != plat::WaitResult::Signaled) {
            TraceLog(kTraceError, L"Error esperando comando.......%#4X", static_cast<int>(woke.result));
            continue;
        }
        if (woke.index == 1)
            break;
        try {
            QueuedCommand taken;
            if (TakeFront(taken))
                RunCommand(taken);
        } catch (const std::exception& fault) {
            TraceLog(kTraceError, L"WorkerThread: error en el bucle: %S", fault.what());
        } catch (...) {
            TraceLog(kTraceError, L"WorkerThread: error en el bucle");
        }
        // Has its own try so that the round is closed even after a command failed; otherwise the
        // idle event that a drain waits for might not be set.
        try {
            FinishRound();
        } catch (...) {
            TraceLog(kTraceError, L"WorkerThread: error al terminar la ronda");
        }
        if (m_abortEvent.IsSet())
            break;
    }
    // Reached from every way out of the loop; EndThread, Stop and the destructor take it as the
    // sign that the thread is done.
    m_threadEnded.Set();
}

bool WorkerThread::TakeFront(QueuedCommand& taken) {
    bool found = false;
    {
        std::lock_guard lock(m_queueLock);
        if (!m_queue.empty()) {
            taken = std::move(m_queue.front());
            m_queue.pop_front();
            found = true;
        }
        // A wake with an empty queue moves the counters all the same; a negative total is recounted.
        --s_pendingTotal;
        ++m_executed;
    }
    PostCounter(kMsgExecutedTotal, ++s_executedTotal);
    return found;
}

void WorkerThread::RunCommand(QueuedCommand& taken) {
    auto block = std::make_shared<CommandBlock>(this, taken.command, std::move(taken.parameter));
    const uint64_t startMs = plat::Clock::Get().MonotonicMs();
    if (!RunAndWait(block, taken.timeoutMs, false)) {
        if (m_abortEvent.IsSet())
            return;
        TraceLog(kTraceWarning, L"****** Timeout ejecutando comando %d (%d ms)", taken.command,
                 static_cast<int>(taken.timeoutMs));
        RunTimeoutHandler(block);
    }
    TraceLog(kTraceDetail, L"Comando %d ejecutado en %d ms", taken.command,
             static_cast<int>(plat::Clock::Get().MonotonicMs() - startMs));
    Pause();
}

void WorkerThread::Pause() {
    plat::Event* const cut[] = {&m_stopEvent, &m_drainEvent};
    plat::WaitAny(cut, kPauseAfterCommandMs);
}

void WorkerThread::RunTimeoutHandler(const std::shared_ptr<CommandBlock>& timedOut) {
    // A fresh block has its own done event, so the late end of the overrun command cannot pass for
    // the end of the handler. The parameter is copied because the old thread may still be reading
    // it.
    auto block = std::make_shared<CommandBlock>(this, timedOut->command, timedOut->parameter);
    if (!RunAndWait(block, kTimeoutHandlerWaitMs, true))
        TraceLog(kTraceWarning, L"WorkerThread: TimeoutCommand(%d) no termino a tiempo", block->command);
}

bool WorkerThread::RunAndWait(const std::shared_ptr<CommandBlock>& block, uint32_t waitMs,
                              bool timeoutHandler) {
    plat::Thread thread;
    const bool started = thread.Start([block, timeoutHandler] {
        try {
            if (timeoutHandler)
                block->worker->TimeoutCommand(block->command);
            else
                block->worker->HandleCommandWorkerThread(block->command, block->parameter);
        } catch (...) {
            TraceLog(kTraceError, L"Error ejecutando %s", timeoutHandler ? L"TimeoutCommand" : L"un comando");
        }
        block->done.Set();
    });
    if (!started) {
        TraceLog(kTraceError, L"WorkerThread: no se pudo crear el hilo del comando %d", block->command);
        return true;
    }
    plat::Event* const events[] = {&block->done, &m_abortEvent};
    const plat::WaitAnyResult ended = plat::WaitAny(events, waitMs);
    if (ended.result == plat::WaitResult::Signaled && ended.index == 0) {
        thread.Join();
        return true;
    }
    // Overrun, abort or our own cancellation: the thread is never killed, only let go with its waits cut.
    // It is remembered until it leaves, so that the object is not destroyed under it.
    {
        std::lock_guard lock(m_abandonedLock);
        std::erase_if(m_abandoned, [](const auto& earlier) { return earlier->done.IsSet(); });
        m_abandoned.push_back(block);
    }
    thread.Abandon();
    if (ended.result == plat::WaitResult::Cancelled)
        m_abortEvent.Set();
    return false;
}

void WorkerThread::HandleCommandWorkerThread(int command, const Param& parameter) {
    try {
        // The reserved number is consumed here and never reaches HandleCommand.
        if (command == kReservedEndCommand) {
            m_endFlag = 1;
            return;
        }
        HandleCommand(command, parameter);
    } catch (...) {
        TraceLog(kTraceError, L"Error ejecutando HandleCommandWorkerThread.%#4X", command);
    }
}

void WorkerThread::FinishRound() {
    // Posted before the queue lock is taken, since a recount locks each worker's queue, this one
    // included.
    PostPendingTotal();
    std::lock_guard lock(m_queueLock);
    // With entries left, the command event is not reset and the next round takes the next one
    // without a new post.
    if (m_queue.empty()) {
        m_idleEvent.Set();
        m_commandEvent.Reset();
    }
}
