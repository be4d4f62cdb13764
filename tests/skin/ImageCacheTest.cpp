// Tests of the image caches over pictures written into a temporary theme: one decode per name, the
// fall-back to "question.png" and the retry when even that is missing, case-sensitive names, scaled
// copies per size, the folder before and after the main window, refused names and the final clean-up.
#include "skin/ImageCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SkinDevice.h"
#include "platform/core/Text.h"
#include "platform/ui/gdi/Gdi.h"
#include "skin/SkinXML.h"

namespace {

namespace fs = std::filesystem;
using plat::ui::HBITMAP;

// Writes small one-coloured pictures into a temporary theme, loads them through LoadImageCached
// and LoadImageScaled, and tells from the result where it came from. An equal handle means a
// cached bitmap, while size and corner colour identify the file that was decoded. The caches and
// the main window's skin outlive a single test, so SetUp registers a skin and TearDown withdraws
// it and empties the caches.
class ImageCacheTest : public testing::Test {
protected:
    // The theme is selected before the CSkinXML is built from it. SetMainWindowSkin gets a plain
    // pointer; ownership stays with m_skin.
    void SetUp() override {
        SkinDevice::InstallFixture("t", "complete");
        SkinDevice::UseTheme(L"t");
        m_skin = std::make_unique<CSkinXML>();
        SetMainWindowSkin(m_skin.get());
    }
    // Runs before the members are destroyed, so the registered pointer is withdrawn while m_skin
    // still exists. Without the clean-up, the next test to load "wifi.png" could get this test's
    // bitmap.
    void TearDown() override {
        SetMainWindowSkin(nullptr);
        DeleteCachedImages();
    }

    // Pictures are looked for here while a main window skin is set, and in ThemeRoot while none
    // is.
    static fs::path QvgaFolder() { return SkinDevice::ThemesFolder() / "t" / "qvga"; }
    static fs::path ThemeRoot() { return SkinDevice::ThemesFolder() / "t"; }

    // A width x height picture of one colour.
    static void WriteImage(const fs::path& file, int width, int height, plat::ui::COLORREF colour) {
        const HBITMAP bitmap = plat::ui::CreateBitmap(width, height, 1, 32);
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_TRUE(bitmap);
        const plat::ui::HDC dc = plat::ui::CreateCompatibleDC(plat::ui::HDC{});
        const HBITMAP old = plat::ui::SelectObject(dc, bitmap);
        const plat::ui::HBRUSH brush = plat::ui::CreateSolidBrush(colour);
        plat::ui::FillRect(dc, plat::ui::RECT{0, 0, width, height}, brush);
        // As usual with GDI, the earlier bitmap is selected back before the brush, the context and
        // the picture itself are deleted, and before the picture is saved.
        plat::ui::SelectObject(dc, old);
        plat::ui::DeleteObject(brush);
        plat::ui::DeleteDC(dc);
        ASSERT_TRUE(plat::ui::SaveBitmapPng(bitmap, file));
        plat::ui::DeleteObject(bitmap);
    }

    // A null or deleted bitmap gives 0 x 0, which matches none of the sizes expected here, so a
    // failed load shows up as a wrong size.
    static plat::ui::SIZE SizeOf(HBITMAP bitmap) {
        plat::ui::BITMAP info;
        if (!plat::ui::GetObject(bitmap, info)) {
            return {};
        }
        return {info.bmWidth, info.bmHeight};
    }

    // One pixel is enough, since WriteImage fills the whole picture with a single colour.
    static plat::ui::COLORREF CornerOf(HBITMAP bitmap) {
        const plat::ui::HDC dc = plat::ui::CreateCompatibleDC(plat::ui::HDC{});
        const HBITMAP old = plat::ui::SelectObject(dc, bitmap);
        const plat::ui::COLORREF colour = plat::ui::GetPixel(dc, 0, 0);
        plat::ui::SelectObject(dc, old);
        plat::ui::DeleteDC(dc);
        return colour;
    }

    SkinDevice m_device;
    std::unique_ptr<CSkinXML> m_skin;
};

constexpr plat::ui::COLORREF kWifiColour = plat::ui::RGB(10, 200, 30);
constexpr plat::ui::COLORREF kQuestionColour = plat::ui::RGB(200, 10, 10);

// The colour check after the file is gone shows that the handle still holds the decoded picture
// and not just an old value.
TEST_F(ImageCacheTest, SameNameTwiceDecodesTheFileOnce) {
    WriteImage(QvgaFolder() / "wifi.png", 48, 48, kWifiColour);
    const HBITMAP first = LoadImageCached(L"wifi.png");
    ASSERT_TRUE(first);
    // Gone from disk: only a cached bitmap can answer now.
    fs::remove(QvgaFolder() / "wifi.png");
    EXPECT_EQ(LoadImageCached(L"wifi.png"), first);
    EXPECT_EQ(CornerOf(first), kWifiColour);
}

TEST_F(ImageCacheTest, MissingImageGetsTheThemesQuestionMarkUnderItsOwnName) {
    WriteImage(QvgaFolder() / "question.png", 20, 30, kQuestionColour);
    const HBITMAP missing = LoadImageCached(L"nothere.png");
    ASSERT_TRUE(missing);
    EXPECT_EQ(SizeOf(missing), (plat::ui::SIZE{20, 30}));
    EXPECT_EQ(CornerOf(missing), kQuestionColour);
    // Removing the question mark proves that the fall-back was stored under "nothere.png" and is
    // not looked up again.
    fs::remove(QvgaFolder() / "question.png");
    EXPECT_EQ(LoadImageCached(L"nothere.png"), missing);
}

// Follows one name through three states: null is not remembered, so the second call tries again;
// the 20 x 30 question mark is remembered; the real 5 x 5 picture, written later, is then not
// looked at.
TEST_F(ImageCacheTest, WithoutEvenTheQuestionMarkTheResultIsNullAndRetried) {
    EXPECT_FALSE(LoadImageCached(L"nothere.png"));
    EXPECT_FALSE(LoadImageCached(L"nothere.png"));
    WriteImage(QvgaFolder() / "question.png", 20, 30, kQuestionColour);
    EXPECT_EQ(SizeOf(LoadImageCached(L"nothere.png")), (plat::ui::SIZE{20, 30}));
    WriteImage(QvgaFolder() / "nothere.png", 5, 5, kWifiColour);
    // The fall-back stays once it was given.
    EXPECT_EQ(SizeOf(LoadImageCached(L"nothere.png")), (plat::ui::SIZE{20, 30}));
}

// This test writes wifi.png alone, yet both spellings must give a bitmap: finding the file ignores
// case, the cache's key does not.
TEST_F(ImageCacheTest, NamesDifferingInCaseAreSeparateEntries) {
    WriteImage(QvgaFolder() / "wifi.png", 48, 48, kWifiColour);
    const HBITMAP lower = LoadImageCached(L"wifi.png");
    const HBITMAP upper = LoadImageCached(L"WIFI.png");
    ASSERT_TRUE(lower);
    ASSERT_TRUE(upper);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(LoadImageCached(L"WIFI.png"), upper);
}

TEST_F(ImageCacheTest, ScaledCopiesAreMadeOncePerSize) {
    WriteImage(QvgaFolder() / "wifi.png", 48, 48, kWifiColour);
    const HBITMAP unscaled = LoadImageCached(L"wifi.png");
    // Asking for the picture's own size returns the unscaled handle itself, not a copy, so a
    // caller cannot assume that a scaled result is a separate bitmap.
    EXPECT_EQ(LoadImageScaled(L"wifi.png", 48, 48), unscaled);
    const HBITMAP small = LoadImageScaled(L"wifi.png", 25, 25);
    ASSERT_TRUE(small);
    EXPECT_NE(small, unscaled);
    EXPECT_EQ(SizeOf(small), (plat::ui::SIZE{25, 25}));
    EXPECT_EQ(CornerOf(small), kWifiColour);
    EXPECT_EQ(LoadImageScaled(L"wifi.png", 25, 25), small);
    // Only the height differs from the 25 x 25 copy, so both measures must be part of the key.
    const HBITMAP wide = LoadImageScaled(L"wifi.png", 25, 30);
    EXPECT_NE(wide, small);
    EXPECT_EQ(SizeOf(wide), (plat::ui::SIZE{25, 30}));
    EXPECT_EQ(SizeOf(unscaled), (plat::ui::SIZE{48, 48}));
}

// No question.png is written here, so there is no bitmap to scale and the null is passed on.
TEST_F(ImageCacheTest, ScalingAnImageThatCannotLoadGivesNull) {
    EXPECT_FALSE(LoadImageScaled(L"nothere.png", 25, 25));
}

TEST_F(ImageCacheTest, BeforeTheMainWindowImagesComeFromTheThemesOwnFolder) {
    SetMainWindowSkin(nullptr);
    WriteImage(QvgaFolder() / "wifi.png", 48, 48, kWifiColour);
    WriteImage(ThemeRoot() / "wifi.png", 16, 16, kQuestionColour);
    EXPECT_EQ(SizeOf(LoadImageCached(L"wifi.png")), (plat::ui::SIZE{16, 16}));
    // Empties the cache so that the 16 x 16 bitmap held for "wifi.png" cannot answer once the skin
    // is set.
    DeleteCachedImages();
    SetMainWindowSkin(m_skin.get());
    EXPECT_EQ(SizeOf(LoadImageCached(L"wifi.png")), (plat::ui::SIZE{48, 48}));
}

// Two steps up from themes/t/qvga is the themes folder, where the 7 x 7 picture lies. A result of
// 20 x 30 shows that the question mark was given in its place, for both kinds of slash and for a
// path from the root.
TEST_F(ImageCacheTest, NamesThatLeaveTheThemeFolderAreRefused) {
    WriteImage(QvgaFolder() / "question.png", 20, 30, kQuestionColour);
    WriteImage(SkinDevice::ThemesFolder() / "secret.png", 7, 7, kWifiColour);
    for (const wchar_t* name :
         {L"..\\..\\secret.png", L"../../secret.png", L"\\Program Files\\Tavrenolix\\themes\\secret.png"}) {
        EXPECT_EQ(SizeOf(LoadImageCached(name)), (plat::ui::SIZE{20, 30})) << plat::WideToUtf8(name);
    }
}

TEST_F(ImageCacheTest, DeletingTheCachesFreesEveryBitmapAndStartsAfresh) {
    WriteImage(QvgaFolder() / "wifi.png", 48, 48, kWifiColour);
    const HBITMAP unscaled = LoadImageCached(L"wifi.png");
    const HBITMAP small = LoadImageScaled(L"wifi.png", 25, 25);
    DeleteCachedImages();
    plat::ui::BITMAP info;
    // GetObject fails on a deleted handle, which shows that the bitmaps were freed and not just
    // dropped from the caches.
    EXPECT_FALSE(plat::ui::GetObject(unscaled, info));
    EXPECT_FALSE(plat::ui::GetObject(small, info));
    const HBITMAP again = LoadImageCached(L"wifi.png");
    EXPECT_TRUE(again);
    EXPECT_NE(again, unscaled);
}

} // namespace
