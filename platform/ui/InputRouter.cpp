// Routes taps and keys to windows as posted messages, in the order they happen.
// Mouse input goes to the capture or the window under the point, keys to an open box, else to the focus or
// the active window.
#include "platform/ui/InputRouter.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"

#include <atomic>
#include <mutex>

namespace plat::ui {

namespace {

std::atomic<bool> s_pressed{false};

std::mutex s_filterMutex;
InputRouter::KeyFilter s_keyFilter; // guarded by s_filterMutex

// The innermost box up now that takes input (null: none). A box of a worker, or one that opened without
// taking the activation, does not hold the focus, yet it is what the person sees and answers.
HWND boxForKeys(const WindowManager& manager) {
    const std::vector<OpenMessageBox> boxes = OpenMessageBoxes();
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        if (manager.exists(it->box) && manager.isVisible(it->box) && manager.acceptsInput(it->box)) {
            return it->box;
        }
    }
    return {};
}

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
    auto& manager = WindowManager::Get();
    // While a box is up it takes every key, soft keys included: nothing beneath it may act on them.
    if (const HWND box = boxForKeys(manager)) {
        return PostMessage(box, message, wParam, lParam) ? box : HWND{};
    }
    KeyFilter filter;
    {
        std::lock_guard lock(s_filterMutex);
        filter = s_keyFilter;
    }
    // Called outside the lock: the filter posts to windows.
    if (filter && filter(message, wParam, lParam)) {
        return {};
    }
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
