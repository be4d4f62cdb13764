// One typeface at one pixel size: metrics and the glyph cache filled on first use of each character.
#include "platform/ui/gdi/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>

namespace plat::ui {

FontFace::FontFace(FT_FaceRec_* face) : m_face(face) {}

FontFace::~FontFace() {
    FT_Done_Face(m_face);
}

void FontFace::setMetrics(int ascent, int descent) {
    m_ascent = ascent;
    m_descent = descent;
    m_averageWidth = glyph(U'x').advance;
    m_maxWidth = (static_cast<int>(m_face->size->metrics.max_advance) + 63) >> 6;
}

const Glyph& FontFace::glyph(char32_t code) {
    auto it = m_glyphs.find(code);
    if (it != m_glyphs.end()) {
        return it->second;
    }
    return m_glyphs.emplace(code, render(code)).first->second;
}

int FontFace::advance(wchar_t c) {
    // Control characters (line ends inside a single line, tabs) take no room and draw nothing.
    if (c < 0x20) {
        return 0;
    }
    return glyph(static_cast<char32_t>(c)).advance;
}

int FontFace::measure(std::wstring_view text) {
    int width = 0;
    for (wchar_t c : text) {
        width += advance(c);
    }
    return width;
}

Glyph FontFace::render(char32_t code) {
    Glyph g;
    if (FT_Load_Char(m_face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        // A character the face cannot render still takes the room of a blank, so layout stays sane.
        g.advance = std::max(1, m_averageWidth);
        return g;
    }
    FT_GlyphSlot slot = m_face->glyph;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    const int pitch = std::abs(bitmap.pitch);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * pitch;
        std::uint8_t* dst = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
        for (int x = 0; x < g.width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else {
                dst[x] = src[x];
            }
        }
    }
    return g;
}

} // namespace plat::ui
