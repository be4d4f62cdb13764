// Tests of the formatter: conversions, flags and widths, mismatched and missing arguments printing
// harmless text, and cutting to a maximum length.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace plat {
namespace {

// Holds one row of a table: the text a formatter produced, the text it should have produced, and a
// label for failure messages. Cases runs every format call while it builds the table, and the
// single test then compares the rows. A new behaviour is covered by adding a row, with no further
// test code.
struct FormatCase {
    const char* name;
    std::wstring actual;
    std::wstring expected;
};

// The value is set to 2 so that the "%d" row proves the underlying number is printed. A scoped
// enum has no implicit conversion to int, so the formatter has to accept it by itself.
enum class Colour { Red = 2 };

// The mismatch rows fix how arguments are consumed. A conversion that cannot be honoured prints
// <?> and the text goes on. "%n" and the unknown "%y" take no argument: in "a%nb%d" with 5, the 5
// is still there for "%d", giving "a<?>b5". An unfinished conversion at the end also gives <?>,
// but a lone "%" prints itself. Surplus arguments are ignored.
std::vector<FormatCase> Cases() {
    const std::wstring wide = L"cell";
    // Six bytes that must become four wide characters, since each accented letter takes two bytes
    // in UTF-8.
    const std::string narrow = "d\xc3\xa9j\xc3\xa0"; // UTF-8
    // A typed variable is needed, because a bare nullptr would reach the formatter as
    // std::nullptr_t instead of a string pointer.
    const wchar_t* nullText = nullptr;
    // Widths count the sign and prefix: "%05d" of -12 gives "-0012", and "%#4X" of 10 gives "0XA"
    // padded by one space to four. A negative star width means left alignment, so -4 with 7 gives
    // "7" and three spaces. The huge width row compares the length of the result, not its text,
    // and expects 1024 characters. FormatN cuts the finished text, so "abcdef-12" with a limit of
    // 5 leaves "abcde".
    return {
        {"plain text", Format(L"no conversions"), L"no conversions"},
        {"percent", Format(L"100%% sure"), L"100% sure"},
        {"lone percent at end", Format(L"100%"), L"100%"},
        {"string", Format(L"[%s]", L"abc"), L"[abc]"},
        {"std wstring", Format(L"[%s]", wide), L"[cell]"},
        {"narrow utf8 string", Format(L"%s", narrow), L"d\u00e9j\u00e0"},
        {"narrow literal", Format(L"%hs", "ok"), L"ok"},
        {"null string", Format(L"%s", nullText), L"(null)"},
        {"string width", Format(L"[%6s][%-6s]", L"ab", L"cd"), L"[    ab][cd    ]"},
        {"string precision", Format(L"%.3s", L"abcdef"), L"abc"},
        {"int", Format(L"%d %i", -42, 7), L"-42 7"},
        {"zero padded", Format(L"%02d:%02d", 5, 1), L"05:01"},
        {"four digits", Format(L"%04d", 123), L"0123"},
        {"zero padded negative", Format(L"%05d", -12), L"-0012"},
        {"plus and space", Format(L"%+d % d", 3, 3), L"+3  3"},
        {"width", Format(L"[%5d][%-5d]", 42, 42), L"[   42][42   ]"},
        {"precision", Format(L"%.3d", 7), L"007"},
        {"unsigned", Format(L"%u", 4000000000u), L"4000000000"},
        {"negative as unsigned", Format(L"%u %X", -1, -1), L"4294967295 FFFFFFFF"},
        {"hex", Format(L"%x %X", 255, 255), L"ff FF"},
        {"alternate hex", Format(L"%#4X", 10), L" 0XA"},
        {"alternate hex zero", Format(L"%#x", 0), L"0"},
        {"zero padded hex", Format(L"%08X", 0xBEEFu), L"0000BEEF"},
        {"octal", Format(L"%o %#o", 8, 8), L"10 010"},
        {"long", Format(L"%ld %lu", -5L, 5UL), L"-5 5"},
        {"64 bit", Format(L"%I64d %lld", INT64_MIN, 9'000'000'000LL), L"-9223372036854775808 9000000000"},
        {"bool and enum", Format(L"%d %d", true, Colour::Red), L"1 2"},
        {"char", Format(L"%c%c", L'o', 'k'), L"ok"},
        {"char from int", Format(L"%c", 0x41), L"A"},
        {"char as number", Format(L"%d", L'A'), L"65"},
        {"float", Format(L"%f", 1.5), L"1.500000"},
        {"float precision and width", Format(L"[%8.2f]", 3.14159), L"[    3.14]"},
        {"float from int", Format(L"%.1f", 2), L"2.0"},
        {"star width", Format(L"[%*d]", 4, 7), L"[   7]"},
        {"star negative width", Format(L"[%*d]", -4, 7), L"[7   ]"},
        {"d given a string", Format(L"%d", L"text"), L"<?>"},
        {"s given an int", Format(L"%s", 12), L"<?>"},
        {"x given a double", Format(L"%x", 1.0), L"<?>"},
        {"f given a string", Format(L"%f", L"1.0"), L"<?>"},
        {"c given a string", Format(L"%c", L"x"), L"<?>"},
        {"missing argument", Format(L"%s and %d", L"one"), L"one and <?>"},
        {"no arguments at all", Format(L"%s%d%x"), L"<?><?><?>"},
        {"n is never honoured", Format(L"a%nb%d", 5), L"a<?>b5"},
        {"unknown conversion", Format(L"%y%d", 1), L"<?>1"},
        {"unfinished conversion", Format(L"ab%-5"), L"ab<?>"},
        {"star without argument", Format(L"%*d"), L"<?>"},
        {"star given a string", Format(L"%*d", L"w", 3), L"<?>"},
        {"unsupported argument", Format(L"%d", std::vector<int>{}), L"<?>"},
        {"huge width is bounded", std::to_wstring(Format(L"%999999999d", 1).size()), L"1024"},
        {"extra arguments ignored", Format(L"%d", 1, 2, 3), L"1"},
        {"pointer", Format(L"%p", reinterpret_cast<void*>(0x1f)), L"0x1f"},
        {"cut at limit", FormatN(5, L"%s-%d", L"abcdef", 12), L"abcde"},
        {"cut beyond output", FormatN(50, L"%d", 12), L"12"},
        {"cut to nothing", FormatN(0, L"%d", 12), L""},
        {"narrow formatter", Utf8ToWide(FormatA("%s=%04d", "k\xc3\xa9y", 42)), L"k\u00e9y=0042"},
    };
}

TEST(FormatTest, TableOfFormatsAndArguments) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all failing rows by name.
    for (const FormatCase& c : Cases())
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

} // namespace
} // namespace plat
