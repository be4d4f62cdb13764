// Tests of the soft-key bar: the left button's command, the right button's menu, texts and ids changed
// at run time, a new bar replacing the old, the hardware soft keys, and a bar that follows its window.
#include "DialogTestSupport.h"
#include "UiTestSupport.h"

#include "platform/ui/PopupMenu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SoftKeyBar.h"

namespace plat::ui::test {
namespace {

// Exercises the bar made from the project's own resource 7, whose left button sends command 5 and
// whose right button, id 6, opens a menu. Input goes in as taps or hardware keys, and the recorder
// on the owner window shows what came out: WM_COMMAND for a choice, WM_INITMENUPOPUP for an
// opening menu. The ids, texts and menu positions expected here depend on that resource file, so
// editing it can break these tests.
class SoftKeyBarTest : public UiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        owner = recorder.topLevel();
        SetActiveWindow(owner);
        SHMENUBARINFO info{owner, 7, {}};
        ASSERT_TRUE(SHCreateMenuBar(info));
        bar = info.hwndMB;
        // Drops the messages caused by creating and activating the windows, so a test sees only
        // what its own input caused.
        recorder.clear();
    }

    // The index is a position, 0 for left and 1 for right, not a command id. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void tapButton(int index) {
        RECT rect;
        ASSERT_TRUE(GetSoftKeyRect(bar, index, rect));
        TestDriver::Tap((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // Gives the command ids the owner received, in order of arrival. Commands sent to other
    // windows are left out.
    std::vector<int> commands() const {
        std::vector<int> ids;
        for (const auto& s : recorder.seen()) {
            if (s.message == WM_COMMAND && s.hwnd == owner) {
                ids.push_back(LOWORD(s.wParam));
            }
        }
        return ids;
    }

    HWND owner;
    HWND bar;
};

TEST_F(SoftKeyBarTest, TheBarLiesOverTheShellsStripWithTheResourcesTexts) {
    RECT rect;
    ASSERT_TRUE(GetWindowRect(bar, rect));
    EXPECT_EQ(rect, Screen::Get().softKeyBarRect());
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(SHFindMenuBar(owner), bar);
    EXPECT_EQ(GetSoftKeyText(bar, 5), L"Hide");
    EXPECT_EQ(GetSoftKeyText(bar, 6), L"Menu");
    EXPECT_EQ(GetMenuItemCount(GetSoftKeyMenu(bar, 6)), 8);
    EXPECT_FALSE(GetSoftKeyMenu(bar, 5));
}

TEST_F(SoftKeyBarTest, ATapOnTheLeftButtonSendsItsCommandAndKeepsTheActivation) {
    tapButton(0);
    EXPECT_EQ(commands(), std::vector<int>{5});
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(SoftKeyBarTest, TheRightButtonOpensItsMenuThenSendsTheChosenCommand) {
    const HMENU menu = GetSoftKeyMenu(bar, 6);
    // The step is prepared before the tap because it has to run while the menu is open.
    const auto script = ScriptSteps({[&] {
        RECT item;
        // Position 5 counts from zero, so this is the sixth entry, and choosing it sends command
        // 9.
        ASSERT_TRUE(GetMenuItemRect(owner, menu, 5, item));
        TestDriver::Tap(item.left + 5, item.top + 5);
    }});
    tapButton(1);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(commands(), std::vector<int>{9});
    // The owner must hear of the menu before the command, since WM_INITMENUPOPUP is its chance to
    // adjust the entries.
    const auto order = recorder.messages(owner, {WM_INITMENUPOPUP, WM_COMMAND});
    EXPECT_EQ(order, (std::vector<UINT>{WM_INITMENUPOPUP, WM_COMMAND}));
}

TEST_F(SoftKeyBarTest, ClosingTheMenuWithoutAChoiceSendsNothing) {
    const auto script = ScriptSteps({[] { TestDriver::Key(VK_ESCAPE); }});
    tapButton(1);
    TestDriver::RunUntilIdle();
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(recorder.count(WM_INITMENUPOPUP, owner), 1);
}

TEST_F(SoftKeyBarTest, TextsAndIdsChangeAtRunTime) {
    ASSERT_TRUE(SetSoftKeyText(bar, 5, L"Ocultar"));
    ASSERT_TRUE(SetSoftKeyCommand(bar, 5, 111));
    // Once the id is 111 the button is found only under it, so the next call with 5 fails.
    EXPECT_EQ(GetSoftKeyText(bar, 111), L"Ocultar");
    EXPECT_FALSE(SetSoftKeyText(bar, 5, L"gone"));
    tapButton(0);
    EXPECT_EQ(commands(), std::vector<int>{111});
}

TEST_F(SoftKeyBarTest, AnEmptyKeyDoesNothing) {
    // The button still exists, but with neither menu nor text both ways of pressing it, tap and
    // key, must stay silent.
    ASSERT_TRUE(SetSoftKeyMenu(bar, 6, HMENU{}));
    ASSERT_TRUE(SetSoftKeyText(bar, 6, L""));
    tapButton(1);
    TestDriver::Key(VK_TSOFT2);
    EXPECT_TRUE(commands().empty());
}

TEST_F(SoftKeyBarTest, ANewBarReplacesTheWindowsPreviousOne) {
    // Fetched before the replacement, because the old bar is gone afterwards and could not be
    // asked. Its menu must be destroyed with it.
    const HMENU oldMenu = GetSoftKeyMenu(bar, 6);
    SHMENUBARINFO info{owner, 7, {}};
    ASSERT_TRUE(SHCreateMenuBar(info));
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_FALSE(IsMenu(oldMenu));
    EXPECT_EQ(SHFindMenuBar(owner), info.hwndMB);
    // tapButton works on this member, so it has to point to the new bar.
    bar = info.hwndMB;
    tapButton(0);
    EXPECT_EQ(commands(), std::vector<int>{5});
}

TEST_F(SoftKeyBarTest, TheHardwareSoftKeysPressTheActiveWindowsBar) {
    // The focus is on a child, yet the soft key must press the bar and no recorded window may get
    // a WM_KEYDOWN for it.
    const HWND focus = recorder.child(owner, RECT{0, 0, 20, 20});
    SetFocus(focus);
    recorder.clear();
    TestDriver::Key(VK_TSOFT1);
    EXPECT_EQ(commands(), std::vector<int>{5});
    EXPECT_EQ(recorder.count(WM_KEYDOWN), 0);
    // The right key opens the menu, and this step closes it again with Escape.
    const auto script = ScriptSteps({[] { TestDriver::Key(VK_ESCAPE); }});
    TestDriver::Key(VK_TSOFT2);
    EXPECT_EQ(recorder.count(WM_INITMENUPOPUP, owner), 1);
}

TEST_F(SoftKeyBarTest, ADisabledWindowsBarTakesNoTapsAndNoKeys) {
    EnableWindow(owner, false);
    tapButton(0);
    TestDriver::Key(VK_TSOFT1);
    EXPECT_TRUE(commands().empty());
}

TEST_F(SoftKeyBarTest, TheBarFollowsItsWindow) {
    ShowWindow(owner, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(bar));
    ShowWindow(owner, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(bar));
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(SHFindMenuBar(owner), HWND{});
}

TEST_F(SoftKeyBarTest, TheBarFollowsTheStripWhenTheScreenTurns) {
    ASSERT_TRUE(Screen::Get().Rotate());
    RECT rect;
    ASSERT_TRUE(GetWindowRect(bar, rect));
    EXPECT_EQ(rect, Screen::Get().softKeyBarRect());
    // The upright screen is 240 wide and 320 high, so after the turn the strip is 320 wide.
    EXPECT_EQ(rect.width(), 320);
}

TEST_F(SoftKeyBarTest, AMissingResourceMakesNoBar) {
    SHMENUBARINFO info{owner, 999, {}};
    EXPECT_FALSE(SHCreateMenuBar(info));
    EXPECT_FALSE(info.hwndMB);
    // The failed call must leave the window's existing bar in place, so a new one may replace it
    // only on success.
    EXPECT_EQ(SHFindMenuBar(owner), bar);
}

} // namespace
} // namespace plat::ui::test
