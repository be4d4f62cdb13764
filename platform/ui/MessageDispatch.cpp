// Calling window procedures, answering messages sent from other threads, painting one window now.
// No lock of the window layer is held while a procedure runs.
#include "platform/ui/MessageDispatch.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"

namespace plat::ui {

namespace {

// Runs its action when the scope ends, however it ends.
template <typename F> class ScopeExit {
public:
    explicit ScopeExit(F action) : m_action(std::move(action)) {}
    // Also runs while an exception unwinds the stack, so the action must not throw: that would end
    // the program.
    ~ScopeExit() { m_action(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_action;
};

} // namespace

LRESULT MessageDispatch::CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& manager = WindowManager::Get();
    WNDPROC proc = manager.procOf(hwnd);
    if (proc) {
        return proc(hwnd, message, wParam, lParam);
    }
    // An empty procedure can mean a class without one or a stale handle; exists tells the two
    // apart.
    return manager.exists(hwnd) ? DefWindowProc(hwnd, message, wParam, lParam) : 0;
}

void MessageDispatch::Answer(const std::shared_ptr<SentMessage>& sent) {
    // Runs after the result is stored, so a sender that sees done set can read it. It also covers
    // a throwing procedure, whose sender would otherwise wait forever.
    ScopeExit finish([&] {
        sent->done = true;
        if (sent->sender) {
            sent->sender->wake();
        }
    });
    // This request and the next are carried out directly and never reach the window's procedure.
    if (sent->message == kMsgDestroyFromOtherThread) {
        sent->result = DestroyWindow(sent->hwnd) ? 1 : 0;
        return;
    }
    if (sent->message == kMsgSetPosFromOtherThread) {
        // The request belongs to the waiting sender, so it may be read only before done is set.
        const auto* request = reinterpret_cast<const WindowPosRequest*>(sent->lParam);
        sent->result = SetWindowPos(sent->hwnd, request->insertAfter, request->x, request->y, request->width,
                                    request->height, request->flags)
                           ? 1
                           : 0;
        return;
    }
    sent->result = CallProc(sent->hwnd, sent->message, sent->wParam, sent->lParam);
}

LRESULT MessageDispatch::PaintNow(HWND hwnd) {
    auto& manager = WindowManager::Get();
    // A true result means a paint is already running, so a nested call leaves at once and keeps
    // the flag for the outer one.
    if (manager.setPainting(hwnd, true)) {
        return 0;
    }
    const RECT before = manager.invalidRect(hwnd).value_or(RECT{});
    ScopeExit finish([&] {
        manager.setPainting(hwnd, false);
        const RECT after = manager.invalidRect(hwnd).value_or(RECT{});
        // If the area was (0,0,100,50) and is unchanged afterwards, it is validated here. If the
        // handler cleared or changed it, what remains invalid is kept.
        if (!before.empty() && after == before) {
            manager.validate(hwnd, nullptr);
        }
        Screen::Get().MarkDirty();
    });
    return CallProc(hwnd, WM_PAINT, 0, 0);
}

} // namespace plat::ui
