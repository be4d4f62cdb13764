// The screen without a display: frames stay in the framebuffer (for screenshots and tests) and input
// only comes from the test driver.
#pragma once

#include "platform/ui/ScreenBackend.h"

namespace plat::ui {

class HeadlessBackend final : public ScreenBackend {
public:
    bool interactive() const override { return false; }
    void present(const Bitmap&) override {}
    void poll() override {}
    void resize(int, int) override {}
};

} // namespace plat::ui
