// Tests of image lists: growth by the step, copies of the caller's pixels, drawing, bad input, and a
// list view that frees its image lists unless it shares them.
#include "UiTestSupport.h"

#include "platform/ui/controls/ImageList.h"
#include "platform/ui/controls/ListViewControl.h"

namespace plat::ui::test {
namespace {

// The caller owns the bitmap returned and deletes it. The old bitmap goes back into the DC before
// DeleteDC, so that the new one is selected nowhere when the caller gets it.
HBITMAP solid(int width, int height, COLORREF colour) {
    const HBITMAP bitmap = CreateBitmap(width, height, 1, 24);
    const HDC dc = CreateCompatibleDC({});
    const HBITMAP old = SelectObject(dc, bitmap);
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, RECT{0, 0, width, height}, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// Selects the bitmap into a memory DC of its own, so the bitmap must not be selected in another DC
// at the time; the test below takes its target out first.
COLORREF pixelOf(HBITMAP bitmap, int x, int y) {
    const HDC dc = CreateCompatibleDC({});
    const HBITMAP old = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

class ImageListTest : public UiTest {};

TEST_F(ImageListTest, GrowsByItsStepAndCopiesThePixels) {
    // Room for 20 images at first, then 5 more whenever an add does not fit.
    const HIMAGELIST list = ImageList_Create(25, 25, ILC_COLOR24, 20, 5);
    ASSERT_TRUE(list);
    const HBITMAP red = solid(25, 25, RGB(255, 0, 0));
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(ImageList_Add(list, red, {}), i);
    }
    EXPECT_EQ(ImageListCapacity(list), 20);
    // The 21st image gets index 20 and no longer fits in 20 places, so the capacity becomes 20 + 5
    // = 25.
    EXPECT_EQ(ImageList_Add(list, solid(25, 25, RGB(0, 0, 255)), {}), 20);
    EXPECT_EQ(ImageListCapacity(list), 25);
    // A bitmap 50 wide is cut into two images of 25. The answer is the index of the first, 21, and
    // the count goes from 21 to 23.
    EXPECT_EQ(ImageList_Add(list, solid(50, 25, RGB(0, 255, 0)), {}), 21) << "a strip of two adds two";
    EXPECT_EQ(ImageList_GetImageCount(list), 23);

    // The caller's bitmap stays the caller's: changed or deleted afterwards, the list keeps its copy.
    DeleteObject(red);
    const HBITMAP target = solid(60, 30, RGB(255, 255, 255));
    const HDC dc = CreateCompatibleDC({});
    const HBITMAP old = SelectObject(dc, target);
    // Image 0 covers x 0 to 24 and image 20 covers x 30 to 54. The pixels read below are the last
    // red one, one in the white gap and the first blue one. Index 23 equals the count, so it names
    // no image.
    EXPECT_TRUE(ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Draw(list, 20, dc, 30, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list, 23, dc, 0, 0, ILD_NORMAL));
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(pixelOf(target, 24, 24), RGB(255, 0, 0));
    EXPECT_EQ(pixelOf(target, 27, 10), RGB(255, 255, 255));
    EXPECT_EQ(pixelOf(target, 30, 0), RGB(0, 0, 255));

    EXPECT_EQ(ImageList_Add(list, HBITMAP{}, {}), -1);
    EXPECT_EQ(ImageList_Add(HIMAGELIST{}, target, {}), -1);
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_Add(list, target, {}), -1) << "a destroyed list takes nothing";
    // The bitmap outlives both the refused adds and the destroyed list.
    BITMAP info;
    EXPECT_TRUE(GetObject(target, info));
    DeleteObject(target);
    EXPECT_FALSE(ImageList_Create(0, 25, ILC_COLOR24, 1, 1));
}

TEST_F(ImageListTest, AListFreesItsImageListsUnlessShared) {
    const HWND parent = recorder.topLevel();
    for (const bool shared : {false, true}) {
        const HWND list =
            CreateWindowEx(0, kListViewClass, L"", WS_CHILD | WS_VISIBLE | (shared ? LVS_SHAREIMAGELISTS : 0),
                           0, 0, 100, 100, parent, 1, nullptr);
        const HIMAGELIST images = ImageList_Create(25, 25, ILC_COLOR24, 1, 1);
        const HIMAGELIST small = ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
        const HBITMAP image = solid(25, 25, RGB(1, 2, 3));
        ImageList_Add(images, image, {});
        SendMessage(list, LVM_SETIMAGELIST, LVSIL_NORMAL, static_cast<LPARAM>(ImageListToParam(images)));
        SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, static_cast<LPARAM>(ImageListToParam(small)));
        DestroyWindow(list);
        // Destroying succeeds only on a list that still exists, so the result tells whether the
        // window freed it. In the shared round this call is also the clean-up.
        EXPECT_EQ(ImageList_Destroy(images), shared) << (shared ? "shared" : "owned");
        EXPECT_EQ(ImageList_Destroy(small), shared);
        BITMAP info;
        EXPECT_TRUE(GetObject(image, info));
        DeleteObject(image);
    }
}

} // namespace
} // namespace plat::ui::test
