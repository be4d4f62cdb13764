// Requests of another program, done on the GUI thread through a hidden window of its own: every loop of
// that thread (the main one, a box's, a menu's) dispatches its messages, so a box never blocks them.
// Each step goes through the input router, as the real window's events do; the next step waits for a
// timer of no delay, which the queue gives only once no posted message and no paint is left.
#include "platform/ui/RemoteInput.h"

#include "platform/ui/InputRouter.h"
#include "platform/ui/Windowing.h"

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace plat::ui {

namespace {

constexpr const wchar_t* kWindowClass = L"RemoteInputWindow";
constexpr UINT kMsgWake = WM_USER + 0x3B0;
constexpr std::uintptr_t kIdleTimer = 1;
constexpr std::uintptr_t kHoldTimer = 2;

struct Step {
    std::function<bool()> run; // false fails the request
    UINT holdMs = 0;           // a pause after it instead of the wait for idle
};

struct Job {
    std::vector<Step> steps;
    std::size_t next = 0;
    RemoteInput::Answer answer;
};

std::mutex s_mutex;
HWND s_window;                // guarded by s_mutex
std::deque<Job> s_waiting;    // guarded by s_mutex
std::optional<Job> s_current; // only touched on the window's thread

std::vector<Step> stepsFor(RemoteInput::Request request) {
    using Kind = RemoteInput::Request::Kind;
    const POINT point = request.point;
    const int key = request.virtualKey;
    const wchar_t character = request.character;
    // Input that no window takes is dropped, as on the real screen; the request is still handled.
    switch (request.kind) {
    case Kind::Tap:
        return {{[point] { return InputRouter::Press(point), true; }},
                {[point] { return InputRouter::Release(point), true; }}};
    case Kind::Hold:
        return {{[point] { return InputRouter::Press(point), true; }, RemoteInput::kHoldMs},
                {[point] { return InputRouter::Release(point), true; }}};
    case Kind::Key: {
        std::vector<Step> steps{{[key] { return InputRouter::KeyDown(key), true; }}};
        if (character != 0)
            steps.push_back({[character] { return InputRouter::Char(character), true; }});
        steps.push_back({[key] { return InputRouter::KeyUp(key), true; }});
        return steps;
    }
    case Kind::Character:
        return {{[character] { return InputRouter::Char(character), true; }}};
    case Kind::Work:
        return {{std::move(request.work)}};
    }
    return {};
}

void finishCurrent(bool handled) {
    Job job = std::move(*s_current);
    s_current.reset();
    if (job.answer)
        job.answer(handled);
}

void startNext(HWND window) {
    while (!s_current) {
        {
            std::lock_guard lock(s_mutex);
            if (s_waiting.empty())
                return;
            s_current = std::move(s_waiting.front());
            s_waiting.pop_front();
        }
        if (s_current->steps.empty()) {
            finishCurrent(false);
            continue;
        }
        // From the timer, not from here: Submit's wake may be dispatched inside a step's own send.
        SetTimer(window, kIdleTimer, 0);
    }
}

void runStep(HWND window) {
    if (!s_current)
        return;
    if (s_current->next == s_current->steps.size()) {
        finishCurrent(true);
        startNext(window);
        return;
    }
    Step& step = s_current->steps[s_current->next++];
    const UINT holdMs = step.holdMs;
    // The step may run a modal loop (a box from a work request) that dispatches this window's timers.
    const bool ok = step.run();
    if (!s_current)
        return;
    if (!ok) {
        finishCurrent(false);
        startNext(window);
        return;
    }
    if (holdMs != 0)
        SetTimer(window, kHoldTimer, holdMs);
    else
        SetTimer(window, kIdleTimer, 0);
}

// Answers every request not done: the one under way was handled when all its steps ran.
void answerTheRest() {
    if (s_current)
        finishCurrent(s_current->next == s_current->steps.size());
    std::deque<Job> waiting;
    {
        std::lock_guard lock(s_mutex);
        std::swap(waiting, s_waiting);
    }
    for (Job& job : waiting) {
        if (job.answer)
            job.answer(false);
    }
}

LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kMsgWake:
        startNext(hwnd);
        return 0;
    case WM_TIMER:
        if (wParam != kIdleTimer && wParam != kHoldTimer)
            break;
        KillTimer(hwnd, wParam);
        runStep(hwnd);
        return 0;
    case WM_DESTROY: {
        {
            std::lock_guard lock(s_mutex);
            if (s_window == hwnd)
                s_window = {};
        }
        answerTheRest();
        return 0;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

bool RemoteInput::Start() {
    {
        std::lock_guard lock(s_mutex);
        if (s_window && IsWindow(s_window))
            return true;
    }
    WNDCLASS cls;
    cls.lpfnWndProc = &windowProc;
    cls.lpszClassName = kWindowClass;
    RegisterClass(cls);
    // Never shown: it takes no input and never shows on the screen.
    const HWND window =
        CreateWindowEx(WS_EX_NOACTIVATE, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, {}, 0, nullptr);
    if (!window)
        return false;
    std::lock_guard lock(s_mutex);
    s_window = window;
    return true;
}

void RemoteInput::Stop() {
    HWND window;
    {
        std::lock_guard lock(s_mutex);
        window = s_window;
    }
    if (window)
        DestroyWindow(window);
    answerTheRest();
}

bool RemoteInput::Submit(Request request, Answer answer) {
    HWND window;
    {
        std::lock_guard lock(s_mutex);
        if (!s_window)
            return false;
        window = s_window;
        s_waiting.push_back(Job{stepsFor(std::move(request)), 0, std::move(answer)});
    }
    // Once queued the request is answered: by its window, or when the window goes, by its WM_DESTROY.
    PostMessage(window, kMsgWake, 0, 0);
    return true;
}

} // namespace plat::ui
