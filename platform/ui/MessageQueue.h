// One thread's message queue: posted messages (input included), messages sent from other threads, the
// quit request and the window timers. The thread that owns windows waits on its waiter.
#pragma once

#include "platform/core/Thread.h"
#include "platform/core/Waiter.h"
#include "platform/ui/SentMessage.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace plat::ui {

class MessageQueue {
public:
    explicit MessageQueue(ThreadId thread);

    // The calling thread's queue, made on first use and closed when the thread ends.
    static std::shared_ptr<MessageQueue> ForCurrentThread();

    ThreadId thread() const { return m_thread; }
    void wake() { m_waiter.Wake(); }
    Waiter& waiter() { return m_waiter; }

    // False once the queue's thread has ended.
    bool post(const MSG& msg);
    bool send(const std::shared_ptr<SentMessage>& sent);
    void postQuit(int exitCode);

    std::shared_ptr<SentMessage> takeSent();
    // The first posted message in the filter (null window and a 0..0 range take everything).
    bool takePosted(MSG& out, HWND filter, UINT minMessage, UINT maxMessage, bool remove);
    std::optional<int> takeQuit(bool remove);

    // Timers, timed on plat::Clock's monotonic milliseconds.
    void setTimer(HWND hwnd, std::uintptr_t id, UINT elapseMs, TIMERPROC proc, std::uint64_t now);
    bool killTimer(HWND hwnd, std::uintptr_t id);
    void killTimersOf(HWND hwnd);
    // A due timer as a WM_TIMER message (lParam 1 when it has a procedure); it is rescheduled when taken.
    bool takeDueTimer(MSG& out, HWND filter, std::uint64_t now, bool remove);
    TIMERPROC timerProc(HWND hwnd, std::uintptr_t id) const;
    std::uint64_t nextTimerDeadline() const;

    // Drops what is left: pending sends are answered with 0 so no sender waits for ever.
    void close();

private:
    struct Timer {
        HWND hwnd;
        std::uintptr_t id = 0;
        UINT elapseMs = 0;
        TIMERPROC proc;
        std::uint64_t dueMs = 0;
    };

    static bool matches(const MSG& msg, HWND filter, UINT minMessage, UINT maxMessage);

    const ThreadId m_thread;
    Waiter m_waiter;
    mutable std::mutex m_mutex;
    std::deque<MSG> m_posted;                        // guarded by m_mutex
    std::deque<std::shared_ptr<SentMessage>> m_sent; // guarded by m_mutex
    std::vector<Timer> m_timers;                     // guarded by m_mutex
    std::optional<int> m_quit;                       // guarded by m_mutex
    bool m_closed = false;                           // guarded by m_mutex
};

} // namespace plat::ui
