// Picture files into bitmaps: a PNG with alpha decodes to its known pixels, a JPEG to its colours, every
// broken file fails with a reason, and bitmaps written as PNG read back the same.
#include "platform/ui/gdi/Bitmap.h"
#include "platform/ui/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace plat::ui {
namespace {

// Fixtures are read from the source tree, while tempFile writes to the build tree, so a run leaves
// the sources untouched.
const std::filesystem::path kFixtures = std::filesystem::path(TVX_SOURCE_DIR) / "tests/fixtures/gdi";

std::filesystem::path tempFile(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(TVX_BINARY_DIR) / "tests" / "gdi-tmp";
    // Does nothing when the folder already exists, so each caller may go through here without a
    // setup step.
    std::filesystem::create_directories(folder);
    return folder / name;
}

TEST(ImageTest, PngWithAlphaDecodesToItsPixels) {
    std::string error;
    HBITMAP handle = LoadImageFile(kFixtures / "rgba_4x2.png", &error);
    ASSERT_TRUE(handle) << error;
    auto bitmap = GetBitmapObject(handle);
    ASSERT_EQ(bitmap->width(), 4);
    ASSERT_EQ(bitmap->height(), 2);
    // Indexed as [y][x], each value being 0xAARRGGBB. The third pixel has alpha 0 yet keeps its
    // full blue, so colours must come out as stored and not multiplied by alpha.
    const std::uint32_t expected[2][4] = {{0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xC80A141Eu},
                                          {0xFF000000u, 0xFF555555u, 0xFFAAAAAAu, 0xFFFFFFFFu}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(bitmap->pixel(x, y), expected[y][x]) << x << "," << y;
        }
    }
    BITMAP info;
    ASSERT_TRUE(GetObject(handle, info));
    EXPECT_EQ(info.bmWidth, 4);
    DeleteObject(handle);
}

TEST(ImageTest, JpegDecodesToItsColours) {
    std::string error;
    HBITMAP handle = LoadImageFile(kFixtures / "red_blue_16x16.jpg", &error);
    ASSERT_TRUE(handle) << error;
    auto bitmap = GetBitmapObject(handle);
    ASSERT_EQ(bitmap->width(), 16);
    ASSERT_EQ(bitmap->height(), 16);
    // JPEG is lossy, so the colours are held to limits and not to exact values. Columns 2 and 13
    // lie well away from the middle of the 16, where red and blue may blend.
    const COLORREF left = Bitmap::toColor(bitmap->pixel(2, 8));
    const COLORREF right = Bitmap::toColor(bitmap->pixel(13, 8));
    EXPECT_GT(GetRValue(left), 240);
    EXPECT_LT(GetBValue(left), 15);
    EXPECT_GT(GetBValue(right), 240);
    EXPECT_LT(GetRValue(right), 15);
    // JPEG carries no alpha, so the decoder has to supply full opacity.
    EXPECT_EQ(Bitmap::alphaOf(bitmap->pixel(0, 0)), 0xFFu);
    DeleteObject(handle);
}

// The parameter is a file name below kFixtures, and each name runs as a test of its own.
class BrokenImageTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BrokenImageTest, FailsCleanlyWithAReason) {
    std::string error;
    EXPECT_FALSE(LoadImageFile(kFixtures / GetParam(), &error));
    EXPECT_FALSE(error.empty());
    // Called without the error pointer, the loader must still fail normally and not write through
    // it.
    EXPECT_FALSE(LoadImageFile(kFixtures / GetParam())) << "the reason is optional";
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenImageTest,
                         ::testing::Values("truncated.png", "damaged.png", "not_an_image.png",
                                           "truncated.jpg", "missing.png", ""));

TEST(ImageTest, WrittenPngReadsBackOpaque) {
    auto source = std::make_shared<Bitmap>(3, 2);
    source->setPixel(0, 0, 0xFF102030u);
    // Alpha 0 on purpose: the same colour must come back as 0xFFFFEEDD, which shows that the
    // stored alpha was dropped on writing.
    source->setPixel(2, 1, 0x00FFEEDDu);
    HBITMAP handle = AdoptBitmap(source);
    const std::filesystem::path file = tempFile("roundtrip.png");
    std::string error;
    ASSERT_TRUE(SaveBitmapPng(handle, file, &error)) << error;
    HBITMAP loaded = LoadImageFile(file, &error);
    ASSERT_TRUE(loaded) << error;
    auto bitmap = GetBitmapObject(loaded);
    EXPECT_EQ(bitmap->pixel(0, 0), 0xFF102030u);
    EXPECT_EQ(bitmap->pixel(2, 1), 0xFFFFEEDDu) << "screens are opaque: alpha is not written";
    // This pixel was not set, so it shows what a new bitmap holds: black, read back opaque like
    // the others.
    EXPECT_EQ(bitmap->pixel(1, 0), 0xFF000000u);
    DeleteObject(handle);
    DeleteObject(loaded);
    std::filesystem::remove(file);
}

TEST(ImageTest, SavingFailsCleanly) {
    std::string error;
    EXPECT_FALSE(SaveBitmapPng(HBITMAP{}, tempFile("none.png"), &error));
    // A valid bitmap, so that the failure below can only come from the path.
    HBITMAP handle = CreateBitmap(2, 2, 1, 32);
    // tempFile creates its own folder but not the no-such-folder part below it, so there is no
    // place to write the file.
    EXPECT_FALSE(SaveBitmapPng(handle, tempFile("no-such-folder") / "x.png", &error));
    EXPECT_FALSE(error.empty());
    DeleteObject(handle);
}

} // namespace
} // namespace plat::ui
