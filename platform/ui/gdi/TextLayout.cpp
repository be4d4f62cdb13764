// DrawText's line breaking: prefix marks removed, paragraphs split at line feeds, greedy word wrapping,
// and lines that do not fit cut to end in an ellipsis.
#include "platform/ui/gdi/TextLayout.h"

#include "platform/ui/gdi/FontFace.h"
#include "platform/ui/gdi/GdiTypes.h"

#include <algorithm>

namespace plat::ui {

// Does the whole layout during construction: the text is stripped of prefix marks, split into
// paragraphs, wrapped if asked, and stored as measured lines that the accessors only read. Each
// line passes through addLine, which applies the ellipsis, so wrapped and unwrapped text are cut
// by the same rule. A negative maxWidth counts as zero. With DT_SINGLELINE line feeds stay in the
// one line and DT_WORDBREAK has no effect.
TextLayout::TextLayout(FontFace& face, std::wstring_view text, unsigned format, int maxWidth)
    : m_face(face), m_format(format), m_maxWidth(std::max(maxWidth, 0)), m_lineHeight(face.height()) {
    const std::wstring plain = (format & DT_NOPREFIX) ? std::wstring(text) : stripPrefixes(text);
    if (format & DT_SINGLELINE) {
        addParagraph(plain, false);
        return;
    }
    const bool wrap = (format & DT_WORDBREAK) != 0;
    std::wstring_view rest = plain;
    // Runs once more than there are line feeds, so "a\r\n\nb" gives "a", "" and "b", and empty
    // text still gives one empty line.
    while (true) {
        const std::size_t end = rest.find(L'\n');
        std::wstring_view paragraph = rest.substr(0, end);
        if (!paragraph.empty() && paragraph.back() == L'\r') {
            paragraph.remove_suffix(1);
        }
        addParagraph(paragraph, wrap);
        if (end == std::wstring_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
}

int TextLayout::widest() const {
    int widest = 0;
    for (const Line& line : m_lines) {
        widest = std::max(widest, line.width);
    }
    return widest;
}

// "&x" shows as "x" (the mark of a mnemonic), "&&" as one "&".
std::wstring TextLayout::stripPrefixes(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skipping the mark and copying whatever follows handles both "&x" and "&&"; an ampersand
        // at the very end has nothing to mark and is kept.
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
        }
        out.push_back(text[i]);
    }
    return out;
}

void TextLayout::addParagraph(std::wstring_view paragraph, bool wrap) {
    if (wrap) {
        addWrapped(paragraph);
    } else {
        addLine(paragraph);
    }
}

void TextLayout::addLine(std::wstring_view text) {
    Line line{std::wstring(text), m_face.measure(text)};
    if ((m_format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) && line.width > m_maxWidth) {
        line.text = ellipsised(text);
        line.width = m_face.measure(line.text);
    }
    m_lines.push_back(std::move(line));
}

// Greedy: as many whole words as fit; a word wider than the line stands alone (cut or ellipsised).
void TextLayout::addWrapped(std::wstring_view paragraph) {
    std::size_t start = 0;
    while (start < paragraph.size() && paragraph[start] == L' ') {
        ++start;
    }
    // A blank paragraph still adds a line, so that it takes up height.
    if (start >= paragraph.size()) {
        addLine(L"");
        return;
    }
    while (start < paragraph.size()) {
        std::size_t lineEnd = start;
        std::size_t scan = start;
        while (scan < paragraph.size()) {
            std::size_t wordEnd = paragraph.find(L' ', scan);
            if (wordEnd == std::wstring_view::npos) {
                wordEnd = paragraph.size();
            }
            // The first word is accepted whatever its width, which guarantees that each pass
            // advances. Later words are tested by measuring the whole candidate line, inner spaces
            // included.
            if (lineEnd > start && m_face.measure(paragraph.substr(start, wordEnd - start)) > m_maxWidth) {
                break;
            }
            lineEnd = wordEnd;
            scan = wordEnd;
            while (scan < paragraph.size() && paragraph[scan] == L' ') {
                ++scan;
            }
        }
        addLine(paragraph.substr(start, lineEnd - start));
        start = lineEnd;
        // Spaces at a break belong to neither line. If only "aa bb" of "aa bb cc" fits, lineEnd is
        // 5 and the next line starts at 6.
        while (start < paragraph.size() && paragraph[start] == L' ') {
            ++start;
        }
    }
}

std::wstring TextLayout::ellipsised(std::wstring_view text) const {
    // With a width of 50, an ellipsis of 9 and advances of 10, room is 41 and four characters
    // stay. If room is negative none stay, and the ellipsis is returned alone even though it is
    // too wide.
    const int room = m_maxWidth - m_face.measure(kEllipsis);
    int width = 0;
    std::size_t keep = 0;
    while (keep < text.size()) {
        const int next = width + m_face.advance(text[keep]);
        if (next > room) {
            break;
        }
        width = next;
        ++keep;
    }
    return std::wstring(text.substr(0, keep)) + std::wstring(kEllipsis);
}

} // namespace plat::ui
