// The notification area as a top-most window over the shell's top bar, made on the thread of the first
// icon; icons stand right-aligned, one bar-high square each. Icons of destroyed windows are dropped.
#include "platform/ui/TrayIcon.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>

namespace plat::ui {

// Keeps one process-wide set of icons, a title and an "ok" target, and derives from them whether
// the strip window exists. A change is made under s_mutex, then updateArea creates, destroys or
// repaints the window. Painting, hit tests and the rectangle queries share okWidth and slotOf, so
// what is drawn and what is tapped agree. s_mutex is not recursive: liveIcons, okTarget and
// updateArea lock it themselves and must be called with it released.
std::mutex TrayIcon::s_mutex;
std::vector<TrayIcon::Icon> TrayIcon::s_icons;
// Null while no strip is needed. The handle can outlive its window, which updateArea checks before
// using it again.
HWND TrayIcon::s_area;
std::wstring TrayIcon::s_title;
// May name a window that is gone; okTarget() turns that into null.
HWND TrayIcon::s_okTarget;

namespace {

constexpr COLORREF kTopBarColor = RGB(0, 0, 64);
constexpr int kIconPadding = 2;
constexpr COLORREF kTitleColor = RGB(255, 255, 255);
inline constexpr std::wstring_view kOkText = L"ok";

// The "ok" takes the right end, two bar heights wide; icons stand to its left.
int okWidth(const RECT& client, bool shown) {
    // A bar 20 high gives an "ok" 40 wide, and 0 when there is no target, which leaves the icons
    // the full right end.
    return shown ? 2 * client.height() : 0;
}

// Runs before each creation of the strip, so it repeats when the strip was destroyed and is needed
// again; the result of RegisterClass is not used.
void registerClass() {
    WNDCLASS cls;
    cls.lpfnWndProc = &TrayIcon::Proc;
    cls.lpszClassName = std::wstring(kTrayAreaClass);
    RegisterClass(cls);
}

// The slot of the index-th icon from the left among count, in the area's client coordinates.
RECT slotOf(std::size_t index, std::size_t count, const RECT& client, int rightReserved = 0) {
    const int size = client.height();
    // With a right edge of 240, height 20, 40 reserved and 3 icons, index 0 starts at 240 - 40 -
    // 60 = 140 and index 2 fills 180 to 200, right beside the "ok".
    const int left = client.right - rightReserved - static_cast<int>(count - index) * size;
    return RECT{left, 0, left + size, size};
}

} // namespace

bool Shell_NotifyIcon(UINT message, const NOTIFYICONDATA& data) {
    switch (message) {
    case NIM_ADD:
        return TrayIcon::Add(data);
    case NIM_MODIFY:
        return TrayIcon::Modify(data);
    case NIM_DELETE:
        return TrayIcon::Delete(data);
    default:
        return false;
    }
}

bool GetTrayIconRect(HWND hwnd, UINT id, RECT& out) {
    return TrayIcon::Rect(hwnd, id, out);
}

// Prunes the shared list and returns a copy, so callers can walk the icons and call window
// functions without holding the lock.
std::vector<TrayIcon::Icon> TrayIcon::liveIcons() {
    std::lock_guard lock(s_mutex);
    std::erase_if(s_icons, [](const Icon& icon) { return !IsWindow(icon.hwnd); });
    return s_icons;
}

bool TrayIcon::Add(const NOTIFYICONDATA& data) {
    if (!IsWindow(data.hWnd)) {
        return false;
    }
    liveIcons();
    {
        std::lock_guard lock(s_mutex);
        // An icon is identified by window and id together, so two windows may use the same id.
        // Adding an existing pair fails and leaves the old icon unchanged.
        auto same = [&](const Icon& icon) { return icon.hwnd == data.hWnd && icon.id == data.uID; };
        if (std::any_of(s_icons.begin(), s_icons.end(), same)) {
            return false;
        }
        Icon icon;
        icon.hwnd = data.hWnd;
        icon.id = data.uID;
        // A field counts only when its flag is set. A callback message of 0 marks an icon whose
        // taps are not reported.
        icon.callbackMessage = (data.uFlags & NIF_MESSAGE) != 0 ? data.uCallbackMessage : 0;
        // The handle is stored and drawn again at each paint, and nothing in this class deletes
        // it, so the bitmap must outlive its use here.
        icon.icon = (data.uFlags & NIF_ICON) != 0 ? data.hIcon : HICON{};
        icon.tip = (data.uFlags & NIF_TIP) != 0 ? data.szTip : std::wstring();
        // New icons go to the left of those already there, as on the phone.
        s_icons.insert(s_icons.begin(), std::move(icon));
    }
    updateArea();
    return true;
}

bool TrayIcon::Modify(const NOTIFYICONDATA& data) {
    {
        std::lock_guard lock(s_mutex);
        auto it = std::find_if(s_icons.begin(), s_icons.end(), [&](const Icon& icon) {
            return icon.hwnd == data.hWnd && icon.id == data.uID;
        });
        if (it == s_icons.end()) {
            return false;
        }
        // Fields without their flag keep their earlier value, so a caller can change the picture
        // alone.
        if ((data.uFlags & NIF_MESSAGE) != 0) {
            it->callbackMessage = data.uCallbackMessage;
        }
        if ((data.uFlags & NIF_ICON) != 0) {
            it->icon = data.hIcon;
        }
        if ((data.uFlags & NIF_TIP) != 0) {
            it->tip = data.szTip;
        }
    }
    updateArea();
    return true;
}

bool TrayIcon::Delete(const NOTIFYICONDATA& data) {
    bool removed = false;
    {
        std::lock_guard lock(s_mutex);
        removed = std::erase_if(s_icons, [&](const Icon& icon) {
                      return icon.hwnd == data.hWnd && icon.id == data.uID;
                  }) != 0;
    }
    updateArea();
    return removed;
}

void TrayIcon::updateArea() {
    bool wanted = !liveIcons().empty();
    HWND area;
    {
        std::lock_guard lock(s_mutex);
        area = s_area;
        // A title or an "ok" target keeps the strip alive even with no icons.
        wanted = wanted || !s_title.empty() || s_okTarget;
    }
    if (area && !IsWindow(area)) {
        area = {};
    }
    if (wanted && !area) {
        registerClass();
        const RECT strip = Screen::Get().topBarRect();
        // Creating, showing and destroying happen with the lock released, because they can call
        // into Proc, whose painting and hit tests take s_mutex.
        area = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTrayAreaClass, L"", WS_POPUP, strip.left,
                              strip.top, strip.width(), strip.height(), {}, 0, nullptr);
        // Shown without activation, so the window in use keeps its place as the active one.
        ShowWindow(area, SW_SHOWNA);
    } else if (!wanted && area) {
        DestroyWindow(area);
        area = {};
    }
    {
        std::lock_guard lock(s_mutex);
        s_area = area;
    }
    InvalidateRect(area, nullptr, true);
}

bool TrayIcon::Rect(HWND hwnd, UINT id, RECT& out) {
    const auto icons = liveIcons();
    HWND area;
    {
        std::lock_guard lock(s_mutex);
        area = s_area;
    }
    RECT areaRect;
    if (!area || !GetWindowRect(area, areaRect)) {
        return false;
    }
    // The popup has no border, so its window size serves as the client area; the slot found is
    // then shifted to screen coordinates.
    const RECT client{0, 0, areaRect.width(), areaRect.height()};
    const int reserved = okWidth(client, static_cast<bool>(okTarget()));
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (icons[i].hwnd == hwnd && icons[i].id == id) {
            out = OffsetRectBy(slotOf(i, icons.size(), client, reserved), areaRect.left, areaRect.top);
            return true;
        }
    }
    return false;
}

HWND TrayIcon::okTarget() {
    std::lock_guard lock(s_mutex);
    return s_okTarget && IsWindow(s_okTarget) ? s_okTarget : HWND{};
}

void TrayIcon::SetTitle(std::wstring_view title, HWND target) {
    {
        std::lock_guard lock(s_mutex);
        // An unchanged title and target return early, which spares a repaint.
        if (s_title == title && s_okTarget == target) {
            return;
        }
        s_title = std::wstring(title);
        s_okTarget = target;
    }
    updateArea();
}

std::wstring TrayIcon::Title() {
    std::lock_guard lock(s_mutex);
    return s_title;
}

bool TrayIcon::OkRect(RECT& out) {
    HWND area;
    {
        std::lock_guard lock(s_mutex);
        area = s_area;
    }
    RECT areaRect;
    if (!okTarget() || !area || !GetWindowRect(area, areaRect)) {
        return false;
    }
    const RECT client{0, 0, areaRect.width(), areaRect.height()};
    // For a strip 240 wide and 20 high at the origin this is x 200 to 240. On failure out is left
    // untouched.
    out = RECT{areaRect.right - okWidth(client, true), areaRect.top, areaRect.right, areaRect.bottom};
    return true;
}

bool TrayIcon::isOkAt(int x) {
    HWND area;
    {
        std::lock_guard lock(s_mutex);
        area = s_area;
    }
    RECT client;
    return okTarget() && GetClientRect(area, client) && x >= client.right - okWidth(client, true);
}

void TrayIcon::paintTitle(HDC dc, const RECT& client, int reserved) {
    std::wstring title;
    {
        std::lock_guard lock(s_mutex);
        title = s_title;
    }
    const HFONT oldFont = SelectObject(dc, GetDialogFont());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, kTitleColor);
    const int padding = client.height() / 4;
    // The title's room ends at the "ok", not at the icons, so paint() draws the title first and
    // the icons over it.
    RECT titleRect{client.left + padding, client.top, client.right - reserved, client.bottom};
    DrawText(dc, title, titleRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (reserved > 0) {
        RECT okRect{client.right - reserved, client.top, client.right, client.bottom};
        DrawText(dc, kOkText, okRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The DC belongs to the caller, so its colour, mode and font are put back.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

std::optional<TrayIcon::Icon> TrayIcon::iconAt(int x) {
    const auto icons = liveIcons();
    HWND area;
    {
        std::lock_guard lock(s_mutex);
        area = s_area;
    }
    RECT client;
    if (!GetClientRect(area, client)) {
        return std::nullopt;
    }
    const int reserved = okWidth(client, static_cast<bool>(okTarget()));
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const RECT slot = slotOf(i, icons.size(), client, reserved);
        // The right edge is exclusive: between slots 140 to 160 and 160 to 180, x 160 hits only
        // the second.
        if (x >= slot.left && x < slot.right) {
            return icons[i];
        }
    }
    return std::nullopt;
}

void TrayIcon::paint(HWND area) {
    PAINTSTRUCT paintInfo;
    const HDC dc = BeginPaint(area, paintInfo);
    if (!dc) {
        return;
    }
    RECT client;
    GetClientRect(area, client);
    const HBRUSH background = CreateSolidBrush(kTopBarColor);
    FillRect(dc, client, background);
    DeleteObject(background);
    const auto icons = liveIcons();
    const HWND target = okTarget();
    const int reserved = okWidth(client, static_cast<bool>(target));
    paintTitle(dc, client, reserved);
    const HDC source = CreateCompatibleDC({});
    for (std::size_t i = 0; i < icons.size(); ++i) {
        BITMAP info;
        // An icon without a readable bitmap is skipped, but its slot stays reserved and still
        // takes taps.
        if (!icons[i].icon || !GetObject(icons[i].icon, info)) {
            continue;
        }
        const RECT slot = slotOf(i, icons.size(), client, reserved);
        const HBITMAP old = SelectObject(source, icons[i].icon);
        BLENDFUNCTION blend;
        blend.AlphaFormat = AC_SRC_ALPHA;
        // The whole bitmap is scaled into the slot less its padding, so a slot of 20 draws at 16
        // by 16, using the bitmap's own alpha.
        AlphaBlend(dc, slot.left + kIconPadding, slot.top + kIconPadding, slot.width() - 2 * kIconPadding,
                   slot.height() - 2 * kIconPadding, source, 0, 0, info.bmWidth, info.bmHeight, blend);
        // The old bitmap goes back so that the icon is not still selected when the next one is
        // drawn or the DC is deleted.
        SelectObject(source, old);
    }
    DeleteDC(source);
    EndPaint(area, paintInfo);
}

LRESULT TrayIcon::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // paint() fills the whole client area, so a separate erase is unnecessary.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        if (isOkAt(GET_X_LPARAM(lParam))) {
            // The press on the "ok" is swallowed and the release posts IDOK, so one tap gives one
            // command.
            if (message == WM_LBUTTONUP) {
                PostMessage(okTarget(), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
            }
            return 0;
        }
        const auto icon = iconAt(GET_X_LPARAM(lParam));
        if (icon && icon->callbackMessage != 0) {
            // The owner gets the icon's id in wParam and the mouse message in lParam, once for the
            // press and once for the release. Posting means the strip does not wait for the
            // owner's handler.
            PostMessage(icon->hwnd, icon->callbackMessage, icon->id, static_cast<LPARAM>(message));
        }
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
