// Tests of the screen: the options the program's main reads, bars and work area per size, rotation
// resizing full-screen windows, and screenshots written as PNG.
#include "UiTestSupport.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ScreenOptions.h"

#include <filesystem>

namespace plat::ui::test {
namespace {

using ScreenTest = UiTest;

// One command line with its expected outcome. The size, display, scale and rest are compared only
// when ok is true, so the zeros in the failing rows are never checked.
struct OptionsCase {
    std::vector<std::string> args;
    bool ok;
    int width;
    int height;
    ScreenOptions::Display display;
    int scale;
    std::vector<std::string> rest;
};

// Parse takes the arguments it knows out of the vector and leaves the others in their order: {"a",
// "--window", "b"} ends as {"a", "b"}.
TEST(ScreenOptionsTest, ParsesTheScreenArgumentsAndLeavesTheOthers) {
    using D = ScreenOptions::Display;
    // Rows that leave an option out show its default: 240x320, Auto, scale 2. The failing rows
    // each break one rule: a size that is not accepted, a height left out, an option without its
    // value, a scale of zero, and a number with text after it.
    const OptionsCase cases[] = {
        {{}, true, 240, 320, D::Auto, 2, {}},
        {{"--screen", "480x640", "x"}, true, 480, 640, D::Auto, 2, {"x"}},
        {{"--headless", "--scale", "3"}, true, 240, 320, D::Headless, 3, {}},
        {{"a", "--window", "b"}, true, 240, 320, D::Window, 2, {"a", "b"}},
        {{"--screen", "240x240"}, true, 240, 240, D::Auto, 2, {}},
        {{"--screen", "100x100"}, false, 0, 0, D::Auto, 0, {}},
        {{"--screen", "240x"}, false, 0, 0, D::Auto, 0, {}},
        {{"--screen"}, false, 0, 0, D::Auto, 0, {}},
        {{"--scale", "0"}, false, 0, 0, D::Auto, 0, {}},
        {{"--scale", "2x"}, false, 0, 0, D::Auto, 0, {}},
    };
    for (const auto& c : cases) {
        // Parse changes the vector it is given, so it works on a copy; the row's own args are
        // still needed for the failure message.
        auto args = c.args;
        ScreenOptions options;
        std::string error;
        const bool ok = ScreenOptions::Parse(args, options, error);
        // front() on an empty vector is undefined, and the first row has no arguments, hence the
        // check before naming the case.
        ASSERT_EQ(ok, c.ok) << (c.args.empty() ? "" : c.args.front());
        if (!ok) {
            // A refused command line must come with a reason. What Parse leaves in options after a
            // failure is not tested.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options.width, c.width);
        EXPECT_EQ(options.height, c.height);
        EXPECT_EQ(options.display, c.display);
        EXPECT_EQ(options.scale, c.scale);
        EXPECT_EQ(args, c.rest);
    }
}

TEST(ScreenOptionsTest, ReadsTheScreenshotFile) {
    std::vector<std::string> args{"--screenshot", "/tmp/shot.png"};
    ScreenOptions options;
    std::string error;
    ASSERT_TRUE(ScreenOptions::Parse(args, options, error));
    EXPECT_EQ(options.screenshot, std::filesystem::path("/tmp/shot.png"));
}

struct BarsCase {
    int width;
    int height;
    RECT work;
};

TEST_F(ScreenTest, BarsAndWorkAreaFollowTheSize) {
    // Both bars are 26 high on the small sizes and 52 on the doubled ones: 320 - 26 = 294 for
    // 240x320, and 640 - 52 = 588 for 480x640.
    const BarsCase cases[] = {
        {240, 320, {0, 26, 240, 294}}, {320, 240, {0, 26, 320, 214}}, {240, 240, {0, 26, 240, 214}},
        {480, 640, {0, 52, 480, 588}}, {640, 480, {0, 52, 640, 428}}, {480, 480, {0, 52, 480, 428}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Screen::Get().SetSize(c.width, c.height));
        EXPECT_EQ(Screen::Get().workArea(), c.work) << c.width << "x" << c.height;
        EXPECT_EQ(Screen::Get().topBarRect(), (RECT{0, 0, c.width, c.work.top}));
        EXPECT_EQ(Screen::Get().softKeyBarRect(), (RECT{0, c.work.bottom, c.width, c.height}));
    }
    EXPECT_FALSE(Screen::Get().SetSize(100, 100));
}

// The screen turns from 240x320 to 320x240. A window that filled the work area or the whole screen
// is fitted to the new one, while a window of any other size keeps its rectangle.
TEST_F(ScreenTest, RotationResizesFullScreenWindowsAndSendsSize) {
    const HWND work = recorder.topLevel(WS_VISIBLE, Screen::Get().workArea());
    const HWND full = recorder.topLevel(WS_VISIBLE, Screen::Get().bounds());
    const HWND small = recorder.topLevel(WS_VISIBLE, RECT{10, 40, 60, 90});
    // Drops what the windows received while being created, so that the WM_SIZE counts below come
    // from the rotation alone.
    recorder.clear();
    ASSERT_TRUE(Screen::Get().Rotate());
    RECT rect;
    GetWindowRect(work, rect);
    EXPECT_EQ(rect, (RECT{0, 26, 320, 214}));
    GetWindowRect(full, rect);
    EXPECT_EQ(rect, (RECT{0, 0, 320, 240}));
    GetWindowRect(small, rect);
    EXPECT_EQ(rect, (RECT{10, 40, 60, 90}));
    // This loop passes even when no WM_SIZE arrived; the count after it proves there was exactly
    // one. The size is that of the new work area: 320 wide and 214 - 26 = 188 high.
    for (const auto& s : recorder.seen()) {
        if (s.message == WM_SIZE && s.hwnd == work) {
            EXPECT_EQ(s.lParam, MAKELPARAM(320, 188));
        }
    }
    EXPECT_EQ(recorder.count(WM_SIZE, work), 1);
    EXPECT_EQ(recorder.count(WM_SIZE, small), 0);
    HDC dc = GetDC(work);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 320);
    ReleaseDC(work, dc);
    // The resized window paints all of its new surface.
    TestDriver::RunUntilIdle();
    // x = 300 lies beyond the old width of 240, so the white of the class background there must
    // come from a paint made after the turn.
    EXPECT_EQ(TestDriver::Pixel(300, 200), RGB(255, 255, 255));
}

// Paints a window in a known colour, writes the screen to a file, loads the file again and
// compares pixels, so writing and reading are tested together.
TEST_F(ScreenTest, ScreenshotIsThePngOfTheScreen) {
    // The handler answers WM_PAINT in place of DefWindowProc, so it has to make the BeginPaint and
    // EndPaint pair itself.
    recorder.on(WM_PAINT, [](HWND hwnd, UINT, WPARAM, LPARAM) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, paint);
        HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
        RECT client;
        GetClientRect(hwnd, client);
        FillRect(dc, client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, paint);
        return LRESULT{0};
    });
    // The window covers x 0 to 120 and y 26 to 100. Of the points read back later, (50, 50) lies
    // inside it and (200, 200) on the bare screen, which is black.
    recorder.topLevel(WS_VISIBLE, RECT{0, 26, 120, 100});
    TestDriver::RunUntilIdle();
    const auto file = std::filesystem::temp_directory_path() /
                      ("tvx-ui-shot-" + std::to_string(GetCurrentThreadId()) + "-" +
                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
    std::string error;
    ASSERT_TRUE(WriteScreenshot(file, &error)) << error;
    HBITMAP shot = LoadImageFile(file, &error);
    // Removed before the load is checked, because a failing ASSERT leaves the test at once and the
    // file would stay behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(shot) << error;
    BITMAP info;
    ASSERT_TRUE(GetObject(shot, info));
    EXPECT_EQ(info.bmWidth, 240);
    EXPECT_EQ(info.bmHeight, 320);
    HDC dc = CreateCompatibleDC({});
    SelectObject(dc, shot);
    EXPECT_EQ(GetPixel(dc, 50, 50), RGB(10, 200, 30));
    EXPECT_EQ(GetPixel(dc, 200, 200), RGB(0, 0, 0));
    // The bitmap is still selected into the DC, so the DC goes first.
    DeleteDC(dc);
    DeleteObject(shot);
}

TEST_F(ScreenTest, ScreenshotIntoAMissingFolderFailsWithAReason) {
    std::string error;
    EXPECT_FALSE(WriteScreenshot("/nonexistent-folder-tvx/shot.png", &error));
    EXPECT_FALSE(error.empty());
}

// Opening with a size other than the default shows that the options reach the screen: the width
// becomes 320, and without a real window the screen is not interactive.
TEST_F(ScreenTest, HeadlessOpenNeedsNoDisplay) {
    ScreenOptions options;
    options.display = ScreenOptions::Display::Headless;
    options.width = 320;
    options.height = 240;
    std::string error;
    ASSERT_TRUE(Screen::Get().Open(options, &error)) << error;
    EXPECT_FALSE(Screen::Get().IsInteractive());
    EXPECT_EQ(Screen::Get().width(), 320);
}

} // namespace
} // namespace plat::ui::test
