// The notification area as a top-most window over the shell's top bar, made on the thread of the first
// icon; icons stand right-aligned, one bar-high square each. Icons of destroyed windows are dropped.
#include "platform/ui/TrayIcon.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>

namespace plat::ui {

// Keeps the list of notification icons and a window that exists only while there are icons to
// show. Add, Modify and Delete edit the list under the mutex and then call updateArea, which
// creates, destroys or repaints the window to match. Painting, hit tests and GetTrayIconRect each
// take a fresh copy from liveIcons and lay it out with slotOf, so they agree on the positions. The
// mutex is not recursive, so it is released before liveIcons or updateArea is called.
std::mutex TrayIcon::s_mutex;
std::vector<TrayIcon::Icon> TrayIcon::s_icons;
HWND TrayIcon::s_area;

namespace {

constexpr COLORREF kTopBarColor = RGB(0, 0, 64);
constexpr int kIconPadding = 2;

void registerClass() {
    WNDCLASS cls;
    cls.lpfnWndProc = &TrayIcon::Proc;
    cls.lpszClassName = std::wstring(kTrayAreaClass);
    RegisterClass(cls);
}

// The slot of the index-th icon from the left among count, in the area's client coordinates.
RECT slotOf(std::size_t index, std::size_t count, const RECT& client) {
    // Slots are counted back from the right edge. In an area 240 wide and 26 high with two icons,
    // index 0 starts at 240 - 2 * 26 = 188 and index 1 at 214, ending at the edge.
    const int size = client.height();
    const int left = client.right - static_cast<int>(count - index) * size;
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

// Drops icons whose window is gone, then returns a copy in left-to-right order that can be used
// without the lock. It locks s_mutex itself, so callers must not hold it.
std::vector<TrayIcon::Icon> TrayIcon::liveIcons() {
    std::lock_guard lock(s_mutex);
    std::erase_if(s_icons, [](const Icon& icon) { return !IsWindow(icon.hwnd); });
    return s_icons;
}

bool TrayIcon::Add(const NOTIFYICONDATA& data) {
    if (!IsWindow(data.hWnd)) {
        return false;
    }
    // Called for its clean-up only; the returned copy is not needed.
    liveIcons();
    {
        std::lock_guard lock(s_mutex);
        auto same = [&](const Icon& icon) { return icon.hwnd == data.hWnd && icon.id == data.uID; };
        // Window and id together name an icon. Adding the same pair twice fails and leaves the
        // first icon unchanged; Modify is the way to alter it.
        if (std::any_of(s_icons.begin(), s_icons.end(), same)) {
            return false;
        }
        Icon icon;
        icon.hwnd = data.hWnd;
        icon.id = data.uID;
        // The flags say which fields of the request are filled in; the others get defaults. A
        // callback message of 0 means taps on the icon are not reported.
        icon.callbackMessage = (data.uFlags & NIF_MESSAGE) != 0 ? data.uCallbackMessage : 0;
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
        // Unlike in Add, a field without its flag keeps its present value.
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
    // Runs even when nothing matched, so an area left with only icons of destroyed windows is
    // taken down as well.
    updateArea();
    return removed;
}

void TrayIcon::updateArea() {
    const bool wanted = !liveIcons().empty();
    HWND area;
    {
        std::lock_guard lock(s_mutex);
        area = s_area;
    }
    // The stored handle can outlive its window; a dead one is treated as no area, so a new one is
    // made if icons remain.
    if (area && !IsWindow(area)) {
        area = {};
    }
    if (wanted && !area) {
        registerClass();
        const RECT strip = Screen::Get().topBarRect();
        // The area has no owner window, and together with SW_SHOWNA the no-activate style keeps
        // the active window active. If creation fails, a null handle is stored and the next update
        // tries again.
        area = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTrayAreaClass, L"", WS_POPUP, strip.left,
                              strip.top, strip.width(), strip.height(), {}, 0, nullptr);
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
    // Slots are computed in an area starting at 0,0 and then shifted by the area's screen
    // position. On failure the caller's rectangle is left unwritten.
    const RECT client{0, 0, areaRect.width(), areaRect.height()};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (icons[i].hwnd == hwnd && icons[i].id == id) {
            out = OffsetRectBy(slotOf(i, icons.size(), client), areaRect.left, areaRect.top);
            return true;
        }
    }
    return false;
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
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const RECT slot = slotOf(i, icons.size(), client);
        // Only x matters, since a slot is as high as the area. The right edge is exclusive, so
        // neighbouring slots never both match.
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
    const HDC source = CreateCompatibleDC({});
    for (std::size_t i = 0; i < icons.size(); ++i) {
        BITMAP info;
        // An icon without a usable bitmap is not drawn but keeps its slot, so the others do not
        // shift and it can still be tapped.
        if (!icons[i].icon || !GetObject(icons[i].icon, info)) {
            continue;
        }
        const RECT slot = slotOf(i, icons.size(), client);
        const HBITMAP old = SelectObject(source, icons[i].icon);
        BLENDFUNCTION blend;
        blend.AlphaFormat = AC_SRC_ALPHA;
        // Scales the whole bitmap into the slot less its padding: a slot of 26 gives a 22 by 22
        // picture. The source's alpha channel lets the bar's colour show through.
        AlphaBlend(dc, slot.left + kIconPadding, slot.top + kIconPadding, slot.width() - 2 * kIconPadding,
                   slot.height() - 2 * kIconPadding, source, 0, 0, info.bmWidth, info.bmHeight, blend);
        // Takes the icon's bitmap out of the memory context again, as a bitmap can be selected
        // into only one context at a time.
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
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        const auto icon = iconAt(GET_X_LPARAM(lParam));
        if (icon && icon->callbackMessage != 0) {
            // Both halves of a tap are reported, with the icon's id in wParam and the mouse
            // message in lParam. Posting leaves the handling to the icon's own window and thread,
            // so a slow handler does not hold up the area.
            PostMessage(icon->hwnd, icon->callbackMessage, icon->id, static_cast<LPARAM>(message));
        }
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
