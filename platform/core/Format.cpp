// The formatter: parses each conversion, takes the next argument only if it exists, and renders it
// only if its kind fits; everything else becomes kBadConversion. Widths and precisions are bounded so
// a hostile format cannot ask for gigabytes.
#include "platform/core/Format.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Text.h"

namespace plat {
namespace {

// Turns a printf-style format and a list of typed arguments into wide text. FormatList walks the
// format once and copies plain characters; at a '%' ParseSpec fills a Spec, star values and then
// the value itself are drawn from the ArgumentCursor, and Render picks a renderer by conversion
// letter and argument kind. The renderers append to the one output string. The cursor only moves
// forward, so arguments must be drawn in the order width, precision, value. FormatListA runs the
// same code between two text conversions.
constexpr int kMaxWidth = 1024;
constexpr std::wstring_view kNullText = L"(null)";

// One parsed conversion. It is filled by ParseSpec and then completed by FormatList, which
// replaces star widths and precisions with argument values before rendering.
struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    bool widthFromArgument = false;
    // -1 means no precision was given, which differs from 0: "%.0d" prints nothing for the value
    // 0, while "%d" prints "0".
    int precision = -1;
    bool precisionFromArgument = false;
    wchar_t conversion = 0;
};

// Hands out the arguments in order and remembers the position, so one cursor must serve a whole
// format.
class ArgumentCursor {
public:
    explicit ArgumentCursor(std::span<const FormatArg> args) : m_args(args) {}
    // The next argument, or null when the caller passed too few: never read past the end.
    const FormatArg* Next() { return m_next < m_args.size() ? &m_args[m_next++] : nullptr; }

private:
    std::span<const FormatArg> m_args;
    size_t m_next = 0;
};

// Accepts null, so a missing argument fails the same test as one of the wrong kind.
bool IsInteger(const FormatArg* arg) {
    return arg && (arg->kind() == FormatArg::Kind::Signed || arg->kind() == FormatArg::Kind::Unsigned ||
                   arg->kind() == FormatArg::Kind::Character);
}

// Reads decimal digits and moves i past them, giving 0 when there are none. Clamping at every
// digit keeps the sum from overflowing: "99999" goes 9, 99, 999, 1024, 1024, with all its digits
// still consumed.
int ReadNumber(std::wstring_view format, size_t& i) {
    int value = 0;
    while (i < format.size() && format[i] >= L'0' && format[i] <= L'9') {
        value = std::min(kMaxWidth, value * 10 + (format[i] - L'0'));
        ++i;
    }
    return value;
}

// Parses the conversion after a '%' at format[i]; false when the format ends inside it.
bool ParseSpec(std::wstring_view format, size_t& i, Spec& spec) {
    // Flags may come in any order and repeat. A leading 0 is taken here, so "%05d" gives the zero
    // flag and width 5.
    for (; i < format.size(); ++i) {
        const wchar_t c = format[i];
        if (c == L'-')
            spec.left = true;
        else if (c == L'+')
            spec.plus = true;
        else if (c == L' ')
            spec.space = true;
        else if (c == L'#')
            spec.alternate = true;
        else if (c == L'0')
            spec.zero = true;
        else
            break;
    }
    if (i < format.size() && format[i] == L'*') {
        spec.widthFromArgument = true;
        ++i;
    } else {
        spec.width = ReadNumber(format, i);
    }
    if (i < format.size() && format[i] == L'.') {
        // A point with no digits after it gives precision 0, as in "%.f".
        ++i;
        if (i < format.size() && format[i] == L'*') {
            spec.precisionFromArgument = true;
            ++i;
        } else {
            spec.precision = ReadNumber(format, i);
        }
    }
    // Length letters are only skipped, because the argument already knows its own size.
    while (i < format.size() && std::wstring_view(L"hlLqjztw").find(format[i]) != std::wstring_view::npos)
        ++i;
    if (i < format.size() && format[i] == L'I') {
        ++i;
        // Skips the size in forms such as "%I64d", so that the conversion letter read next is 'd'
        // and not '6'.
        if (format.substr(i, 2) == L"64" || format.substr(i, 2) == L"32")
            i += 2;
    }
    if (i >= format.size())
        return false;
    spec.conversion = format[i++];
    return true;
}

// Fills with spaces up to the width and never cuts: a body longer than the width goes out whole.
// Zero filling is done earlier, in RenderInteger.
void Pad(std::wstring& out, std::wstring_view body, const Spec& spec) {
    const size_t width = static_cast<size_t>(spec.width);
    if (spec.left) {
        out += body;
        if (body.size() < width)
            out.append(width - body.size(), L' ');
    } else {
        if (body.size() < width)
            out.append(width - body.size(), L' ');
        out += body;
    }
}

std::wstring Digits(uint64_t value, unsigned base, bool upper) {
    const wchar_t* symbols = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
    std::wstring digits;
    // Digits come out lowest first and are reversed at the end. The do loop runs at least once, so
    // 0 gives "0" and not an empty string.
    do {
        digits += symbols[value % base];
        value /= base;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// Splits the value into sign and magnitude, then applies precision, prefix and zero filling in
// that order. The Spec is taken by value because the zero flag may be cleared here.
void RenderInteger(std::wstring& out, const FormatArg& arg, Spec spec) {
    const wchar_t c = spec.conversion;
    const bool isSigned = c == L'd' || c == L'i';
    bool negative = false;
    uint64_t magnitude = 0;
    if (isSigned && arg.kind() == FormatArg::Kind::Signed) {
        const int64_t value = arg.AsSigned();
        negative = value < 0;
        // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude does
        // not fit in the signed type.
        magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    } else {
        // Reached for the unsigned conversions and also for %d with an unsigned or character
        // argument, so 4000000000 held as unsigned stays positive under %d.
        magnitude = arg.AsUnsigned();
    }
    const unsigned base = (c == L'x' || c == L'X') ? 16 : c == L'o' ? 8 : 10;
    std::wstring digits = Digits(magnitude, base, c == L'X');
    if (spec.precision >= 0) {
        // As in C, a precision switches the zero flag off: "%05.3d" of 7 gives two spaces and
        // "007".
        spec.zero = false;
        if (spec.precision == 0 && magnitude == 0)
            digits.clear();
        if (digits.size() < static_cast<size_t>(spec.precision))
            digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), L'0');
    }
    std::wstring prefix;
    if (isSigned)
        prefix = negative ? L"-" : spec.plus ? L"+" : spec.space ? L" " : L"";
    if (spec.alternate && base == 16 && magnitude != 0)
        prefix = c == L'X' ? L"0X" : L"0x";
    // Tested after precision has been applied, so a leading zero already there is not doubled,
    // while "%#.0o" of 0 still prints "0".
    if (spec.alternate && base == 8 && (digits.empty() || digits[0] != L'0'))
        digits.insert(0, 1, L'0');
    const size_t length = prefix.size() + digits.size();
    // The zeros go between prefix and digits. For "%05d" of -42, prefix and digits take 3 places,
    // so 2 zeros are added and the result is "-0042".
    if (spec.zero && !spec.left && length < static_cast<size_t>(spec.width))
        digits.insert(0, static_cast<size_t>(spec.width) - length, L'0');
    Pad(out, prefix + digits, spec);
}

void RenderCharacter(std::wstring& out, const FormatArg& arg, const Spec& spec) {
    uint64_t code = arg.AsUnsigned();
    // Values past the last code point and surrogate halves are not characters, so they become the
    // replacement character U+FFFD.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    std::wstring body;
    // Code 0 adds nothing, so no NUL lands in the output, though the width is still padded.
    if (code != 0)
        body += static_cast<wchar_t>(code);
    Pad(out, body, spec);
}

void RenderText(std::wstring& out, const FormatArg& arg, const Spec& spec) {
    std::wstring text;
    if (arg.IsNullText())
        text = kNullText;
    else if (arg.kind() == FormatArg::Kind::WideText)
        text = arg.AsWide();
    else
        text = Utf8ToWide(arg.AsNarrow());
    // The cut comes after decoding, so precision counts wide characters and not UTF-8 bytes. The
    // null text is cut too: "%.3s" prints "(nu".
    if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision))
        text.resize(static_cast<size_t>(spec.precision));
    Pad(out, text, spec);
}

void RenderFloating(std::wstring& out, const FormatArg& arg, const Spec& spec) {
    double value = 0;
    if (arg.kind() == FormatArg::Kind::Floating)
        value = arg.AsFloating();
    else if (arg.kind() == FormatArg::Kind::Signed)
        value = static_cast<double>(arg.AsSigned());
    else
        value = static_cast<double>(arg.AsUnsigned());
    // The C library renders the number from a format we build ourselves from checked parts only.
    std::string cFormat = "%";
    if (spec.left)
        cFormat += '-';
    if (spec.plus)
        cFormat += '+';
    if (spec.space)
        cFormat += ' ';
    if (spec.alternate)
        cFormat += '#';
    if (spec.zero)
        cFormat += '0';
    cFormat += std::to_string(spec.width);
    if (spec.precision >= 0) {
        cFormat += '.';
        cFormat += std::to_string(spec.precision);
    }
    cFormat += static_cast<char>(spec.conversion);
    const int length = std::snprintf(nullptr, 0, cFormat.c_str(), value);
    if (length < 0) {
        out += kBadConversion;
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), cFormat.c_str(), value);
    out += Utf8ToWide(std::string_view(buffer.data(), static_cast<size_t>(length)));
}

void RenderPointer(std::wstring& out, const FormatArg& arg, const Spec& spec) {
    Pad(out, L"0x" + Digits(arg.AsUnsigned(), 16, false), spec);
}

// Renders one conversion with its argument, or kBadConversion when they do not fit together.
void Render(std::wstring& out, const Spec& spec, const FormatArg* arg) {
    using Kind = FormatArg::Kind;
    // A missing argument gets the kind Unsupported, which no case accepts, so it ends at
    // kBadConversion without being dereferenced.
    const Kind kind = arg ? arg->kind() : Kind::Unsupported;
    switch (spec.conversion) {
    case L'd':
    case L'i':
    case L'u':
    case L'x':
    case L'X':
    case L'o':
        if (IsInteger(arg))
            return RenderInteger(out, *arg, spec);
        break;
    case L'c':
    case L'C':
        if (IsInteger(arg))
            return RenderCharacter(out, *arg, spec);
        break;
    case L's':
    case L'S':
        if (kind == Kind::WideText || kind == Kind::NarrowText)
            return RenderText(out, *arg, spec);
        break;
    case L'f':
    case L'F':
    case L'e':
    case L'E':
    case L'g':
    case L'G':
        if (kind == Kind::Floating || kind == Kind::Signed || kind == Kind::Unsigned)
            return RenderFloating(out, *arg, spec);
        break;
    case L'p':
        if (kind == Kind::Pointer)
            return RenderPointer(out, *arg, spec);
        break;
    default:
        break;
    }
    out += kBadConversion;
}

// Tells whether a conversion uses up an argument. An unknown letter uses none, so the next
// conversion still gets its own: "%y %d" with 5 prints "<?> 5".
bool TakesArgument(wchar_t conversion) {
    return std::wstring_view(L"diuxXocCsSfFeEgGp").find(conversion) != std::wstring_view::npos;
}

// A width or precision given as an argument: an int, negative width meaning left-justified.
bool TakeStarArgument(ArgumentCursor& cursor, int& value) {
    const FormatArg* arg = cursor.Next();
    if (!arg || (arg->kind() != FormatArg::Kind::Signed && arg->kind() != FormatArg::Kind::Unsigned))
        return false;
    const int64_t raw = arg->AsSigned();
    // Clamping to 1024 either way makes the cast to int fit and lets the caller negate the result
    // without overflow.
    value = static_cast<int>(std::clamp<int64_t>(raw, -kMaxWidth, kMaxWidth));
    return true;
}

} // namespace

std::wstring FormatList(size_t maxChars, std::wstring_view format, std::span<const FormatArg> args) {
    std::wstring out;
    ArgumentCursor cursor(args);
    // There is no step in the loop header because each branch moves i itself. Reaching maxChars
    // ends the work early; the last piece may still overshoot and is cut after the loop.
    for (size_t i = 0; i < format.size() && out.size() < maxChars;) {
        const wchar_t c = format[i++];
        if (c != L'%') {
            out += c;
            continue;
        }
        if (i < format.size() && format[i] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        if (i >= format.size()) {
            out += L'%'; // a lone '%' closing the text is shown as it is
            break;
        }
        Spec spec;
        if (!ParseSpec(format, i, spec)) {
            // The format ended inside a conversion, as in "%5", so there is nothing left to read.
            out += kBadConversion;
            break;
        }
        bool fits = true;
        if (spec.widthFromArgument) {
            // A star argument of the wrong kind is still used up, and so is the value after it.
            // Later conversions therefore keep their own arguments while this one prints
            // kBadConversion.
            fits = TakeStarArgument(cursor, spec.width) && fits;
            if (spec.width < 0) {
                spec.left = true;
                spec.width = -spec.width;
            }
        }
        if (spec.precisionFromArgument) {
            fits = TakeStarArgument(cursor, spec.precision) && fits;
            // A negative star precision counts as none given.
            if (spec.precision < 0)
                spec.precision = -1;
        }
        // %n would write through an argument: never honoured, and it takes no argument.
        const FormatArg* arg = TakesArgument(spec.conversion) ? cursor.Next() : nullptr;
        if (fits)
            Render(out, spec, arg);
        else
            out += kBadConversion;
    }
    if (out.size() > maxChars)
        out.resize(maxChars);
    return out;
}

std::string FormatListA(std::string_view format, std::span<const FormatArg> args) {
    return WideToUtf8(FormatList(kNoLimit, Utf8ToWide(format), args));
}

} // namespace plat
