// Where the screen's frames go and where its input comes from: nowhere (headless) or a real window.
// Backends are used only on the thread that opened the screen.
#pragma once

#include "platform/ui/gdi/Bitmap.h"

#include <cstdint>

namespace plat::ui {

class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;

    // True for a backend with a window: the message loop then polls it and shows frames.
    virtual bool interactive() const = 0;
    virtual void present(const Bitmap& frame) = 0;
    // Turns the backend's pending events into taps and keys (through InputRouter).
    virtual void poll() = 0;
    virtual void resize(int width, int height) = 0;
    // The real window's id in its toolkit, 0 when there is none.
    virtual std::uint32_t windowId() const { return 0; }
};

} // namespace plat::ui
