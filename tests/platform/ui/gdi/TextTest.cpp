// Fonts and DrawText: measuring, alignment, word breaks, ellipses, colours and background modes, with the
// DejaVu faces that stand in for the phone's font.
#include "GdiTestCanvas.h"

#include "platform/ui/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace plat::ui {
namespace {

using test::GdiTestCanvas;

// Draws and measures text with real fonts and checks sizes, positions and colours without fixed
// pixel widths. The fixture makes one font per test; inkOf draws with it and returns the box of
// touched pixels, and widthOf gives the advance width that layouts are compared with. Expected
// values come from these measurements and from the font's metrics, so they hold for whatever sizes
// the installed face has. A font has to be selected into a DC before it can measure or draw, and
// it is swapped out again before it is deleted.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_font = CreateFont(-12, FW_NORMAL, L"Tahoma");
        ASSERT_TRUE(m_font) << "DejaVu Sans must be installed (fonts-dejavu-core)";
    }
    void TearDown() override { DeleteObject(m_font); }

    // Draws on a fresh canvas with the test's font, black on white, transparent background.
    RECT inkOf(GdiTestCanvas& canvas, std::wstring_view text, RECT rect, unsigned format) {
        // The rectangle arrives by value because DrawText takes it by reference and may change it.
        // The old font goes back before returning, so the canvas does not keep the fixture's font,
        // which TearDown deletes.
        HFONT old = SelectObject(canvas.dc(), m_font);
        SetBkMode(canvas.dc(), TRANSPARENT);
        DrawText(canvas.dc(), text, rect, format);
        SelectObject(canvas.dc(), old);
        return canvas.inkBounds();
    }

    // Measures the text as it stands, with no prefix or line handling. A null font means the
    // fixture's own, and one pixel of canvas is enough because nothing is drawn.
    int widthOf(std::wstring_view text, HFONT font = HFONT{}) {
        GdiTestCanvas canvas(1, 1);
        HFONT old = SelectObject(canvas.dc(), font ? font : m_font);
        SIZE size;
        EXPECT_TRUE(GetTextExtentPoint32(canvas.dc(), text, size));
        SelectObject(canvas.dc(), old);
        return size.cx;
    }

    HFONT m_font;
};

TEST_F(TextTest, MeasuredWidthGrowsWithTheString) {
    int previous = 0;
    for (std::wstring text : {L"i", L"in", L"ink", L"inks and more"}) {
        const int width = widthOf(text);
        EXPECT_GT(width, previous) << std::string(text.begin(), text.end());
        previous = width;
    }
    // Holds if letters advance by whole pixels and the pair b, a is not kerned; rounding a
    // fractional total at the end could make the sides differ by a pixel.
    EXPECT_EQ(widthOf(L"abab"), 2 * widthOf(L"ab")) << "whole-pixel advances add up";
}

TEST_F(TextTest, CalcRectMeasuresWithoutDrawing) {
    GdiTestCanvas canvas(100, 40);
    HFONT old = SelectObject(canvas.dc(), m_font);
    // Far larger than the text, so the call has to pull in the right and bottom edges while the
    // left and top stay at 10 and 5.
    RECT rect{10, 5, 500, 500};
    const int height = DrawText(canvas.dc(), L"Hello", rect, DT_SINGLELINE | DT_CALCRECT);
    TEXTMETRIC metrics;
    ASSERT_TRUE(GetTextMetrics(canvas.dc(), metrics));
    EXPECT_EQ(height, metrics.tmHeight);
    EXPECT_EQ(rect, (RECT{10, 5, 10 + widthOf(L"Hello"), 5 + metrics.tmHeight}));
    EXPECT_EQ(canvas.inkBounds(), RECT{});
    SelectObject(canvas.dc(), old);
}

TEST_F(TextTest, HeightsFollowThePhonesMeaning) {
    HFONT cell = CreateFont(16, FW_NORMAL, L"Tahoma");
    HFONT em = CreateFont(-16, FW_NORMAL, L"Tahoma");
    GdiTestCanvas canvas(1, 1);
    TEXTMETRIC cellMetrics;
    TEXTMETRIC emMetrics;
    SelectObject(canvas.dc(), cell);
    ASSERT_TRUE(GetTextMetrics(canvas.dc(), cellMetrics));
    SelectObject(canvas.dc(), em);
    ASSERT_TRUE(GetTextMetrics(canvas.dc(), emMetrics));
    // Takes the test's font out of the DC so that both fonts can be deleted.
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(cellMetrics.tmHeight, 16) << "a positive height is the cell";
    EXPECT_GT(emMetrics.tmHeight, 16) << "a negative height is the character, the cell is taller";
    EXPECT_EQ(cellMetrics.tmAscent + cellMetrics.tmDescent, cellMetrics.tmHeight);
    DeleteObject(cell);
    DeleteObject(em);
}

TEST_F(TextTest, HeightBeyondAnyScreenIsRefused) {
    // Both signs are tried because a positive and a negative height mean different things, and the
    // limit has to apply to either.
    EXPECT_FALSE(CreateFont(100000, FW_NORMAL, L"Tahoma"));
    EXPECT_FALSE(CreateFont(-100000, FW_NORMAL, L"Tahoma"));
    EXPECT_TRUE(GetStockObject(DEFAULT_GUI_FONT));
}

TEST_F(TextTest, BoldStartsAtWeightSixHundred) {
    const std::wstring text = L"Bold text";
    // One below the threshold must measure exactly like the normal face. FW_SEMIBOLD is 600, and
    // its larger width shows that the bold face was chosen.
    HFONT semi = CreateFont(-12, 599, L"Tahoma");
    HFONT bold = CreateFont(-12, FW_SEMIBOLD, L"Tahoma");
    EXPECT_EQ(widthOf(text, semi), widthOf(text));
    EXPECT_GT(widthOf(text, bold), widthOf(text));
    DeleteObject(semi);
    DeleteObject(bold);
}

TEST_F(TextTest, CentredTextIsCentredWithinAPixel) {
    struct Case {
        std::wstring text;
        RECT rect;
    };
    const Case cases[] = {
        {L"HIH", RECT{0, 0, 120, 30}}, {L"HOOH", RECT{13, 4, 101, 30}}, {L"H", RECT{5, 0, 60, 30}}};
    for (const Case& c : cases) {
        GdiTestCanvas canvas(130, 40);
        const RECT ink = inkOf(canvas, c.text, c.rect, DT_CENTER | DT_SINGLELINE);
        // Works with doubled centres to stay in integers. The rectangle from 5 to 60 sums to 65, a
        // centre of 32.5 that no whole pixel can hit; a difference of 2 here is one real pixel.
        const int inkTwiceCentre = ink.left + ink.right;
        const int rectTwiceCentre = c.rect.left + c.rect.right;
        EXPECT_LE(std::abs(inkTwiceCentre - rectTwiceCentre), 2) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(TextTest, AlignmentPlacesTheLineInTheRectangle) {
    const RECT rect{10, 0, 110, 40};
    const int width = widthOf(L"Hi");
    GdiTestCanvas left(120, 40);
    GdiTestCanvas right(120, 40);
    GdiTestCanvas middle(120, 40);
    const RECT leftInk = inkOf(left, L"Hi", rect, DT_LEFT | DT_SINGLELINE);
    const RECT rightInk = inkOf(right, L"Hi", rect, DT_RIGHT | DT_SINGLELINE);
    const RECT middleInk = inkOf(middle, L"Hi", rect, DT_VCENTER | DT_SINGLELINE);
    // Comparing two drawings of the same text cancels the blank space before the first letter. The
    // shift that remains is the free width, 100 minus the text's width.
    EXPECT_EQ(rightInk.left - leftInk.left, rect.width() - width);
    GdiTestCanvas probe(1, 1);
    SelectObject(probe.dc(), m_font);
    TEXTMETRIC metrics;
    GetTextMetrics(probe.dc(), metrics);
    SelectObject(probe.dc(), GetStockObject(SYSTEM_FONT));
    // The left-aligned drawing sits at the top by default, so the distance between the two is half
    // the free height, (40 - tmHeight) / 2 in integer division.
    EXPECT_EQ(middleInk.top - leftInk.top, (rect.height() - metrics.tmHeight) / 2);
}

TEST_F(TextTest, EllipsisShortensTheTextToFit) {
    const std::wstring text = L"A rather long caption that cannot fit";
    const RECT rect{0, 0, 60, 20};
    GdiTestCanvas canvas(200, 20);
    // DT_NOCLIP matters: with clipping the ink would end at the rectangle's edge however long the
    // text was, and the check would prove nothing.
    const RECT ink = inkOf(canvas, text, rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_LE(ink.right, rect.right);
    EXPECT_GT(ink.right, rect.right - widthOf(L"...") - widthOf(L"W")) << "as much text as fits is kept";
    GdiTestCanvas unclipped(200, 20);
    // The counter-test: without an ellipsis flag the same text does run past the rectangle.
    EXPECT_GT(inkOf(unclipped, text, rect, DT_SINGLELINE | DT_NOCLIP).right, rect.right);
    GdiTestCanvas word(200, 20);
    EXPECT_LE(inkOf(word, text, rect, DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_NOCLIP).right, rect.right);
    GdiTestCanvas fits(200, 20);
    GdiTestCanvas plain(200, 20);
    EXPECT_EQ(inkOf(fits, L"Short", RECT{0, 0, 200, 20}, DT_SINGLELINE | DT_END_ELLIPSIS),
              inkOf(plain, L"Short", RECT{0, 0, 200, 20}, DT_SINGLELINE))
        << "text that fits is left alone";
}

TEST_F(TextTest, WordBreakWrapsIntoLinesThatFit) {
    const std::wstring text = L"one two three four five six";
    GdiTestCanvas canvas(1, 1);
    HFONT old = SelectObject(canvas.dc(), m_font);
    TEXTMETRIC metrics;
    GetTextMetrics(canvas.dc(), metrics);
    // Wide enough for "three four" but not for "one two three", so the text needs at least three
    // lines: "one two", "three four", "five six".
    const int limit = widthOf(L"three four");
    RECT rect{0, 0, limit, 0};
    const int height = DrawText(canvas.dc(), text, rect, DT_WORDBREAK | DT_CALCRECT);
    // The height has to be a whole number of line heights, with no extra space between lines.
    EXPECT_EQ(height % metrics.tmHeight, 0);
    EXPECT_GE(height / metrics.tmHeight, 3);
    EXPECT_LE(rect.right, limit);
    RECT lines{0, 0, 100, 0};
    EXPECT_EQ(DrawText(canvas.dc(), L"first\nsecond", lines, DT_CALCRECT), 2 * metrics.tmHeight)
        << "a line feed starts a new line";
    // DT_SINGLELINE wins over the line feed, so the same string measures one line high.
    RECT single{0, 0, 100, 0};
    EXPECT_EQ(DrawText(canvas.dc(), L"first\nsecond", single, DT_CALCRECT | DT_SINGLELINE), metrics.tmHeight);
    SelectObject(canvas.dc(), old);
}

TEST_F(TextTest, PrefixMarksAreHiddenUnlessNoPrefix) {
    GdiTestCanvas canvas(1, 1);
    HFONT old = SelectObject(canvas.dc(), m_font);
    // The rectangle starts at 0, so its right edge after measuring is the text's width. At 500 it
    // is wider than these strings need.
    auto width = [&](std::wstring_view text, unsigned format) {
        RECT r{0, 0, 500, 0};
        DrawText(canvas.dc(), text, r, format | DT_CALCRECT | DT_SINGLELINE);
        return r.right;
    };
    EXPECT_EQ(width(L"&Open", 0), widthOf(L"Open"));
    // A doubled mark stands for one visible ampersand, whereas a single one disappears from the
    // width. widthOf counts the character literally, which makes it the reference.
    EXPECT_EQ(width(L"A&&B", 0), widthOf(L"A&B"));
    EXPECT_EQ(width(L"&Open", DT_NOPREFIX), widthOf(L"&Open"));
    SelectObject(canvas.dc(), old);
}

TEST_F(TextTest, TextColourAndOpaqueBackground) {
    GdiTestCanvas canvas(100, 30);
    HFONT old = SelectObject(canvas.dc(), m_font);
    // The setter returns the previous colour, which shows that a DC starts with black text; the
    // next check shows that it starts in opaque mode.
    EXPECT_EQ(SetTextColor(canvas.dc(), RGB(255, 0, 0)), kBlack);
    EXPECT_EQ(GetBkMode(canvas.dc()), OPAQUE);
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    RECT rect{0, 0, 100, 30};
    DrawText(canvas.dc(), L"I", rect, DT_LEFT | DT_SINGLELINE);
    EXPECT_EQ(canvas.pixel(0, 0), RGB(0, 0, 255)) << "opaque mode fills behind the text";
    bool sawRed = false;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 10; ++x) {
            const COLORREF c = canvas.pixel(x, y);
            // Glyph edges may be blended with the background, so the test looks for one pixel that
            // is nearly pure red. Blue and white pixels both fail the limit on the blue channel.
            sawRed = sawRed || (GetRValue(c) > 200 && GetBValue(c) < 55);
        }
    }
    EXPECT_TRUE(sawRed) << "the glyph's stem is drawn in the text colour";
    EXPECT_EQ(canvas.pixel(50, 5), kWhite) << "only behind the text";
    SelectObject(canvas.dc(), old);
}

TEST_F(TextTest, TextIsClippedToItsRectangleUnlessNoClip) {
    GdiTestCanvas canvas(100, 30);
    // The text is wider than 20 pixels and DT_NOCLIP is absent, so clipping has to cut it. The
    // ellipsis test covers drawing past the edge.
    const RECT ink = inkOf(canvas, L"Clipped words", RECT{0, 0, 20, 30}, DT_LEFT | DT_SINGLELINE);
    EXPECT_LE(ink.right, 20);
}

TEST_F(TextTest, RepeatedDrawingGivesTheSamePixels) {
    GdiTestCanvas first(100, 20);
    GdiTestCanvas second(100, 20);
    const RECT rect{0, 0, 100, 20};
    inkOf(first, L"cache me", rect, DT_SINGLELINE);
    inkOf(second, L"cache me", rect, DT_SINGLELINE);
    // Compares the full pixel buffers, so a glyph that came out differently the second time would
    // show even if its box were the same.
    EXPECT_EQ(GetBitmapObject(first.bitmap())->pixels(), GetBitmapObject(second.bitmap())->pixels());
}

// Several GUI threads draw text at once (a dialog may run on a thread of its own).
TEST_F(TextTest, ThreadsDrawingTextAtOnceGetTheSamePixels) {
    const RECT rect{0, 0, 120, 20};
    GdiTestCanvas reference(120, 20);
    inkOf(reference, L"Parallel 123", rect, DT_SINGLELINE);
    // A copy taken before the threads start, which they then read without a lock.
    const std::vector<std::uint32_t> expected = GetBitmapObject(reference.bitmap())->pixels();
    constexpr int kThreads = 4;
    // A thread writes to its own element, and distinct elements of a vector of int can be written
    // at the same time without a lock.
    std::vector<int> matches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread's number is captured by value because the loop goes on changing t. The rest
        // is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                GdiTestCanvas canvas(120, 20);
                // Cycles through heights -12, -13 and -14, so the threads keep using other sizes
                // between two drawings of the reference text. The fixture's font is shared by the
                // threads through inkOf.
                HFONT font = CreateFont(-12 - round % 3, FW_NORMAL, L"Tahoma");
                HFONT old = SelectObject(canvas.dc(), font);
                RECT other = rect;
                DrawText(canvas.dc(), L"other sizes", other, DT_SINGLELINE);
                SelectObject(canvas.dc(), old);
                DeleteObject(font);
                // Removes the other text, which would otherwise stay under the reference string
                // and spoil the comparison.
                canvas.clear(kWhite);
                inkOf(canvas, L"Parallel 123", rect, DT_SINGLELINE);
                matches[t] += GetBitmapObject(canvas.bitmap())->pixels() == expected ? 1 : 0;
            }
        });
    }
    // Joining comes before the counts are read, so the threads' writes are finished and visible.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(matches[t], 20) << "thread " << t;
    }
}

} // namespace
} // namespace plat::ui
