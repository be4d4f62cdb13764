// Routes taps and keys to windows as posted messages, in the order they happen.
// Mouse input goes to the capture or the window under the point, keys to the focus or the active window.
#include "platform/ui/InputRouter.h"

#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"

#include <atomic>
#include <mutex>

namespace plat::ui {

namespace {

std::atomic<bool> s_pressed{false};

std::mutex s_filterMutex;
InputRouter::KeyFilter s_keyFilter; // guarded by s_filterMutex

// The repeat count and the transition bits of a key message's lParam.
constexpr LPARAM kKeyDownBits = 1;
constexpr LPARAM kKeyUpBits = static_cast<LPARAM>(0xC0000001u);

} // namespace

bool InputRouter::IsPressed() {
    return s_pressed;
}

HWND InputRouter::mouse(UINT message, POINT point, WPARAM keys) {
    auto& manager = WindowManager::Get();
    HWND target = manager.capture();
    if (!target || !manager.exists(target)) {
        target = manager.windowFromPoint(point);
    }
    if (!target || !manager.acceptsInput(target)) {
        return {};
    }
    if (message == WM_LBUTTONDOWN) {
        const HWND top = manager.topLevelOf(target);
        const bool activates = (manager.getLong(top, GWL_EXSTYLE).value_or(0) & WS_EX_NOACTIVATE) == 0;
        if (activates && top != manager.active()) {
            SetActiveWindow(top);
        }
    }
    POINT local = point;
    if (!ScreenToClient(target, local)) {
        return {};
    }
    return PostMessage(target, message, keys, MAKELPARAM(local.x, local.y)) ? target : HWND{};
}

HWND InputRouter::Press(POINT point) {
    s_pressed = true;
    return mouse(WM_LBUTTONDOWN, point, MK_LBUTTON);
}

HWND InputRouter::Move(POINT point) {
    return mouse(WM_MOUSEMOVE, point, s_pressed ? MK_LBUTTON : 0);
}

HWND InputRouter::Release(POINT point) {
    s_pressed = false;
    return mouse(WM_LBUTTONUP, point, 0);
}

InputRouter::KeyFilter InputRouter::SetKeyFilter(KeyFilter filter) {
    std::lock_guard lock(s_filterMutex);
    std::swap(s_keyFilter, filter);
    return filter;
}

HWND InputRouter::key(UINT message, WPARAM wParam, LPARAM lParam) {
    KeyFilter filter;
    {
        std::lock_guard lock(s_filterMutex);
        filter = s_keyFilter;
    }
    // Called outside the lock: the filter posts to windows.
    if (filter && filter(message, wParam, lParam)) {
        return {};
    }
    auto& manager = WindowManager::Get();
    HWND target = manager.focus();
    if (!target || !manager.exists(target)) {
        target = manager.active();
    }
    if (!target || !manager.acceptsInput(target)) {
        return {};
    }
    return PostMessage(target, message, wParam, lParam) ? target : HWND{};
}

HWND InputRouter::KeyDown(int virtualKey) {
    return key(WM_KEYDOWN, static_cast<WPARAM>(virtualKey), kKeyDownBits);
}

HWND InputRouter::KeyUp(int virtualKey) {
    return key(WM_KEYUP, static_cast<WPARAM>(virtualKey), kKeyUpBits);
}

HWND InputRouter::Char(wchar_t character) {
    return key(WM_CHAR, static_cast<WPARAM>(character), kKeyDownBits);
}

} // namespace plat::ui
