// The phone's screen: its size and rotation, the shell's top bar and soft-key bar with the work area
// between them, the framebuffer the top-level windows are composed into, its backend and screenshots.
#pragma once

#include "platform/core/Thread.h"
#include "platform/ui/ScreenBackend.h"
#include "platform/ui/ScreenOptions.h"
#include "platform/ui/WindowTypes.h"
#include "platform/ui/gdi/Bitmap.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace plat::ui {

class Screen {
public:
    static Screen& Get();

    // Sets the size and picks the backend: a window (SDL2) when asked for or when a display is present,
    // headless otherwise. Auto falls back to headless when no window can be had; Window fails instead.
    // The backend belongs to the calling thread, which should be the one running the message loop.
    bool Open(const ScreenOptions& options, std::string* error = nullptr);
    // Back to a headless 240x320 screen (used between tests and at program end).
    void Close();

    int width() const;
    int height() const;
    RECT bounds() const;
    // Strips the shell draws, and the part of the screen windows get.
    int barHeight() const;
    RECT topBarRect() const;
    RECT softKeyBarRect() const;
    RECT workArea() const;

    // Changes the size (one of the phone's): windows that filled the work area or the whole screen are
    // resized to the new one and get WM_SIZE.
    bool SetSize(int width, int height);
    // Swaps width and height.
    bool Rotate();

    bool IsInteractive() const;
    // The real window's id (for tests that feed it events), 0 when headless.
    std::uint32_t BackendWindowId() const;
    // Something was painted or moved: the next frame is composed again.
    void MarkDirty();
    // Composes the visible top-level windows, bottom first, into the framebuffer when needed.
    void Compose();
    // A pixel of the composed screen, CLR_INVALID outside it.
    COLORREF PixelAt(int x, int y);
    bool WriteScreenshot(const std::filesystem::path& file, std::string* error = nullptr);
    // The framebuffer as a bitmap handle (GetDC of the null window draws on it).
    HBITMAP FrameHandle();

    // Called by the message loop before it waits: an interactive backend on its own thread turns its
    // events into input and shows the new frame. Returns whether the backend is interactive there.
    bool Service();
    // What a request to close the real window does; by default, PostQuitMessage on the loop's thread.
    void SetCloseHandler(std::function<void()> handler);
    void RequestClose();

private:
    Screen();
    void resizeFramebufferLocked(int width, int height);
    static int barHeightFor(int width, int height);

    mutable std::mutex m_mutex;
    int m_width = 240;                        // guarded by m_mutex
    int m_height = 320;                       // guarded by m_mutex
    std::shared_ptr<Bitmap> m_frame;          // guarded by m_mutex
    HBITMAP m_frameHandle;                    // guarded by m_mutex
    std::unique_ptr<ScreenBackend> m_backend; // guarded by m_mutex
    ThreadId m_backendThread = 0;             // guarded by m_mutex
    std::function<void()> m_closeHandler;     // guarded by m_mutex
    std::atomic<bool> m_dirty{true};
};

bool WriteScreenshot(const std::filesystem::path& file, std::string* error = nullptr);

} // namespace plat::ui
