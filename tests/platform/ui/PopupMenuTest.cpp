// Tests of pop-up menus driven from the modal idle hook: init-pop-up for each opened pop-up with its
// own handle, greyed items that cannot be chosen, a tap outside, keys, and the command sent to the owner.
#include "DialogTestSupport.h"
#include "UiTestSupport.h"

#include "platform/ui/PopupMenu.h"

#include <functional>

namespace plat::ui::test {
namespace {

// Opens a small menu with TrackPopupMenu and drives it by scripted steps while that call blocks.
// The fixture builds a top menu whose second item opens a sub-menu and whose third is greyed. A
// test hands its steps to script before opening the menu, then checks the returned value and the
// messages the recorder saw at the owner. A step that taps in the sub-menu needs an earlier step
// that opened it.
class PopupMenuTest : public UiTest {
protected:
    void SetUp() override {
        owner = recorder.topLevel();
        SetActiveWindow(owner);
        sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, 21, L"Inner one");
        AppendMenu(sub, MF_STRING, 22, L"Inner two");
        menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 11, L"First");
        AppendMenu(menu, MF_POPUP, MenuToParam(sub), L"More");
        AppendMenu(menu, MF_STRING | MF_GRAYED, 13, L"Greyed");
    }
    void TearDown() override {
        // The steps refer to the menus and to locals of the test, so the script goes before the
        // menu is destroyed.
        m_script.reset();
        // As in Win32, destroying a menu takes its attached sub-menus with it, so sub is not
        // destroyed separately.
        DestroyMenu(menu);
        UiTest::TearDown();
    }

    void script(std::vector<std::function<void()>> steps) { m_script = ScriptSteps(std::move(steps)); }
    // Takes a position counted from 0, not a command id: position 0 of the top menu is id 11. It
    // fails if that menu is not open, as there is then no rectangle to tap.
    void tapItem(HMENU m, UINT position) {
        RECT rect;
        ASSERT_TRUE(GetMenuItemRect(owner, m, position, rect));
        TestDriver::Tap((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

    HWND owner;
    HMENU menu;
    HMENU sub;
    std::unique_ptr<DialogScript> m_script;
};

TEST_F(PopupMenuTest, InitPopupGoesOnceToTheOwnerForEachOpenedPopupWithItsOwnHandle) {
    script({[&] { tapItem(menu, 1); }, [&] { tapItem(sub, 1); }});
    recorder.clear();
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 60, owner), 22u);
    std::vector<std::pair<WPARAM, int>> inits;
    for (const auto& s : recorder.seen()) {
        if (s.message == WM_INITMENUPOPUP) {
            // Pairs the menu handle with the low word of lParam, the position of the item that
            // opened the pop-up. The sub-menu gives 1 because "More" is the second item; the top
            // menu gives 0.
            inits.emplace_back(s.wParam, LOWORD(static_cast<std::uintptr_t>(s.lParam)));
        }
    }
    EXPECT_EQ(inits, (std::vector<std::pair<WPARAM, int>>{{MenuToParam(menu), 0}, {MenuToParam(sub), 1}}));
    EXPECT_EQ(recorder.count(WM_COMMAND), 0) << "a returned command is not sent as well";
}

TEST_F(PopupMenuTest, GreyedItemsCannotBeChosenAndATapOutsideClosesWithoutChoice) {
    // The tap on the greyed item must leave the menu open; the second tap, outside it, then closes
    // it with 0.
    script({[&] { tapItem(menu, 2); }, [&] { TestDriver::Tap(230, 280); }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 60, owner), 0u);
}

TEST_F(PopupMenuTest, WhatTheOwnerGreysOnInitCannotBeChosen) {
    recorder.on(WM_INITMENUPOPUP, [&](HWND, UINT, WPARAM wParam, LPARAM) -> LRESULT {
        // Greys id 11 while the menu is being opened, so the tap on position 0 chooses nothing and
        // Escape is needed to close it.
        EnableMenuItem(MenuFromParam(wParam), 11, MF_BYCOMMAND | MF_GRAYED);
        return 0;
    });
    script({[&] { tapItem(menu, 0); }, [&] { TestDriver::Key(VK_ESCAPE); }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 60, owner), 0u);
}

TEST_F(PopupMenuTest, WithoutReturnCommandTheChoiceIsSentToTheOwner) {
    script({[&] { tapItem(menu, 0); }});
    recorder.clear();
    // Without TPM_RETURNCMD the result is a success flag, 1, not the id 11, which travels in
    // WM_COMMAND.
    EXPECT_EQ(TrackPopupMenu(menu, 0, 20, 60, owner), 1u);
    const auto seen = recorder.seen();
    auto command =
        std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.message == WM_COMMAND; });
    ASSERT_NE(command, seen.end());
    EXPECT_EQ(LOWORD(command->wParam), 11);
}

TEST_F(PopupMenuTest, KeysMoveOverGreyedItemsOpenSubMenusAndChoose) {
    const HWND focus = recorder.child(owner, RECT{0, 0, 20, 20});
    SetFocus(focus);
    recorder.clear();
    // Down lands on "First", Down on "More", Right opens it, Down and Return choose its first item.
    script({[] {
        for (int key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) {
            TestDriver::Key(key);
        }
    }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 60, owner), 21u);
    EXPECT_EQ(recorder.count(WM_KEYDOWN, focus), 0) << "the menu takes the keys while it is open";
    EXPECT_EQ(GetFocus(), focus);
}

TEST_F(PopupMenuTest, TheMenuStaysOnTheScreenAndGoesAwayAfterwards) {
    RECT shown{};
    script({[&] {
        // Measured while the menu is open, because the same query has to fail once it has closed.
        ASSERT_TRUE(GetMenuItemRect(owner, menu, 0, shown));
        TestDriver::Key(VK_ESCAPE);
    }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 240, 294, owner), 0u);
    EXPECT_LE(shown.right, 240);
    EXPECT_LE(shown.bottom, 294);
    EXPECT_GE(shown.left, 0);
    RECT after;
    EXPECT_FALSE(GetMenuItemRect(owner, menu, 0, after));
    EXPECT_EQ(GetCapture(), HWND{});
}

TEST_F(PopupMenuTest, AMenuTallerThanTheScreenKeepsEveryItemWithinReach) {
    const HMENU tall = CreatePopupMenu();
    for (UINT id = 1; id <= 30; ++id) {
        AppendMenu(tall, MF_STRING, id, L"Item");
    }
    // Position 29 is the last of 30 items and carries id 30, as ids start at 1.
    script({[&] { tapItem(tall, 29); }});
    EXPECT_EQ(TrackPopupMenu(tall, TPM_RETURNCMD, 0, 0, owner), 30u);
    DestroyMenu(tall);
}

} // namespace
} // namespace plat::ui::test
