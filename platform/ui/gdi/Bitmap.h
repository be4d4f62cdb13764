// A 32-bit pixel buffer: the surface every drawing call writes to (memory bitmaps, window surfaces, the
// screen framebuffer). Pixels are 0xAARRGGBB with straight (not premultiplied) alpha.
#pragma once

#include "platform/ui/gdi/GdiTypes.h"

#include <cstdint>
#include <vector>

namespace plat::ui {

class Bitmap {
public:
    static constexpr std::uint32_t kOpaque = 0xFF000000u;

    // A new bitmap is opaque black. Sizes below zero count as zero.
    Bitmap(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    RECT bounds() const { return RECT{0, 0, m_width, m_height}; }

    std::uint32_t* row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    const std::uint32_t* row(int y) const { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
    void setPixel(int x, int y, std::uint32_t argb) { row(y)[x] = argb; }
    const std::vector<std::uint32_t>& pixels() const { return m_pixels; }

    void fill(std::uint32_t argb);
    // Resizing drops the contents (the window layer resizes surfaces on rotation, then repaints).
    void resize(int width, int height);

    static constexpr std::uint32_t fromColor(COLORREF c) {
        return kOpaque | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
               (static_cast<std::uint32_t>(GetGValue(c)) << 8) | static_cast<std::uint32_t>(GetBValue(c));
    }
    static constexpr COLORREF toColor(std::uint32_t argb) {
        return RGB(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                   static_cast<int>(argb & 0xFF));
    }
    static constexpr std::uint32_t alphaOf(std::uint32_t argb) { return argb >> 24; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace plat::ui
