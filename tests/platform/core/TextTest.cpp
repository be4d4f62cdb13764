// Tests of the UTF-8 and UTF-16LE conversions: round trips, byte order marks and bad input.
#include <gtest/gtest.h>

#include "platform/core/Text.h"

namespace plat {
namespace {

TEST(TextTest, RoundTripsThroughBothEncodings) {
    const std::wstring samples[] = {L"", L"plain", L"d\u00e9j\u00e0 \u20ac", L"\U0001F600 emoji",
                                    L"\u4e2d\u6587"};
    for (const std::wstring& text : samples) {
        EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
        EXPECT_EQ(Utf16LeToWide(WideToUtf16Le(text)), text);
        EXPECT_EQ(Utf16LeToWide(WideToUtf16Le(text, true)), text);
    }
}

TEST(TextTest, EncodesUtf16LeWithSurrogatesAndOptionalMark) {
    const std::vector<uint8_t> expected = {0xFF, 0xFE, 'A', 0, 0x3D, 0xD8, 0x00, 0xDE};
    EXPECT_EQ(WideToUtf16Le(L"A\U0001F600", true), expected);
    EXPECT_EQ(WideToUtf8(L"\u00e9"), "\xc3\xa9");
}

TEST(TextTest, BadInputBecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::wstring expected;
    };
    const Case cases[] = {
        {"a\xffz", L"a\ufffdz"},                           // invalid lead byte
        {"\xc3", L"\ufffd"},                               // truncated sequence
        {"\xc0\xaf", L"\ufffd\ufffd"},                     // overlong '/'
        {"\xed\xa0\x80", L"\ufffd\ufffd\ufffd"},           // encoded surrogate
        {"\xf4\x90\x80\x80", L"\ufffd\ufffd\ufffd\ufffd"}, // above U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToWide(c.utf8), c.expected) << c.utf8.size();
    const std::vector<uint8_t> loneSurrogate = {0x00, 0xD8, 'B', 0, 'C'}; // and an odd last byte
    EXPECT_EQ(Utf16LeToWide(loneSurrogate), L"\ufffdB");
    EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xef\xbf\xbd");
}

} // namespace
} // namespace plat
