// The "STATIC" class: text alignment, the bitmap it sizes itself to and never deletes, the parent's
// colour answer, and the stock objects' numbers that keep a BOOL answer from naming a brush.
#include "UiTestSupport.h"

#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/StaticControl.h"

namespace plat::ui::test {
namespace {

// Creates real STATIC windows under a recording parent and checks them from outside, by messages,
// handles and pixels. SetUp makes a fresh visible parent for each test, and its handlers give the
// answers the controls ask for. Painting waits for the message loop, so a test runs the loop until
// idle before it reads a pixel. A brush or bitmap made by a test is deleted by that test, once the
// last check that needs it is done.
class StaticControlTest : public UiTest {
protected:
    void SetUp() override { parent = recorder.topLevel(); }
    HWND make(std::uint32_t style, std::wstring_view text = L"") {
        return CreateWindowEx(0, kStaticClass, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 100, 20, parent,
                              7, nullptr);
    }
    HWND parent;
};

TEST_F(StaticControlTest, NoStockObjectHasTheNumberOfABoolean) {
    for (int stock : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT}) {
        EXPECT_GT(GetStockObject(stock).value, 1u) << stock;
    }
    // 1 is what a handler answering TRUE would seem to return, so it must not pass for a brush.
    EXPECT_FALSE(ControlPainter::IsLiveBrush(HBRUSH{1}));
    EXPECT_TRUE(ControlPainter::IsLiveBrush(HBRUSH{GetStockObject(WHITE_BRUSH).value}));
}

TEST_F(StaticControlTest, ParentBrushPaintsTheBackground) {
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The answer is the brush handle itself. The handler holds red by reference, so red must live
    // until the loop has painted.
    recorder.on(WM_CTLCOLORSTATIC,
                [&](HWND, UINT, WPARAM, LPARAM) { return static_cast<LRESULT>(red.value); });
    const HWND text = make(SS_LEFT);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(TestDriver::ClientPixel(text, 50, 10), RGB(255, 0, 0));
    DeleteObject(red);
}

TEST_F(StaticControlTest, TextAlignsByStyle) {
    struct Case {
        std::uint32_t style;
        // The text is narrow: in a width of 100, ink first seen at column 45 fits only the centred
        // band, 30 to 69.
        int inkFrom; // the first column with ink lies in [inkFrom, inkFrom + 40)
    };
    for (const Case& c : {Case{SS_LEFT, 0}, Case{SS_CENTER, 30}, Case{SS_RIGHT, 60}}) {
        const HWND text = make(c.style, L"ii");
        TestDriver::RunUntilIdle();
        int first = -1;
        // The inner break leaves only the column, so the outer condition ends the scan. With no
        // ink, first stays -1 and fails the lower bound of each case.
        for (int x = 0; x < 100 && first < 0; ++x) {
            for (int y = 0; y < 20; ++y) {
                if (TestDriver::ClientPixel(text, x, y) != ControlPainter::kFace) {
                    first = x;
                    break;
                }
            }
        }
        EXPECT_GE(first, c.inkFrom) << c.style;
        EXPECT_LT(first, c.inkFrom + 40) << c.style;
        DestroyWindow(text);
    }
}

TEST_F(StaticControlTest, BitmapSizesTheControlAndStaysTheCallers) {
    const HBITMAP picture = CreateBitmap(30, 12, 1, 32);
    const HWND image = make(SS_BITMAP);
    // The answer is the image held before, and a new control has none.
    EXPECT_EQ(SendMessage(image, STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(picture.value)), 0);
    RECT rect;
    GetClientRect(image, rect);
    EXPECT_EQ(rect.width(), 30);
    EXPECT_EQ(rect.height(), 12);
    EXPECT_EQ(SendMessage(image, STM_GETIMAGE, IMAGE_BITMAP, 0), static_cast<LRESULT>(picture.value));
    DestroyWindow(image);
    BITMAP info;
    EXPECT_TRUE(GetObject(picture, info)) << "destroying the control leaves the picture alive";
    DeleteObject(picture);
}

TEST_F(StaticControlTest, DestroyEndsEveryWindowWithNcDestroyChildrenFirst) {
    const HWND child = recorder.child(parent, RECT{0, 0, 10, 10});
    DestroyWindow(parent);
    const auto order = recorder.messages({}, {WM_DESTROY, WM_NCDESTROY});
    // Both windows get WM_DESTROY before either gets WM_NCDESTROY.
    const std::vector<UINT> expected{WM_DESTROY, WM_DESTROY, WM_NCDESTROY, WM_NCDESTROY};
    EXPECT_EQ(order, expected);
    const auto seen = recorder.seen();
    EXPECT_EQ(seen.back().message, WM_NCDESTROY);
    EXPECT_EQ(seen.back().hwnd, parent);
    EXPECT_FALSE(IsWindow(child));
}

} // namespace
} // namespace plat::ui::test
