// Tests of the scanner: the command line's width semantics, literals, and type-checked outputs.
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Scan.h"

namespace plat {
namespace {

// Holds one command line input with the count and the two numbers that Scan should give for it.
// The parameterised test feeds each row through the same format, and the plain tests after it
// cover text, hex, suppressed conversions and outputs that do not fit. Throughout, the return
// value counts stored outputs, and an output that was not reached keeps its earlier value.
struct TimerCase {
    const wchar_t* input;
    int count;
    int first;
    int second;
};

class ScanTimerTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(ScanTimerTest, ReadsAtMostTwoDigitsPerNumber) {
    const TimerCase c = GetParam();
    // Starting from zero makes an output that was not stored show up as 0, which the failing rows
    // expect.
    int first = 0, second = 0;
    EXPECT_EQ(Scan(c.input, L"timer_notification_%02d_%02d", &first, &second), c.count);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
}

// The width limits how many digits are read and demands no minimum, so "7" is accepted. In "123_4"
// the first number takes "12", then "3" fails to match the underscore, leaving a count of 1 and
// the second number at 0.
INSTANTIATE_TEST_SUITE_P(CommandLine, ScanTimerTest,
                         ::testing::Values(TimerCase{L"timer_notification_05_01", 2, 5, 1},
                                           TimerCase{L"timer_notification_7_1", 2, 7, 1},
                                           TimerCase{L"timer_notification_123_4", 1, 12, 0},
                                           TimerCase{L"xtimer_notification_05_01", 0, 0, 0},
                                           TimerCase{L"timer_notification_", 0, 0, 0},
                                           TimerCase{L"timer_notification_ab_01", 0, 0, 0},
                                           TimerCase{L"", 0, 0, 0}));

TEST(ScanTest, ReadsTextHexAndSkipsWhiteSpace) {
    std::wstring word;
    unsigned hex = 0;
    int number = 0;
    EXPECT_EQ(Scan(L"  name 1f  -12", L"%s %x %d", &word, &hex, &number), 3);
    EXPECT_EQ(word, L"name");
    EXPECT_EQ(hex, 0x1fu);
    EXPECT_EQ(number, -12);
}

TEST(ScanTest, SuppressedConversionStoresNothing) {
    int kept = 0;
    // The suppressed "%*d" reads the 7 but uses up no output and is not counted, so 8 goes to the
    // first pointer and the result is 1.
    EXPECT_EQ(Scan(L"7 8", L"%*d %d", &kept), 1);
    EXPECT_EQ(kept, 8);
}

TEST(ScanTest, MismatchedOutputStopsTheScan) {
    std::wstring text;
    int number = 0;
    // "%s" needs a text output. The int is refused and left alone, and the count keeps the one
    // value already stored.
    EXPECT_EQ(Scan(L"12 34", L"%s %s", &text, &number), 1);
    EXPECT_EQ(text, L"12");
    EXPECT_EQ(number, 0);
}

TEST(ScanTest, MissingOutputStopsTheScan) {
    int number = 0;
    EXPECT_EQ(Scan(L"1 2", L"%d %d", &number), 1);
    EXPECT_EQ(number, 1);
}

TEST(ScanTest, ValueOutOfTheTargetRangeIsNotStored) {
    short small = 3;
    // 70000 is beyond the 32767 a 16-bit short can hold. It is refused, not truncated.
    EXPECT_EQ(Scan(L"70000", L"%d", &small), 0);
    EXPECT_EQ(small, 3);
    unsigned positive = 3;
    // A negative number is refused for an unsigned output instead of wrapping to a huge value.
    EXPECT_EQ(Scan(L"-1", L"%d", &positive), 0);
    EXPECT_EQ(positive, 3u);
}

TEST(ScanTest, CharacterAndPercentLiteral) {
    wchar_t c = 0;
    int n = 0;
    // "%%" matches the literal sign and is not counted, so two conversions give 2.
    EXPECT_EQ(Scan(L"50% x", L"%d%% %c", &n, &c), 2);
    EXPECT_EQ(n, 50);
    EXPECT_EQ(c, L'x');
}

} // namespace
} // namespace plat
