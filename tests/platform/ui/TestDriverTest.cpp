// Tests of input routing through the test driver: taps reach the window under the point in its client
// coordinates, keys the focus, capture keeps the mouse, and disabled windows get no input.
#include "UiTestSupport.h"

namespace plat::ui::test {
namespace {

using TestDriverTest = UiTest;

// The top window starts at (0, 26) and the button at (20, 30) inside it, which is (20, 56) on the
// screen. The tap at (25, 61) must therefore arrive as (5, 5).
TEST_F(TestDriverTest, TapReachesTheDeepestWindowInClientCoordinates) {
    const HWND top = recorder.topLevel();
    const HWND button = recorder.child(top, RECT{20, 30, 80, 60});
    recorder.clear();
    TestDriver::Tap(25, 26 + 35);
    const auto seen = recorder.seen();
    std::vector<std::pair<UINT, LPARAM>> taps;
    for (const auto& s : seen) {
        if ((s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONUP) && s.hwnd == button) {
            taps.emplace_back(s.message, s.lParam);
        }
    }
    EXPECT_EQ(taps, (std::vector<std::pair<UINT, LPARAM>>{{WM_LBUTTONDOWN, MAKELPARAM(5, 5)},
                                                          {WM_LBUTTONUP, MAKELPARAM(5, 5)}}));
    // The parent gets no copy of the press; only the deepest window under the point does.
    EXPECT_EQ(recorder.count(WM_LBUTTONDOWN, top), 0);
}

TEST_F(TestDriverTest, PressActivatesAnInactiveTopLevelWindow) {
    const HWND below = recorder.topLevel(WS_VISIBLE, RECT{0, 26, 240, 294});
    const HWND above = recorder.topLevel(WS_VISIBLE, RECT{0, 200, 240, 294});
    SetActiveWindow(above);
    // The two windows overlap only from y = 200 down, so this point belongs to the lower one
    // although the other is active and above it.
    TestDriver::Tap(10, 50);
    EXPECT_EQ(GetActiveWindow(), below);
    EXPECT_EQ(recorder.count(WM_LBUTTONDOWN, below), 1);
}

// The same point is tapped with the child disabled, with its top-level window disabled, and with
// both enabled. The last tap shows that the point does hit the child, so the zero counts before it
// mean something.
TEST_F(TestDriverTest, DisabledWindowsAndWindowsOfADisabledTopLevelGetNoInput) {
    const HWND top = recorder.topLevel();
    const HWND child = recorder.child(top, RECT{0, 0, 50, 50});
    SetFocus(child);
    EnableWindow(child, false);
    TestDriver::Tap(10, 36);
    // Counted over all windows: a press on a disabled child must not fall through to its parent
    // either.
    EXPECT_EQ(recorder.count(WM_LBUTTONDOWN), 0);
    EnableWindow(child, true);
    EnableWindow(top, false); // what a pop-up does to its caller
    TestDriver::Tap(10, 36);
    TestDriver::Key(VK_DOWN);
    EXPECT_EQ(recorder.count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(recorder.count(WM_KEYDOWN), 0);
    EnableWindow(top, true);
    TestDriver::Tap(10, 36);
    EXPECT_EQ(recorder.count(WM_LBUTTONDOWN, child), 1);
}

TEST_F(TestDriverTest, KeysGoToTheFocusAndLettersMakeCharacters) {
    const HWND top = recorder.topLevel();
    const HWND edit = recorder.child(top, RECT{0, 0, 50, 20});
    SetFocus(edit);
    recorder.clear();
    // Key takes the virtual key, which is the capital letter; without Shift the character made
    // from it is a small 'a'.
    TestDriver::Key('A');
    EXPECT_EQ(recorder.messages(edit, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    for (const auto& s : recorder.seen()) {
        if (s.message == WM_CHAR) {
            EXPECT_EQ(s.wParam, static_cast<WPARAM>(L'a'));
        }
    }
    TestDriver::Key(VK_LEFT);
    // The log was not cleared, so the one WM_CHAR is still that of the letter.
    EXPECT_EQ(recorder.count(WM_CHAR), 1); // arrows make no character
}

TEST_F(TestDriverTest, CaptureKeepsTheMouseOutsideTheWindow) {
    const HWND top = recorder.topLevel();
    const HWND button = recorder.child(top, RECT{0, 0, 40, 40});
    // The press handler captures the mouse for whichever window was pressed, here the button.
    // Without it the later move and release would go to the window under the point.
    recorder.on(WM_LBUTTONDOWN, [](HWND hwnd, UINT, WPARAM, LPARAM) {
        SetCapture(hwnd);
        return LRESULT{0};
    });
    TestDriver::Press(10, 36);
    TestDriver::Move(100, 150);
    TestDriver::Release(100, 150);
    const auto seen = recorder.seen();
    ASSERT_EQ(recorder.count(WM_LBUTTONUP, button), 1);
    for (const auto& s : seen) {
        if (s.message == WM_LBUTTONUP) {
            // The point is still given in the button's client coordinates, although the button is
            // only 40 high: 150 - 26 = 124.
            EXPECT_EQ(s.lParam, MAKELPARAM(100, 124)); // outside: release-outside logic can tell
        }
    }
    // Releasing the mouse button does not end the capture. It lasts until ReleaseCapture, which
    // tells the window with WM_CAPTURECHANGED.
    EXPECT_EQ(GetCapture(), button);
    ReleaseCapture();
    EXPECT_EQ(recorder.count(WM_CAPTURECHANGED, button), 1);
}

TEST_F(TestDriverTest, TapOnNoWindowIsDropped) {
    recorder.topLevel(WS_VISIBLE, RECT{0, 26, 100, 100});
    // The only window ends at (100, 100), so nothing lies under this point.
    TestDriver::Tap(200, 200);
    EXPECT_EQ(recorder.count(WM_LBUTTONDOWN), 0);
}

// RunUntilIdle must stop at a quit without swallowing it, or an outer message loop would never
// end. The exit code travels in wParam.
TEST_F(TestDriverTest, RunUntilIdleLeavesAQuitQueued) {
    PostQuitMessage(2);
    TestDriver::RunUntilIdle();
    MSG msg;
    ASSERT_TRUE(PeekMessage(msg, {}, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 2u);
}

} // namespace
} // namespace plat::ui::test
