// Static text and pictures: painted over the parent's colour for static controls.
#include "platform/ui/controls/StaticControl.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/gdi/Gdi.h"

namespace plat::ui {

namespace {

// The kind is a number in the low five style bits, not a set of flags: SS_BITMAP (0x0E) contains
// the bits of SS_LEFTNOWORDWRAP (0x0C), so compare it with ==. SS_NOTIFY and SS_CENTERIMAGE lie
// outside the mask.
std::uint32_t kindOf(HWND hwnd) {
    return static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE)) & kStaticKindMask;
}

unsigned textFormat(std::uint32_t kind) {
    switch (kind) {
    case SS_CENTER:
        return DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT:
        return DT_RIGHT | DT_WORDBREAK;
    case SS_LEFTNOWORDWRAP:
        return DT_LEFT | DT_SINGLELINE;
    default:
        return DT_LEFT | DT_WORDBREAK;
    }
}

void drawBitmap(HDC dc, HBITMAP bitmap) {
    BITMAP info;
    if (!GetObject(bitmap, info)) {
        return;
    }
    const HDC source = CreateCompatibleDC({});
    if (!source) {
        return;
    }
    // A bitmap can be copied only while a memory DC holds it. The old one goes back in before
    // DeleteDC, so the caller's bitmap is not left selected in a dying DC.
    const HBITMAP old = SelectObject(source, bitmap);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

} // namespace

bool StaticControl::Register() {
    return RegisterControlClass(kStaticClass, &StaticControl::Proc);
}

void StaticControl::paint(HWND hwnd) {
    const ControlPaint painting(hwnd);
    const HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    const RECT& client = painting.client();
    // The background comes first, because WM_ERASEBKGND draws nothing and a picture may be smaller
    // than the window.
    ControlPainter::EraseFromParent(hwnd, dc, client, WM_CTLCOLORSTATIC, IsWindowEnabled(hwnd));
    const auto state = State(hwnd);
    if (kindOf(hwnd) == SS_BITMAP) {
        if (state && state->bitmap) {
            drawBitmap(dc, state->bitmap);
        }
    } else {
        ControlPainter::Text(dc, ControlPainter::FontOf(hwnd), GetWindowText(hwnd), client,
                             textFormat(kindOf(hwnd)));
    }
}

// Swaps the picture and hands back the old handle, so the caller can delete it; nothing is freed
// here. Other image types change nothing and return 0.
LRESULT StaticControl::setImage(HWND hwnd, WPARAM type, LPARAM image) {
    const auto state = State(hwnd);
    if (!state || type != IMAGE_BITMAP) {
        return 0;
    }
    const HBITMAP previous = state->bitmap;
    state->bitmap = HBITMAP{static_cast<std::uint32_t>(image)};
    BITMAP info;
    // The window takes the picture's size with its top left corner fixed: a 48 by 32 bitmap makes
    // it 48 by 32. A null image clears the picture and leaves the size alone.
    if (state->bitmap && GetObject(state->bitmap, info)) {
        SetWindowPos(hwnd, {}, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(hwnd, nullptr, true);
    return static_cast<LRESULT>(previous.value);
}

LRESULT StaticControl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (createOrDrop(hwnd, message)) {
        return 0;
    }
    switch (message) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT: {
        // The default handler stores the text first, since paint reads it back with GetWindowText.
        const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, true);
        return result;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, true);
        return 0;
    case STM_SETIMAGE:
        return setImage(hwnd, wParam, lParam);
    case STM_GETIMAGE: {
        const auto state = State(hwnd);
        return state && wParam == IMAGE_BITMAP ? static_cast<LRESULT>(state->bitmap.value) : 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
