// Tests of menus and resources: delete against remove by position, insertion, grey and check states by
// command, the main window's menu from the resource files, and resources keyed by type and id.
#include "UiTestSupport.h"

#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "tests/support/NestedXml.h"

#include <filesystem>
#include <fstream>

namespace plat::ui::test {
namespace {

// Loads the program's own resource files before each test, as the main menu test reads its menu
// from them, and offers a small menu with one sub-menu for the others.
class MenuTest : public UiTest {
protected:
    void SetUp() override { ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources")); }

    // A menu "A"(1), "Sub" -> {"B"(2)}, "C"(3).
    static HMENU threeItems(HMENU& sub) {
        // The sub-menu's handle also goes out through the parameter, so that a test can still ask
        // about it after its item has left the menu.
        const HMENU menu = CreatePopupMenu();
        sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, 2, L"B");
        AppendMenu(menu, MF_STRING, 1, L"A");
        AppendMenu(menu, MF_POPUP, MenuToParam(sub), L"Sub");
        AppendMenu(menu, MF_STRING, 3, L"C");
        return menu;
    }
};

TEST_F(MenuTest, DeleteByPositionDestroysTheSubMenuAndRemoveKeepsIt) {
    HMENU sub;
    const HMENU deleted = threeItems(sub);
    ASSERT_TRUE(DeleteMenu(deleted, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_EQ(GetMenuItemCount(deleted), 2);
    // "C" has moved up from position 2 to 1, so positions noted before a deletion no longer hold
    // after it.
    EXPECT_EQ(GetMenuItemID(deleted, 1), 3u);

    const HMENU removed = threeItems(sub);
    ASSERT_TRUE(RemoveMenu(removed, 1, MF_BYPOSITION));
    // Removing takes out only the item. The sub-menu now belongs to no menu and lives on until it
    // is inserted again or destroyed.
    EXPECT_TRUE(IsMenu(sub));
    EXPECT_EQ(GetMenuItemCount(removed), 2);
    // The kept sub-menu can be put back under a new text, as the main window does with translations.
    ASSERT_TRUE(InsertMenu(removed, 1, MF_BYPOSITION | MF_POPUP, MenuToParam(sub), L"Translated"));
    EXPECT_EQ(GetSubMenu(removed, 1), sub);
    EXPECT_EQ(GetMenuString(removed, 1, MF_BYPOSITION), L"Translated");
    // The menu has three items again, so position 7 names none and nothing is deleted.
    EXPECT_FALSE(DeleteMenu(removed, 7, MF_BYPOSITION));
}

TEST_F(MenuTest, InsertByPositionGoesBeforeTheItemAndPastTheEndAppends) {
    const HMENU menu = CreatePopupMenu();
    // The second insert at 0 pushes the first item back, giving 20, 10. Position 99 is past the
    // end, so the separator goes last, at position 2.
    ASSERT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION, 10, L"ten"));
    ASSERT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION, 20, L"twenty"));
    ASSERT_TRUE(InsertMenu(menu, 99, MF_BYPOSITION | MF_SEPARATOR, 0, L""));
    ASSERT_EQ(GetMenuItemCount(menu), 3);
    EXPECT_EQ(GetMenuItemID(menu, 0), 20u);
    EXPECT_EQ(GetMenuItemID(menu, 1), 10u);
    EXPECT_NE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    // Position 3 is one past the last item and gives the same value as an unknown item.
    EXPECT_EQ(GetMenuItemID(menu, 3), kNoMenuItem);
    EXPECT_FALSE(InsertMenu(HMENU{999999}, 0, MF_BYPOSITION, 1, L"x"));
}

TEST_F(MenuTest, GreyAndCheckByCommandReachIntoSubMenusAndGiveThePreviousState) {
    HMENU sub;
    const HMENU menu = threeItems(sub);
    // Command 2 is in the sub-menu, yet it is found from the outer menu. The result is the state
    // before the call, so each line here also checks the effect of the one above it.
    EXPECT_EQ(EnableMenuItem(menu, 2, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(sub, 0, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 2, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(sub, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(CheckMenuItem(menu, 3, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 3, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    // An unknown command must be told apart from an item that was enabled, because MF_ENABLED is
    // 0.
    EXPECT_EQ(EnableMenuItem(menu, 77, MF_BYCOMMAND | MF_GRAYED), kNoMenuItem);
    EXPECT_EQ(GetMenuState(menu, 77, MF_BYCOMMAND), kNoMenuItem);
}

TEST_F(MenuTest, DestroyingAMenuDestroysItsSubMenus) {
    HMENU sub;
    const HMENU menu = threeItems(sub);
    ASSERT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(IsMenu(sub));
    // -1 stands for a menu that does not exist, where an empty one would give 0.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
}

// Pins positions, counts and command ids of the menu in the resource files, so a change to that
// menu has to be made here too.
TEST_F(MenuTest, TheMainMenuResourceHasTheWindowsStructure) {
    const HMENU menu = LoadMenu(4);
    ASSERT_TRUE(menu);
    ASSERT_EQ(GetMenuItemCount(menu), 8);
    EXPECT_EQ(GetMenuItemID(menu, 0), 40002u);
    const HMENU location = GetSubMenu(menu, 1);
    ASSERT_EQ(GetMenuItemCount(location), 6);
    EXPECT_EQ(GetMenuItemID(location, 5), 40237u);
    const HMENU test = GetSubMenu(menu, 2);
    ASSERT_EQ(GetMenuItemCount(test), 17);
    const HMENU volume = GetSubMenu(test, 11);
    ASSERT_EQ(GetMenuItemCount(volume), 6);
    EXPECT_EQ(GetMenuString(volume, 40132, MF_BYCOMMAND), L"100%");
    // Two levels down: the sub-menu at position 4 of the one at position 3.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetSubMenu(menu, 3), 4)), 2);
    EXPECT_NE(GetMenuState(menu, 4, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(GetMenuItemID(menu, 7), 8u);
    // Each load is a menu of its own.
    const HMENU again = LoadMenu(4);
    EXPECT_NE(again, menu);
    EXPECT_FALSE(LoadMenu(12345));
}

// These tests load small folders of their own into the one Resources object the whole program
// shares. TearDown deletes the folder and loads the real resources again, or the tests that follow
// would find the wrong ones.
class ResourcesTest : public ::testing::Test {
protected:
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
    }
    // Can be called several times in a test; the files gather in one folder and are loaded
    // together.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(m_folder);
        std::ofstream(m_folder / name) << text;
    }
    // Named after the running test, so that no test finds files another one left behind.
    std::filesystem::path m_folder = std::filesystem::path(TVX_BINARY_DIR) / "tests" / "resources-test" /
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(ResourcesTest, TheSameIdMayNameResourcesOfDifferentTypes) {
    // The number 107 names a menu and a string in one file and a dialog in another. A single load
    // takes in both files, and each lookup finds the resource of its own type.
    write("a.xml", "<resources><menu id='107'><item text='x' command='1'/></menu>"
                   "<string id='107'>Hello</string></resources>");
    write("b.xml", "<resources><dialog id='107' width='156'/></resources>");
    ASSERT_TRUE(Resources::Get().Load(m_folder));
    EXPECT_EQ(LoadString(107), L"Hello");
    EXPECT_TRUE(Resources::Get().Find(kResourceDialog, 107));
    EXPECT_EQ(GetMenuItemCount(LoadMenu(107)), 1);
    EXPECT_FALSE(Resources::Get().Find(kResourceDialog, 108));
}

TEST_F(ResourcesTest, BrokenFilesFailTheLoadAndKeepWhatWasLoaded) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each text has one fault, so a case that loads after all points at the check that did not
    // refuse it.
    const Case cases[] = {
        {"duplicate", "<resources><string id='1'>a</string><string id='1'>b</string></resources>"},
        {"no id", "<resources><string>a</string></resources>"},
        {"bad id", "<resources><string id='1x'>a</string></resources>"},
        {"not resources", "<menus><string id='1'>a</string></menus>"},
        {"malformed", "<resources><string id='1'>a</resources>"},
        {"nested too deeply",
         "<resources><string id='1'>" + tvx_test::NestedElements() + "</string></resources>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the folder, so that only the text of this case can make the load fail.
        std::filesystem::remove_all(m_folder);
        write("r.xml", c.text);
        std::string error;
        EXPECT_FALSE(Resources::Get().Load(m_folder, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(LoadMenu(4)) << "the earlier resources stay";
    }
}

TEST_F(ResourcesTest, AMenuWithAnUnknownElementIsRefused) {
    write("a.xml", "<resources><menu id='3'><item text='x' command='1'/><bogus/></menu>"
                   "<menu id='5'><item text='x' command='notanumber'/></menu></resources>");
    // The load itself succeeds. An unknown element or a command that is no number is refused only
    // when the menu is asked for, and then the whole menu is, valid items included.
    ASSERT_TRUE(Resources::Get().Load(m_folder));
    EXPECT_FALSE(LoadMenu(3));
    EXPECT_FALSE(LoadMenu(5));
}

TEST_F(ResourcesTest, IconsLoadAtTheAskedSizeAndNeverOutsideTheFolder) {
    write("a.xml",
          "<resources><icon id='1' file='../outside.png'/><icon id='2' file='/etc/passwd'/></resources>");
    // Here too the load accepts the entries; the paths, one climbing out of the folder and one
    // absolute, are refused when the icon is asked for.
    ASSERT_TRUE(Resources::Get().Load(m_folder));
    EXPECT_FALSE(LoadIconResource(1, 32, 32));
    EXPECT_FALSE(LoadIconResource(2, 32, 32));
    ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
    // The same icon id gives a bitmap of exactly the size asked for, and each one belongs to the
    // caller, who deletes it.
    for (int size : {32, 16}) {
        const HBITMAP icon = LoadIconResource(4, size, size);
        BITMAP info;
        ASSERT_TRUE(GetObject(icon, info));
        EXPECT_EQ(info.bmWidth, size);
        EXPECT_EQ(info.bmHeight, size);
        DeleteObject(icon);
    }
}

} // namespace
} // namespace plat::ui::test
