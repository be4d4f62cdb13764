// The scanner: walks format and input together, reads each conversion within its width, and stops at
// the first literal that does not match, the first number that is missing or an output that does not fit.
#include "platform/core/Scan.h"

#include <cwchar>
#include <cwctype>
#include <string>

namespace plat {
namespace {

// Reads values out of wide text as a format string directs. ScanList drives the loop: it parses
// each conversion, takes the next ScanArg unless the store is suppressed, checks its kind, and
// lets a Read helper consume characters from the shared Input cursor. The cursor only moves
// forward, so characters taken by a failed conversion are not given back. Outputs stored before a
// stop keep their values, and the returned count tells the caller how far the scan came.
constexpr size_t kNoWidth = static_cast<size_t>(-1);

class Input {
public:
    // Only a view is held, so the scanned text must outlive this object.
    explicit Input(std::wstring_view text) : m_text(text) {}
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // At the end this gives a null character, which the text may also contain; AtEnd tells the two
    // apart.
    wchar_t Peek() const { return AtEnd() ? L'\0' : m_text[m_pos]; }
    void Skip() { ++m_pos; }
    void SkipSpace() {
        while (!AtEnd() && std::iswspace(static_cast<wint_t>(Peek())))
            ++m_pos;
    }

private:
    std::wstring_view m_text;
    size_t m_pos = 0;
};

// 99 is above both bases in use, so one comparison with the base rejects characters that are not
// digits as well as hex letters in a decimal number.
int DigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return 99;
}

// Reads an optional sign and digits of base, at most width characters. False when no digit came.
bool ReadInteger(Input& input, size_t width, unsigned base, bool& negative, unsigned long long& value) {
    size_t used = 0;
    negative = false;
    // The sign counts towards the width: "-123" at width 3 reads as -12.
    if (used < width && (input.Peek() == L'-' || input.Peek() == L'+')) {
        negative = input.Peek() == L'-';
        input.Skip();
        ++used;
    }
    bool any = false;
    bool overflow = false;
    value = 0;
    while (used < width && !input.AtEnd() && DigitValue(input.Peek()) < static_cast<int>(base)) {
        const auto digit = static_cast<unsigned>(DigitValue(input.Peek()));
        // Tests for overflow before multiplying. In base 10 with value 1844674407370955161, digit
        // 5 still fits (the 64-bit maximum ends in 5), while digit 6 lowers the limit to ...160
        // and sets the flag. The loop goes on, so the remaining digits within the width are
        // consumed too.
        if (value > (~0ULL - digit) / base)
            overflow = true;
        value = value * base + digit;
        input.Skip();
        ++used;
        any = true;
    }
    return any && !overflow;
}

// Gives the magnitude its sign and passes it to the target's range check. A suppressed conversion
// has no target and succeeds.
bool StoreInteger(const ScanArg* out, bool negative, unsigned long long value) {
    if (!out)
        return true;
    if (!negative)
        return out->StoreUnsigned(value);
    // A negative number may have a magnitude of at most 2^63, one more than the largest positive
    // value. That one case maps to INT64_MIN directly, because 2^63 does not fit a long long and
    // could not be negated there.
    if (value > 1ULL << 63)
        return false;
    return out->StoreSigned(value == 1ULL << 63 ? INT64_MIN : -static_cast<long long>(value));
}

bool ReadText(Input& input, size_t width, std::wstring& text) {
    while (text.size() < width && !input.AtEnd() && !std::iswspace(static_cast<wint_t>(input.Peek()))) {
        text += input.Peek();
        input.Skip();
    }
    return !text.empty();
}

// The characters are collected first because wcstod knows no width. If it can parse nothing, as
// with "+-", end stays at the start and the read fails.
bool ReadFloating(Input& input, size_t width, double& value) {
    std::wstring digits;
    while (digits.size() < width && !input.AtEnd() &&
           std::wstring_view(L"0123456789+-.eE").find(input.Peek()) != std::wstring_view::npos) {
        digits += input.Peek();
        input.Skip();
    }
    if (digits.empty())
        return false;
    wchar_t* end = nullptr;
    value = std::wcstod(digits.c_str(), &end);
    return end != digits.c_str();
}

// Checked before any input is consumed for the conversion. Unsupported targets, such as null
// pointers, match no case and so stop the scan.
bool KindFits(const ScanArg* out, wchar_t conversion) {
    if (!out)
        return true;
    switch (conversion) {
    case L'c':
        return out->kind() == ScanArg::Kind::Character || out->kind() == ScanArg::Kind::Text;
    case L's':
        return out->kind() == ScanArg::Kind::Text;
    case L'f':
    case L'e':
    case L'g':
        return out->kind() == ScanArg::Kind::Floating;
    default:
        return out->kind() == ScanArg::Kind::Signed || out->kind() == ScanArg::Kind::Unsigned;
    }
}

} // namespace

int ScanList(std::wstring_view input, std::wstring_view format, std::span<const ScanArg> outputs) {
    Input in(input);
    size_t nextOutput = 0;
    int stored = 0;
    for (size_t i = 0; i < format.size();) {
        const wchar_t f = format[i++];
        if (std::iswspace(static_cast<wint_t>(f))) {
            in.SkipSpace();
            continue;
        }
        // "%%" is handled as a literal percent sign; the second one is skipped in the format.
        if (f != L'%' || (i < format.size() && format[i] == L'%')) {
            if (f == L'%')
                ++i;
            // AtEnd is needed as well, since Peek's null character at the end would match a null
            // character in the format.
            if (in.Peek() != f || in.AtEnd())
                return stored;
            in.Skip();
            continue;
        }
        const bool suppress = i < format.size() && format[i] == L'*';
        if (suppress)
            ++i;
        size_t width = 0;
        bool hasWidth = false;
        // A leading zero is just a width digit: "%02d" gives 0, then 0 * 10 + 2 = 2. So "0930"
        // scanned with "%02d%02d" stores 9 and 30 and returns 2.
        while (i < format.size() && format[i] >= L'0' && format[i] <= L'9') {
            width = width * 10 + static_cast<size_t>(format[i++] - L'0');
            hasWidth = true;
        }
        if (!hasWidth || width == 0)
            width = kNoWidth;
        // Length modifiers are skipped without effect, because each ScanArg knows the size of its
        // target.
        while (i < format.size() && std::wstring_view(L"hlLqjzt").find(format[i]) != std::wstring_view::npos)
            ++i;
        // The format ended inside a conversion, for example after a lone "%".
        if (i >= format.size())
            return stored;
        const wchar_t conversion = format[i++];
        const ScanArg* out = nullptr;
        if (!suppress) {
            if (nextOutput >= outputs.size())
                return stored;
            out = &outputs[nextOutput++];
        }
        if (!KindFits(out, conversion))
            return stored;
        switch (conversion) {
        case L'd':
        case L'i':
        case L'u':
        case L'x':
        case L'X': {
            in.SkipSpace();
            const unsigned base = conversion == L'x' || conversion == L'X' ? 16 : 10;
            bool negative = false;
            unsigned long long value = 0;
            if (!ReadInteger(in, width, base, negative, value) || !StoreInteger(out, negative, value))
                return stored;
            break;
        }
        case L'c': {
            // White space is not skipped for this conversion, so a blank counts as a character.
            // Without a width one character is read; with one, exactly that many must be present.
            const size_t count = width == kNoWidth ? 1 : width;
            std::wstring text;
            while (text.size() < count && !in.AtEnd()) {
                text += in.Peek();
                in.Skip();
            }
            if (text.size() < count)
                return stored;
            // A single-character target takes the first of the characters read. count is at least
            // 1, so text[0] exists.
            if (out && out->kind() == ScanArg::Kind::Character)
                out->StoreCharacter(text[0]);
            else if (out)
                out->StoreText(std::move(text));
            break;
        }
        case L's': {
            in.SkipSpace();
            std::wstring text;
            if (!ReadText(in, width, text))
                return stored;
            if (out)
                out->StoreText(std::move(text));
            break;
        }
        case L'f':
        case L'e':
        case L'g': {
            in.SkipSpace();
            double value = 0;
            if (!ReadFloating(in, width, value))
                return stored;
            if (out)
                out->StoreFloating(value);
            break;
        }
        default:
            return stored;
        }
        // Suppressed conversions consume input but are not counted.
        if (out)
            ++stored;
    }
    return stored;
}

} // namespace plat
