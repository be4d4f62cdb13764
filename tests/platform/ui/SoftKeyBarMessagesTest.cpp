// The soft-key bar's messages and resource texts: texts from the string table, button info by id and by
// index, and the drop-down menu by button.
#include "DialogTestSupport.h"

#include "platform/ui/Resources.h"
#include "platform/ui/SoftKeyBar.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace plat::ui::test {
namespace {

// Runs each test against a bar built from a small resource file written for it, with button 2
// taking its text from the string table and button 6 opening a menu. Setup has a fixed order:
// write the file, load it, create the owner window, then the bar. The tests send toolbar messages
// with a structure's address in the LPARAM and compare the outcome with the GetSoftKey functions.
class SoftKeyBarMessagesTest : public UiTest {
protected:
    void SetUp() override {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Load reads it.
        std::ofstream(folder.path() / "bar.xml") << R"(<resources>
            <softkeybar id="70"><button id="2" string="4"/><button id="6" text="Menu" menu="40"/></softkeybar>
            <menu id="40"><item text="One" command="401"/></menu>
            <string id="4">Cancel</string>
          </resources>)";
        ASSERT_TRUE(Resources::Get().Load(folder.path()));
        owner = recorder.topLevel();
        SetActiveWindow(owner);
        SHMENUBARINFO info{owner, 70, {}};
        ASSERT_TRUE(SHCreateMenuBar(info));
        bar = info.hwndMB;
    }
    void TearDown() override {
        UiTest::TearDown();
        // Resources::Get() is shared by the whole process, so the default set is loaded back for
        // the tests that follow.
        Resources::Get().Load(Resources::DefaultFolder());
    }

    // A folder of this test's own resources, gone with the test.
    struct Folder {
        // The process id keeps test processes running at the same time out of each other's folder.
        Folder() : m_path(std::filesystem::temp_directory_path() / ("tvx-bar-" + std::to_string(getpid()))) {
            std::filesystem::create_directories(m_path);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
        const std::filesystem::path& path() const { return m_path; }
        std::filesystem::path m_path;
    } folder;
    HWND owner;
    HWND bar;
};

TEST_F(SoftKeyBarMessagesTest, AButtonTextComesFromTheStringTable) {
    EXPECT_EQ(GetSoftKeyText(bar, 2), L"Cancel");
}

TEST_F(SoftKeyBarMessagesTest, ButtonInfoReadsAndChangesTextAndCommand) {
    // Room for three characters and the terminator, so "Cancel" arrives as "Can".
    wchar_t text[4];
    TBBUTTONINFO info;
    info.dwMask = TBIF_TEXT | TBIF_COMMAND;
    info.pszText = text;
    info.cchText = 4;
    // Without TBIF_BYINDEX the 2 is a command id. The result is the button's index, 0 for the
    // first, and -1 when no button matches.
    EXPECT_EQ(SendMessage(bar, TB_GETBUTTONINFO, 2, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(std::wstring(text), L"Can") << "copied within its size";
    EXPECT_EQ(info.idCommand, 2);

    TBBUTTONINFO change;
    // With TBIF_BYINDEX the 0 sent below is a position. The change also renames the id from 2 to
    // 1, so the text is then looked up under 1.
    change.dwMask = TBIF_TEXT | TBIF_COMMAND | TBIF_BYINDEX;
    std::wstring done = L"Done";
    change.pszText = done.data();
    change.idCommand = 1;
    EXPECT_EQ(SendMessage(bar, TB_SETBUTTONINFO, 0, reinterpret_cast<LPARAM>(&change)), 1);
    EXPECT_EQ(GetSoftKeyText(bar, 1), L"Done");
    EXPECT_EQ(SendMessage(bar, TB_GETBUTTONINFO, 99, reinterpret_cast<LPARAM>(&info)), -1);
}

TEST_F(SoftKeyBarMessagesTest, GetSubMenuGivesTheButtonsMenu) {
    const HMENU menu{static_cast<std::uint32_t>(SendMessage(bar, SHCMBM_GETSUBMENU, 0, 6))};
    EXPECT_EQ(menu, GetSoftKeyMenu(bar, 6));
    EXPECT_EQ(GetMenuItemID(menu, 0), 401u);
}

} // namespace
} // namespace plat::ui::test
