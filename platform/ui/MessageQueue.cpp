// One thread's message queue: posted and sent messages, the quit request and the window timers.
// The thread-local holder closes the queue and forgets the thread's windows when the thread ends.
#include "platform/ui/MessageQueue.h"

#include "platform/ui/WindowManager.h"

#include <algorithm>

namespace plat::ui {

namespace {

// Holds what waits for one thread and hands it over when that thread's loop asks. Any thread may
// add posted messages, sent messages or a quit under the mutex and then wake the waiter; the loop
// takes each kind through its own call. Timers are not queued: a WM_TIMER is made when the loop
// asks and a deadline has passed. The queue is created and registered with the window manager on
// the thread's first use. Once closed at thread end, it refuses new messages and releases the
// senders still waiting.
struct QueueHolder {
    std::shared_ptr<MessageQueue> queue;
    ~QueueHolder() {
        if (queue) {
            WindowManager::Get().threadEnded(queue);
            queue->close();
        }
    }
};

thread_local QueueHolder t_holder;

} // namespace

MessageQueue::MessageQueue(ThreadId thread) : m_thread(thread) {}

// The queue is shared, so another thread may still hold it after this one has ended; its post and
// send calls then return false.
std::shared_ptr<MessageQueue> MessageQueue::ForCurrentThread() {
    if (!t_holder.queue) {
        t_holder.queue = std::make_shared<MessageQueue>(CurrentThreadId());
        WindowManager::Get().threadStarted(t_holder.queue);
    }
    return t_holder.queue;
}

bool MessageQueue::post(const MSG& msg) {
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            return false;
        }
        m_posted.push_back(msg);
    }
    // Woken after the lock is released, so that the waiting thread does not run straight into a
    // held mutex.
    m_waiter.Wake();
    return true;
}

bool MessageQueue::send(const std::shared_ptr<SentMessage>& sent) {
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            // On false the message was not queued and nobody will answer it, so the sender must
            // not wait.
            return false;
        }
        m_sent.push_back(sent);
    }
    m_waiter.Wake();
    return true;
}

void MessageQueue::postQuit(int exitCode) {
    {
        std::lock_guard lock(m_mutex);
        // There is one slot, not a list: a second quit before the first is taken replaces its exit
        // code.
        m_quit = exitCode;
    }
    m_waiter.Wake();
}

std::shared_ptr<SentMessage> MessageQueue::takeSent() {
    std::lock_guard lock(m_mutex);
    if (m_sent.empty()) {
        return nullptr;
    }
    auto sent = m_sent.front();
    m_sent.pop_front();
    return sent;
}

// A null filter accepts messages for every window, and 0 for both limits accepts every number.
// Equal non-zero limits pick out a single message.
bool MessageQueue::matches(const MSG& msg, HWND filter, UINT minMessage, UINT maxMessage) {
    if (filter && msg.hwnd != filter) {
        return false;
    }
    if (minMessage == 0 && maxMessage == 0) {
        return true;
    }
    return msg.message >= minMessage && msg.message <= maxMessage;
}

bool MessageQueue::takePosted(MSG& out, HWND filter, UINT minMessage, UINT maxMessage, bool remove) {
    std::lock_guard lock(m_mutex);
    // Takes the oldest match. Messages skipped by the filter keep their order for a later call.
    auto it = std::find_if(m_posted.begin(), m_posted.end(),
                           [&](const MSG& m) { return matches(m, filter, minMessage, maxMessage); });
    if (it == m_posted.end()) {
        return false;
    }
    out = *it;
    if (remove) {
        m_posted.erase(it);
    }
    return true;
}

std::optional<int> MessageQueue::takeQuit(bool remove) {
    std::lock_guard lock(m_mutex);
    auto quit = m_quit;
    if (remove) {
        m_quit.reset();
    }
    return quit;
}

void MessageQueue::setTimer(HWND hwnd, std::uintptr_t id, UINT elapseMs, TIMERPROC proc, std::uint64_t now) {
    {
        std::lock_guard lock(m_mutex);
        // Window and id together name a timer. Setting it again replaces it and restarts the wait:
        // at 1000 with 250 ms it is due at 1250.
        auto it = std::find_if(m_timers.begin(), m_timers.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        Timer timer{hwnd, id, elapseMs, std::move(proc), now + elapseMs};
        if (it != m_timers.end()) {
            *it = std::move(timer);
        } else {
            m_timers.push_back(std::move(timer));
        }
    }
    // A waiting loop has to take the new deadline into account.
    m_waiter.Wake();
}

bool MessageQueue::killTimer(HWND hwnd, std::uintptr_t id) {
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == m_timers.end()) {
        return false;
    }
    // No WM_TIMER made by takeDueTimer can be left over in the queue, since each goes straight to
    // the caller.
    m_timers.erase(it);
    return true;
}

void MessageQueue::killTimersOf(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

// Picks the matching timer that has been due longest; on a tie the earlier one in the list wins. A
// 250 ms timer due at 1250 but taken at 2000 is next due at 2250, with the missed ticks dropped.
// An elapse of 0 counts as 1, or the timer would be due again at once.
bool MessageQueue::takeDueTimer(MSG& out, HWND filter, std::uint64_t now, bool remove) {
    std::lock_guard lock(m_mutex);
    Timer* due = nullptr;
    for (auto& timer : m_timers) {
        if (timer.dueMs <= now && (!filter || timer.hwnd == filter) && (!due || timer.dueMs < due->dueMs)) {
            due = &timer;
        }
    }
    if (!due) {
        return false;
    }
    // The parameter only tells that there is a callback; timerProc gives the callback itself.
    out = MSG{due->hwnd, WM_TIMER, due->id, due->proc ? 1 : 0, static_cast<std::uint32_t>(now), {}};
    if (remove) {
        // One WM_TIMER per elapse at most: a late loop does not get a burst of them.
        due->dueMs = now + std::max<UINT>(due->elapseMs, 1);
    }
    return true;
}

TIMERPROC MessageQueue::timerProc(HWND hwnd, std::uintptr_t id) const {
    std::lock_guard lock(m_mutex);
    for (const auto& timer : m_timers) {
        if (timer.hwnd == hwnd && timer.id == id) {
            // Returned as a copy so that it can be called without the lock. The result is empty if
            // the timer has been killed since.
            return timer.proc;
        }
    }
    return {};
}

// Gives kNoDeadline when there are no timers. The result can lie in the past when a timer is
// overdue.
std::uint64_t MessageQueue::nextTimerDeadline() const {
    std::lock_guard lock(m_mutex);
    std::uint64_t next = kNoDeadline;
    for (const auto& timer : m_timers) {
        next = std::min(next, timer.dueMs);
    }
    return next;
}

void MessageQueue::close() {
    std::deque<std::shared_ptr<SentMessage>> sent;
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock that post and send take, so a sent message is either in the list
        // swapped out here or refused.
        m_closed = true;
        m_posted.clear();
        m_timers.clear();
        sent.swap(m_sent);
    }
    // Answers the remaining senders with 0, outside the lock; without this they would wait for a
    // thread that has ended.
    for (auto& s : sent) {
        s->result = 0;
        s->done = true;
        if (s->sender) {
            s->sender->wake();
        }
    }
}

} // namespace plat::ui
