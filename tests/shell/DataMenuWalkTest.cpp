// The Data menu on the started program, as a user walks it: menu taps, the file chooser and the boxes
// answered, and the places read back from the database after each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ShellEnvironment.h"
#include "data/DB.h"
#include "data/DbVolumeFile.h"
#include "data/StrPlace.h"
#include "data/TablePlaces.h"
#include "data/XmlDataFile.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Paths.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/DialogScript.h"
#include "platform/ui/dialogs/FileDialogQueue.h"
#include "shell/AppConnMgr.h"
#include "shell/WindowMain.h"

namespace {

using namespace plat::ui;

// Positions count from zero, as GetSubMenu does, so 3 is the fourth entry. They must follow the
// menu's order: if an entry is added above, the taps land on another command.
constexpr int kDataMenuPosition = 3;
constexpr int kXmlMenuPosition = 4; // within the Data menu
const std::wstring kBackup = L"\\My Documents\\tavren.db";

// Each test starts the whole application with its main window shown, and Choose drives it by taps.
// The script and the dialog queue report a mismatch as a test failure instead of stopping the run.
class DataMenuWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        ShellEnvironment::ClearBoxes();
        m_script.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        m_dialogs.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        std::filesystem::create_directories(plat::HostPath(L"\\My Documents"));
        // A backup left by an earlier run would let the restore step pass without the backup step
        // having written anything.
        std::filesystem::remove(plat::HostPath(kBackup));
        m_app = std::make_unique<CAppConnMgr>();
        ASSERT_TRUE(m_app->InitGUI());
        m_window = m_app->GetMainWindow();
        ShowWindow(m_window->GetHandle(), SW_SHOWNORMAL);
        TestDriver::RunUntilIdle();
    }
    void TearDown() override {
        EXPECT_TRUE(m_script.Finished()) << "steps left over";
        // The application goes first, while the files and the windowing state it may still use
        // exist; only then are the files removed and the driver reset.
        m_app.reset();
        std::filesystem::remove(plat::HostPath(kBackup));
        std::filesystem::remove(plat::HostPath(CXmlDataFile::kPhonePath));
        TestDriver::Reset();
    }

    // Opens the menu by its soft key, then the Data menu (and its XML menu), and taps the command.
    void Choose(UINT command, bool inXmlMenu = false) {
        const HMENU menu = GetSoftKeyMenu(SHFindMenuBar(m_window->GetHandle()), CWindowMain::kCommandMenu);
        // The step is queued before the soft key is tapped, because TapItem finds items only while
        // a popup is open. An ASSERT in here leaves just this lambda, so the rest of Choose still
        // runs.
        m_script.OnAny([=](HWND) {
            const HMENU data = GetSubMenu(menu, kDataMenuPosition);
            ASSERT_TRUE(TapItem(menu, kDataMenuPosition));
            if (inXmlMenu) {
                ASSERT_TRUE(TapItem(data, kXmlMenuPosition));
            }
            EXPECT_TRUE(TestDriver::ChooseMenuItem(command));
        });
        ASSERT_TRUE(TestDriver::SoftKey(1));
        TestDriver::RunUntilIdle();
    }
    // Taps the middle of the item: edges 10 and 110 give x = 60. Returns false without tapping
    // when no popup is open or the open one has no rectangle for that item.
    static bool TapItem(HMENU menu, int position) {
        RECT rect{};
        const PopupMenu* open = PopupMenu::Current();
        if (open == nullptr || !open->ItemRect(menu, static_cast<UINT>(position), rect))
            return false;
        TestDriver::Tap((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        return true;
    }

    std::vector<std::wstring> Places() {
        std::vector<std::wstring> names;
        for (const CStrPlace& place : m_app->GetDB().GetPlaces()->CopyAllRecords())
            names.push_back(place.GetName());
        // Sorted so that two lists compare equal whatever order the records come back in after a
        // restore or an import.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::wstring LastBox() const {
        const std::vector<std::wstring> boxes = ShellEnvironment::Boxes();
        // With no box shown this gives an empty text, since back() on an empty vector is
        // undefined.
        return boxes.empty() ? std::wstring() : boxes.back();
    }

    DialogScript m_script;
    FileDialogQueue m_dialogs;
    std::unique_ptr<CAppConnMgr> m_app;
    // Not owned: it points into m_app and must be fetched again whenever the application is
    // rebuilt.
    CWindowMain* m_window = nullptr;
};

TEST_F(DataMenuWalkTest, BackupFormatRestoreAndAnXmlRoundTrip) {
    CTablePlaces& places = *m_app->GetDB().GetPlaces();
    for (const wchar_t* name : {L"Home", L"Work"}) {
        CStrPlace place(name, L"", L"home.png", CStrPlace::kNoId);
        places.Insert(place);
    }
    // The reference for every later comparison: Home, Work and whatever places the database
    // already held.
    const std::vector<std::wstring> before = Places();
    ShellEnvironment::Answer yes(VornUtils::kAnswerYes);

    // The chooser's answer must be queued before the command that opens it.
    m_dialogs.ExpectSave(L"Save As", kBackup);
    Choose(CWindowMain::kCommandBackup);
    EXPECT_NE(LastBox().find(kBackup), std::wstring::npos) << LastBox();

    Choose(CWindowMain::kCommandFormat);
    // Formatting leaves a single place, the one with key 0. The size is asserted because front()
    // on an empty list would be undefined.
    ASSERT_EQ(m_app->GetDB().GetPlaces()->CopyAllRecords().size(), 1u);
    EXPECT_EQ(m_app->GetDB().GetPlaces()->CopyAllRecords().front().GetKey(), 0);

    m_dialogs.ExpectOpen(L"Open", kBackup);
    Choose(CWindowMain::kCommandRestore);
    EXPECT_EQ(Places(), before);

    Choose(CWindowMain::kCommandXmlExport, true);
    const std::filesystem::path xml = plat::HostPath(CXmlDataFile::kPhonePath);
    ASSERT_TRUE(std::filesystem::exists(xml));
    // The good export is set aside, because the next step overwrites the file the import reads.
    std::filesystem::copy_file(xml, plat::HostPath(L"\\My Documents\\good.xml"),
                               std::filesystem::copy_options::overwrite_existing);
    // Neither the place nor the root element is closed. The temporary stream closes at the end of
    // the statement, so the text is on disk before the import starts.
    std::ofstream(xml, std::ios::binary) << "<Tavrenolix><place id=\"0\" name=\"Half\">";
    // Cleared so that the count below covers this import alone.
    ShellEnvironment::ClearBoxes();
    Choose(CWindowMain::kCommandXmlImport, true);
    ASSERT_GE(ShellEnvironment::Boxes().size(), 2u); // the question, then the error
    EXPECT_NE(LastBox().find(L"Tavrenolix.xml"), std::wstring::npos) << LastBox();
    // A failed import must leave the places as they were, without the half-read one.
    EXPECT_EQ(Places(), before);

    std::filesystem::rename(plat::HostPath(L"\\My Documents\\good.xml"), xml);
    // With the table emptied first, the equality below can only hold if the import brought the
    // places back.
    places.DeleteAll();
    Choose(CWindowMain::kCommandXmlImport, true);
    EXPECT_EQ(Places(), before);
    EXPECT_TRUE(m_dialogs.Pending().empty());

    // A swap cut short by a crash left only the previous file: the next start puts it back.
    const std::filesystem::path live = m_app->GetDB().GetVolumePath();
    // The application is destroyed before its database file is renamed, so nothing holds it open.
    // The path was copied beforehand, since the database object goes too.
    m_app.reset();
    std::filesystem::rename(live, DbVolumeFile::PreviousFile(live));
    m_app = std::make_unique<CAppConnMgr>();
    ASSERT_TRUE(m_app->InitGUI());
    m_window = m_app->GetMainWindow();
    EXPECT_EQ(Places(), before);
    // The previous file has been moved back into place, not copied.
    EXPECT_FALSE(std::filesystem::exists(DbVolumeFile::PreviousFile(live)));
}

} // namespace
