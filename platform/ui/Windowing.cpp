// The window calls: classes, creation and destruction, the default procedure, visibility, geometry,
// focus, activation and capture. State lives in the window manager; the messages are sent from here.
#include "platform/ui/Windowing.h"

#include "platform/ui/MessageDispatch.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemClasses.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <atomic>
#include <cwchar>

namespace plat::ui {

namespace {

// Carries out window calls by changing the window manager's records first and sending the
// resulting messages afterwards, so a handler that asks for the state finds the new one. Handlers
// run inside these calls and may destroy windows or move the focus, so handles are tested again
// between steps. Showing or placing a window can lead to SetActiveWindow, whose WM_ACTIVATE
// reaches DefWindowProc, which may call SetFocus, which in turn activates the top-level window if
// it is not active yet. Destruction and placement asked for on another thread are passed to the
// owner's thread. Apart from the current cursor, no state is kept here.
WindowManager& manager() {
    return WindowManager::Get();
}

// One cursor for the whole process. Being atomic, it lets SetCursor store the new value and fetch
// the old one in a single step, whatever threads call it.
std::atomic<std::uint32_t> s_cursor{static_cast<std::uint32_t>(IDC_ARROW)};

// Turns the creation arguments into a rectangle. For a child CW_USEDEFAULT is 0 in each of the
// four values on its own; for a top-level window the values work in pairs, with x deciding for y
// and width deciding for height. Negative sizes become 0.
RECT initialRect(std::uint32_t style, int x, int y, int width, int height) {
    if ((style & WS_CHILD) != 0) {
        auto orZero = [](int v) { return v == CW_USEDEFAULT ? 0 : v; };
        const int left = orZero(x);
        const int top = orZero(y);
        // A child at x 10 and a default y, 80 wide and -5 high, gets left 10, top 0, right 90 and
        // bottom 0.
        return RECT{left, top, left + std::max(orZero(width), 0), top + std::max(orZero(height), 0)};
    }
    const RECT work = Screen::Get().workArea();
    const int left = x == CW_USEDEFAULT ? work.left : x;
    // A default x makes y default too, whatever y holds, while a default y leaves x as given. With
    // a work area from (0, 40) to (800, 600), a default x with y = 50 gives the corner (0, 40),
    // and x = 100 with a default y gives (100, 40).
    const int top = x == CW_USEDEFAULT || y == CW_USEDEFAULT ? work.top : y;
    const int w = width == CW_USEDEFAULT ? work.width() : std::max(width, 0);
    // The same pairing for the size: in that work area a width of 300 with a default height gives
    // 300 by 560, and a default width with a height of 200 gives 800 by 560.
    const int h = width == CW_USEDEFAULT || height == CW_USEDEFAULT ? work.height() : std::max(height, 0);
    return RECT{left, top, left + w, top + h};
}

// After a window appeared, disappeared, moved or changed size: what was under it and what is under it
// now are painted again.
void repaintAround(HWND hwnd, const RECT& oldRect, const RECT& newRect) {
    const HWND parent = manager().parentOf(hwnd);
    // A child's rectangle is in its parent's coordinates, so the parent can be invalidated with it
    // directly. A record that is gone counts as a default one.
    if (manager().snapshot(hwnd).value_or(WindowRecord{}).isChild() && parent) {
        manager().invalidate(parent, &oldRect, true);
        manager().invalidate(parent, &newRect, true);
    } else {
        // With no parent to paint what was uncovered, the window itself is invalidated whole, and
        // the screen is marked dirty for the rest.
        manager().invalidate(hwnd, nullptr, true);
    }
    Screen::Get().MarkDirty();
}

// Passes activation on from a window that is being hidden or has been destroyed. Without a
// candidate no message is sent.
void activateAfterLeaving(HWND leaving) {
    const HWND next = manager().nextActivationCandidate(leaving);
    if (next) {
        SetActiveWindow(next);
    }
}

} // namespace

// ---- Classes ---------------------------------------------------------------------------------------

bool RegisterClass(const WNDCLASS& windowClass) {
    return manager().registerClass(windowClass);
}

bool UnregisterClass(std::wstring_view className) {
    return manager().unregisterClass(className);
}

bool GetClassInfo(std::wstring_view className, WNDCLASS& out) {
    auto cls = manager().findClass(className);
    if (!cls) {
        return false;
    }
    // Written only when the class was found; on failure the caller's structure keeps what it held.
    out = *cls;
    return true;
}

std::wstring GetClassName(HWND hwnd) {
    auto record = manager().snapshot(hwnd);
    return record && record->windowClass ? record->windowClass->lpszClassName : std::wstring();
}

// ---- Windows ---------------------------------------------------------------------------------------

HWND CreateWindowEx(std::uint32_t exStyle, std::wstring_view className, std::wstring_view title,
                    std::uint32_t style, int x, int y, int width, int height, HWND parent, int id,
                    void* createParam) {
    // Comes before create, so that a class registered here can be named in this very call without
    // any setup by the caller.
    EnsureSystemClasses();
    const RECT rect = initialRect(style, x, y, width, height);
    const HWND hwnd = manager().create(exStyle, className, title, style, rect, parent, id);
    if (!hwnd) {
        return {};
    }
    // Carries the rectangle worked out above, so a handler sees real numbers in place of
    // CW_USEDEFAULT. The structure lives in this stack frame: the pointer in lParam must not be
    // kept after WM_CREATE has been handled.
    CREATESTRUCT create{createParam,
                        parent,
                        id,
                        rect.left,
                        rect.top,
                        rect.width(),
                        rect.height(),
                        style,
                        exStyle,
                        std::wstring(title),
                        std::wstring(className)};
    // Both messages arrive before this call returns, through the window's own procedure: the object
    // behind it is reached as "the window under creation".
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        // A refused window still goes through the normal destruction, so its procedure hears
        // WM_DESTROY and WM_NCDESTROY and can let go of what it set up before it answered -1.
        DestroyWindow(hwnd);
        return {};
    }
    // A WM_CREATE handler may destroy its own window and yet answer something other than -1. The
    // test after WM_SIZE is there for the same reason.
    if (!IsWindow(hwnd)) {
        return {};
    }
    // Sent whatever the size is, 0 by 0 included, so a procedure can do its first layout in
    // WM_SIZE alone.
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.width(), rect.height()));
    if (!IsWindow(hwnd)) {
        return {};
    }
    if ((style & WS_VISIBLE) != 0) {
        // SW_SHOWNA is not among the commands that ask for activation, so a window created with
        // WS_VISIBLE appears without becoming active.
        ShowWindow(hwnd, SW_SHOWNA);
    }
    return hwnd;
}

HWND CreateWindow(std::wstring_view className, std::wstring_view title, std::uint32_t style, int x, int y,
                  int width, int height, HWND parent, int id, void* createParam) {
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, id, createParam);
}

bool DestroyWindow(HWND hwnd) {
    // Taken before anything is torn down: the parent and the rectangle are needed again after
    // finishDestroy, when the manager no longer has the window.
    auto record = manager().snapshot(hwnd);
    if (!record || record->remote) {
        return false;
    }
    if (!manager().isOwnedByCurrentThread(hwnd)) {
        // The procedures of the window and its children have to run on the thread that owns them.
        // The send waits, and a nonzero answer from there becomes true here.
        return SendMessage(hwnd, kMsgDestroyFromOtherThread, 0, 0) != 0;
    }
    const auto order = manager().beginDestroy(hwnd);
    // With nothing to destroy the call ends before any message has been sent.
    if (order.empty()) {
        return false;
    }
    // The capture is given up before WM_DESTROY goes out, whether the window or one of its
    // descendants holds it, so the holder gets WM_CAPTURECHANGED while its objects are still in
    // place.
    if (const HWND capture = manager().capture(); capture && (capture == hwnd || IsChild(hwnd, capture))) {
        ReleaseCapture();
    }
    for (HWND h : order) {
        // For a window 1 with children 2 and 3, WM_DESTROY goes to 1, 2, 3 and the loop below
        // sends WM_NCDESTROY to 3, 2, 1. The handles have to stay known to the manager through
        // both loops.
        MessageDispatch::CallProc(h, WM_DESTROY, 0, 0);
    }
    // The last word each window hears, children before their parent: objects behind windows let go of
    // their handles here.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        MessageDispatch::CallProc(*it, WM_NCDESTROY, 0, 0);
    }
    const bool wasActive = manager().finishDestroy(order);
    if (record->isChild()) {
        // The child is gone by now, so its parent paints the place it covered, taken from the
        // saved record.
        manager().invalidate(record->parent, &record->rect, true);
    }
    Screen::Get().MarkDirty();
    // Activation passes on last, so handlers of WM_ACTIVATE run when the destruction is complete.
    if (wasActive) {
        activateAfterLeaving(hwnd);
    }
    return true;
}

bool IsWindow(HWND hwnd) {
    return hwnd && manager().exists(hwnd);
}

bool IsChild(HWND parent, HWND hwnd) {
    return manager().isDescendant(parent, hwnd);
}

HWND GetParent(HWND hwnd) {
    return manager().parentOf(hwnd);
}

HWND GetWindow(HWND hwnd, UINT relation) {
    return manager().relative(hwnd, relation);
}

HWND GetDlgItem(HWND parent, int id) {
    return manager().childById(parent, id);
}

int GetDlgCtrlID(HWND hwnd) {
    // An unknown window and a window whose id is 0 both give 0.
    return static_cast<int>(manager().getLong(hwnd, GWL_ID).value_or(0));
}

HWND FindWindow(std::wstring_view className, std::wstring_view title) {
    // A window of this process wins; the remote finder is asked only when there is none, and not
    // having a finder counts as nothing found.
    if (HWND local = manager().findTopLevel(className, title)) {
        return local;
    }
    auto finder = manager().remoteFinder();
    if (!finder) {
        return {};
    }
    RemotePoster poster = finder(className, title);
    // The manager takes over the poster and gives it a handle of its own. An empty poster means
    // that the finder had no match.
    return poster ? manager().addRemote(std::move(poster)) : HWND{};
}

bool SetWindowText(HWND hwnd, std::wstring_view text) {
    if (!IsWindow(hwnd)) {
        return false;
    }
    // A string_view need not end in a null character, but WM_SETTEXT carries a bare pointer to
    // text that does. The copy lives long enough because SendMessage returns only after the window
    // has answered, even across threads.
    const std::wstring copy(text);
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str())) != 0;
}

// Reads the manager's record and sends no WM_GETTEXT, so a procedure that answers that message in
// its own way is not asked.
std::wstring GetWindowText(HWND hwnd) {
    auto record = manager().snapshot(hwnd);
    return record ? record->text : std::wstring();
}

std::intptr_t GetWindowLong(HWND hwnd, int index) {
    return manager().getLong(hwnd, index).value_or(0);
}

std::intptr_t SetWindowLong(HWND hwnd, int index, std::intptr_t value) {
    const std::intptr_t previous = manager().setLong(hwnd, index, value).value_or(0);
    // Controls that change their look with a style (a list's view, a tab strip's side) hear of it.
    if ((index == GWL_STYLE || index == GWL_EXSTYLE) && previous != value && IsWindow(hwnd)) {
        STYLESTRUCT change{static_cast<std::uint32_t>(previous),
                           static_cast<std::uint32_t>(GetWindowLong(hwnd, index))};
        SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    }
    return previous;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
    return manager().swapProc(hwnd, std::move(proc));
}

LRESULT CallWindowProc(const WNDPROC& proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // An empty procedure means the default one, so a hook can pass on whatever SetWindowProc gave
    // it without a test.
    if (proc) {
        return proc(hwnd, message, wParam, lParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Even when nothing is drawn, BeginPaint is needed because it validates the window;
        // without it the invalid part would stay and WM_PAINT would come again.
        if (BeginPaint(hwnd, paint)) {
            EndPaint(hwnd, paint);
        }
        return 0;
    }
    case WM_ERASEBKGND: {
        auto record = manager().snapshot(hwnd);
        if (!record || !record->windowClass || !record->windowClass->hbrBackground) {
            // The answer 0 says that the background was not erased: the class has no brush, or the
            // window is gone.
            return 0;
        }
        const RECT client{0, 0, record->rect.width(), record->rect.height()};
        return FillRect(HDC{static_cast<std::uint32_t>(wParam)}, client, record->windowClass->hbrBackground)
                   ? 1
                   : 0;
    }
    case WM_SETTEXT:
        // A null pointer is refused here, so clearing the text takes a pointer to an empty string.
        return lParam != 0 && manager().setText(hwnd, reinterpret_cast<const wchar_t*>(lParam)) ? 1 : 0;
    case WM_GETTEXT: {
        const std::wstring text = GetWindowText(hwnd);
        if (wParam == 0 || lParam == 0) {
            return 0;
        }
        // wParam is the room in the buffer, terminator included; the test above keeps a 0 from
        // wrapping round in the subtraction. With the text "Hello" and wParam 4, count is min(5,
        // 3) = 3, the buffer gets "Hel" and a null character, and the answer is 3.
        const std::size_t count = std::min<std::size_t>(text.size(), wParam - 1);
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        std::wmemcpy(buffer, text.data(), count);
        buffer[count] = L'\0';
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(GetWindowText(hwnd).size());
    case WM_SETFONT:
        manager().setFont(hwnd, HFONT{static_cast<std::uint32_t>(wParam)});
        // The low word of lParam is the sender's wish for a repaint. Without it the new font shows
        // at the next paint.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) != 0) {
            InvalidateRect(hwnd, nullptr, true);
        }
        return 0;
    case WM_GETFONT: {
        auto record = manager().snapshot(hwnd);
        return record ? static_cast<LRESULT>(record->font.value) : 0;
    }
    case WM_ACTIVATE: {
        // An activated window takes the focus unless it already holds it somewhere inside.
        const HWND focus = GetFocus();
        // SetActiveWindow stores the active window before it sends this message, so the SetFocus
        // here finds its top-level window active already and starts no second activation. A focus
        // on a child stays where it is.
        if (LOWORD(wParam) != WA_INACTIVE && focus != hwnd && !IsChild(hwnd, focus)) {
            SetFocus(hwnd);
        }
        return 0;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORDLG:
        // The default colours for a control whose parent does not answer the message itself: a
        // white background.
        return static_cast<LRESULT>(GetStockObject(WHITE_BRUSH).value);
    case WM_CONTEXTMENU: {
        // Unhandled, it goes up to the parent, which may have a menu for it.
        auto record = manager().snapshot(hwnd);
        return record && record->isChild() ? SendMessage(record->parent, message, wParam, lParam) : 0;
    }
    default:
        return 0;
    }
}

// ---- Visibility, state and z-order -----------------------------------------------------------------

bool ShowWindow(HWND hwnd, int command) {
    // Minimising is treated as hiding; any other command makes the window visible.
    const bool visible = command != SW_HIDE && command != SW_MINIMIZE;
    auto record = manager().snapshot(hwnd);
    auto previous = manager().show(hwnd, visible);
    if (!record || !previous) {
        return false;
    }
    // Showing a visible window or hiding a hidden one sends no WM_SHOWWINDOW and repaints nothing.
    if (*previous != visible) {
        SendMessage(hwnd, WM_SHOWWINDOW, visible ? 1 : 0, 0);
        repaintAround(hwnd, record->rect, record->rect);
        if (!visible) {
            const HWND focus = GetFocus();
            // A hidden window must not go on receiving keys, either itself or through a child. If
            // it was active too, the next window gets WM_ACTIVATE and can take the focus there.
            if (focus && (focus == hwnd || IsChild(hwnd, focus))) {
                SetFocus({});
            }
            if (GetActiveWindow() == hwnd) {
                activateAfterLeaving(hwnd);
            }
        }
    }
    const bool asksActivation =
        command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED || command == SW_RESTORE;
    // Outside the test for a change, so SW_RESTORE activates a window that was visible all along.
    if (visible && asksActivation && !record->isChild()) {
        SetActiveWindow(hwnd);
    }
    return *previous;
}

bool IsWindowVisible(HWND hwnd) {
    return manager().isVisible(hwnd);
}

bool EnableWindow(HWND hwnd, bool enable) {
    auto wasDisabled = manager().enable(hwnd, enable);
    if (!wasDisabled) {
        return false;
    }
    // One value says "was disabled" and the other "is to be enabled", so equal values mean a
    // change. Enabling a disabled window compares true with true; enabling an enabled one compares
    // false with true and does nothing.
    if (*wasDisabled == enable) {
        // Posted, not sent: this call must never block, whatever thread makes it.
        PostMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
        InvalidateRect(hwnd, nullptr, true);
    }
    return *wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
    return manager().isEnabled(hwnd);
}

bool BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- Geometry --------------------------------------------------------------------------------------

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    auto record = manager().snapshot(hwnd);
    if (!record || record->remote) {
        return false;
    }
    if (!manager().isOwnedByCurrentThread(hwnd)) {
        // Six arguments do not fit into two message parameters, so they travel in a structure on
        // this stack. It stays valid because the send blocks until the owner has answered.
        WindowPosRequest request{insertAfter, x, y, width, height, flags};
        return SendMessage(hwnd, kMsgSetPosFromOtherThread, 0, reinterpret_cast<LPARAM>(&request)) != 0;
    }
    auto change = manager().setPos(hwnd, insertAfter, x, y, width, height, flags);
    if (!change) {
        return false;
    }
    const bool reordered = (flags & SWP_NOZORDER) == 0;
    // A call that leaves out SWP_NOZORDER counts as a reason to repaint even if the rectangle
    // stayed the same, because what overlaps what may have changed.
    if ((flags & SWP_NOREDRAW) == 0 &&
        (change->moved || change->resized || change->shown || change->hidden || reordered)) {
        repaintAround(hwnd, change->oldRect, change->rect);
    }
    // The messages follow in a fixed order, visibility, then position, then size, and go out only
    // for what changed.
    if (change->shown || change->hidden) {
        SendMessage(hwnd, WM_SHOWWINDOW, change->shown ? 1 : 0, 0);
    }
    if (change->moved) {
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(change->rect.left, change->rect.top));
    }
    if (change->resized) {
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(change->rect.width(), change->rect.height()));
    }
    // Only a top-level window brought forward is activated; children never are.
    if (!record->isChild() && reordered && (flags & SWP_NOACTIVATE) == 0 && IsWindowVisible(hwnd)) {
        // Comes after the messages, and visibility is asked again just before, so a window that
        // one of their handlers hid is not activated.
        SetActiveWindow(hwnd);
    }
    return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
    // The null insertAfter has no effect because SWP_NOZORDER is set.
    return SetWindowPos(hwnd, {}, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool GetWindowRect(HWND hwnd, RECT& out) {
    auto rect = manager().screenRect(hwnd);
    if (!rect) {
        return false;
    }
    out = *rect;
    return true;
}

bool GetClientRect(HWND hwnd, RECT& out) {
    auto record = manager().snapshot(hwnd);
    if (!record || record->remote) {
        return false;
    }
    // The record's rectangle is placed relative to the parent or the screen; only its size is
    // used, so the corner is (0, 0).
    out = RECT{0, 0, record->rect.width(), record->rect.height()};
    return true;
}

bool ClientToScreen(HWND hwnd, POINT& point) {
    auto origin = manager().clientOrigin(hwnd);
    if (!origin) {
        return false;
    }
    // With the client origin at (100, 50) on the screen, the client point (5, 7) becomes (105,
    // 57); ScreenToClient subtracts the same origin to get back. On failure the point is left as
    // it was.
    point = POINT{point.x + origin->x, point.y + origin->y};
    return true;
}

bool ScreenToClient(HWND hwnd, POINT& point) {
    auto origin = manager().clientOrigin(hwnd);
    if (!origin) {
        return false;
    }
    point = POINT{point.x - origin->x, point.y - origin->y};
    return true;
}

HWND WindowFromPoint(POINT point) {
    return manager().windowFromPoint(point);
}

// ---- Cursor and metrics ----------------------------------------------------------------------------

HCURSOR LoadCursor(int id) {
    if (id != IDC_ARROW && id != IDC_WAIT) {
        return HCURSOR{};
    }
    // The id itself is the handle's value, so there is nothing to load or to free.
    return HCURSOR{static_cast<std::uint32_t>(id)};
}

HCURSOR SetCursor(HCURSOR cursor) {
    return HCURSOR{s_cursor.exchange(cursor.value)};
}

HCURSOR GetCursor() {
    return HCURSOR{s_cursor.load()};
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return Screen::Get().width();
    case SM_CYSCREEN:
        return Screen::Get().height();
    default:
        return 0;
    }
}

// ---- Focus, activation, capture --------------------------------------------------------------------

HWND SetFocus(HWND hwnd) {
    // A stale handle is refused and the focus stays put, but a null one is accepted and takes the
    // focus from everyone.
    if (hwnd && !IsWindow(hwnd)) {
        return {};
    }
    if (hwnd) {
        const HWND top = manager().topLevelOf(hwnd);
        // Activation comes first because its WM_ACTIVATE may put the focus on the top-level
        // window; the exchange below then has the last word and moves it to hwnd.
        if (top != manager().active()) {
            SetActiveWindow(top);
        }
    }
    const HWND old = manager().exchangeFocus(hwnd);
    if (old == hwnd) {
        return old;
    }
    if (old && IsWindow(old)) {
        SendMessage(old, WM_KILLFOCUS, HwndToParam(hwnd), 0);
    }
    // The WM_KILLFOCUS handler may have moved the focus again or destroyed the window, so
    // WM_SETFOCUS goes out only if hwnd still holds it.
    if (hwnd && manager().focus() == hwnd) {
        SendMessage(hwnd, WM_SETFOCUS, HwndToParam(old), 0);
    }
    return old;
}

HWND GetFocus() {
    return manager().focus();
}

HWND SetActiveWindow(HWND hwnd) {
    if (hwnd) {
        // A child stands for its top-level window. A null handle skips this and leaves no window
        // active.
        hwnd = manager().topLevelOf(hwnd);
        if (!hwnd) {
            return {};
        }
    }
    const HWND old = manager().exchangeActive(hwnd);
    Screen::Get().MarkDirty();
    // Activating the active window sends nothing, which also ends the loop between activation and
    // focus.
    if (old == hwnd) {
        return old;
    }
    if (old && IsWindow(old)) {
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), static_cast<LPARAM>(HwndToParam(hwnd)));
    }
    if (hwnd) {
        SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), static_cast<LPARAM>(HwndToParam(old)));
    }
    return old;
}

HWND GetActiveWindow() {
    return manager().active();
}

bool SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        return false;
    }
    // Foreground and active are one and the same here: GetForegroundWindow reads the value this
    // sets.
    SetActiveWindow(hwnd);
    return true;
}

HWND GetForegroundWindow() {
    return manager().active();
}

HWND SetCapture(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        return {};
    }
    const HWND old = manager().exchangeCapture(hwnd);
    // The loser learns in lParam who took the capture. A window that captures again while it holds
    // the capture gets no message.
    if (old && old != hwnd && IsWindow(old)) {
        SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(HwndToParam(hwnd)));
    }
    return old;
}

bool ReleaseCapture() {
    // Cleared before the message goes out, so a handler that asks GetCapture finds none. The 0 in
    // lParam says that no window took over.
    const HWND old = manager().exchangeCapture({});
    if (old && IsWindow(old)) {
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    return true;
}

HWND GetCapture() {
    return manager().capture();
}

} // namespace plat::ui
