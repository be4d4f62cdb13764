// Nested message loops that end on their own condition and hand a quit they did not cause to the loop
// outside; the idle hook lets tests answer dialogs and pop-ups from inside their loop.
#include "platform/ui/ModalLoop.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/Dialog.h"

#include <mutex>

namespace plat::ui {

namespace {

thread_local int t_depth = 0;

std::mutex s_hookMutex;
ModalLoop::IdleHook s_idleHook; // guarded by s_hookMutex

ModalLoop::IdleHook currentHook() {
    std::lock_guard lock(s_hookMutex);
    return s_idleHook;
}

class DepthScope {
public:
    DepthScope() { ++t_depth; }
    ~DepthScope() { --t_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

} // namespace

bool ModalLoop::Run(const std::function<bool()>& done) {
    DepthScope depth;
    while (!done()) {
        MSG msg;
        if (!PeekMessage(msg, {}, 0, 0, PM_REMOVE)) {
            if (auto hook = currentHook()) {
                hook(t_depth);
                if (done()) {
                    break;
                }
                if (PeekMessage(msg, {}, 0, 0, PM_NOREMOVE)) {
                    continue;
                }
            }
            GetMessage(msg, {}, 0, 0);
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (RouteDialogKeys(msg)) {
            continue;
        }
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return true;
}

int ModalLoop::Depth() {
    return t_depth;
}

ModalLoop::IdleHook ModalLoop::SetIdleHook(IdleHook hook) {
    std::lock_guard lock(s_hookMutex);
    std::swap(s_idleHook, hook);
    return hook;
}

} // namespace plat::ui
