// Tests of the utility library: boxes through the box hook, the program folder, date arithmetic on
// naive local time, and the SIM code protection refusing a tampered stored form.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDeviceFolder.h"
#include "foundation/VornUtils.h"

namespace {

using plat::SystemTime;

// The arguments of one call of the box hook, also used to write down what a test expects.
struct ShownBox {
    std::wstring text;
    std::wstring caption;
    unsigned type = 0;
};

// Records every box and answers with a fixed button.
class BoxResponder {
public:
    // The hook keeps a pointer to this object, so the responder must stay alive while boxes can be
    // shown.
    explicit BoxResponder(int answer) {
        VornUtils::SetBoxHook(
            [this, answer](const std::wstring& text, const std::wstring& caption, unsigned type) {
                m_shown.push_back({text, caption, type});
                return answer;
            });
    }
    // Clears the hook instead of restoring an earlier one, so a responder that ends also removes
    // the hook of one created after it.
    ~BoxResponder() { VornUtils::SetBoxHook(nullptr); }
    const std::vector<ShownBox>& shown() const { return m_shown; }

private:
    std::vector<ShownBox> m_shown;
};

TEST(VornUtilsTest, BoxesShowTheFormattedTextThroughTheHook) {
    BoxResponder responder(VornUtils::kAnswerOk);
    VornUtils::TextBox(nullptr, L"Place %s has %d cells", L"Home", 3);
    // The format pads to four hexadecimal digits: 0x1F becomes 001F.
    VornUtils::ErrorBox(0, L"Error %04X", 0x1F);
    // Gives the same caption and type as ErrorBox, but takes no number before the format.
    VornUtils::ProcesarError(L"%s failed", L"Open");
    VornUtils::QuestionBox(nullptr, L"Delete %s?", L"Work");
    const std::vector<ShownBox> expected = {
        {L"Place Home has 3 cells", L"Tavrenolix", VornUtils::kBoxOk | VornUtils::kBoxIconInformation},
        {L"Error 001F", L"Tavrenolix - Error", VornUtils::kBoxOk | VornUtils::kBoxIconError},
        {L"Open failed", L"Tavrenolix - Error", VornUtils::kBoxOk | VornUtils::kBoxIconError},
        {L"Delete Work?", L"Tavrenolix", VornUtils::kBoxYesNo | VornUtils::kBoxIconQuestion},
    };
    // The loop below indexes the shown boxes by the expected count, so a missing box has to end
    // the test here.
    ASSERT_EQ(responder.shown().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(responder.shown()[i].text, expected[i].text) << i;
        EXPECT_EQ(responder.shown()[i].caption, expected[i].caption) << i;
        EXPECT_EQ(responder.shown()[i].type, expected[i].type) << i;
    }
}

TEST(VornUtilsTest, QuestionBoxReturnsTheAnswer) {
    {
        // The inner block ends this responder before the next one sets its hook; the other way
        // round, its destructor would take away the new hook.
        BoxResponder yes(VornUtils::kAnswerYes);
        // The plain number pins the value of kAnswerYes itself, so a changed constant fails here.
        EXPECT_EQ(VornUtils::QuestionBox(nullptr, L"Sure?"), 6);
    }
    BoxResponder no(VornUtils::kAnswerNo);
    EXPECT_EQ(VornUtils::QuestionBox(nullptr, L"Sure?"), VornUtils::kAnswerNo);
}

TEST(VornUtilsTest, WithoutAHookBoxesGoToStderrAndQuestionsAnswerNo) {
    // No responder exists in this test, so the boxes fall back to the error stream. Capturing has
    // to begin before the first of them.
    testing::internal::CaptureStderr();
    const int answer = VornUtils::QuestionBox(nullptr, L"Restart %s?", L"now");
    // A number mark that receives a text prints <?> instead of reading the argument as a number.
    VornUtils::TextBox(nullptr, L"A bad format %d", L"text");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, VornUtils::kAnswerNo);
    EXPECT_NE(written.find("Restart now?"), std::string::npos);
    EXPECT_NE(written.find("A bad format <?>"), std::string::npos);
}

TEST(VornUtilsTest, FaultsAndLogLinesAreReported) {
    BoxResponder responder(VornUtils::kAnswerOk);
    testing::internal::CaptureStderr();
    // The fault is reported twice, in a box and on the error stream. The log line below goes to
    // the stream alone, which is why one box is expected.
    VornUtils::ProcesarExcepcion(std::runtime_error("segment lost"));
    VornUtils::LogFormateado(1, L"%s", L"Exito");
    const std::string written = testing::internal::GetCapturedStderr();
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_NE(responder.shown()[0].text.find(L"segment lost"), std::wstring::npos);
    EXPECT_NE(written.find("segment lost"), std::string::npos);
    EXPECT_NE(written.find("[1] Exito"), std::string::npos);
}

TEST(VornUtilsTest, CurrentDirectoryIsTheProgramFolderWithoutTrailingBackslash) {
    EXPECT_EQ(VornUtils::GetCurrentDirectory(), L"\\Program Files\\Tavrenolix");
    // The old content shows that the buffer is replaced, not appended to. The returned length
    // counts characters, without a terminator.
    std::wstring buffer = L"old";
    const size_t length = VornUtils::GetCurrentDirectory(buffer);
    EXPECT_EQ(length, buffer.size());
    EXPECT_EQ(buffer, L"\\Program Files\\Tavrenolix");
}

// One addition: base plus count times unit must give expected.
struct AddCase {
    const char* name;
    // The fields are year, month, weekday (0 is Sunday), day, hour, minute, second and
    // millisecond.
    SystemTime base;
    uint64_t unit;
    int64_t count;
    SystemTime expected;
};

TEST(VornUtilsTest, AddDiffAcrossMonthYearAndLeapDays) {
    using VornUtils::kUnitDay, VornUtils::kUnitHour, VornUtils::kUnitMinute, VornUtils::kUnitSecond;
    // The weekday of a result is worked out from its date: Wednesday 31 January 2024, 23:30, plus
    // one hour is Thursday 1 February, 00:30. With a count of 0, a wrong weekday 6 for 4 July 2024
    // becomes 4. The year 2100 has no 29 February, because it divides by 100 but not by 400. The
    // 525,600 minutes are 365 days of 1,440. An invalid base, an overflow and a result before 1601
    // give the base back unchanged.
    const AddCase cases[] = {
        {"month end", {2024, 1, 3, 31, 23, 30, 0, 0}, kUnitHour, 1, {2024, 2, 4, 1, 0, 30, 0, 0}},
        {"year end", {2023, 12, 0, 31, 23, 59, 59, 0}, kUnitSecond, 1, {2024, 1, 1, 1, 0, 0, 0, 0}},
        {"into a leap day", {2024, 2, 3, 28, 12, 0, 0, 0}, kUnitDay, 1, {2024, 2, 4, 29, 12, 0, 0, 0}},
        {"no leap day", {2023, 2, 2, 28, 12, 0, 0, 0}, kUnitDay, 1, {2023, 3, 3, 1, 12, 0, 0, 0}},
        {"no leap century", {2100, 2, 0, 28, 0, 0, 0, 0}, kUnitDay, 1, {2100, 3, 1, 1, 0, 0, 0, 0}},
        {"back over a leap day", {2024, 3, 5, 1, 8, 0, 0, 0}, kUnitDay, -1, {2024, 2, 4, 29, 8, 0, 0, 0}},
        {"back over new year", {2024, 1, 1, 1, 0, 0, 0, 0}, kUnitMinute, -1, {2023, 12, 0, 31, 23, 59, 0, 0}},
        {"a leap year of days", {2024, 1, 1, 1, 0, 0, 0, 0}, kUnitDay, 366, {2025, 1, 3, 1, 0, 0, 0, 0}},
        {"no daylight saving jump",
         {2024, 3, 0, 31, 1, 30, 0, 0},
         kUnitMinute,
         60,
         {2024, 3, 0, 31, 2, 30, 0, 0}},
        {"zero count fixes the weekday",
         {2024, 7, 6, 4, 9, 0, 0, 0},
         kUnitDay,
         0,
         {2024, 7, 4, 4, 9, 0, 0, 0}},
        {"big negative count",
         {2024, 1, 1, 1, 0, 0, 0, 0},
         kUnitMinute,
         -525'600,
         {2023, 1, 0, 1, 0, 0, 0, 0}},
        {"invalid base is kept", {2023, 2, 0, 30, 0, 0, 0, 0}, kUnitDay, 1, {2023, 2, 0, 30, 0, 0, 0, 0}},
        {"overflow keeps the base",
         {2024, 1, 1, 1, 0, 0, 0, 0},
         kUnitDay,
         INT64_MAX,
         {2024, 1, 1, 1, 0, 0, 0, 0}},
        {"before the calendar keeps the base",
         {1601, 1, 1, 1, 0, 0, 0, 0},
         kUnitSecond,
         -1,
         {1601, 1, 1, 1, 0, 0, 0, 0}},
    };
    for (const AddCase& c : cases) {
        // Starts as zeros, so the cases that keep the base pass only if the base is really copied
        // into the result.
        SystemTime result{};
        SystemTime& returned = VornUtils::DT_AddDiff(result, c.unit, c.count, c.base);
        // The function returns a reference to the caller's result, not to a copy.
        EXPECT_EQ(&returned, &result) << c.name;
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(VornUtilsTest, AddDiffAllowsResultAndBaseToBeTheSame) {
    SystemTime time{2024, 12, 2, 31, 23, 0, 0, 0};
    // Writing the result overwrites the base here. 31 December 23:00 plus two hours must still
    // carry through day, month and year to 1 January 01:00.
    VornUtils::DT_AddDiff(time, VornUtils::kUnitHour, 2, time);
    EXPECT_EQ(time, (SystemTime{2025, 1, 3, 1, 1, 0, 0, 0}));
}

TEST(VornUtilsTest, PeriodsBetweenCountsWholeAndPartUnits) {
    struct Case {
        SystemTime from;
        SystemTime to;
        uint64_t unit;
        double expected;
    };
    // The sign follows the direction: 8:00 to 9:30 is 1.5 hours, and the way back is -1.5. From 28
    // February 2024 to noon on 1 March is 2.5 days, since the 29th counts. A unit of 0 and the
    // invalid date 30 February both give 0. Weekdays are left at 0 even where the date has
    // another, so they must not matter.
    const Case cases[] = {
        {{2024, 5, 0, 1, 8, 0, 0, 0}, {2024, 5, 0, 1, 9, 30, 0, 0}, VornUtils::kUnitHour, 1.5},
        {{2024, 5, 0, 1, 9, 30, 0, 0}, {2024, 5, 0, 1, 8, 0, 0, 0}, VornUtils::kUnitHour, -1.5},
        {{2024, 2, 0, 28, 0, 0, 0, 0}, {2024, 3, 0, 1, 12, 0, 0, 0}, VornUtils::kUnitDay, 2.5},
        {{2023, 12, 0, 31, 23, 59, 0, 0}, {2024, 1, 0, 1, 0, 0, 30, 0}, VornUtils::kUnitMinute, 1.5},
        {{2024, 1, 0, 1, 0, 0, 0, 0}, {2024, 1, 0, 1, 0, 0, 0, 0}, VornUtils::kUnitSecond, 0.0},
        {{2024, 1, 0, 1, 0, 0, 0, 0}, {2024, 1, 0, 2, 0, 0, 0, 0}, 0, 0.0},
        {{2024, 2, 0, 30, 0, 0, 0, 0}, {2024, 3, 0, 1, 0, 0, 0, 0}, VornUtils::kUnitDay, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(VornUtils::DT_PeriodsBetween(c.unit, c.from, c.to), c.expected);
}

// Writes each character as two bytes, low byte first: "1234" becomes 31 00 32 00 33 00 34 00. Bits
// above the sixteenth are dropped, so the text must fit in single UTF-16 units.
std::vector<uint8_t> Utf16Bytes(std::wstring_view text) {
    std::vector<uint8_t> bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
    }
    return bytes;
}

TEST(VornUtilsTest, EncriptarRoundTrips) {
    // The device must live through both calls, because a form stored on one device cannot be read
    // on another.
    TempDeviceFolder device(false);
    // Covers an empty buffer, a single byte, short data and, in the last place, a long sample
    // filled in below.
    std::vector<std::vector<uint8_t>> samples = {{}, {0x42}, {1, 2, 3}, Utf16Bytes(L"1234"), {}};
    samples.back().resize(5000);
    // 251 is prime, so the pattern does not line up with blocks whose size is a power of two.
    for (size_t i = 0; i < samples.back().size(); ++i)
        samples.back()[i] = static_cast<uint8_t>(i % 251);
    for (const std::vector<uint8_t>& plain : samples) {
        std::vector<uint8_t> buffer = plain;
        // The count goes in as the number of bytes to use and comes back as the length of the new
        // content.
        size_t count = buffer.size();
        ASSERT_TRUE(VornUtils::Encriptar(buffer, count));
        EXPECT_EQ(count, buffer.size());
        // The stored form is longer than the plain bytes, so even empty input gives a form that
        // can be checked when read back.
        EXPECT_GT(count, plain.size());
        EXPECT_NE(buffer, plain);
        ASSERT_TRUE(VornUtils::Desencriptar(buffer, count));
        EXPECT_EQ(count, plain.size());
        EXPECT_EQ(buffer, plain);
    }
}

TEST(VornUtilsTest, EncriptarTakesOnlyTheFirstCountBytes) {
    TempDeviceFolder device(false);
    std::vector<uint8_t> buffer = {'1', '2', '3', '4', 'x', 'y'};
    // The two bytes after the count are dropped; they do not return behind the decrypted text.
    size_t count = 4;
    ASSERT_TRUE(VornUtils::Encriptar(buffer, count));
    ASSERT_TRUE(VornUtils::Desencriptar(buffer, count));
    EXPECT_EQ(buffer, (std::vector<uint8_t>{'1', '2', '3', '4'}));
    // A count beyond the end of the buffer is no failure, and it comes back as the real size of
    // the stored form.
    size_t tooMany = 100;
    ASSERT_TRUE(VornUtils::Encriptar(buffer, tooMany));
    EXPECT_EQ(tooMany, buffer.size());
}

TEST(VornUtilsTest, TamperedOrForeignStoredFormComesBackAsCountZero) {
    std::vector<uint8_t> stored;
    {
        TempDeviceFolder device(false);
        stored = Utf16Bytes(L"0000");
        size_t count = stored.size();
        ASSERT_TRUE(VornUtils::Encriptar(stored, count));
        // Flips one bit at the start, in the middle and at the end, each time in a fresh copy, so
        // no region of the stored form may go unchecked.
        for (size_t at : {size_t{0}, stored.size() / 2, stored.size() - 1}) {
            std::vector<uint8_t> tampered = stored;
            tampered[at] ^= 0x80;
            size_t tamperedCount = tampered.size();
            EXPECT_FALSE(VornUtils::Desencriptar(tampered, tamperedCount));
            // A refusal also empties the buffer, so a caller that looks at the count alone gets no
            // bytes.
            EXPECT_EQ(tamperedCount, 0u);
            EXPECT_TRUE(tampered.empty());
        }
        std::vector<uint8_t> cut = stored;
        // The buffer keeps its full size; the count alone leaves out the last byte and must be
        // enough for a refusal.
        size_t cutCount = cut.size() - 1;
        VornUtils::Desencriptar(cut, cutCount);
        EXPECT_EQ(cutCount, 0u);
    }
    // The first device is gone at the end of the block above. The stored bytes are intact, and the
    // change of device alone makes them unreadable.
    TempDeviceFolder otherPhone(false);
    size_t count = stored.size();
    VornUtils::Desencriptar(stored, count);
    EXPECT_EQ(count, 0u);
}

} // namespace
