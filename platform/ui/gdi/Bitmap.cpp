// A 32-bit pixel buffer: sizing and filling.
#include "platform/ui/gdi/Bitmap.h"

#include <algorithm>

namespace plat::ui {

Bitmap::Bitmap(int width, int height) {
    resize(width, height);
}

void Bitmap::fill(std::uint32_t argb) {
    std::fill(m_pixels.begin(), m_pixels.end(), argb);
}

void Bitmap::resize(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // Widening each factor before multiplying keeps a large area from overflowing int. A request
    // of -5 by 10 stores width 0, height 10 and no pixels.
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), kOpaque);
}

} // namespace plat::ui
