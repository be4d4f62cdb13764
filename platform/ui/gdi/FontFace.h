// One typeface file at one pixel size, with the cache of the characters rendered from it.
// Callers go through FontEngine, which serialises access (FreeType faces are not thread-safe).
#pragma once

#include "platform/ui/gdi/Glyph.h"

#include <string_view>
#include <unordered_map>

struct FT_FaceRec_;

namespace plat::ui {

class FontFace {
public:
    // Takes ownership of an opened face already set to its pixel size.
    explicit FontFace(FT_FaceRec_* face);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int height() const { return m_ascent + m_descent; }
    int averageWidth() const { return m_averageWidth; }
    int maxWidth() const { return m_maxWidth; }

    // Set once by FontEngine right after opening.
    void setMetrics(int ascent, int descent);

    // The caller holds FontEngine's lock. References stay valid: glyphs are never dropped.
    const Glyph& glyph(char32_t code);
    int advance(wchar_t c);
    int measure(std::wstring_view text);

private:
    Glyph render(char32_t code);

    FT_FaceRec_* m_face;
    int m_ascent = 0;
    int m_descent = 0;
    int m_averageWidth = 0;
    int m_maxWidth = 0;
    std::unordered_map<char32_t, Glyph> m_glyphs;
};

} // namespace plat::ui
