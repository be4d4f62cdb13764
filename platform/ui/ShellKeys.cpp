// The input router's key filter: an open menu first, then the soft keys of the active window's bar.
// Keys are only posted from here, so the filter never runs window code on the input's thread.
#include "platform/ui/ShellKeys.h"

#include "platform/ui/InputRouter.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/PropertySheet.h"

#include <atomic>
#include <mutex>

namespace plat::ui {

namespace {

std::atomic<std::uint32_t> s_menuWindow{0};

bool isKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR;
}

} // namespace

void ShellKeys::Install() {
    static std::once_flag once;
    std::call_once(once, [] { InputRouter::SetKeyFilter(&ShellKeys::filter); });
}

HWND ShellKeys::BarForKeys(HWND active) {
    const HWND bar = SHFindMenuBar(active);
    const HWND page = bar ? HWND{} : PropertySheetActivePage(active);
    return page ? SHFindMenuBar(page) : bar;
}

HWND ShellKeys::SetMenuWindow(HWND hwnd) {
    return HWND{s_menuWindow.exchange(hwnd.value)};
}

bool ShellKeys::filter(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!isKeyMessage(message)) {
        return false;
    }
    const HWND menu{s_menuWindow.load()};
    if (menu && IsWindow(menu)) {
        PostMessage(menu, message, wParam, lParam);
        return true;
    }
    if (message == WM_CHAR || (wParam != VK_TSOFT1 && wParam != VK_TSOFT2)) {
        return false;
    }
    const HWND bar = BarForKeys(GetActiveWindow());
    if (!bar || !IsWindowEnabled(GetActiveWindow())) {
        return false;
    }
    if (message == WM_KEYDOWN) {
        PostMessage(bar, kMsgSoftKeyPress, wParam == VK_TSOFT1 ? 0 : 1, 0);
    }
    return true;
}

} // namespace plat::ui
