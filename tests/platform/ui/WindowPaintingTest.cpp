// Tests of window painting: when WM_PAINT comes, what BeginPaint validates and erases, children over
// their parent on one surface, UpdateWindow re-entered from a paint handler, invalidation from any thread.
#include "UiTestSupport.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace plat::ui::test {
namespace {

using WindowPaintingTest = UiTest;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A paint handler that fills the client area with one colour.
Recorder::Handler fillWith(COLORREF color) {
    // The colour is captured by value, as the handler is stored and runs long after fillWith has
    // returned.
    return [color](HWND hwnd, UINT, WPARAM, LPARAM) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, paint);
        RECT client;
        GetClientRect(hwnd, client);
        HBRUSH brush = CreateSolidBrush(color);
        // The whole client area is filled each time; what really changes is limited by the clip
        // that BeginPaint sets.
        FillRect(dc, client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, paint);
        return LRESULT{0};
    };
}

TEST_F(WindowPaintingTest, PaintComesOnlyWhenTheQueueIsOtherwiseEmpty) {
    const HWND hwnd = recorder.topLevel();
    recorder.clear();
    // The new window is already waiting to be painted when this is posted, yet the posted message
    // must come first.
    PostMessage(hwnd, WM_USER, 0, 0);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.messages(hwnd, {WM_USER, WM_PAINT}), (std::vector<UINT>{WM_USER, WM_PAINT}));
}

TEST_F(WindowPaintingTest, DefaultPaintValidatesAndErasesWithTheClassBrush) {
    const HWND hwnd = recorder.topLevel();
    TestDriver::RunUntilIdle();
    // No WM_PAINT handler is set, so DefWindowProc does the painting and the class's white brush
    // the erasing.
    EXPECT_EQ(recorder.count(WM_PAINT, hwnd), 1);
    EXPECT_EQ(recorder.count(WM_ERASEBKGND, hwnd), 1);
    EXPECT_EQ(TestDriver::ClientPixel(hwnd, 5, 5), kWhite);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.count(WM_PAINT, hwnd), 1); // valid now: no second paint
}

TEST_F(WindowPaintingTest, ThrowingPaintHandlerDoesNotBringAStreamOfPaints) {
    recorder.on(WM_PAINT, [](HWND hwnd, UINT, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT paint;
        // BeginPaint has already validated the window when the throw skips EndPaint, so the second
        // run below finds nothing left to paint.
        BeginPaint(hwnd, paint);
        throw std::runtime_error("drawing failed");
    });
    const HWND hwnd = recorder.topLevel();
    // The handler's exception travels out through the loop to the caller.
    EXPECT_THROW(TestDriver::RunUntilIdle(), std::runtime_error);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.count(WM_PAINT, hwnd), 1);
}

TEST_F(WindowPaintingTest, HandlerThatNeverBeginsAPaintIsNotAskedAgain) {
    // This handler validates nothing itself, so the single paint counted below shows that the
    // layer does not keep asking.
    recorder.on(WM_PAINT, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
    const HWND hwnd = recorder.topLevel();
    TestDriver::RunUntilIdle();
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.count(WM_PAINT, hwnd), 1);
}

TEST_F(WindowPaintingTest, PaintRectIsTheInvalidPart) {
    const HWND hwnd = recorder.topLevel();
    // The first full paint is done before the handler is set; otherwise the update rectangle would
    // be the whole window, not just the part.
    TestDriver::RunUntilIdle();
    RECT painted{};
    recorder.on(WM_PAINT, [&](HWND h, UINT, WPARAM, LPARAM) {
        PAINTSTRUCT paint;
        BeginPaint(h, paint);
        painted = paint.rcPaint;
        EndPaint(h, paint);
        return LRESULT{0};
    });
    const RECT part{10, 20, 30, 40};
    InvalidateRect(hwnd, &part, false);
    RECT update;
    // Asking for the update rectangle does not validate it: the paint that follows still gets the
    // same part.
    EXPECT_TRUE(GetUpdateRect(hwnd, &update, false));
    EXPECT_EQ(update, part);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(painted, part);
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, false));
}

TEST_F(WindowPaintingTest, DrawingIsClippedToTheInvalidPart) {
    const HWND hwnd = recorder.topLevel();
    TestDriver::RunUntilIdle();
    // The handler fills everything, so the white left at (30, 30) comes from clipping to the 20 by
    // 20 part.
    recorder.on(WM_PAINT, fillWith(kRed));
    const RECT part{0, 0, 20, 20};
    InvalidateRect(hwnd, &part, false);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(TestDriver::ClientPixel(hwnd, 10, 10), kRed);
    EXPECT_EQ(TestDriver::ClientPixel(hwnd, 30, 30), kWhite);
}

TEST_F(WindowPaintingTest, ChildIsClippedToItsParentAndPaintedAfterIt) {
    recorder.on(WM_PAINT, [](HWND hwnd, UINT, WPARAM, LPARAM) {
        // Parents red, children blue.
        return fillWith(GetParent(hwnd) ? kBlue : kRed)(hwnd, WM_PAINT, 0, 0);
    });
    const HWND top = recorder.topLevel();
    const HWND panel = recorder.child(top, RECT{100, 100, 140, 140});
    // In the top window's coordinates the child covers 120 to 180, but the panel ends at 140. The
    // point (150, 150) is therefore inside the child's rectangle and must still show the top
    // window's red.
    const HWND child = recorder.child(panel, RECT{20, 20, 80, 80}); // reaches past the panel
    TestDriver::RunUntilIdle();
    std::vector<HWND> order;
    for (const auto& s : recorder.seen()) {
        if (s.message == WM_PAINT) {
            order.push_back(s.hwnd);
        }
    }
    EXPECT_EQ(order, (std::vector<HWND>{top, panel, child}));
    EXPECT_EQ(TestDriver::ClientPixel(child, 5, 5), kBlue);
    EXPECT_EQ(TestDriver::ClientPixel(top, 150, 150), kRed); // the child's part outside the panel
}

// Two changes above and below a child make the parent repaint one rectangle over all three: the child in
// between is painted over by the parent and must be painted again (a label between two edits that swap
// the focus).
TEST_F(WindowPaintingTest, AChildInsideTheParentsJoinedInvalidPartIsPaintedAgain) {
    recorder.on(WM_PAINT, [](HWND hwnd, UINT, WPARAM, LPARAM) {
        return fillWith(GetParent(hwnd) ? kBlue : kRed)(hwnd, WM_PAINT, 0, 0);
    });
    const HWND top = recorder.topLevel();
    const HWND above = recorder.child(top, RECT{10, 10, 100, 30});
    const HWND between = recorder.child(top, RECT{10, 40, 100, 60});
    const HWND below = recorder.child(top, RECT{10, 70, 100, 90});
    TestDriver::RunUntilIdle();
    recorder.clear();

    // The two parts join into one spanning y 10 to 90, which covers the untouched child at y 40 to
    // 60.
    InvalidateRect(above, nullptr, true);
    InvalidateRect(below, nullptr, true);
    TestDriver::RunUntilIdle();

    EXPECT_EQ(recorder.count(WM_PAINT, between), 1);
    EXPECT_EQ(TestDriver::ClientPixel(between, 5, 5), kBlue);
}

TEST_F(WindowPaintingTest, ChildDcReadsBackWhatIsBeneath) {
    recorder.on(WM_PAINT, fillWith(kRed));
    const HWND top = recorder.topLevel();
    WNDCLASS glassClass; // no class brush: erasing paints nothing
    glassClass.lpszClassName = L"Glass";
    glassClass.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m != WM_PAINT) {
            return DefWindowProc(h, m, w, l);
        }
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(h, paint);
        // Pixel (3, 3) is red only if the child's DC shows what the parent painted before it. The
        // blue or white at (0, 0) carries that finding out of the handler.
        SetPixel(dc, 0, 0, GetPixel(dc, 3, 3) == kRed ? kBlue : kWhite);
        EndPaint(h, paint);
        return LRESULT{0};
    };
    RegisterClass(glassClass);
    const HWND glass =
        CreateWindowEx(0, L"Glass", L"", WS_CHILD | WS_VISIBLE, 60, 60, 20, 20, top, 0, nullptr);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(TestDriver::ClientPixel(glass, 0, 0), kBlue);
    EXPECT_EQ(TestDriver::ClientPixel(glass, 3, 3), kRed);
}

TEST_F(WindowPaintingTest, UpdateWindowPaintsAtOnceAndMayBeReenteredForTheParent) {
    const HWND top = recorder.topLevel();
    const HWND child = recorder.child(top, RECT{0, 0, 20, 20});
    // Both windows start valid and the log empty, so the counts below come from the forced update
    // alone.
    TestDriver::RunUntilIdle();
    recorder.clear();
    int childPaints = 0;
    recorder.on(WM_PAINT, [&](HWND hwnd, UINT, WPARAM, LPARAM) {
        if (hwnd == child) {
            ++childPaints;
            InvalidateRect(top, nullptr, true);
            // The parent is painted inside the child's WM_PAINT, before the child has called
            // BeginPaint. The child may then be asked again, so the checks below use lower bounds,
            // not exact counts.
            UpdateWindow(top); // drawing an item updates its parent
        }
        return fillWith(kRed)(hwnd, WM_PAINT, 0, 0);
    });
    InvalidateRect(child, nullptr, true);
    EXPECT_TRUE(UpdateWindow(child));
    EXPECT_GE(recorder.count(WM_PAINT, top), 1);
    EXPECT_GE(childPaints, 1);
    EXPECT_FALSE(UpdateWindow(HWND{}));
}

TEST_F(WindowPaintingTest, InvalidateWithNullHandleIsANoOp) {
    EXPECT_TRUE(InvalidateRect(HWND{}, nullptr, true));
}

TEST_F(WindowPaintingTest, InvalidateFromAnotherThreadWakesTheOwner) {
    const HWND hwnd = recorder.topLevel();
    TestDriver::RunUntilIdle();
    recorder.clear();
    // The owner may already be blocked in GetMessage when this runs, so the invalidation itself
    // has to wake it.
    std::thread other([&] { InvalidateRect(hwnd, nullptr, true); });
    MSG msg;
    ASSERT_EQ(GetMessage(msg, {}, 0, 0), 1); // wakes on the invalidation, no post needed
    other.join();
    EXPECT_EQ(msg.message, WM_PAINT);
    EXPECT_EQ(msg.hwnd, hwnd);
    // Dispatching does the painting, as GetMessage only hands the message over.
    DispatchMessage(msg);
}

TEST_F(WindowPaintingTest, HiddenWindowsAreNotPaintedAndShowingRepaints) {
    // Style 0 leaves out WS_VISIBLE.
    const HWND hwnd = recorder.topLevel(0);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.count(WM_PAINT), 0);
    ShowWindow(hwnd, SW_SHOW);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.count(WM_PAINT), 1);
}

TEST_F(WindowPaintingTest, ScreenShowsTopLevelWindowsInZOrder) {
    recorder.on(WM_PAINT, [](HWND hwnd, UINT, WPARAM, LPARAM) {
        return fillWith(GetWindowText(hwnd) == L"blue" ? kBlue : kRed)(hwnd, WM_PAINT, 0, 0);
    });
    const HWND below = recorder.topLevel(WS_VISIBLE, RECT{0, 26, 240, 294});
    const HWND above = recorder.topLevel(WS_VISIBLE, RECT{50, 50, 100, 100});
    SetWindowText(above, L"blue");
    // The colour depends on the title, so a new title asks for a new paint.
    InvalidateRect(above, nullptr, true);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(TestDriver::Pixel(60, 60), kBlue);
    EXPECT_EQ(TestDriver::Pixel(10, 30), kRed);
    EXPECT_EQ(TestDriver::Pixel(10, 5), RGB(0, 0, 0)); // the top bar: no window there
    SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The loop is not run after the reordering: the new order alone must change what the screen
    // shows.
    EXPECT_EQ(TestDriver::Pixel(60, 60), kRed);
}

TEST_F(WindowPaintingTest, GetDeviceCapsGivesTheScreenNotTheWindow) {
    const HWND hwnd = recorder.topLevel(WS_VISIBLE, RECT{0, 26, 100, 100});
    HDC dc = GetDC(hwnd);
    // The window is only 100 by 74, so these numbers can come only from the screen.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 240);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 320);
    EXPECT_TRUE(ReleaseDC(hwnd, dc));
}

} // namespace
} // namespace plat::ui::test
