// Painting primitives on memory bitmaps and placed surfaces: fills, frames, lines, blits, gradients,
// clipping, object selection and handle checks, asserted on chosen pixels.
#include "GdiTestCanvas.h"

#include "platform/ui/gdi/Bitmap.h"
#include "platform/ui/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <array>

namespace plat::ui {
namespace {

using test::GdiTestCanvas;

// A GdiTestCanvas starts out in this same white, so where a test has not cleared its canvas to
// another colour, expecting kWhite means the pixel was left untouched.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Stays void because ASSERT_TRUE returns without a value; a failure leaves only this helper, and
// the calling test runs on with the failure recorded.
void fill(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    ASSERT_TRUE(FillRect(dc, r, brush));
    DeleteObject(brush);
}

TEST(ColorTest, PacksRedInTheLowByte) {
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
    // Bitmap pixels keep alpha in the top byte, then red, green and blue, so red and blue trade
    // places with the COLORREF form. fromColor sets alpha to 0xFF and toColor drops it, which is
    // why raw surface pixels are compared with 0xFF... values and GetPixel results are not.
    EXPECT_EQ(Bitmap::fromColor(RGB(0x12, 0x34, 0x56)), 0xFF123456u);
    EXPECT_EQ(Bitmap::toColor(0xFF123456u), RGB(0x12, 0x34, 0x56));
}

TEST(PaintingTest, FillRectCoversExactlyItsRectangle) {
    GdiTestCanvas canvas(10, 10);
    fill(canvas.dc(), RECT{2, 3, 5, 7}, kRed);
    struct Case {
        int x, y;
        COLORREF expected;
    };
    // Right and bottom edges are exclusive: the fill covers x 2 to 4 and y 3 to 6. The cases take
    // both extreme corners inside, then one pixel beyond each of the four sides.
    const Case cases[] = {{2, 3, kRed},   {4, 6, kRed},   {1, 3, kWhite},
                          {5, 3, kWhite}, {2, 2, kWhite}, {2, 7, kWhite}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetPixel(canvas.dc(), c.x, c.y), c.expected) << c.x << "," << c.y;
    }
}

TEST(PaintingTest, RectangleFramesWithPenAndFillsWithBrush) {
    GdiTestCanvas canvas(12, 12);
    HPEN pen = CreatePen(PS_SOLID, 2, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    HPEN oldPen = SelectObject(canvas.dc(), pen);
    HBRUSH oldBrush = SelectObject(canvas.dc(), brush);
    // The box covers pixels 1 to 10 and the two-pixel pen stays inside it. The frame therefore
    // takes 1 and 2 at the upper left, the brush starts at 3, and 11 is untouched.
    ASSERT_TRUE(Rectangle(canvas.dc(), 1, 1, 11, 11));
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), kRed);
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 5), kRed);
    EXPECT_EQ(GetPixel(canvas.dc(), 10, 10), kRed);
    EXPECT_EQ(GetPixel(canvas.dc(), 3, 3), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc(), 11, 11), kWhite);
    // SelectObject hands back what it replaces, so putting the old objects back also checks that
    // the new pen and brush were still the selected ones.
    EXPECT_EQ(SelectObject(canvas.dc(), oldPen), pen);
    EXPECT_EQ(SelectObject(canvas.dc(), oldBrush), brush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(PaintingTest, NullPenDrawsNoFrameAndNullBrushNoFill) {
    GdiTestCanvas canvas(10, 10);
    HGDIOBJ oldPen = SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    HBRUSH brush = CreateSolidBrush(kGreen);
    HBRUSH oldBrush = SelectObject(canvas.dc(), brush);
    Rectangle(canvas.dc(), 0, 0, 10, 10);
    // The corner pixel belongs to the frame when there is a pen; green here shows that the fill
    // reaches the edge without one.
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), kGreen);
    // Without this the green of the first half would still be there, and an unfilled interior
    // could not be told from a filled one. clear brings its own brush, so the selected one does
    // not matter.
    canvas.clear(kWhite);
    SelectObject(canvas.dc(), oldPen);
    SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
    Rectangle(canvas.dc(), 0, 0, 10, 10);
    // The pen put back is the one the DC was created with, so this also pins the default pen as
    // black.
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), kBlack);
    EXPECT_EQ(GetPixel(canvas.dc(), 5, 5), kWhite);
    SelectObject(canvas.dc(), oldBrush);
    DeleteObject(brush);
}

TEST(PaintingTest, LineToStopsBeforeItsEndPoint) {
    GdiTestCanvas canvas(10, 10);
    // Starts at a value the DC would not report, so that the check for (0, 0) proves MoveToEx
    // wrote the old position.
    POINT previous{-1, -1};
    ASSERT_TRUE(MoveToEx(canvas.dc(), 1, 2, &previous));
    EXPECT_EQ(previous, (POINT{0, 0}));
    ASSERT_TRUE(LineTo(canvas.dc(), 6, 2));
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 2), kBlack);
    EXPECT_EQ(GetPixel(canvas.dc(), 5, 2), kBlack);
    EXPECT_EQ(GetPixel(canvas.dc(), 6, 2), kWhite);
    // The first line painted x 1 to 5 but moved the current position to (6, 2). This one starts
    // there, so the pixel skipped before is now painted, and y runs from 2 to 7.
    ASSERT_TRUE(LineTo(canvas.dc(), 6, 8));
    EXPECT_EQ(GetPixel(canvas.dc(), 6, 2), kBlack);
    EXPECT_EQ(GetPixel(canvas.dc(), 6, 7), kBlack);
    EXPECT_EQ(GetPixel(canvas.dc(), 6, 8), kWhite);
}

TEST(PaintingTest, VerticalGradientRunsFromBeginAtTopToEndAtBottom) {
    GdiTestCanvas canvas(4, 11);
    // Vertex channels are 16 bits wide with the colour byte on top, so 0xFF00 stands for 255.
    const std::array<TRIVERTEX, 2> v{TRIVERTEX{0, 0, 0, 0, 0xFF00, 0}, TRIVERTEX{4, 11, 0, 0xFF00, 0, 0}};
    // The two numbers are indexes into the vertex array, not coordinates.
    const GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(canvas.dc(), v, std::span(&r, 1), GRADIENT_FILL_RECT_V));
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), kBlue);
    // The end colour must be reached exactly on the last row, so the blend takes 10 steps over 11
    // rows. Dividing by the height instead would give 255 * 10 / 11, about 231.
    EXPECT_EQ(GetPixel(canvas.dc(), 3, 10), kGreen);
    const COLORREF middle = GetPixel(canvas.dc(), 2, 5);
    // Row 5 of 0 to 10 is halfway, 255 * 5 / 10 = 127.5, and the tolerance accepts rounding either
    // way.
    EXPECT_NEAR(GetBValue(middle), 127, 1);
    EXPECT_NEAR(GetGValue(middle), 127, 1);
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 5), middle) << "one colour per row";
}

TEST(PaintingTest, HorizontalGradientRunsFromBeginAtLeft) {
    GdiTestCanvas canvas(9, 3);
    const std::array<TRIVERTEX, 2> v{TRIVERTEX{0, 0, 0xFF00, 0, 0, 0}, TRIVERTEX{9, 3, 0, 0, 0, 0}};
    const GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(canvas.dc(), v, std::span(&r, 1), GRADIENT_FILL_RECT_H));
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 2), kRed);
    EXPECT_EQ(GetPixel(canvas.dc(), 8, 0), kBlack);
    EXPECT_EQ(GetPixel(canvas.dc(), 4, 0), GetPixel(canvas.dc(), 4, 2)) << "one colour per column";
}

TEST(PaintingTest, GradientOfEmptyRectangleDrawsNothingAndBadVertexIsRefused) {
    GdiTestCanvas canvas(4, 4);
    // Both vertices have x = 2, so the rectangle has rows but no columns. They are black, so a
    // stray pixel would show up as ink on the white canvas.
    const std::array<TRIVERTEX, 2> v{TRIVERTEX{2, 2, 0, 0, 0, 0}, TRIVERTEX{2, 4, 0, 0, 0, 0}};
    const GRADIENT_RECT r{0, 1};
    EXPECT_TRUE(GradientFill(canvas.dc(), v, std::span(&r, 1), GRADIENT_FILL_RECT_V));
    EXPECT_EQ(canvas.inkBounds(), RECT{});
    // Only indexes 0 and 1 exist in v, so 2 must fail the call, whereas the empty rectangle above
    // counts as success.
    const GRADIENT_RECT bad{0, 2};
    EXPECT_FALSE(GradientFill(canvas.dc(), v, std::span(&bad, 1), GRADIENT_FILL_RECT_V));
}

TEST(PaintingTest, BitBltCopiesTheSourceRectangle) {
    GdiTestCanvas source(4, 4);
    fill(source.dc(), RECT{1, 1, 3, 3}, kRed);
    GdiTestCanvas target(8, 8);
    // Source (1, 1) lands on (4, 4), so the red square of two by two covers 4 and 5, and (6, 6)
    // receives the white of source (3, 3).
    ASSERT_TRUE(BitBlt(target.dc(), 4, 4, 3, 3, source.dc(), 1, 1, SRCCOPY));
    EXPECT_EQ(GetPixel(target.dc(), 4, 4), kRed);
    EXPECT_EQ(GetPixel(target.dc(), 5, 5), kRed);
    EXPECT_EQ(GetPixel(target.dc(), 6, 6), kWhite);
    EXPECT_EQ(GetPixel(target.dc(), 3, 3), kWhite);
    EXPECT_FALSE(BitBlt(target.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 0x00F00021))
        << "only copies are supported";
}

// Same-size copies take their own path: what lies off the target or off the source is left alone there too.
TEST(PaintingTest, BitBltSkipsWhatLiesOffEitherSurface) {
    GdiTestCanvas source(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Red encodes the column and green the row, so a copied pixel tells which source pixel
            // it came from.
            SetPixel(source.dc(), x, y, RGB(x * 40, y * 40, 7));
        }
    }
    GdiTestCanvas target(4, 4);
    // Destination from (-1, -1), source from (1, 1): the last source column and row lie off the source.
    ASSERT_TRUE(BitBlt(target.dc(), -1, -1, 4, 4, source.dc(), 1, 1, SRCCOPY));
    struct Case {
        int x, y;
        COLORREF expected;
    };
    // Target (x, y) reads source (x + 2, y + 2): (0, 0) gets source (2, 2), which is RGB(80, 80,
    // 7). From 2 onwards the source index would be 4, off the surface, so the target keeps its
    // white. (3, 3) lies outside the destination rectangle, which ends at 2.
    const Case cases[] = {{0, 0, RGB(80, 80, 7)},   {1, 0, RGB(120, 80, 7)}, {0, 1, RGB(80, 120, 7)},
                          {1, 1, RGB(120, 120, 7)}, {2, 0, kWhite},          {2, 2, kWhite},
                          {0, 2, kWhite},           {3, 3, kWhite}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetPixel(target.dc(), c.x, c.y), c.expected) << c.x << "," << c.y;
    }
}

TEST(PaintingTest, BitBltWithinOneBitmapReadsTheOldPixels) {
    GdiTestCanvas canvas(6, 1);
    for (int x = 0; x < 6; ++x) {
        SetPixel(canvas.dc(), x, 0, RGB(x * 10, 0, 0));
    }
    // Source and destination overlap, shifted by one. A plain left-to-right copy in place would
    // read pixels it had just written and spread pixel 0 over the row; here pixel 5 must get the
    // old pixel 4, red 40.
    ASSERT_TRUE(BitBlt(canvas.dc(), 1, 0, 5, 1, canvas.dc(), 0, 0, SRCCOPY));
    for (int x = 1; x < 6; ++x) {
        EXPECT_EQ(GetPixel(canvas.dc(), x, 0), RGB((x - 1) * 10, 0, 0)) << x;
    }
}

TEST(PaintingTest, StretchBltScalesByNearestNeighbour) {
    GdiTestCanvas source(2, 2);
    SetPixel(source.dc(), 0, 0, kRed);
    SetPixel(source.dc(), 1, 0, kGreen);
    SetPixel(source.dc(), 0, 1, kBlue);
    SetPixel(source.dc(), 1, 1, kBlack);
    GdiTestCanvas target(8, 8);
    // Each source pixel becomes a block of four by four, so the colour changes between 3 and 4 on
    // both axes.
    ASSERT_TRUE(StretchBlt(target.dc(), 0, 0, 8, 8, source.dc(), 0, 0, 2, 2, SRCCOPY));
    struct Case {
        int x, y;
        COLORREF expected;
    };
    const Case up[] = {{0, 0, kRed},   {3, 3, kRed},  {4, 0, kGreen},
                       {7, 3, kGreen}, {0, 4, kBlue}, {7, 7, kBlack}};
    for (const Case& c : up) {
        EXPECT_EQ(GetPixel(target.dc(), c.x, c.y), c.expected) << c.x << "," << c.y;
    }
    GdiTestCanvas small(1, 1);
    // The single pixel samples at its centre, 0.5 * 8 = 4, so it reads (4, 4) in the black
    // quarter. Sampling at the pixel's corner would read (0, 0) and give red.
    ASSERT_TRUE(StretchBlt(small.dc(), 0, 0, 1, 1, target.dc(), 0, 0, 8, 8, SRCCOPY));
    EXPECT_EQ(GetPixel(small.dc(), 0, 0), kBlack) << "the centre sample of the lower right quarter";
}

TEST(PaintingTest, TransparentBlitLeavesTheBackgroundUnderTheKeyColour) {
    GdiTestCanvas image(4, 1);
    SetPixel(image.dc(), 0, 0, kRed);
    SetPixel(image.dc(), 1, 0, kWhite);
    // One step away from the key in red only, to catch a comparison with any tolerance.
    SetPixel(image.dc(), 2, 0, RGB(254, 255, 255));
    SetPixel(image.dc(), 3, 0, kBlue);
    GdiTestCanvas target(8, 2);
    target.clear(kGreen);
    // The image is doubled both ways, so source column n fills target columns 2n and 2n + 1 on
    // both rows; the key-coloured column 1 covers 2 and 3.
    ASSERT_TRUE(TransparentImage(target.dc(), 0, 0, 8, 2, image.dc(), 0, 0, 4, 1, kWhite));
    EXPECT_EQ(GetPixel(target.dc(), 0, 0), kRed);
    EXPECT_EQ(GetPixel(target.dc(), 2, 1), kGreen) << "key colour shows the background";
    EXPECT_EQ(GetPixel(target.dc(), 3, 0), kGreen);
    EXPECT_EQ(GetPixel(target.dc(), 4, 0), RGB(254, 255, 255)) << "the key matches exactly";
    EXPECT_EQ(GetPixel(target.dc(), 7, 1), kBlue);
}

TEST(PaintingTest, AlphaBlendMixesByConstantAndPerPixelAlpha) {
    GdiTestCanvas target(2, 1);
    target.clear(kBlack);
    // The source is built as a Bitmap because a COLORREF has no room for alpha. Its two pixels are
    // the same white and differ only in alpha, 255 against 0.
    auto source = std::make_shared<Bitmap>(2, 1);
    source->setPixel(0, 0, 0xFFFFFFFFu);
    source->setPixel(1, 0, 0x00FFFFFFu);
    HBITMAP handle = AdoptBitmap(source);
    HDC sourceDc = CreateCompatibleDC(HDC{});
    HGDIOBJ old = SelectObject(sourceDc, handle);
    // The third field is the constant alpha and the last selects per-pixel alpha, off here. White
    // over black at 128 gives 255 * 128 / 255 = 128 for both pixels.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    ASSERT_TRUE(AlphaBlend(target.dc(), 0, 0, 2, 1, sourceDc, 0, 0, 2, 1, half));
    EXPECT_EQ(GetPixel(target.dc(), 0, 0), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(target.dc(), 1, 0), RGB(128, 128, 128)) << "constant alpha ignores the pixel's own";
    target.clear(kBlack);
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(target.dc(), 0, 0, 2, 1, sourceDc, 0, 0, 2, 1, perPixel));
    EXPECT_EQ(GetPixel(target.dc(), 0, 0), kWhite);
    // The source colour is still 255 at alpha 0. A blend that added it as already multiplied by
    // alpha would give white, so black shows that the colour is weighted by alpha during the
    // blend.
    EXPECT_EQ(GetPixel(target.dc(), 1, 0), kBlack) << "a clear pixel leaves the background";
    SelectObject(sourceDc, old);
    DeleteDC(sourceDc);
    DeleteObject(handle);
}

TEST(PaintingTest, IntersectClipRectKeepsDrawingInside) {
    GdiTestCanvas canvas(10, 10);
    ASSERT_TRUE(IntersectClipRect(canvas.dc(), 2, 2, 6, 6));
    fill(canvas.dc(), RECT{0, 0, 10, 10}, kRed);
    // inkBounds reads the bitmap past the clip, so a pixel painted outside would be found;
    // GetPixel through the DC could not show that.
    EXPECT_EQ(canvas.inkBounds(), (RECT{2, 2, 6, 6}));
    RECT box;
    ASSERT_TRUE(GetClipBox(canvas.dc(), box));
    EXPECT_EQ(box, (RECT{2, 2, 6, 6}));
    EXPECT_EQ(SetPixel(canvas.dc(), 7, 7, kBlue), CLR_INVALID);
}

// The window layer's view: a DC on a shared surface, moved to the window and clipped to it.
TEST(PaintingTest, SurfaceDCDrawsOnlyInsideItsPlacement) {
    // The test keeps its own pointer and reads the pixels through it, which works because the
    // adopted handle draws on this same bitmap and not on a copy.
    auto surface = std::make_shared<Bitmap>(20, 20);
    surface->fill(0xFFFFFFFFu);
    HBITMAP handle = AdoptBitmap(surface);
    HDC dc = CreateSurfaceDC(handle);
    ASSERT_TRUE(dc);
    // The clip is given in surface coordinates, not relative to the origin: x 5 to 9 and y 6 to 9
    // stay open.
    ASSERT_TRUE(SetSurfaceDCPlacement(dc, POINT{5, 6}, RECT{5, 6, 10, 10}));
    // Shifted by the origin this still covers the whole surface, so the clip alone limits the red.
    fill(dc, RECT{-100, -100, 100, 100}, kRed);
    EXPECT_EQ(surface->pixel(5, 6), 0xFFFF0000u);
    EXPECT_EQ(surface->pixel(9, 9), 0xFFFF0000u);
    EXPECT_EQ(surface->pixel(4, 6), 0xFFFFFFFFu);
    EXPECT_EQ(surface->pixel(10, 9), 0xFFFFFFFFu);
    EXPECT_EQ(GetPixel(dc, 0, 0), kRed) << "logical (0, 0) is the window's corner";
    // This is surface pixel (4, 6), which exists but lies outside the clip, so reading is refused
    // just as drawing is.
    EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID);
    EXPECT_FALSE(SelectObject(dc, CreateCompatibleBitmap(dc, 2, 2))) << "a window DC takes no bitmap";
    DeleteDC(dc);
    DeleteObject(handle);
}

TEST(PaintingTest, ViewportOriginShiftsLogicalCoordinates) {
    GdiTestCanvas canvas(10, 10);
    POINT previous{-1, -1};
    ASSERT_TRUE(SetViewportOrgEx(canvas.dc(), 3, 4, &previous));
    EXPECT_EQ(previous, (POINT{0, 0}));
    SetPixel(canvas.dc(), 0, 0, kRed);
    // The origin shifts reads as well. Left in place, GetPixel(3, 4) would look at (6, 8).
    SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
    EXPECT_EQ(GetPixel(canvas.dc(), 3, 4), kRed);
}

TEST(PaintingTest, SelectObjectReturnsThePreviousObject) {
    GdiTestCanvas canvas(2, 2);
    HFONT font = CreateFont(-12, FW_BOLD, L"Tahoma");
    ASSERT_TRUE(font);
    HFONT first = SelectObject(canvas.dc(), font);
    // A new DC already holds stock objects, this font and the white brush below, so the first
    // selection returns a real handle and not null.
    EXPECT_EQ(HGDIOBJ(first), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(HGDIOBJ(SelectObject(canvas.dc(), first)), HGDIOBJ(font));
    HGDIOBJ generic = SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(generic, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(canvas.dc(), GdiKind::Brush), GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(DeleteObject(font));
}

TEST(PaintingTest, ObjectDeletedWhileSelectedStaysUsableByItsDC) {
    GdiTestCanvas canvas(4, 4);
    HBRUSH brush = CreateSolidBrush(kRed);
    HBRUSH old = SelectObject(canvas.dc(), brush);
    // Deleting succeeds although the brush is selected, and the DC goes on painting with it until
    // another brush replaces it.
    ASSERT_TRUE(DeleteObject(brush));
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    ASSERT_TRUE(Rectangle(canvas.dc(), 0, 0, 4, 4));
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), kRed);
    SelectObject(canvas.dc(), old);
}

TEST(PaintingTest, StaleAndWrongHandlesAreRefused) {
    HDC dc = CreateCompatibleDC(HDC{});
    ASSERT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    // The brush is a valid stock one, retyped by its number, so the refusal can only come from the
    // deleted DC.
    EXPECT_FALSE(FillRect(dc, RECT{0, 0, 1, 1}, HBRUSH{GetStockObject(WHITE_BRUSH).value}));
    EXPECT_FALSE(Rectangle(dc, 0, 0, 1, 1));
    RECT area{0, 0, 10, 10};
    EXPECT_EQ(DrawText(dc, L"x", area, 0), 0);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    ASSERT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));
    GdiTestCanvas canvas(2, 2);
    EXPECT_FALSE(SelectObject(canvas.dc(), pen)) << "a deleted pen cannot be selected";
    EXPECT_FALSE(SelectObject(canvas.dc(), HBITMAP{pen.value})) << "a pen's number is no bitmap";
    EXPECT_FALSE(DeleteObject(HGDIOBJ{canvas.dc().value})) << "DCs go through DeleteDC";
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))) << "deleting a stock object is harmless";
    // Selecting the pen after the delete shows that the stock object survived, although
    // DeleteObject reported success.
    EXPECT_TRUE(SelectObject(canvas.dc(), GetStockObject(BLACK_PEN)));
    // Created after dc was deleted, so a reused number would appear here and make the old handle
    // name a new DC.
    HDC next = CreateCompatibleDC(HDC{});
    EXPECT_NE(next, dc) << "handles are never reused";
    DeleteDC(next);
}

TEST(PaintingTest, BitmapsReportTheirSizeAndAcceptSixteenBitRequests) {
    HBITMAP bitmap = CreateBitmap(30, 20, 1, 16);
    ASSERT_TRUE(bitmap);
    BITMAP info;
    ASSERT_TRUE(GetObject(bitmap, info));
    EXPECT_EQ(info.bmWidth, 30);
    EXPECT_EQ(info.bmHeight, 20);
    EXPECT_EQ(info.bmPlanes, 1);
    // The request for 16 bits is accepted, but the bitmap reports the 32 bits per pixel it is
    // stored with.
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteObject(bitmap);
    EXPECT_FALSE(GetObject(bitmap, info));
    EXPECT_FALSE(CreateBitmap(0, 5, 1, 32));
}

TEST(PaintingTest, DeviceCapsGiveTheScreenNotTheBitmap) {
    GdiTestCanvas canvas(10, 10);
    // The metrics belong to no DC: the canvas made before this call reports the new size at once,
    // and so does the null DC below.
    SetScreenMetrics(480, 640);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), HORZRES), 480);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), VERTRES), 640);
    EXPECT_EQ(GetDeviceCaps(HDC{}, LOGPIXELSX), 192);
    // The resolution follows the screen size, 192 at 480 by 640 and 96 at 240 by 320. The setting
    // outlives this test, since nothing here restores an earlier one.
    SetScreenMetrics(240, 320);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), HORZRES), 240);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 32);
}

TEST(PaintingTest, MemoryDCWithoutBitmapDrawsNothingSafely) {
    HDC dc = CreateCompatibleDC(HDC{});
    // The DC is valid but has nowhere to draw, so the call succeeds without effect, while the same
    // call on a deleted DC returns false. Only reading a pixel reveals that there is no bitmap.
    EXPECT_TRUE(Rectangle(dc, 0, 0, 100, 100));
    EXPECT_EQ(GetPixel(dc, 50, 50), CLR_INVALID);
    DeleteDC(dc);
}

} // namespace
} // namespace plat::ui
