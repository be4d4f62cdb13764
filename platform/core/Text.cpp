// UTF-8 and UTF-16LE codecs. Strict decoding (no overlong forms, no surrogates, nothing above
// U+10FFFF); every bad sequence becomes one U+FFFD and decoding resumes at the next byte.
#include "platform/core/Text.h"

namespace plat {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Makes any wide character encodable, as the encoders below do no checks of their own; a negative
// wchar_t turns into a huge value and is replaced too.
char32_t Sanitize(wchar_t c) {
    const auto value = static_cast<char32_t>(c);
    return value > kMaxCodePoint || IsSurrogate(value) ? kReplacement : value;
}

// Decodes one sequence at text[i]; advances i past it.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    // From here i stands just after the lead byte and moves again only on success, so after a
    // failure the next call starts at the following byte.
    const auto lead = static_cast<uint8_t>(text[i++]);
    if (lead < 0x80)
        return lead;
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // length counts the continuation bytes still to come, and minimum is the smallest code point
    // that needs this form. A stray continuation byte or a lead from 0xF8 up matches no branch.
    if ((lead & 0xE0) == 0xC0) {
        length = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    if (text.size() - i < static_cast<size_t>(length))
        return kReplacement;
    for (int k = 0; k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return kReplacement;
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms are caught here: C0 80 decodes to 0, below its minimum of 0x80.
    if (value < minimum || value > kMaxCodePoint || IsSurrogate(value))
        return kReplacement;
    // E2 82 AC arrives here with 0x2, then 0x82, then 0x20AC as its value.
    i += length;
    return value;
}

// Expects a sanitized code point. The thresholds match the minimums in DecodeUtf8, so the shortest
// form is written.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16Le(std::vector<uint8_t>& out, char16_t unit) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
}

} // namespace

std::wstring Utf8ToWide(std::string_view text) {
    std::wstring out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        out += static_cast<wchar_t>(DecodeUtf8(text, i));
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        AppendUtf8(out, Sanitize(c));
    return out;
}

std::wstring Utf16LeToWide(std::span<const uint8_t> bytes) {
    std::wstring out;
    const size_t units = bytes.size() / 2;
    out.reserve(units);
    auto unitAt = [&](size_t k) { return static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8)); };
    // Only a mark in first place is dropped; a later 0xFEFF stays in the text as a character.
    size_t k = units > 0 && unitAt(0) == 0xFEFF ? 1 : 0;
    while (k < units) {
        const char16_t unit = unitAt(k++);
        // A high surrogate without a low one after it is replaced alone, and the unit that follows
        // is read afresh in the next round.
        if (unit < 0xD800 || unit > 0xDFFF) {
            out += static_cast<wchar_t>(unit);
        } else if (unit <= 0xDBFF && k < units && unitAt(k) >= 0xDC00 && unitAt(k) <= 0xDFFF) {
            const char16_t low = unitAt(k++);
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            out += static_cast<wchar_t>(kReplacement);
        }
    }
    return out;
}

std::vector<uint8_t> WideToUtf16Le(std::wstring_view text, bool withByteOrderMark) {
    std::vector<uint8_t> out;
    out.reserve(2 * text.size() + 2);
    if (withByteOrderMark)
        AppendUtf16Le(out, 0xFEFF);
    for (wchar_t raw : text) {
        const char32_t c = Sanitize(raw);
        if (c < 0x10000) {
            AppendUtf16Le(out, static_cast<char16_t>(c));
        } else {
            // Splits the same way in reverse: 0x1F600 less 0x10000 is 0xF600, giving D83D and
            // DE00.
            AppendUtf16Le(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            AppendUtf16Le(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

} // namespace plat
