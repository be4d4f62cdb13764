// The headless test driver: input through the same router as the real window, the queue run until
// idle, pixels read from the composed screen.
#include "platform/ui/TestDriver.h"

#include "platform/ui/InputRouter.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShellKeys.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/Dialog.h"

namespace plat::ui {

// Feeds input into InputRouter and then drains the calling thread's queue, so the messages it set
// off have been handled when a step returns. Steps that name a target work out a screen point for
// it and end in Tap, which takes the same path. RunUntilIdle reads only the current thread's
// queue, so steps belong on the thread that owns the windows.
void TestDriver::Tap(int x, int y) {
    Press(x, y);
    Release(x, y);
}

void TestDriver::Press(int x, int y) {
    InputRouter::Press(POINT{x, y});
    RunUntilIdle();
}

void TestDriver::Move(int x, int y) {
    InputRouter::Move(POINT{x, y});
    RunUntilIdle();
}

void TestDriver::Release(int x, int y) {
    InputRouter::Release(POINT{x, y});
    RunUntilIdle();
}

void TestDriver::Key(int virtualKey) {
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void TestDriver::KeyDown(int virtualKey) {
    InputRouter::KeyDown(virtualKey);
    RunUntilIdle();
}

void TestDriver::KeyUp(int virtualKey) {
    InputRouter::KeyUp(virtualKey);
    RunUntilIdle();
}

void TestDriver::TypeChar(wchar_t character) {
    InputRouter::Char(character);
    RunUntilIdle();
}

void TestDriver::TypeText(std::wstring_view text) {
    for (wchar_t c : text) {
        TypeChar(c);
    }
}

namespace {

// Halves round down: a rectangle from x 10 to 15 is tapped at 12. True means the tap was sent, not
// that the target reacted to it.
bool tapMiddle(const RECT& rect) {
    if (rect.empty()) {
        return false;
    }
    TestDriver::Tap(rect.left + rect.width() / 2, rect.top + rect.height() / 2);
    return true;
}

} // namespace

bool TestDriver::TapControl(HWND control) {
    RECT rect;
    return IsWindowVisible(control) && GetWindowRect(control, rect) && tapMiddle(rect);
}

bool TestDriver::TapControl(HWND dialog, int id) {
    return TapControl(GetDlgItem(dialog, id));
}

bool TestDriver::TapClient(HWND hwnd, int x, int y) {
    POINT point{x, y};
    // Only visibility and the conversion are checked; a point outside the client area is tapped
    // all the same.
    if (!IsWindowVisible(hwnd) || !ClientToScreen(hwnd, point)) {
        return false;
    }
    Tap(point.x, point.y);
    return true;
}

bool TestDriver::SoftKey(int index) {
    RECT rect;
    // The bar the hardware keys reach: a property sheet's page bar included.
    const HWND bar = ShellKeys::BarForKeys(GetActiveWindow());
    return bar && GetSoftKeyRect(bar, index, rect) && tapMiddle(rect);
}

bool TestDriver::ChooseMenuItem(UINT command) {
    const PopupMenu* menu = PopupMenu::Current();
    RECT rect;
    return menu && menu->CommandRect(command, rect) && tapMiddle(rect);
}

bool TestDriver::TapDone() {
    RECT rect;
    return TrayIcon::OkRect(rect) && tapMiddle(rect);
}

int TestDriver::RunUntilIdle() {
    int count = 0;
    MSG msg;
    while (PeekMessage(msg, {}, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PeekMessage has already removed the quit, so it is posted again with its exit code.
            // Without the break the loop would fetch it again and never end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        ++count;
        // A message consumed as a dialog key still counts, but must not be dispatched a second
        // time.
        if (RouteDialogKeys(msg)) {
            continue;
        }
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return count;
}

COLORREF TestDriver::Pixel(int x, int y) {
    return Screen::Get().PixelAt(x, y);
}

COLORREF TestDriver::ClientPixel(HWND hwnd, int x, int y) {
    POINT point{x, y};
    if (!ClientToScreen(hwnd, point)) {
        return CLR_INVALID;
    }
    return Pixel(point.x, point.y);
}

ModalLoop::IdleHook TestDriver::SetModalIdleHook(ModalLoop::IdleHook hook) {
    return ModalLoop::SetIdleHook(std::move(hook));
}

void TestDriver::Reset() {
    for (HWND hwnd : WindowManager::Get().windowsOfCurrentThread()) {
        DestroyWindow(hwnd);
    }
    auto queue = MessageQueue::ForCurrentThread();
    MSG msg;
    // The windows are destroyed first, so whatever their destruction posts is also dropped here,
    // without being dispatched.
    while (queue->takePosted(msg, {}, 0, 0, true)) {
    }
    queue->takeQuit(true);
    ReleaseCapture();
    // Ends a press the test left open. Calling the router directly avoids running the queue again.
    InputRouter::Release(POINT{-1, -1});
    ModalLoop::SetIdleHook({});
    Screen::Get().Close();
}

} // namespace plat::ui
