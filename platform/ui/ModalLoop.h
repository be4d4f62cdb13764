// A nested message loop (dialogs, menus, message boxes, pop-ups) that ends on its own condition, and
// the hook a test installs to drive whatever a modal loop waits for once it has nothing left to do.
#pragma once

#include <functional>

namespace plat::ui {

class ModalLoop {
public:
    // Runs this thread's messages until done() is true. False when a WM_QUIT came first: the quit is
    // not this loop's, so it is posted again for the loop outside.
    static bool Run(const std::function<bool()>& done);
    // How many modal loops this thread is inside.
    static int Depth();

    // Called on the loop's thread each time a modal loop has emptied its queue and is not done; the
    // depth says which loop. Returns the hook it replaces. Process-wide: tests install one at a time.
    using IdleHook = std::function<void(int depth)>;
    static IdleHook SetIdleHook(IdleHook hook);
};

} // namespace plat::ui
