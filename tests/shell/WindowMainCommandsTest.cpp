// The main window's command table: each id reaches its handler under the wait cursor, put back on every
// way out; an id without a row gets the default processing.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ShellEnvironment.h"
#include "data/DB.h"
#include "data/StrPlace.h"
#include "data/TablePlaces.h"
#include "data/XmlDataFile.h"
#include "dialogs/ValueDialogs.h"
#include "foundation/AppHooks.h"
#include "foundation/ExceptionDB.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "managers/SpeakerMgr.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Paths.h"
#include "platform/propdb/DbVolume.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/FileDialogQueue.h"
#include "schedule/RilMgr.h"
#include "shell/WindowMain.h"
#include "windows/ButtonOwnCurrentLocation.h"

namespace {

using namespace plat::ui;

// Records which handler a command reached, and whether the wait cursor was up meanwhile.
class RecordingWindowMain : public CWindowMain {
public:
    RecordingWindowMain() : CWindowMain(true) {}
    LRESULT Command(int id) { return OnCommand(GetHWND(), WM_COMMAND, static_cast<WPARAM>(id), 0); }

    std::vector<std::string> reached;
    bool throwFromBand = false;
    int answer = VornUtils::kAnswerYes;
    std::vector<std::wstring> questions;
    std::vector<std::pair<int, int>> backlightLevels;
    static inline int s_waiting = 0;

protected:
    int AskQuestion(const std::wstring& text) override {
        questions.push_back(text);
        return answer;
    }
    LRESULT Reach(const char* name) {
        reached.push_back(std::string(name) + (s_waiting > 0 ? " waiting" : ""));
        return 0;
    }
    LRESULT OnCloseApp(HWND) override { return Reach("close"); }
    LRESULT OnExit(HWND) override { return Reach("exit"); }
    LRESULT OnBluetoothButton(HWND) override { return Reach("bluetooth"); }
    LRESULT OnSpeakerButton(HWND) override { return Reach("ringer"); }
    LRESULT OnWifiButton(HWND) override { return Reach("wifi"); }
    LRESULT OnPlaceButton(HWND) override { return Reach("place"); }
    LRESULT OnPhoneButton(HWND) override { return Reach("phone"); }
    LRESULT OnConnectionsButton(HWND) override { return Reach("connections"); }
    LRESULT OnBandButton(HWND) override {
        if (throwFromBand)
            throw std::runtime_error("band");
        return Reach("band");
    }
    LRESULT OnNewProfile() override { return Reach("new place"); }
    LRESULT OnAssignProfile() override { return Reach("assign"); }
    LRESULT OnScheduleProfile() override { return Reach("schedule"); }
    LRESULT OnActionsProfile() override { return Reach("actions"); }
    LRESULT OnLockProfile() override { return Reach("lock"); }
    LRESULT OnUnlockProfile() override { return Reach("unlock"); }
    void ApplyBacklightLevels(int battery, int ac) override { backlightLevels.push_back({battery, ac}); }
};

class WindowMainCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        UnregisterClass(CWindowMain::kClassName);
        m_saved = *AppHooks::Current();
        AppHooks hooks = m_saved;
        hooks.setWaitCursor = [this](bool waiting) {
            RecordingWindowMain::s_waiting += waiting ? 1 : -1;
            m_cursor.push_back(waiting);
        };
        AppHooks::Install(std::move(hooks));
        RecordingWindowMain::s_waiting = 0;
        m_window = std::make_unique<RecordingWindowMain>();
        ASSERT_TRUE(m_window->Create(0, L"", 0));
        TestDriver::RunUntilIdle();
        m_cursor.clear();
    }
    void TearDown() override {
        m_window.reset();
        AppHooks::Install(m_saved);
        TestDriver::Reset();
        UnregisterClass(CWindowMain::kClassName);
    }

    AppHooks m_saved;
    std::vector<bool> m_cursor;
    std::unique_ptr<RecordingWindowMain> m_window;
};

TEST_F(WindowMainCommandsTest, EachIdReachesItsHandlerUnderTheWaitCursor) {
    const struct {
        int id;
        const char* handler;
    } cases[] = {
        {CWindowMain::kCommandHide, "close"},
        {CWindowMain::kCommandHideButton, "close"},
        {CWindowMain::kCommandExit, "exit"},
        {CWindowMain::kCommandBluetooth, "bluetooth"},
        {CWindowMain::kCommandRinger, "ringer"},
        {CWindowMain::kCommandWifi, "wifi"},
        {CButtonOwnCurrentLocation::kCommandId, "place"},
        {CWindowMain::kCommandPhone, "phone"},
        {CWindowMain::kCommandConnections, "connections"},
        {CWindowMain::kCommandBand, "band"},
        {CWindowMain::kCommandNewPlace, "new place"},
        {CWindowMain::kCommandAssignPlace, "assign"},
        {CWindowMain::kCommandSchedulePlace, "schedule"},
        {CWindowMain::kCommandPlaceActions, "actions"},
        {CWindowMain::kCommandLock, "lock"},
        {CWindowMain::kCommandUnlock, "unlock"},
    };
    for (const auto& command : cases) {
        m_window->reached.clear();
        m_cursor.clear();
        m_window->Command(command.id);
        EXPECT_EQ(m_window->reached, std::vector<std::string>{std::string(command.handler) + " waiting"})
            << command.id;
        EXPECT_EQ(m_cursor, (std::vector<bool>{true, false})) << command.id;
    }
    const CWindowMain::CommandRow* options = CWindowMain::FindCommand(CWindowMain::kCommandOptions);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->argument, CPropertySheetDialogOptions::kPageMain);
}

TEST_F(WindowMainCommandsTest, AnIdWithoutARowGetsTheDefaultProcessing) {
    for (int id : {40036 - 1, 40234, 40236}) {
        EXPECT_EQ(CWindowMain::FindCommand(id), nullptr) << id;
        EXPECT_EQ(m_window->Command(id), 0) << id;
    }
    EXPECT_TRUE(m_window->reached.empty());
    EXPECT_TRUE(m_cursor.empty());
}

TEST_F(WindowMainCommandsTest, TheCursorIsPutBackWhenAHandlerThrows) {
    m_window->throwFromBand = true;
    EXPECT_THROW(m_window->Command(CWindowMain::kCommandBand), std::runtime_error);
    EXPECT_EQ(m_cursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(RecordingWindowMain::s_waiting, 0);
}

std::vector<std::wstring> PlaceNames() {
    std::vector<std::wstring> names;
    for (const CStrPlace& place : CDB::GetInstance()->GetPlaces()->CopyAllRecords())
        names.push_back(place.GetName());
    return names;
}

TEST_F(WindowMainCommandsTest, XmlImportChangesThePlacesOnlyWhenTheWholeFileWentIn) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tvx-main-commands-xml";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = plat::HostPath(CXmlDataFile::kPhonePath);
    {
        CDB db(folder / "tavren.db");
        db.OpenDB();
        for (const wchar_t* name : {L"Home", L"Work"}) {
            CStrPlace place(name, L"", L"home.png", CStrPlace::kNoId);
            db.GetPlaces()->Insert(place);
        }
        const std::vector<std::wstring> before = PlaceNames();
        ShellEnvironment::ClearBoxes();
        m_window->Command(CWindowMain::kCommandXmlExport);
        ASSERT_TRUE(std::filesystem::exists(file));

        std::ofstream(plat::HostPath(L"\\Good.xml"), std::ios::binary) << std::ifstream(file).rdbuf();
        std::ofstream(file, std::ios::binary) << "<Tavrenolix><place id=\"0\" name=\"Half\">";
        m_window->Command(CWindowMain::kCommandXmlImport);
        EXPECT_EQ(m_window->questions.back(),
                  CTranslator::GetInstance()->GetText(L"OPERATION WILL DELETE RECORDS"));
        ASSERT_FALSE(ShellEnvironment::Boxes().empty());
        EXPECT_NE(ShellEnvironment::Boxes().back().find(L"Tavrenolix.xml"), std::wstring::npos)
            << ShellEnvironment::Boxes().back();
        EXPECT_EQ(PlaceNames(), before);

        std::filesystem::remove(file);
        m_window->Command(CWindowMain::kCommandXmlImport);
        EXPECT_NE(ShellEnvironment::Boxes().back().find(CXmlDataFile::kPhonePath), std::wstring::npos);
        EXPECT_EQ(PlaceNames(), before);

        std::filesystem::rename(plat::HostPath(L"\\Good.xml"), file);
        CStrPlace extra(L"Extra", L"", L"home.png", CStrPlace::kNoId);
        db.GetPlaces()->Insert(extra);
        const std::size_t boxes = ShellEnvironment::Boxes().size();
        m_window->answer = VornUtils::kAnswerNo;
        m_window->Command(CWindowMain::kCommandXmlImport);
        EXPECT_EQ(ShellEnvironment::Boxes().size(), boxes);
        EXPECT_EQ(PlaceNames().size(), before.size() + 1);

        m_window->answer = VornUtils::kAnswerYes;
        m_window->Command(CWindowMain::kCommandXmlImport);
        EXPECT_EQ(PlaceNames(), before);
        db.CloseDB();
    }
    std::filesystem::remove(file);
    std::filesystem::remove_all(folder);
}

TEST_F(WindowMainCommandsTest, EveryCommandOfTheMenuAndTheTestIdsHaveARow) {
    std::vector<int> ids;
    const std::function<void(HMENU)> walk = [&](HMENU menu) {
        for (int position = 0; position < GetMenuItemCount(menu); ++position) {
            if (const HMENU submenu = GetSubMenu(menu, position))
                walk(submenu);
            else if ((GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) == 0)
                ids.push_back(static_cast<int>(GetMenuItemID(menu, position)));
        }
    };
    walk(GetSoftKeyMenu(SHFindMenuBar(m_window->GetHWND()), CWindowMain::kCommandMenu));
    EXPECT_EQ(ids.size(), 40u);
    for (int id : {10, 40036, 100, 101, 102, 112})
        ids.push_back(id);
    for (int id : ids)
        EXPECT_NE(CWindowMain::FindCommand(id), nullptr) << id;
}

// Records what the ringer is told: the volume it holds when it is switched.
class RecordingSpeaker : public CSpeakerMgr {
public:
    void ForceStatus(int status, int limit, int restore, int delay) override {
        forced.push_back({GetVolume(), status, limit, restore, delay});
    }
    std::vector<std::array<int, 5>> forced;
};

TEST_F(WindowMainCommandsTest, TestLevelsVolumesAndBacklight) {
    {
        CRilMgr location;
        const struct {
            int id;
            int (CRilMgr::*get)() const;
            void (CRilMgr::*set)(int);
        } levels[] = {
            {CWindowMain::kCommandDecBattery, &CRilMgr::GetBatteryPercent, &CRilMgr::SetBatteryPercent},
            {CWindowMain::kCommandDecSignal, &CRilMgr::GetSignalPercent, &CRilMgr::SetSignalPercent},
        };
        for (const auto& level : levels) {
            (location.*level.set)(8);
            m_window->Command(level.id);
            EXPECT_EQ((location.*level.get)(), 3) << level.id;
            m_window->Command(level.id);
            EXPECT_EQ((location.*level.get)(), 100) << level.id;
            m_window->Command(level.id);
            EXPECT_EQ((location.*level.get)(), 95) << level.id;
        }
    }
    {
        RecordingSpeaker ringer;
        for (int level = 0; level <= 5; ++level)
            m_window->Command(CWindowMain::kCommandVolumeFirst + level);
        ASSERT_EQ(ringer.forced.size(), 6u);
        for (int level = 0; level <= 5; ++level)
            EXPECT_EQ(ringer.forced[level], (std::array<int, 5>{level, CSpeakerMgr::kStatusOn, 0, 0, 0}));
    }

    int result = 2;
    CValueDialogs::Install<CValueDialogs::Backlight>([&](HWND, CValueDialogs::Backlight& levels) {
        levels.batteryLevel = 3;
        levels.acLevel = 7;
        return result;
    });
    for (int cancel : {2, 0, -1}) {
        result = cancel;
        m_window->Command(CWindowMain::kCommandBacklight);
    }
    EXPECT_TRUE(m_window->backlightLevels.empty());
    result = 1;
    m_window->Command(CWindowMain::kCommandBacklight);
    EXPECT_EQ(m_window->backlightLevels, (std::vector<std::pair<int, int>>{{3, 7}}));
    CValueDialogs::Reset();
}

// A database whose next opening can be made to fail, as a volume that cannot be opened would.
class FailingDB : public CDB {
public:
    using CDB::CDB;
    int OpenDB() override {
        if (failNextOpen) {
            failNextOpen = false;
            throw CExceptionDB(std::wstring(L"injected"));
        }
        return CDB::OpenDB();
    }
    bool failNextOpen = false;
};

TEST_F(WindowMainCommandsTest, BackupFormatAndRestoreThroughTheDataMenu) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tvx-main-commands-data";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::wstring backup = L"\\My Documents\\tavren.db";
    std::filesystem::create_directories(plat::HostPath(L"\\My Documents"));
    std::filesystem::remove(plat::HostPath(backup));
    CTranslator* texts = CTranslator::GetInstance();
    const auto lastBox = [] {
        return ShellEnvironment::Boxes().empty() ? L"" : ShellEnvironment::Boxes().back();
    };
    {
        FailingDB db(folder / "tavren.db");
        db.OpenDB();
        for (const wchar_t* name : {L"Home", L"Work"}) {
            CStrPlace place(name, L"", L"home.png", CStrPlace::kNoId);
            db.GetPlaces()->Insert(place);
        }
        const std::vector<std::wstring> before = PlaceNames();
        const auto leftovers = [&] {
            return std::filesystem::exists(folder / "tavren.db.previous") ||
                   std::filesystem::exists(folder / "tavren.db.restore");
        };
        plat::ui::FileDialogQueue dialogs;
        ShellEnvironment::ClearBoxes();

        dialogs.ExpectSave(L"Save As", backup);
        m_window->Command(CWindowMain::kCommandBackup);
        EXPECT_NE(lastBox().find(backup), std::wstring::npos) << lastBox();
        const auto copy = plat::db::InspectVolume(plat::HostPath(backup));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->size(), 5u);

        db.failNextOpen = true;
        m_window->Command(CWindowMain::kCommandFormat);
        EXPECT_EQ(lastBox().rfind(texts->GetText(L"DB NOT ERASED").substr(0, 10), 0), 0u) << lastBox();
        EXPECT_EQ(PlaceNames(), before);
        EXPECT_FALSE(leftovers());

        m_window->Command(CWindowMain::kCommandFormat);
        EXPECT_EQ(PlaceNames().size(), 1u);
        EXPECT_EQ(db.GetPlaces()->CopyAllRecords().front().GetKey(), 0);
        const std::vector<std::wstring> formatted = PlaceNames();

        // No, a cancelled chooser and a file that is no volume change nothing.
        m_window->answer = VornUtils::kAnswerNo;
        m_window->Command(CWindowMain::kCommandRestore);
        m_window->answer = VornUtils::kAnswerYes;
        dialogs.ExpectCancel(L"Open");
        m_window->Command(CWindowMain::kCommandRestore);
        const std::wstring notes = L"\\My Documents\\notes.db";
        std::ofstream(plat::HostPath(notes)) << "some notes";
        dialogs.ExpectOpen(L"Open", notes);
        m_window->Command(CWindowMain::kCommandRestore);
        EXPECT_EQ(lastBox(), texts->GetText(L"DB NOT A DATABASE"));
        EXPECT_EQ(PlaceNames(), formatted);
        EXPECT_FALSE(leftovers());

        db.failNextOpen = true;
        dialogs.ExpectOpen(L"Open", backup);
        m_window->Command(CWindowMain::kCommandRestore);
        EXPECT_NE(lastBox().find(L"error"), std::wstring::npos) << lastBox();
        EXPECT_EQ(PlaceNames(), formatted);
        EXPECT_FALSE(leftovers());

        dialogs.ExpectOpen(L"Open", backup);
        m_window->Command(CWindowMain::kCommandRestore);
        EXPECT_EQ(PlaceNames(), before);
        EXPECT_FALSE(leftovers());
        EXPECT_TRUE(dialogs.Pending().empty());
        EXPECT_TRUE(dialogs.Failures().empty());
        EXPECT_EQ(dialogs.Seen().size(), 5u);
        db.CloseDB();
        std::filesystem::remove(plat::HostPath(notes));
    }
    std::filesystem::remove(plat::HostPath(backup));
    std::filesystem::remove_all(folder);
}

} // namespace
