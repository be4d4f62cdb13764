// The painting calls: invalid parts from any thread, BeginPaint and EndPaint, UpdateWindow and the
// window DCs. Every window of a tree paints on its top-level window's surface, parent first.
#include "platform/ui/MessageDispatch.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

namespace plat::ui {

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
    if (!hwnd) {
        return true;
    }
    return WindowManager::Get().invalidate(hwnd, rect, erase);
}

bool ValidateRect(HWND hwnd, const RECT* rect) {
    return hwnd && WindowManager::Get().validate(hwnd, rect);
}

bool GetUpdateRect(HWND hwnd, RECT* out, bool) {
    auto invalid = WindowManager::Get().invalidRect(hwnd);
    if (!invalid) {
        return false;
    }
    if (out) {
        *out = *invalid;
    }
    return !invalid->empty();
}

bool UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        return false;
    }
    // The whole tree, parent first: a child reads back what its parent drew beneath it.
    for (HWND h : WindowManager::Get().treeNeedingPaint(hwnd)) {
        MessageDispatch::PaintNow(h);
    }
    return true;
}

bool RedrawWindow(HWND hwnd, const RECT* rect, UINT flags) {
    if (!IsWindow(hwnd)) {
        return false;
    }
    if ((flags & RDW_INVALIDATE) != 0) {
        InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
    }
    if ((flags & RDW_UPDATENOW) != 0) {
        UpdateWindow(hwnd);
    }
    return true;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT& paint) {
    auto taken = WindowManager::Get().takeInvalid(hwnd);
    if (!taken) {
        return {};
    }
    HDC dc = WindowManager::Get().createWindowDC(hwnd);
    if (!dc) {
        return {};
    }
    const RECT& part = taken->first;
    if (!IntersectClipRect(dc, part.left, part.top, part.right, part.bottom)) {
        DeleteDC(dc);
        return {};
    }
    paint.hdc = dc;
    paint.rcPaint = part;
    paint.fErase = taken->second && SendMessage(hwnd, WM_ERASEBKGND, dc.value, 0) == 0;
    return dc;
}

bool EndPaint(HWND, const PAINTSTRUCT& paint) {
    Screen::Get().MarkDirty();
    return DeleteDC(paint.hdc);
}

HDC GetDC(HWND hwnd) {
    if (!hwnd) {
        // The screen itself: what is drawn there lasts until the windows are composed again.
        return CreateSurfaceDC(Screen::Get().FrameHandle());
    }
    return WindowManager::Get().createWindowDC(hwnd);
}

HDC GetWindowDC(HWND hwnd) {
    return GetDC(hwnd);
}

bool ReleaseDC(HWND, HDC dc) {
    Screen::Get().MarkDirty();
    return DeleteDC(dc);
}

} // namespace plat::ui
