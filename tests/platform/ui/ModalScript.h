// Drives a modal loop (menu, box) from the test: one step per idle turn of the loop. The loop only
// turns again for a message, so each step leaves one behind; once the steps are used up, Escape ends
// whatever is still open, so a failed step ends the test instead of hanging it.
#pragma once

#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"

#include <functional>
#include <memory>
#include <vector>

namespace plat::ui::test {

inline void RunModalScript(std::vector<std::function<void()>> steps) {
    auto next = std::make_shared<std::size_t>(0);
    TestDriver::SetModalIdleHook([steps = std::move(steps), next](int) {
        if (*next < steps.size()) {
            steps[(*next)++]();
        } else {
            TestDriver::Key(VK_ESCAPE);
        }
        PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
    });
}

} // namespace plat::ui::test
