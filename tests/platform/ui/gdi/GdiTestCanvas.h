// A memory DC with its own white bitmap for the drawing tests, released at the end of each test.
#pragma once

#include "platform/ui/gdi/Bitmap.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>

namespace plat::ui::test {

class GdiTestCanvas {
public:
    GdiTestCanvas(int width, int height) : m_width(width), m_height(height) {
        m_dc = CreateCompatibleDC(HDC{});
        m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
        m_previous = SelectObject(m_dc, m_bitmap);
        clear(RGB(255, 255, 255));
    }
    ~GdiTestCanvas() {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    GdiTestCanvas(const GdiTestCanvas&) = delete;
    GdiTestCanvas& operator=(const GdiTestCanvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    void clear(COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(m_dc, RECT{0, 0, m_width, m_height}, brush);
        DeleteObject(brush);
    }

    // Reads the bitmap itself, past any clip the DC has.
    COLORREF pixel(int x, int y) const { return Bitmap::toColor(GetBitmapObject(m_bitmap)->pixel(x, y)); }

    // The smallest rectangle holding every pixel that differs from the background; empty when none.
    RECT inkBounds(COLORREF background = RGB(255, 255, 255)) const {
        RECT ink{m_width, m_height, 0, 0};
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (pixel(x, y) != background) {
                    ink = RECT{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                               std::max(ink.bottom, y + 1)};
                }
            }
        }
        return ink.empty() ? RECT{} : ink;
    }

private:
    int m_width;
    int m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HBITMAP m_previous;
};

} // namespace plat::ui::test
