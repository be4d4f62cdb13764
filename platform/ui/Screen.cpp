// The phone's screen: size, rotation, bars and work area, the composed framebuffer, its backend and
// screenshots. Windows paint on their own surfaces; the screen only composes and shows them.
#include "platform/ui/Screen.h"

#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/SdlBackend.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace plat::ui {

namespace {

// The colour under no window at all.
constexpr std::uint32_t kDesktopPixel = Bitmap::kOpaque;
// The bars are 26 pixels high on the normal-resolution screens and twice that on the high ones.
constexpr int kBarHeight = 26;
// One mutex guards the size, frame, backend and close handler, while an atomic flag records that
// the frame is out of date. SetSize changes the size and then moves the windows that matched the
// old areas; Compose copies window surfaces into the frame when the flag is set; Service, on the
// backend's thread, polls input and presents the result. The mutex is not recursive, so it is
// released before calls that may come back to the screen, such as window moves, input and the
// close handler. Sides of this length or more count as high resolution.
constexpr int kHighResolutionShortSide = 480;

} // namespace

Screen& Screen::Get() {
    // Leaked on purpose, like the window manager: late threads may still mark it dirty.
    static Screen* screen = new Screen();
    return *screen;
}

// Starting with a headless backend and a frame means neither pointer is ever null, even before
// Open.
Screen::Screen() : m_backend(std::make_unique<HeadlessBackend>()) {
    resizeFramebufferLocked(m_width, m_height);
}

// The caller holds m_mutex, except in the constructor, where no other thread has the object yet.
// The bitmap is resized in place, so the handle made the first time goes on serving after each
// size change.
void Screen::resizeFramebufferLocked(int width, int height) {
    if (!m_frame) {
        m_frame = std::make_shared<Bitmap>(width, height);
        m_frameHandle = AdoptBitmap(m_frame);
    } else {
        m_frame->resize(width, height);
    }
    SetScreenMetrics(width, height);
    m_dirty = true;
}

// Taking the shorter side makes the result the same in both orientations: 480x640 and 640x480 give
// 52, 240x320 gives 26.
int Screen::barHeightFor(int width, int height) {
    return std::min(width, height) >= kHighResolutionShortSide ? 2 * kBarHeight : kBarHeight;
}

bool Screen::Open(const ScreenOptions& options, std::string* error) {
    if (!ScreenOptions::IsSupportedSize(options.width, options.height)) {
        if (error) {
            *error = "unsupported screen size";
        }
        return false;
    }
    std::unique_ptr<ScreenBackend> backend;
    std::string reason;
    const bool wantWindow =
        options.display == ScreenOptions::Display::Window ||
        (options.display == ScreenOptions::Display::Auto && ScreenOptions::DisplayPresent());
    if (wantWindow) {
        backend = SdlBackend::Open(options.width, options.height, options.scale, reason);
        if (!backend && options.display == ScreenOptions::Display::Window) {
            if (error) {
                *error = reason;
            }
            return false;
        }
    }
    if (!backend) {
        backend = std::make_unique<HeadlessBackend>();
    }
    {
        std::lock_guard lock(m_mutex);
        m_backend = std::move(backend);
        m_backendThread = CurrentThreadId();
    }
    if (!SetSize(options.width, options.height)) {
        return false;
    }
    if (error) {
        *error = reason;
    }
    return true;
}

void Screen::Close() {
    {
        std::lock_guard lock(m_mutex);
        m_backend = std::make_unique<HeadlessBackend>();
        // Thread 0 stands for no owner. Dropping the handler as well brings RequestClose back to
        // its default.
        m_backendThread = 0;
        m_closeHandler = nullptr;
    }
    SetSize(240, 320);
}

int Screen::width() const {
    std::lock_guard lock(m_mutex);
    return m_width;
}

int Screen::height() const {
    std::lock_guard lock(m_mutex);
    return m_height;
}

RECT Screen::bounds() const {
    std::lock_guard lock(m_mutex);
    return RECT{0, 0, m_width, m_height};
}

int Screen::barHeight() const {
    std::lock_guard lock(m_mutex);
    return barHeightFor(m_width, m_height);
}

RECT Screen::topBarRect() const {
    std::lock_guard lock(m_mutex);
    return RECT{0, 0, m_width, barHeightFor(m_width, m_height)};
}

RECT Screen::softKeyBarRect() const {
    std::lock_guard lock(m_mutex);
    return RECT{0, m_height - barHeightFor(m_width, m_height), m_width, m_height};
}

// At 240x320 the bar is 26, so the area runs from y 26 to 294 and is 268 high.
RECT Screen::workArea() const {
    std::lock_guard lock(m_mutex);
    const int bar = barHeightFor(m_width, m_height);
    return RECT{0, bar, m_width, m_height - bar};
}

bool Screen::SetSize(int width, int height) {
    if (!ScreenOptions::IsSupportedSize(width, height)) {
        return false;
    }
    // Windows are recognised by having exactly one of these old rectangles, so all four must be
    // read before the size changes.
    const RECT oldBounds = bounds();
    const RECT oldWork = workArea();
    const RECT oldTopBar = topBarRect();
    const RECT oldSoftKeyBar = softKeyBarRect();
    ScreenBackend* backend = nullptr;
    {
        std::lock_guard lock(m_mutex);
        m_width = width;
        m_height = height;
        resizeFramebufferLocked(width, height);
        // A backend is used only on the thread that opened it; a call from another thread leaves
        // it alone.
        if (m_backendThread == CurrentThreadId()) {
            backend = m_backend.get();
        }
    }
    if (backend) {
        backend->resize(width, height);
    }
    // Collected first: resizing a window may change what the other lists hold.
    const RECT newBounds = bounds();
    const RECT newWork = workArea();
    auto fullScreen = WindowManager::Get().topLevelsWithRect(oldBounds);
    auto workAreaWindows = WindowManager::Get().topLevelsWithRect(oldWork);
    // Going from 240x320 to 320x240, a window at 0,0 to 240,320 becomes 320 by 240, and one
    // filling the work area, 26 to 294, now runs from 26 to 214 and is 188 high. Windows with any
    // other rectangle stay as they are.
    for (HWND hwnd : fullScreen) {
        SetWindowPos(hwnd, {}, newBounds.left, newBounds.top, newBounds.width(), newBounds.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (HWND hwnd : workAreaWindows) {
        SetWindowPos(hwnd, {}, newWork.left, newWork.top, newWork.width(), newWork.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The shell's own strips (tray icons, soft-key bars) follow the bars.
    for (const auto& [oldRect, newRect] :
         {std::pair{oldTopBar, topBarRect()}, std::pair{oldSoftKeyBar, softKeyBarRect()}}) {
        for (HWND hwnd : WindowManager::Get().topLevelsWithRect(oldRect)) {
            SetWindowPos(hwnd, {}, newRect.left, newRect.top, newRect.width(), newRect.height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return true;
}

bool Screen::Rotate() {
    std::unique_lock lock(m_mutex);
    const int w = m_height;
    const int h = m_width;
    // SetSize locks the same mutex, so it has to be free by then. The supported sizes include the
    // swapped form of each, so the turned size is accepted.
    lock.unlock();
    return SetSize(w, h);
}

bool Screen::IsInteractive() const {
    std::lock_guard lock(m_mutex);
    return m_backend->interactive();
}

std::uint32_t Screen::BackendWindowId() const {
    std::lock_guard lock(m_mutex);
    return m_backend->windowId();
}

void Screen::MarkDirty() {
    m_dirty = true;
}

void Screen::Compose() {
    // The flag is cleared before the windows are read, so a MarkDirty that arrives during
    // composing sets it again and leads to another pass instead of being lost.
    if (!m_dirty.exchange(false)) {
        return;
    }
    // Fetched before locking, so the window manager is not called with the screen's mutex held.
    const auto layers = WindowManager::Get().layers();
    std::lock_guard lock(m_mutex);
    Bitmap& frame = *m_frame;
    frame.fill(kDesktopPixel);
    for (const auto& layer : layers) {
        // Clipping to the frame keeps the copies below inside it, for windows partly or wholly off
        // the screen.
        const RECT visible = IntersectRects(layer.rect, frame.bounds());
        const Bitmap& surface = *layer.surface;
        for (int y = visible.top; y < visible.bottom; ++y) {
            const int sy = y - layer.rect.top;
            // A surface can be smaller than its window's rectangle; the uncovered part keeps what
            // lower layers or the desktop left there.
            if (sy >= surface.height()) {
                break;
            }
            const int sx = visible.left - layer.rect.left;
            // With a rectangle from x -10 to 90 and a surface 80 wide, the visible part is 0 to
            // 90, sx is 10 and count is min(90, 70) = 70. It drops to zero or below when the
            // surface ends left of the visible part. Pixels are copied as they are, with no
            // blending.
            const int count = std::min(visible.width(), surface.width() - sx);
            if (count > 0) {
                std::memcpy(frame.row(y) + visible.left, surface.row(sy) + sx,
                            static_cast<std::size_t>(count) * sizeof(std::uint32_t));
            }
        }
    }
}

COLORREF Screen::PixelAt(int x, int y) {
    Compose();
    std::lock_guard lock(m_mutex);
    if (x < 0 || y < 0 || x >= m_frame->width() || y >= m_frame->height()) {
        return CLR_INVALID;
    }
    return Bitmap::toColor(m_frame->pixel(x, y));
}

bool Screen::WriteScreenshot(const std::filesystem::path& file, std::string* error) {
    Compose();
    HBITMAP frame;
    {
        std::lock_guard lock(m_mutex);
        // Only the handle is taken under the lock, so writing the file does not keep other threads
        // waiting.
        frame = m_frameHandle;
    }
    return SaveBitmapPng(frame, file, error);
}

HBITMAP Screen::FrameHandle() {
    Compose();
    std::lock_guard lock(m_mutex);
    return m_frameHandle;
}

bool Screen::Service() {
    ScreenBackend* backend = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (!m_backend->interactive() || m_backendThread != CurrentThreadId()) {
            return false;
        }
        backend = m_backend.get();
    }
    // Outside the lock: input reaches window procedures, which may ask the screen for its size.
    backend->poll();
    // Checked after polling, so what the input just changed is shown in this same call.
    if (m_dirty) {
        Compose();
        // Held while presenting, so another thread cannot resize the frame while the backend reads
        // its pixels.
        std::lock_guard lock(m_mutex);
        backend->present(*m_frame);
    }
    return true;
}

void Screen::SetCloseHandler(std::function<void()> handler) {
    std::lock_guard lock(m_mutex);
    m_closeHandler = std::move(handler);
}

void Screen::RequestClose() {
    std::function<void()> handler;
    {
        std::lock_guard lock(m_mutex);
        // Copied and then called unlocked: a handler may call Close, which takes the mutex and
        // clears the stored handler.
        handler = m_closeHandler;
    }
    if (handler) {
        handler();
    } else {
        PostQuitMessage(0);
    }
}

bool WriteScreenshot(const std::filesystem::path& file, std::string* error) {
    return Screen::Get().WriteScreenshot(file, error);
}

} // namespace plat::ui
