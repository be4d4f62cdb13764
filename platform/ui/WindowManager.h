// The process's windows: classes, the handle table, the tree and z-order, geometry, state, focus,
// activation and capture, invalid parts, and the queues of the threads that own windows.
#pragma once

#include "platform/core/Thread.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowRecord.h"
#include "platform/ui/WindowTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat::ui {

class WindowManager {
public:
    // One per process, never destroyed (thread-local queues may end after static destruction).
    static WindowManager& Get();

    // ---- Classes
    bool registerClass(const WNDCLASS& windowClass);
    bool unregisterClass(std::wstring_view name);
    std::shared_ptr<const WNDCLASS> findClass(std::wstring_view name) const;

    // ---- Windows
    // Makes the record (hidden, no message sent yet) on the calling thread; null when the class is unknown
    // or a child has no live parent. The rectangle is final (defaults already applied by the caller).
    HWND create(std::uint32_t exStyle, std::wstring_view className, std::wstring_view title,
                std::uint32_t style, const RECT& rect, HWND parent, int id);
    // Marks the window and its tree as going away and gives them parent first (empty when stale or
    // already going away).
    std::vector<HWND> beginDestroy(HWND hwnd);
    // Forgets the windows; tells whether the active window was one of them.
    bool finishDestroy(const std::vector<HWND>& windows);
    bool exists(HWND hwnd) const;
    bool isOwnedByCurrentThread(HWND hwnd) const;
    std::shared_ptr<MessageQueue> queueOf(HWND hwnd) const;
    // The window's procedure (empty for remote or stale windows) and its class's.
    WNDPROC procOf(HWND hwnd) const;
    WNDPROC swapProc(HWND hwnd, WNDPROC proc);
    RemotePoster remoteOf(HWND hwnd) const;
    // Reads a copy of the record (under the lock); nullopt for a stale handle.
    std::optional<WindowRecord> snapshot(HWND hwnd) const;
    bool setText(HWND hwnd, std::wstring_view text);
    std::optional<std::intptr_t> getLong(HWND hwnd, int index) const;
    std::optional<std::intptr_t> setLong(HWND hwnd, int index, std::intptr_t value);
    bool setFont(HWND hwnd, HFONT font);

    // ---- Tree
    HWND parentOf(HWND hwnd) const;
    HWND ownerOf(HWND hwnd) const;
    HWND topLevelOf(HWND hwnd) const;
    HWND relative(HWND hwnd, UINT relation) const;
    HWND childById(HWND parent, int id) const;
    bool isDescendant(HWND ancestor, HWND hwnd) const;
    HWND findTopLevel(std::wstring_view className, std::wstring_view title) const;
    std::vector<HWND> topLevelWindows() const; // bottom of the z-order first
    std::vector<HWND> windowsOfCurrentThread() const;

    // ---- State and geometry
    std::optional<bool> show(HWND hwnd, bool visible);
    bool isVisible(HWND hwnd) const; // the window and every ancestor
    std::optional<bool> enable(HWND hwnd, bool enable);
    bool isEnabled(HWND hwnd) const;
    bool acceptsInput(HWND hwnd) const; // it, its ancestors and its top-level are enabled
    // Moves, sizes and reorders; reports what changed so the caller can send WM_MOVE and WM_SIZE.
    struct PosChange {
        bool moved = false;
        bool resized = false;
        bool shown = false;
        bool hidden = false;
        RECT oldRect;
        RECT rect;
    };
    std::optional<PosChange> setPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height,
                                    UINT flags);
    std::optional<RECT> screenRect(HWND hwnd) const;
    std::optional<POINT> clientOrigin(HWND hwnd) const; // the client area's top-left on the screen
    // The deepest visible window under a screen point, or null.
    HWND windowFromPoint(POINT screenPoint) const;
    // Top-level windows whose rectangle is the given one (full-screen and work-area windows on resize).
    std::vector<HWND> topLevelsWithRect(const RECT& rect) const;

    // ---- Focus, activation, capture (the messages are sent by the callers)
    HWND focus() const;
    HWND exchangeFocus(HWND hwnd);
    HWND active() const;
    HWND exchangeActive(HWND hwnd);
    HWND capture() const;
    HWND exchangeCapture(HWND hwnd);
    // The visible, enabled top-level window to activate when the active one goes away: its owner, else the
    // topmost that takes activation (null: none).
    HWND nextActivationCandidate(HWND leaving) const;

    // ---- Painting
    // Marks the part of the window's tree under rect (client coordinates of hwnd; null: all) invalid.
    bool invalidate(HWND hwnd, const RECT* rect, bool erase);
    bool validate(HWND hwnd, const RECT* rect);
    std::optional<RECT> invalidRect(HWND hwnd) const;
    // Takes the invalid part for BeginPaint: it becomes valid; erase tells whether to erase.
    std::optional<std::pair<RECT, bool>> takeInvalid(HWND hwnd);
    // The first window of this thread that needs painting, parent before children (null: none).
    HWND windowNeedingPaint(HWND filter) const;
    // Windows of hwnd's top-level tree in paint order that need painting and are owned by this thread.
    std::vector<HWND> treeNeedingPaint(HWND hwnd) const;
    bool setPainting(HWND hwnd, bool painting);
    // A DC on the window's top-level surface placed at its client area and clipped to what shows of it.
    HDC createWindowDC(HWND hwnd) const;
    // What the screen shows, bottom first: each visible top-level window's rectangle and surface.
    struct Layer {
        RECT rect;
        std::shared_ptr<Bitmap> surface;
    };
    std::vector<Layer> layers() const;

    // ---- Remote windows and finding windows of another process
    HWND addRemote(RemotePoster poster);
    bool removeRemote(HWND hwnd);
    using RemoteFinder = std::function<RemotePoster(std::wstring_view className, std::wstring_view title)>;
    void setRemoteFinder(RemoteFinder finder);
    RemoteFinder remoteFinder() const;

    // ---- Registered messages
    UINT registerMessage(std::wstring_view name);

    // ---- Threads
    void threadStarted(const std::shared_ptr<MessageQueue>& queue);
    void threadEnded(const std::shared_ptr<MessageQueue>& queue);
    std::shared_ptr<MessageQueue> queueOfThread(ThreadId thread) const;

private:
    WindowManager() = default;

    WindowRecord* find(HWND hwnd);
    const WindowRecord* find(HWND hwnd) const;
    HWND topLevelLocked(HWND hwnd) const;
    bool isVisibleLocked(HWND hwnd) const;
    std::optional<RECT> rectInTopLevelLocked(HWND hwnd) const; // the window's rectangle on its surface
    RECT visibleClipLocked(HWND hwnd) const;                   // on its surface, clipped by ancestors
    void markTreeLocked(HWND hwnd, const RECT& surfaceRect, HWND target, bool erase);
    void collectPaintOrderLocked(HWND hwnd, std::vector<HWND>& out) const;
    std::vector<HWND>& siblingsLocked(const WindowRecord& record);
    void raiseLocked(HWND hwnd, HWND insertAfter);
    void forgetLocked(HWND hwnd, std::vector<HBITMAP>& surfaces);
    HWND newHandleLocked();

    mutable std::mutex m_mutex;
    std::map<std::wstring, std::shared_ptr<const WNDCLASS>, std::less<>> m_classes; // guarded by m_mutex
    std::unordered_map<std::uint32_t, std::unique_ptr<WindowRecord>> m_windows;     // guarded by m_mutex
    std::vector<HWND> m_topLevels;     // guarded by m_mutex; bottom of the z-order first
    std::uint32_t m_nextHandle = 0x10; // guarded by m_mutex; below are the z-order pseudo handles
    HWND m_focus;                      // guarded by m_mutex
    HWND m_active;                     // guarded by m_mutex
    HWND m_capture;                    // guarded by m_mutex
    std::map<std::wstring, UINT, std::less<>> m_registeredMessages; // guarded by m_mutex
    std::map<ThreadId, std::weak_ptr<MessageQueue>> m_queues;       // guarded by m_mutex
    RemoteFinder m_remoteFinder;                                    // guarded by m_mutex
};

} // namespace plat::ui
