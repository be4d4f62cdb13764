// Breaks a DrawText string into the lines it shows: prefix marks, line feeds, word wrapping and end
// ellipses, measured with one face. The caller holds FontEngine's lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

class FontFace;

class TextLayout {
public:
    struct Line {
        std::wstring text;
        int width = 0;
    };

    // maxWidth is the rectangle's width; it only matters for word breaks and ellipses.
    TextLayout(FontFace& face, std::wstring_view text, unsigned format, int maxWidth);

    const std::vector<Line>& lines() const { return m_lines; }
    int widest() const;
    int lineHeight() const { return m_lineHeight; }
    int height() const { return m_lineHeight * static_cast<int>(m_lines.size()); }

    static constexpr std::wstring_view kEllipsis = L"...";

private:
    static std::wstring stripPrefixes(std::wstring_view text);
    void addParagraph(std::wstring_view paragraph, bool wrap);
    void addLine(std::wstring_view text);
    void addWrapped(std::wstring_view paragraph);
    std::wstring ellipsised(std::wstring_view text) const;

    FontFace& m_face;
    unsigned m_format;
    int m_maxWidth;
    int m_lineHeight;
    std::vector<Line> m_lines;
};

} // namespace plat::ui
