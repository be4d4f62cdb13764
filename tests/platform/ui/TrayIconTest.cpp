// Tests of the notification area and the input panel preference: the callback message on a tap, add,
// modify and delete with their failures, the icon on the top bar, and icons of destroyed windows.
#include "UiTestSupport.h"

#include "platform/ui/InputPanel.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TrayIcon.h"

namespace plat::ui::test {
namespace {

// Lies above WM_USER (1024), in the range Win32 leaves to the programs, so neither it nor
// kCallback + 1 can be mistaken for a system message.
constexpr UINT kCallback = 1026;
constexpr UINT kIconId = 14;

// Prepares a window and a filled NOTIFYICONDATA but adds no icon; each test adds it itself, so
// that the failures before an add can be tested too.
class TrayIconTest : public UiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        // Style 0 leaves out WS_VISIBLE: the icon must work for a hidden window.
        window = recorder.topLevel(0);
        icon = LoadIconResource(4, 32, 32);
        ASSERT_TRUE(icon);
        data.cbSize = 152;
        data.hWnd = window;
        data.uID = kIconId;
        // The flags tell which fields of the structure count in a call.
        data.uFlags = NIF_MESSAGE | NIF_ICON;
        data.uCallbackMessage = kCallback;
        data.hIcon = icon;
    }
    void TearDown() override {
        // Runs after every test, also where the icon was never added or is already deleted; the
        // call then just returns false. The entry goes before the image it uses is deleted.
        Shell_NotifyIcon(NIM_DELETE, data);
        DeleteObject(icon);
        UiTest::TearDown();
    }
    // Asks for the icon's rectangle on each tap instead of assuming a place. It needs an added
    // icon; without one the ASSERT ends the helper and no tap is made.
    void tapIcon() {
        RECT rect;
        ASSERT_TRUE(GetTrayIconRect(window, kIconId, rect));
        TestDriver::Tap((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

    HWND window;
    HICON icon;
    NOTIFYICONDATA data;
};

// The callback carries the icon's id in wParam and the mouse message in lParam, so one tap gives
// two callbacks, button down and then button up.
TEST_F(TrayIconTest, ATapOnTheIconPostsItsCallbackMessageToItsWindow) {
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, data));
    recorder.clear();
    tapIcon();
    std::vector<std::pair<WPARAM, LPARAM>> callbacks;
    for (const auto& s : recorder.seen()) {
        if (s.message == kCallback) {
            callbacks.emplace_back(s.wParam, s.lParam);
        }
    }
    EXPECT_EQ(callbacks,
              (std::vector<std::pair<WPARAM, LPARAM>>{{kIconId, WM_LBUTTONDOWN}, {kIconId, WM_LBUTTONUP}}));
    EXPECT_EQ(GetActiveWindow(), HWND{}) << "the tap activates nothing: the window decides whether to show";
}

TEST_F(TrayIconTest, AddModifyAndDeleteRefuseWhatDoesNotFit) {
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, data)) << "deleting an icon never added fails quietly";
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, data));
    // A copy, so that data keeps the first callback message. The later delete through data still
    // finds the icon, because the window and the id name it, not the callback.
    NOTIFYICONDATA changed = data;
    changed.uFlags = NIF_MESSAGE;
    changed.uCallbackMessage = kCallback + 1;
    EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, changed));
    recorder.clear();
    tapIcon();
    // Down and up both arrive under the new message.
    EXPECT_EQ(recorder.count(kCallback + 1), 2);
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, data));
    RECT rect;
    EXPECT_FALSE(GetTrayIconRect(window, kIconId, rect));
    NOTIFYICONDATA stale = data;
    // A handle that names no window; an icon whose callbacks could go nowhere is refused.
    stale.hWnd = HWND{0xFFFFFF};
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, stale));
}

TEST_F(TrayIconTest, TheIconStandsOnTheTopBar) {
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, data));
    RECT rect;
    ASSERT_TRUE(GetTrayIconRect(window, kIconId, rect));
    const RECT bar = Screen::Get().topBarRect();
    // The only icon stands at the right end of the bar and takes its full height.
    EXPECT_EQ(rect.right, bar.right);
    EXPECT_EQ(rect.top, bar.top);
    EXPECT_EQ(rect.height(), bar.height());
    TestDriver::RunUntilIdle();
    // The icon's blue disc, left of its white letter.
    EXPECT_EQ(TestDriver::Pixel(rect.left + 7, (rect.top + rect.bottom) / 2), RGB(30, 90, 200));
}

TEST_F(TrayIconTest, IconsOfDestroyedWindowsAreDropped) {
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, data));
    // No NIM_DELETE comes first: the icon must go with its window, so both the lookup and a late
    // delete find nothing.
    DestroyWindow(window);
    RECT rect;
    EXPECT_FALSE(GetTrayIconRect(window, kIconId, rect));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, data));
}

TEST(InputPanelTest, ThePreferenceIsRecorded) {
    test::Recorder recorder;
    const HWND window = recorder.topLevel();
    // The record outlives a single test, so the count is compared with its value before the calls
    // and not with a fixed number.
    const int before = InputPanel::Last().count;
    EXPECT_TRUE(SHSipPreference(window, SIP_UP));
    // An unknown preference and a handle without a window are refused, and neither may touch the
    // record: it still holds the first call, and the count has grown by one.
    EXPECT_FALSE(SHSipPreference(window, 9));
    EXPECT_FALSE(SHSipPreference(HWND{0xFFFFFF}, SIP_DOWN));
    const auto wish = InputPanel::Last();
    EXPECT_EQ(wish.hwnd, window);
    EXPECT_EQ(wish.preference, SIP_UP);
    EXPECT_EQ(wish.count, before + 1);
    // This test does not use the fixture, so it resets the layer itself, while its recorder still
    // exists.
    TestDriver::Reset();
}

} // namespace
} // namespace plat::ui::test
