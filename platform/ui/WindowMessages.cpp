// The message calls: posting, sending (direct or marshalled to the owner's thread), reading the queue
// with its priorities (sent, posted, quit, paint, timers), dispatching, registered messages and timers.
#include "platform/core/Clock.h"
#include "platform/core/Waiter.h"
#include "platform/ui/MessageDispatch.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"

#include <algorithm>
#include <atomic>

namespace plat::ui {

namespace {

// How long a loop with a real window on screen waits at most before it looks at the window's events.
constexpr std::uint64_t kServiceIntervalMs = 10;

// Two zero bounds mean no filter at all, not "WM_NULL only"; otherwise both ends are included.
// With 0x0100 to 0x0102, WM_CHAR (0x0102) passes and WM_TIMER (0x0113) does not.
bool inRange(UINT message, UINT minMessage, UINT maxMessage) {
    return (minMessage == 0 && maxMessage == 0) || (message >= minMessage && message <= maxMessage);
}

std::uint32_t now32() {
    return Clock::Get().TickCount();
}

// The shared reading of GetMessage and PeekMessage.
bool retrieve(MSG& msg, HWND filter, UINT minMessage, UINT maxMessage, bool remove, bool wait) {
    auto queue = MessageQueue::ForCurrentThread();
    auto clock = Clock::Shared();
    for (;;) {
        // The order is prepare, look, block: the waiter is readied before the queue is read, so
        // that something arriving between the look and BlockOn need not be missed.
        queue->waiter().Prepare();
        // Sent messages are answered here whatever the filter or range says, even for a mere peek,
        // and are never handed to the caller. The loop then starts over, as the procedure just run
        // may have posted or changed something.
        if (auto sent = queue->takeSent()) {
            MessageDispatch::Answer(sent);
            continue;
        }
        if (queue->takePosted(msg, filter, minMessage, maxMessage, remove)) {
            return true;
        }
        // Quit comes after posted messages, so matching ones are read out first. A window filter
        // or a range without WM_QUIT leaves it pending.
        if (!filter && inRange(WM_QUIT, minMessage, maxMessage)) {
            if (auto code = queue->takeQuit(remove)) {
                msg = MSG{{}, WM_QUIT, static_cast<WPARAM>(*code), 0, now32(), {}};
                return true;
            }
        }
        // A paint message is made up from the windows' invalid parts, not taken from a queue, so
        // the remove flag has no part in it. The same window is reported again until its invalid
        // part is taken by BeginPaint or validated.
        if (inRange(WM_PAINT, minMessage, maxMessage)) {
            if (HWND hwnd = WindowManager::Get().windowNeedingPaint(filter)) {
                msg = MSG{hwnd, WM_PAINT, 0, 0, now32(), {}};
                return true;
            }
        }
        // Timers come last, so a steady run of posted messages or paints holds them back.
        if (inRange(WM_TIMER, minMessage, maxMessage) &&
            queue->takeDueTimer(msg, filter, clock->MonotonicMs(), remove)) {
            return true;
        }
        // Servicing the screen may post input to this very queue. The look below leaves the
        // message in place and starts over, so it is read in the usual order of priority and a
        // peek does not miss it.
        const bool interactive = Screen::Get().Service();
        MSG arrived;
        if (interactive && queue->takePosted(arrived, filter, minMessage, maxMessage, false)) {
            continue;
        }
        if (!wait) {
            return false;
        }
        // The wait ends at the next timer, or earlier on an interactive screen: at 1000 ms with a
        // timer due at 5000, it ends at 1010.
        std::uint64_t deadline = queue->nextTimerDeadline();
        if (interactive) {
            deadline = std::min(deadline, clock->MonotonicMs() + kServiceIntervalMs);
        }
        if (BlockOn(queue->waiter(), deadline, *clock) == WaitResult::Cancelled) {
            // An abandoned thread's loop ends as if told to quit.
            msg = MSG{{}, WM_QUIT, 0, 0, now32(), {}};
            return true;
        }
    }
}

// Gives the character for a key without regard to shift, so letters come out in lower case: 'A'
// (0x41) becomes 'a' (0x61). Zero means the key makes no character, as with VK_F1.
wchar_t characterOf(int virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return static_cast<wchar_t>(virtualKey - 'A' + 'a');
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        return static_cast<wchar_t>(virtualKey);
    }
    switch (virtualKey) {
    case VK_SPACE:
        return L' ';
    case VK_RETURN:
        return L'\r';
    case VK_BACK:
        return L'\b';
    case VK_TAB:
        return L'\t';
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}

// Shared by every thread's timers; being atomic, it gives two threads calling SetTimer at once
// different ids.
std::atomic<std::uintptr_t> s_nextThreadTimerId{0x8000};

} // namespace

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd) {
        return MessageQueue::ForCurrentThread()->post(MSG{{}, message, wParam, lParam, now32(), {}});
    }
    // Tested before the queue lookup, because a window of another process is reached through its
    // poster and not through a queue here.
    if (RemotePoster remote = WindowManager::Get().remoteOf(hwnd)) {
        return remote(message, wParam, lParam);
    }
    auto queue = WindowManager::Get().queueOf(hwnd);
    return queue && queue->post(MSG{hwnd, message, wParam, lParam, now32(), {}});
}

bool PostThreadMessage(std::uint32_t threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    // Another thread has a queue once it made or read a message; this one gets its queue now.
    auto queue = threadId == CurrentThreadId() ? MessageQueue::ForCurrentThread()
                                               : WindowManager::Get().queueOfThread(threadId);
    // The message names no window, so DispatchMessage calls no window procedure for it; the loop
    // that reads it must act on it. The result is false when that thread has no queue.
    return queue && queue->post(MSG{{}, message, wParam, lParam, now32(), {}});
}

void PostQuitMessage(int exitCode) {
    MessageQueue::ForCurrentThread()->postQuit(exitCode);
}

// On the owner's own thread the procedure is called directly, ahead of anything posted. Zero may
// be the procedure's answer, but also a window without a queue, a refused send or a cancelled
// wait.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto target = WindowManager::Get().queueOf(hwnd);
    if (!target) {
        return 0;
    }
    if (target->thread() == CurrentThreadId()) {
        return MessageDispatch::CallProc(hwnd, message, wParam, lParam);
    }
    auto self = MessageQueue::ForCurrentThread();
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = self;
    // Every field must be filled in by now: once sent, the message can be read by the other
    // thread.
    if (!target->send(sent)) {
        return 0;
    }
    auto clock = Clock::Shared();
    for (;;) {
        self->waiter().Prepare();
        if (sent->done) {
            return sent->result;
        }
        // Meanwhile this thread still answers what others send to it, or two threads sending to each
        // other would wait for ever.
        if (auto incoming = self->takeSent()) {
            MessageDispatch::Answer(incoming);
            continue;
        }
        // There is no time limit, so a target thread that stops reading its messages holds this
        // one here.
        if (BlockOn(self->waiter(), kNoDeadline, *clock) == WaitResult::Cancelled) {
            return 0;
        }
    }
}

int GetMessage(MSG& msg, HWND filter, UINT minMessage, UINT maxMessage) {
    // The result can be ignored: when told to wait, retrieve only ever returns true.
    retrieve(msg, filter, minMessage, maxMessage, true, true);
    return msg.message == WM_QUIT ? 0 : 1;
}

// Never blocks, yet still answers sent messages and services the screen, so window procedures can
// run inside this call even when it returns false.
bool PeekMessage(MSG& msg, HWND filter, UINT minMessage, UINT maxMessage, UINT removeFlags) {
    return retrieve(msg, filter, minMessage, maxMessage, (removeFlags & PM_REMOVE) != 0, false);
}

bool TranslateMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) {
        return false;
    }
    const wchar_t character = characterOf(static_cast<int>(msg.wParam));
    if (character == 0) {
        return false;
    }
    // The character is posted rather than delivered here, so the caller still dispatches the key
    // message itself, and WM_CHAR is read in a later turn of the loop.
    return PostMessage(msg.hwnd, WM_CHAR, static_cast<WPARAM>(character), msg.lParam);
}

LRESULT DispatchMessage(const MSG& msg) {
    // A nonzero lParam only marks a timer that has a procedure. It is never used as a pointer: the
    // procedure is looked up by window and id, and if none is found nothing is called.
    if (msg.message == WM_TIMER && msg.lParam != 0) {
        auto queue = msg.hwnd ? WindowManager::Get().queueOf(msg.hwnd) : MessageQueue::ForCurrentThread();
        if (TIMERPROC proc = queue ? queue->timerProc(msg.hwnd, msg.wParam) : TIMERPROC{}) {
            proc(msg.hwnd, WM_TIMER, msg.wParam, now32());
        }
        return 0;
    }
    if (!msg.hwnd) {
        return 0;
    }
    if (msg.message == WM_PAINT) {
        return MessageDispatch::PaintNow(msg.hwnd);
    }
    // A message posted to a window that has gone since is dropped quietly.
    return MessageDispatch::CallProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

UINT RegisterWindowMessage(std::wstring_view name) {
    return WindowManager::Get().registerMessage(name);
}

std::uint32_t GetCurrentThreadId() {
    return CurrentThreadId();
}

std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT elapseMs, TIMERPROC proc) {
    std::shared_ptr<MessageQueue> queue;
    if (hwnd) {
        queue = WindowManager::Get().queueOf(hwnd);
    } else {
        queue = MessageQueue::ForCurrentThread();
    }
    // A timer without a window, or with id 0, gets a fresh id and the one passed in is dropped:
    // the first such call with id 7 returns 0x8000. The caller must keep the result for KillTimer.
    if (!hwnd || id == 0) {
        id = s_nextThreadTimerId++;
    }
    if (!queue) {
        return 0;
    }
    queue->setTimer(hwnd, id, elapseMs, std::move(proc), Clock::Get().MonotonicMs());
    return id;
}

// A timer without a window can only be stopped from the thread that set it, as a null handle means
// the calling thread's queue.
bool KillTimer(HWND hwnd, std::uintptr_t id) {
    auto queue = hwnd ? WindowManager::Get().queueOf(hwnd) : MessageQueue::ForCurrentThread();
    return queue && queue->killTimer(hwnd, id);
}

} // namespace plat::ui
