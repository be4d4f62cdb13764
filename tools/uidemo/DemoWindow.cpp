// The demo's window: paints a gradient, the image with its alpha, and the tap count; a tap repaints
// it with the gradient's colours swapped.
#include "tools/uidemo/DemoWindow.h"

#include "platform/ui/gdi/Gdi.h"

#include <array>
#include <cstdio>
#include <string>

namespace uidemo {

using namespace plat::ui;

namespace {

// Create loads the image and font, registers a window class whose procedure forwards to proc, and
// opens the window. After that, messages drive everything: releasing the button raises the tap
// count and invalidates the window, and a later WM_PAINT redraws the whole picture, with the count
// choosing the gradient's order and the text. The image is loaded before the window exists because
// painting selects it.
constexpr const wchar_t* kClassName = L"TavrenolixDemo";
constexpr COLORREF kTop = RGB(20, 60, 160);
constexpr COLORREF kBottom = RGB(150, 210, 255);
constexpr int kImageSize = 40;
constexpr int kFontHeight = 18;

// TRIVERTEX channels are 16 bits wide, so each 8-bit value moves into the high byte: a red of 20
// becomes 20 << 8 = 5120.
TRIVERTEX vertex(int x, int y, COLORREF c) {
    return TRIVERTEX{x,
                     y,
                     static_cast<std::uint16_t>(GetRValue(c) << 8),
                     static_cast<std::uint16_t>(GetGValue(c) << 8),
                     static_cast<std::uint16_t>(GetBValue(c) << 8),
                     0};
}

} // namespace

DemoWindow::DemoWindow(const std::filesystem::path& image) : m_imageFile(image) {}

DemoWindow::~DemoWindow() {
    // The window goes first, while the image and font that its painting selects still exist.
    // IsWindow skips a window that was already destroyed by being closed.
    if (IsWindow(m_hwnd)) {
        DestroyWindow(m_hwnd);
    }
    if (m_image) {
        DeleteObject(m_image);
    }
    if (m_font) {
        DeleteObject(m_font);
    }
}

bool DemoWindow::Create() {
    std::string error;
    m_image = LoadImageFile(m_imageFile, &error);
    if (!m_image) {
        std::fprintf(stderr, "tavrenolix-uidemo: %s: %s\n", m_imageFile.string().c_str(), error.c_str());
        return false;
    }
    m_font = CreateFont(kFontHeight, FW_BOLD, L"Tahoma");
    WNDCLASS cls;
    cls.lpszClassName = kClassName;
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.hbrBackground = HBRUSH{GetStockObject(WHITE_BRUSH).value};
    // The procedure captures this, so the object must stay at its address and outlive its window.
    cls.lpfnWndProc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return proc(hwnd, message, wParam, lParam);
    };
    if (!RegisterClass(cls)) {
        return false;
    }
    m_hwnd = CreateWindowEx(0, kClassName, L"Demo", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, {}, 0, nullptr);
    if (!m_hwnd) {
        return false;
    }
    SetForegroundWindow(m_hwnd);
    return true;
}

LRESULT DemoWindow::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the gradient covers everything
    case WM_LBUTTONUP:
        ++m_taps;
        InvalidateRect(hwnd, nullptr, true);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void DemoWindow::paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, ps);
    if (!dc) {
        return;
    }
    RECT client;
    GetClientRect(hwnd, client);
    // An odd count swaps the colours: one tap puts the light one on top, a second puts it back.
    const bool swapped = m_taps % 2 == 1;
    const std::array<TRIVERTEX, 2> vertices{vertex(0, 0, swapped ? kBottom : kTop),
                                            vertex(client.right, client.bottom, swapped ? kTop : kBottom)};
    // The two numbers are indices into vertices, the top-left and bottom-right corners.
    const std::array<GRADIENT_RECT, 1> rects{GRADIENT_RECT{0, 1}};
    GradientFill(dc, vertices, rects, GRADIENT_FILL_RECT_V);

    // Centres the image across the window and on a third of its height: a 240 x 320 client area
    // gives x = 100 and y = 106 - 20 = 86.
    drawImage(dc, (client.right - kImageSize) / 2, client.bottom / 3 - kImageSize / 2);

    const std::wstring text = m_taps == 0 ? L"Tap the screen" : L"Taps: " + std::to_wstring(m_taps);
    HFONT previousFont = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT line{0, client.bottom / 2, client.right, client.bottom / 2 + 2 * kFontHeight};
    DrawText(dc, text, line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, previousFont);
    EndPaint(hwnd, ps);
}

void DemoWindow::drawImage(HDC dc, int x, int y) {
    HDC source = CreateCompatibleDC(dc);
    if (!source) {
        return;
    }
    HBITMAP previous = SelectObject(source, m_image);
    BLENDFUNCTION blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    AlphaBlend(dc, x, y, kImageSize, kImageSize, source, 0, 0, kImageSize, kImageSize, blend);
    // A bitmap can be selected into only one DC at a time, so m_image is released here for the
    // next paint and for DeleteObject.
    SelectObject(source, previous);
    DeleteDC(source);
}

} // namespace uidemo
