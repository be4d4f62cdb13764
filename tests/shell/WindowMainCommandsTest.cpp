// The main window's command table: each id reaches its handler under the wait cursor, put back on every
// way out; an id without a row gets the default processing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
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
#include "managers/BeamMgr.h"
#include "managers/CallForwardMgr.h"
#include "managers/MessageMgr.h"
#include "managers/SpeakerMgr.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Clock.h"
#include "platform/core/Paths.h"
#include "platform/core/VirtualClock.h"
#include "platform/device/MessagingState.h"
#include "platform/device/SoundSettings.h"
#include "platform/propdb/DbVolume.h"
#include "platform/registry/Registry.h"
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

// A scratch folder of this process alone: two runs of the tests at once must not empty each other's.
std::filesystem::path ScratchFolder(const std::string& name) {
    // The process id is appended to the name, so "tvx-main-commands-xml" in process 4711 becomes
    // "tvx-main-commands-xml-4711" under the temp directory. Only the path is built here. The
    // tests empty and create the folder themselves, because a process id can come round again and
    // an aborted run may have left files behind.
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

using namespace plat::ui;

// Records which handler a command reached, and whether the wait cursor was up meanwhile.
class RecordingWindowMain : public CWindowMain {
public:
    RecordingWindowMain() : CWindowMain(true) {}
    // Calls the command handler directly instead of posting a message, so the command has finished
    // when this returns, and its result or exception reaches the test itself.
    LRESULT Command(int id) { return OnCommand(GetHWND(), WM_COMMAND, static_cast<WPARAM>(id), 0); }

    // One entry for each handler reached, in call order: the handler's name, then " waiting" if
    // the wait cursor was up at that moment.
    std::vector<std::string> reached;
    bool throwFromBand = false;
    // What AskQuestion gives back. It starts as yes, so a test has to set it only where the
    // refusal matters.
    int answer = VornUtils::kAnswerYes;
    std::vector<std::wstring> questions;
    // Pairs of battery level and external power level, in the order ApplyBacklightLevels receives
    // them.
    std::vector<std::pair<int, int>> backlightLevels;
    // With recordAll, the data and test commands only record too.
    bool recordAll = false;
    // Depth of the wait cursor: the fixture's hook adds 1 when it goes up and takes 1 off when it
    // is put back. It is static because the hook is installed before the window object exists, and
    // so it also outlives one test and has to be set to 0 in SetUp.
    static inline int s_waiting = 0;

protected:
    // Stands in for the question box: keeps the text and returns the prepared answer at once, so
    // no test blocks on a dialog.
    int AskQuestion(const std::wstring& text) override {
        questions.push_back(text);
        return answer;
    }
    // Looks at the cursor depth at the moment of the call, so the suffix shows that the cursor
    // went up before the handler ran and not merely at some time during the command.
    LRESULT Reach(const char* name) {
        reached.push_back(std::string(name) + (s_waiting > 0 ? " waiting" : ""));
        return 0;
    }
    // This handler and those below it that take no recordAll check never call the base class.
    // Close and exit therefore leave the window alive for the next command of a loop.
    LRESULT OnCloseApp(HWND) override { return Reach("close"); }
    LRESULT OnExit(HWND) override { return Reach("exit"); }
    LRESULT OnBluetoothButton(HWND) override { return Reach("bluetooth"); }
    LRESULT OnSpeakerButton(HWND) override { return Reach("ringer"); }
    LRESULT OnWifiButton(HWND) override { return Reach("wifi"); }
    LRESULT OnPlaceButton(HWND) override { return Reach("place"); }
    LRESULT OnPhoneButton(HWND) override { return Reach("phone"); }
    LRESULT OnConnectionsButton(HWND) override { return Reach("connections"); }
    LRESULT OnBandButton(HWND) override {
        // Throws before Reach, so a failing band command leaves no entry in the list.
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
    void ShowHelp() override { Reach("help"); }
    // Joins name and argument, so Reach("volume", 5) is recorded as "volume 5 waiting" when the
    // cursor is up. The temporary string behind c_str() lives until the inner call has returned,
    // and that call copies the text.
    LRESULT Reach(const char* name, int argument) {
        return Reach((std::string(name) + " " + std::to_string(argument)).c_str());
    }
    // From here on the real handler runs unless recordAll is set. The table test needs the mere
    // record, while the later tests check what the real commands do to the database, the managers
    // and the message boxes.
    LRESULT OnBackup() override { return recordAll ? Reach("backup") : CWindowMain::OnBackup(); }
    LRESULT OnRestore() override { return recordAll ? Reach("restore") : CWindowMain::OnRestore(); }
    LRESULT OnCheckIntegrity() override {
        return recordAll ? Reach("integrity") : CWindowMain::OnCheckIntegrity();
    }
    LRESULT OnFormat() override { return recordAll ? Reach("format") : CWindowMain::OnFormat(); }
    LRESULT OnAbout() override { return recordAll ? Reach("about") : CWindowMain::OnAbout(); }
    LRESULT OnRefresh() override { return recordAll ? Reach("refresh") : CWindowMain::OnRefresh(); }
    LRESULT OnTestLocation() override {
        return recordAll ? Reach("test location") : CWindowMain::OnTestLocation();
    }
    LRESULT OnTestDumpPlaces() override {
        return recordAll ? Reach("dump") : CWindowMain::OnTestDumpPlaces();
    }
    LRESULT OnTestDeleteAllPlaces() override {
        return recordAll ? Reach("delete all") : CWindowMain::OnTestDeleteAllPlaces();
    }
    LRESULT OnTestUpdatePlace() override {
        return recordAll ? Reach("update 6") : CWindowMain::OnTestUpdatePlace();
    }
    LRESULT OnTestRIC() override { return recordAll ? Reach("burst") : CWindowMain::OnTestRIC(); }
    LRESULT OnTestRestart() override { return recordAll ? Reach("restart") : CWindowMain::OnTestRestart(); }
    LRESULT OnMemoryReport() override { return recordAll ? Reach("memory") : CWindowMain::OnMemoryReport(); }
    LRESULT OnBeam(int on) override { return recordAll ? Reach("beam", on) : CWindowMain::OnBeam(on); }
    LRESULT OnCallForwarding(int on) override {
        return recordAll ? Reach("forward", on) : CWindowMain::OnCallForwarding(on);
    }
    LRESULT OnRingerVolume(int level) override {
        return recordAll ? Reach("volume", level) : CWindowMain::OnRingerVolume(level);
    }
};

// Gives each test a newly created main window and replaces the wait cursor hook with one that
// counts and records. The tests then drive the window through Command.
class WindowMainCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        // Clears away a registration of the window class that may remain from earlier in the
        // process, so that Create starts from an unregistered class. TearDown does the same for
        // whoever comes next.
        UnregisterClass(CWindowMain::kClassName);
        m_saved = *AppHooks::Current();
        // Works on a copy of the current hooks and changes one of them, so the application's other
        // hooks keep working during the test.
        AppHooks hooks = m_saved;
        // The hook captures the fixture, so it must be uninstalled before the fixture goes.
        // TearDown does that by installing m_saved again.
        hooks.setWaitCursor = [this](bool waiting) {
            RecordingWindowMain::s_waiting += waiting ? 1 : -1;
            m_cursor.push_back(waiting);
        };
        AppHooks::Install(std::move(hooks));
        RecordingWindowMain::s_waiting = 0;
        m_window = std::make_unique<RecordingWindowMain>();
        ASSERT_TRUE(m_window->Create(0, L"", 0));
        // Handles the messages that creation left in the queue. Only then is the cursor record
        // cleared, so that a test sees just the changes its own commands cause.
        TestDriver::RunUntilIdle();
        m_cursor.clear();
    }
    void TearDown() override {
        // The window goes first, while the recording hook is still installed and the fixture's
        // members are still there for it to use. The saved hooks come back after that.
        m_window.reset();
        AppHooks::Install(m_saved);
        TestDriver::Reset();
        UnregisterClass(CWindowMain::kClassName);
    }

    AppHooks m_saved;
    // Every call of the cursor hook in order, true for up and false for put back. One well-behaved
    // command adds exactly true, false.
    std::vector<bool> m_cursor;
    std::unique_ptr<RecordingWindowMain> m_window;
};

TEST_F(WindowMainCommandsTest, EachIdReachesItsHandlerUnderTheWaitCursor) {
    // Pairs a command id with the text its handler records. Several ids may share a handler, as
    // the two hide commands do, and rows with an argument have it in the text: kCommandVolumeFirst
    // + 5 must arrive as "volume 5".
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
        {CWindowMain::kCommandHelp, "help"},
        {CWindowMain::kCommandBackup, "backup"},
        {CWindowMain::kCommandRestore, "restore"},
        {CWindowMain::kCommandCheckIntegrity, "integrity"},
        {CWindowMain::kCommandFormat, "format"},
        {CWindowMain::kCommandAbout, "about"},
        {CWindowMain::kCommandRefreshButton, "refresh"},
        {CWindowMain::kCommandTestLocation, "test location"},
        {CWindowMain::kCommandTestLocationOther, "test location"},
        {CWindowMain::kCommandDumpPlaces, "dump"},
        {CWindowMain::kCommandDeleteAllPlaces, "delete all"},
        {CWindowMain::kCommandUpdatePlace, "update 6"},
        {CWindowMain::kCommandEventBurst, "burst"},
        {CWindowMain::kCommandRestart, "restart"},
        {CWindowMain::kCommandMemoryReport, "memory"},
        {CWindowMain::kCommandBeamOn, "beam 1"},
        {CWindowMain::kCommandBeamOff, "beam 0"},
        {CWindowMain::kCommandForwardOn, "forward 1"},
        {CWindowMain::kCommandForwardOff, "forward 0"},
        {CWindowMain::kCommandVolumeFirst, "volume 0"},
        {CWindowMain::kCommandVolumeFirst + 5, "volume 5"},
    };
    // Without this the backup, format and restart commands would do their real work and record
    // nothing.
    m_window->recordAll = true;
    for (const auto& command : cases) {
        m_window->reached.clear();
        m_cursor.clear();
        m_window->Command(command.id);
        // The whole list is compared, not just its last entry, so a command that reaches two
        // handlers, or the same one twice, fails as well.
        EXPECT_EQ(m_window->reached, std::vector<std::string>{std::string(command.handler) + " waiting"})
            << command.id;
        EXPECT_EQ(m_cursor, (std::vector<bool>{true, false})) << command.id;
    }
    // The options command is looked up and not run, as the recording window has no override for
    // it. The check is that its row carries the main page as argument.
    const CWindowMain::CommandRow* options = CWindowMain::FindCommand(CWindowMain::kCommandOptions);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->argument, CPropertySheetDialogOptions::kPageMain);
}

TEST_F(WindowMainCommandsTest, AnIdWithoutARowGetsTheDefaultProcessing) {
    // 40036 has a row, as the menu test below requires, so 40035 checks the id directly before it.
    for (int id : {40036 - 1, 40234, 40236}) {
        EXPECT_EQ(CWindowMain::FindCommand(id), nullptr) << id;
        EXPECT_EQ(m_window->Command(id), 0) << id;
    }
    // The cursor list must be empty too: an id without a row may not even make the wait cursor
    // flicker.
    EXPECT_TRUE(m_window->reached.empty());
    EXPECT_TRUE(m_cursor.empty());
}

TEST_F(WindowMainCommandsTest, TheCursorIsPutBackWhenAHandlerThrows) {
    m_window->throwFromBand = true;
    // The exception has to come through Command unchanged. The true, false pair then shows that
    // the cursor was put back while the exception was on its way out, and the depth of 0 that
    // nothing is left over.
    EXPECT_THROW(m_window->Command(CWindowMain::kCommandBand), std::runtime_error);
    EXPECT_EQ(m_cursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(RecordingWindowMain::s_waiting, 0);
}

// Reads through CDB::GetInstance(), so a test must have an open database alive when it calls this.
// The names keep the order of the records, which makes the comparisons below sensitive to order as
// well as to content.
std::vector<std::wstring> PlaceNames() {
    std::vector<std::wstring> names;
    for (const CStrPlace& place : CDB::GetInstance()->GetPlaces()->CopyAllRecords())
        names.push_back(place.GetName());
    return names;
}

TEST_F(WindowMainCommandsTest, XmlImportChangesThePlacesOnlyWhenTheWholeFileWentIn) {
    const std::filesystem::path folder = ScratchFolder("tvx-main-commands-xml");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = plat::HostPath(CXmlDataFile::kPhonePath);
    {
        // The database lives in an inner block, so it is closed and destroyed before its folder is
        // deleted.
        CDB db(folder / "tavren.db");
        db.OpenDB();
        for (const wchar_t* name : {L"Home", L"Work"}) {
            CStrPlace place(name, L"", L"home.png", CStrPlace::kNoId);
            db.GetPlaces()->Insert(place);
        }
        // Read back instead of written out, so the test does not depend on what a new database
        // holds besides the two places inserted here.
        const std::vector<std::wstring> before = PlaceNames();
        ShellEnvironment::ClearBoxes();
        m_window->Command(CWindowMain::kCommandXmlExport);
        ASSERT_TRUE(std::filesystem::exists(file));

        // Sets the good export aside for the last part of the test. Both streams are temporaries
        // and close at the end of the statement, so the file is completely written before the next
        // line reuses its path.
        std::ofstream(plat::HostPath(L"\\Good.xml"), std::ios::binary) << std::ifstream(file).rdbuf();
        // Neither element is closed, so the document breaks off after a place has already begun.
        // An import that changed the table while still reading would show up as a changed list of
        // names.
        std::ofstream(file, std::ios::binary) << "<Tavrenolix><place id=\"0\" name=\"Half\">";
        m_window->Command(CWindowMain::kCommandXmlImport);
        // The user must have been asked before anything is deleted. The answer is still yes here,
        // so it is the broken file and not a refusal that keeps the places.
        EXPECT_EQ(m_window->questions.back(),
                  CTranslator::GetInstance()->GetText(L"OPERATION WILL DELETE RECORDS"));
        ASSERT_FALSE(ShellEnvironment::Boxes().empty());
        EXPECT_NE(ShellEnvironment::Boxes().back().find(L"Tavrenolix.xml"), std::wstring::npos)
            << ShellEnvironment::Boxes().back();
        EXPECT_EQ(PlaceNames(), before);

        // Second failure: no file at all. The box must name the path that was looked for, and the
        // places must again be untouched.
        std::filesystem::remove(file);
        m_window->Command(CWindowMain::kCommandXmlImport);
        EXPECT_NE(ShellEnvironment::Boxes().back().find(CXmlDataFile::kPhonePath), std::wstring::npos);
        EXPECT_EQ(PlaceNames(), before);

        std::filesystem::rename(plat::HostPath(L"\\Good.xml"), file);
        // Makes the database differ from the export, otherwise a successful import could not be
        // told from one that did nothing.
        CStrPlace extra(L"Extra", L"", L"home.png", CStrPlace::kNoId);
        db.GetPlaces()->Insert(extra);
        const std::size_t boxes = ShellEnvironment::Boxes().size();
        m_window->answer = VornUtils::kAnswerNo;
        m_window->Command(CWindowMain::kCommandXmlImport);
        // After a no there is neither a report nor a change: the number of boxes stays the same
        // and the extra place is still there, hence before.size() + 1.
        EXPECT_EQ(ShellEnvironment::Boxes().size(), boxes);
        EXPECT_EQ(PlaceNames().size(), before.size() + 1);

        m_window->answer = VornUtils::kAnswerYes;
        m_window->Command(CWindowMain::kCommandXmlImport);
        // The import replaces the places instead of adding to them: Extra is gone and the names
        // from the export are back in their old order.
        EXPECT_EQ(PlaceNames(), before);
        db.CloseDB();
    }
    // The export lies at the host path of the phone file and not in the scratch folder, so it has
    // to be removed separately.
    std::filesystem::remove(file);
    std::filesystem::remove_all(folder);
}

TEST_F(WindowMainCommandsTest, EveryCommandOfTheMenuAndTheTestIdsHaveARow) {
    std::vector<int> ids;
    // A std::function captured by reference, because the lambda has to call itself for submenus.
    // An entry that opens a submenu is walked into and not listed, and separators are skipped, so
    // only real commands are collected.
    const std::function<void(HMENU)> walk = [&](HMENU menu) {
        for (int position = 0; position < GetMenuItemCount(menu); ++position) {
            if (const HMENU submenu = GetSubMenu(menu, position))
                walk(submenu);
            else if ((GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) == 0)
                ids.push_back(static_cast<int>(GetMenuItemID(menu, position)));
        }
    };
    walk(GetSoftKeyMenu(SHFindMenuBar(m_window->GetHWND()), CWindowMain::kCommandMenu));
    // The count also guards the loop below: if the menu were not found, the list would be nearly
    // empty and the check would pass without having looked at the menu.
    EXPECT_EQ(ids.size(), 40u);
    for (int id : {10, 40036, 100, 101, 102, 112})
        ids.push_back(id);
    for (int id : ids)
        EXPECT_NE(CWindowMain::FindCommand(id), nullptr) << id;
}

// Records what the ringer is told: the volume it holds when it is switched.
class RecordingSpeaker : public CSpeakerMgr {
public:
    // GetVolume() is read at the moment of the switch, so a command that switched first and set
    // the volume afterwards would record the old volume. The base class is not called, so nothing
    // is really switched.
    void ForceStatus(int status, int limit, int restore, int delay) override {
        forced.push_back({GetVolume(), status, limit, restore, delay});
    }
    std::vector<std::array<int, 5>> forced;
};

TEST_F(WindowMainCommandsTest, TestLevelsVolumesAndBacklight) {
    {
        CRilMgr location;
        // Battery and signal follow the same rule, so the table holds the getter and setter of
        // each as member pointers and one loop checks both.
        const struct {
            int id;
            int (CRilMgr::*get)() const;
            void (CRilMgr::*set)(int);
        } levels[] = {
            {CWindowMain::kCommandDecBattery, &CRilMgr::GetBatteryPercent, &CRilMgr::SetBatteryPercent},
            {CWindowMain::kCommandDecSignal, &CRilMgr::GetSignalPercent, &CRilMgr::SetSignalPercent},
        };
        // Each command takes off 5 and starts again at 100 when the result would fall below zero.
        // From 8 the three calls give 3, then 100 because 3 - 5 is negative, then 95.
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
        // Stops the test here if a command was lost, as the loop below indexes the list up to 5.
        ASSERT_EQ(ringer.forced.size(), 6u);
        // Level 0 is expected with kStatusOn like the others: choosing the lowest volume does not
        // switch the ringer off.
        for (int level = 0; level <= 5; ++level)
            EXPECT_EQ(ringer.forced[level], (std::array<int, 5>{level, CSpeakerMgr::kStatusOn, 0, 0, 0}));
    }

    // Captured by reference, so assigning to it later decides how the next dialog ends without
    // installing the handler again.
    int result = 2;
    CValueDialogs::Install<CValueDialogs::Backlight>([&](HWND, CValueDialogs::Backlight& levels) {
        levels.batteryLevel = 3;
        levels.acLevel = 7;
        return result;
    });
    // Only 1 counts as confirmed. The dialog fills in levels 3 and 7 in every case, so applying
    // them after any of these results would leave an entry.
    for (int cancel : {2, 0, -1}) {
        result = cancel;
        m_window->Command(CWindowMain::kCommandBacklight);
    }
    EXPECT_TRUE(m_window->backlightLevels.empty());
    result = 1;
    m_window->Command(CWindowMain::kCommandBacklight);
    EXPECT_EQ(m_window->backlightLevels, (std::vector<std::pair<int, int>>{{3, 7}}));
    // The installed handler refers to locals of this test and must be gone before they are. The
    // other tests that install dialogs reset them for the same reason.
    CValueDialogs::Reset();
}

// A database whose next opening can be made to fail, as a volume that cannot be opened would.
class FailingDB : public CDB {
public:
    using CDB::CDB;
    int OpenDB() override {
        if (failNextOpen) {
            // Cleared before the throw, so exactly one opening fails. The command's own attempt to
            // open the old database again must succeed, which is what the format and restore
            // checks rely on.
            failNextOpen = false;
            throw CExceptionDB(std::wstring(L"injected"));
        }
        return CDB::OpenDB();
    }
    bool failNextOpen = false;
};

TEST_F(WindowMainCommandsTest, BackupFormatAndRestoreThroughTheDataMenu) {
    const std::filesystem::path folder = ScratchFolder("tvx-main-commands-data");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::wstring backup = L"\\My Documents\\tavren.db";
    std::filesystem::create_directories(plat::HostPath(L"\\My Documents"));
    // A backup left by an earlier run would let the checks pass without this one having written
    // anything.
    std::filesystem::remove(plat::HostPath(backup));
    CTranslator* texts = CTranslator::GetInstance();
    // Gives an empty text when there was no box yet, so a missing report fails a comparison
    // instead of reading the back of an empty list.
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
        // Names the two work files that may lie beside the database while it is being replaced.
        // Neither may remain, whether the command succeeded or failed.
        const auto leftovers = [&] {
            return std::filesystem::exists(folder / "tavren.db.previous") ||
                   std::filesystem::exists(folder / "tavren.db.restore");
        };
        plat::ui::FileDialogQueue dialogs;
        ShellEnvironment::ClearBoxes();

        // The answer has to be queued before the command, because the command opens the chooser
        // and finishes before Command returns.
        dialogs.ExpectSave(L"Save As", backup);
        m_window->Command(CWindowMain::kCommandBackup);
        EXPECT_NE(lastBox().find(backup), std::wstring::npos) << lastBox();
        // Inspects the written file itself, so the backup has to be a readable volume and not just
        // an existing file.
        const auto copy = plat::db::InspectVolume(plat::HostPath(backup));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->size(), 5u);

        // A copy that cannot be written (its partial file's place is taken by a folder) is reported.
        const std::filesystem::path blocked = plat::HostPath(L"\\My Documents\\blocked.db.partial");
        std::filesystem::create_directories(blocked);
        dialogs.ExpectSave(L"Save As", L"\\My Documents\\blocked.db");
        m_window->Command(CWindowMain::kCommandBackup);
        const std::wstring failed = texts->GetText(L"DB BACKUP FAILED");
        // Only the start is compared with the translated text, because the box also carries
        // details filled in at run time. The file name is looked for separately.
        EXPECT_EQ(lastBox().substr(0, 10), failed.substr(0, 10)) << lastBox();
        EXPECT_NE(lastBox().find(L"blocked.db"), std::wstring::npos) << lastBox();
        EXPECT_TRUE(db.IsMounted());
        EXPECT_EQ(PlaceNames(), before);
        std::filesystem::remove_all(blocked);

        // The first opening during the format fails. The old database must then be mounted again
        // with its places, which PlaceNames can show only if the second opening worked.
        db.failNextOpen = true;
        m_window->Command(CWindowMain::kCommandFormat);
        // rfind with start position 0 can match only at the very beginning, so the result 0 means
        // that the box starts with these ten characters.
        EXPECT_EQ(lastBox().rfind(texts->GetText(L"DB NOT ERASED").substr(0, 10), 0), 0u) << lastBox();
        EXPECT_EQ(PlaceNames(), before);
        EXPECT_FALSE(leftovers());

        // The same command again, now without a failure, since the flag cleared itself. A
        // formatted database holds one place, with key 0.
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
        // The file has the right extension but plain text inside, so the refusal must come from
        // looking at its content.
        std::ofstream(plat::HostPath(notes)) << "some notes";
        dialogs.ExpectOpen(L"Open", notes);
        m_window->Command(CWindowMain::kCommandRestore);
        EXPECT_EQ(lastBox(), texts->GetText(L"DB NOT A DATABASE"));
        EXPECT_EQ(PlaceNames(), formatted);
        EXPECT_FALSE(leftovers());

        // This time the file is a good volume, but opening it after the swap fails. The formatted
        // database must come back, not the backup and not an empty one.
        db.failNextOpen = true;
        dialogs.ExpectOpen(L"Open", backup);
        m_window->Command(CWindowMain::kCommandRestore);
        EXPECT_NE(lastBox().find(L"error"), std::wstring::npos) << lastBox();
        EXPECT_EQ(PlaceNames(), formatted);
        EXPECT_FALSE(leftovers());

        dialogs.ExpectOpen(L"Open", backup);
        m_window->Command(CWindowMain::kCommandRestore);
        // The backup was taken before the format, so restoring it brings back the names from the
        // start of the test.
        EXPECT_EQ(PlaceNames(), before);
        EXPECT_FALSE(leftovers());
        EXPECT_TRUE(dialogs.Pending().empty());
        EXPECT_TRUE(dialogs.Failures().empty());
        // Two save choosers, one cancelled open, one for the notes and two for the backup make
        // six. The restore answered with no therefore never opened a chooser.
        EXPECT_EQ(dialogs.Seen().size(), 6u);
        db.CloseDB();
        std::filesystem::remove(plat::HostPath(notes));
    }
    std::filesystem::remove(plat::HostPath(backup));
    std::filesystem::remove_all(folder);
}

TEST_F(WindowMainCommandsTest, MessagesAboutAndTheBurstOfEvents) {
    // The outbox is shared by the process, and the count of one message below holds only if it
    // starts empty.
    ASSERT_TRUE(plat::ClearOutboxes());
    CMessageMgr messages;
    std::vector<bool> asked; // isSms of each message dialog
    int result = 2;
    // Fills in number and text even when it returns 2, so a command that ignored the cancellation
    // would have a complete message to send and would be caught.
    CValueDialogs::Install<CValueDialogs::Message>([&](HWND, CValueDialogs::Message& message) {
        asked.push_back(message.isSms);
        message.to = L"+34600000001";
        message.text = L"hola";
        return result;
    });
    m_window->Command(CWindowMain::kCommandSendSms);
    m_window->Command(CWindowMain::kCommandSendMail);
    EXPECT_TRUE(plat::SentSmsMessages().empty());
    result = 1;
    m_window->Command(CWindowMain::kCommandSendSms);
    // The second entry is false for the mail, which shows that both commands use the same dialog
    // and differ in the flag they pass.
    EXPECT_EQ(asked, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(plat::SentSmsMessages().size(), 1u);
    EXPECT_EQ(plat::SentSmsMessages().front().number, L"+34600000001");

    // An empty about slot only traces; a filled one is opened over the window.
    CValueDialogs::Reset();
    EXPECT_EQ(m_window->Command(CWindowMain::kCommandAbout), 0);
    std::vector<HWND> parents;
    CValueDialogs::Install<CValueDialogs::About>([&](HWND parent, CValueDialogs::About&) {
        parents.push_back(parent);
        return 1;
    });
    m_window->Command(CWindowMain::kCommandAbout);
    EXPECT_EQ(parents, std::vector<HWND>{m_window->GetHWND()});
    CValueDialogs::Reset();

    // The burst sleeps on the platform clock between its entries, then says it ended.
    auto clock = std::make_shared<plat::VirtualClock>();
    plat::ScopedClock scoped(clock);
    std::atomic<bool> done{false};
    // The command sleeps on the virtual clock in this thread, so another thread has to move the
    // time on. It advances only while somebody is waiting, so that time does not run ahead of the
    // burst.
    std::thread mover([&] {
        while (!done) {
            if (clock->TimedWaiterCount() > 0)
                clock->AdvanceBy(CWindowMain::kBurstPauseMs);
            else
                std::this_thread::yield();
        }
    });
    ShellEnvironment::ClearBoxes();
    const uint64_t start = clock->MonotonicMs();
    m_window->Command(CWindowMain::kCommandEventBurst);
    // Set only after the command has returned, as the burst could not finish without the mover.
    // The join comes before the clock is read, so that the time stands still by then.
    done = true;
    mover.join();
    // A lower bound only: the mover advances for any timed waiter on this clock, so more time than
    // the burst itself needs may have passed.
    EXPECT_GE(clock->MonotonicMs() - start, uint64_t{CWindowMain::kBurstEvents} * CWindowMain::kBurstPauseMs);
    EXPECT_EQ(ShellEnvironment::Boxes(), std::vector<std::wstring>{L"End"});
}

TEST_F(WindowMainCommandsTest, TestLocationsReportsAndPlaceSix) {
    const std::filesystem::path folder = ScratchFolder("tvx-main-commands-test");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        CDB db(folder / "tavren.db");
        db.OpenDB();
        CRilMgr location;
        m_window->Command(CWindowMain::kCommandTestLocation);
        EXPECT_EQ(location.GetCellAndLac(), std::make_pair(1, 1));
        m_window->Command(CWindowMain::kCommandChangeLocation2);
        EXPECT_EQ(location.GetCellAndLac(), std::make_pair(2, 2));

        ShellEnvironment::ClearBoxes();
        m_window->Command(CWindowMain::kCommandLocationReport);
        m_window->Command(CWindowMain::kCommandMemoryReport);
        CTranslator* texts = CTranslator::GetInstance();
        // Both entries are indexed below, so the test stops here if one of the two reports was not
        // shown.
        ASSERT_EQ(ShellEnvironment::Boxes().size(), 2u);
        // The expected text is built from the manager's own counters, so the numbers may be
        // anything as long as the report shows the same ones in the same order.
        EXPECT_EQ(ShellEnvironment::Boxes()[0],
                  plat::Format(texts->GetText(L"LOCATION REPORT"), location.GetCellTowerReplyCount(),
                               location.GetLocationNotificationCount()));
        const std::wstring memory = texts->GetText(L"MEMORY REPORT");
        EXPECT_EQ(ShellEnvironment::Boxes()[1].substr(0, 10), memory.substr(0, 10));
        // A percent sign left in the text would mean that a placeholder was not filled in.
        EXPECT_EQ(ShellEnvironment::Boxes()[1].find(L'%'), std::wstring::npos)
            << ShellEnvironment::Boxes()[1];

        // The command works on the place with key 6, so enough places must exist first. The loop
        // variable only counts; the places are inserted with kNoId and do not bring a key of their
        // own.
        for (int id = 1; id <= 6; ++id) {
            CStrPlace place(L"Place", L"", L"home.png", CStrPlace::kNoId);
            db.GetPlaces()->Insert(place);
        }
        m_window->Command(CWindowMain::kCommandUpdatePlace);
        const auto six = db.GetPlaces()->CopyAllRecords();
        // Searched by key and not by position, since the table may hold other places before the
        // inserted ones.
        const auto changed =
            std::find_if(six.begin(), six.end(), [](const CStrPlace& p) { return p.GetKey() == 6; });
        ASSERT_NE(changed, six.end());
        EXPECT_EQ(changed->GetName(), L"Nombre modificado");
        EXPECT_EQ(changed->GetDescription(), L"Descripcion modificada");
        // Nothing of its output is checked; it only has to run through on a filled table, which is
        // why it comes before the deletion.
        m_window->Command(CWindowMain::kCommandDumpPlaces);
        m_window->Command(CWindowMain::kCommandDeleteAllPlaces);
        EXPECT_TRUE(db.GetPlaces()->CopyAllRecords().empty());
        db.CloseDB();
    }
    std::filesystem::remove_all(folder);
}

TEST_F(WindowMainCommandsTest, TheRingToneDialogSeedsAndWritesItsValuesOnlyOnSave) {
    const auto userDWORD = [](const wchar_t* key, const wchar_t* value) {
        // Starts at 0 because the result of the registry call is not looked at; the variable then
        // has a defined value even if the call fails.
        uint32_t number = 0;
        plat::RegistryGetDWORD(plat::RegRoot::HKCU, key, value, number);
        return number;
    };
    const auto userText = [](const wchar_t* key, const wchar_t* value) {
        std::wstring text;
        plat::RegistryGetString(plat::RegRoot::HKCU, key, value, text);
        return text;
    };
    const std::wstring tone = L"\\Windows\\Rings\\Nocturno.wav";
    int result = 2;
    std::vector<CValueDialogs::RingTone> seeds;
    CValueDialogs::Install<CValueDialogs::RingTone>([&](HWND, CValueDialogs::RingTone& values) {
        // Keeps the values as the command passed them in, before the lines below overwrite them.
        // This is how the test sees what the dialog was seeded with.
        seeds.push_back(values);
        values.volume = 4;
        values.filePath = tone;
        values.ringScript = L"aR1";
        return result;
    });
    const std::wstring fileBefore = plat::RingToneFile();
    const uint32_t volumeBefore = userDWORD(plat::kRingCategoryKey, plat::kRingVolumeValue);
    // Needed only for the clean-up at the end, where all three values are written back.
    const std::wstring scriptBefore = userText(plat::kRingToneKey, plat::kRingToneScriptValue);
    // Closed with 2, although the dialog has changed the values. Neither file nor volume may reach
    // the registry.
    m_window->Command(CWindowMain::kCommandRingTone);
    EXPECT_EQ(plat::RingToneFile(), fileBefore);
    EXPECT_EQ(userDWORD(plat::kRingCategoryKey, plat::kRingVolumeValue), volumeBefore);

    result = 1;
    m_window->Command(CWindowMain::kCommandRingTone);
    EXPECT_EQ(plat::RingToneFile(), tone);
    EXPECT_EQ(userDWORD(plat::kRingCategoryKey, plat::kRingVolumeValue), 4u);
    EXPECT_EQ(userText(plat::kRingToneKey, plat::kRingToneScriptValue), L"aR1");
    m_window->Command(CWindowMain::kCommandRingTone);
    // The third dialog opens after the save, so its seeds must be the saved values: the tone file,
    // volume 4 and the script aR1.
    ASSERT_EQ(seeds.size(), 3u);
    EXPECT_EQ(seeds.back().filePath, tone);
    EXPECT_EQ(seeds.back().volume, 4);
    EXPECT_EQ(seeds.back().ringScript, L"aR1");
    CValueDialogs::Reset();
    // Later tests of this process expect the device's own ring tone.
    plat::RegistrySetString(plat::RegRoot::HKCU, plat::kRingToneKey, plat::kRingToneSoundValue, fileBefore);
    plat::RegistrySetString(plat::RegRoot::HKCU, plat::kRingToneKey, plat::kRingToneScriptValue,
                            scriptBefore);
    plat::RegistrySetDWORD(plat::RegRoot::HKCU, plat::kRingCategoryKey, plat::kRingVolumeValue, volumeBefore);
}

// What the forwarding manager's worker is asked to do.
class RecordingForward : public CCallForwardMgr {
public:
    // Runs on the manager's worker thread while the test thread looks at the list, hence the lock.
    // It records instead of calling the base class, so nothing is really forwarded.
    void Forward(int on, const std::wstring& number) override {
        std::lock_guard lock(mutex);
        forwarded.push_back({on, number});
    }
    // Returns a copy made under the lock, so the caller can compare it at leisure while the worker
    // goes on adding.
    std::vector<std::pair<int, std::wstring>> Forwarded() {
        std::lock_guard lock(mutex);
        return forwarded;
    }
    std::mutex mutex;
    std::vector<std::pair<int, std::wstring>> forwarded; // guarded by mutex
};

// Records the arguments in the order status, limit, restore, delay and leaves the real beam state
// alone.
class RecordingBeam : public CBeamMgr {
public:
    void ForceStatus(int status, int limit, int restore, int delay) override {
        forced.push_back({status, limit, restore, delay});
    }
    std::vector<std::array<int, 4>> forced;
};

TEST_F(WindowMainCommandsTest, CallForwardingBeamAndTheIntegrityCheck) {
    RecordingForward forwarding;
    int result = 2;
    CValueDialogs::Install<CValueDialogs::CallForward>([&](HWND, CValueDialogs::CallForward& values) {
        values.number = L"+34911222333";
        return result;
    });
    m_window->Command(CWindowMain::kCommandForwardOn); // cancelled: nothing asked
    // Must go through although the dialog result is still 2: switching off needs no number, and so
    // an empty one is passed on.
    m_window->Command(CWindowMain::kCommandForwardOff);
    result = 1;
    m_window->Command(CWindowMain::kCommandForwardOn);
    // The worker takes the requests in its own time, so the test looks every 5 ms until both are
    // there, for 10 seconds at most. If they do not come, the comparison below fails and the test
    // does not hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (forwarding.Forwarded().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Two entries in this order prove three things: the cancelled request never reached the
    // worker, off came before on, and the number from the dialog was passed along.
    EXPECT_EQ(forwarding.Forwarded(),
              (std::vector<std::pair<int, std::wstring>>{{0, L""}, {1, L"+34911222333"}}));
    CValueDialogs::Reset();

    RecordingBeam beam;
    m_window->Command(CWindowMain::kCommandBeamOn);
    m_window->Command(CWindowMain::kCommandBeamOff);
    EXPECT_EQ(beam.forced, (std::vector<std::array<int, 4>>{{1, 0, 0, 0}, {0, 0, 0, 0}}));

    const std::filesystem::path folder = ScratchFolder("tvx-main-commands-check");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        CDB db(folder / "tavren.db");
        db.OpenDB();
        CStrPlace place(L"Home", L"", L"home.png", CStrPlace::kNoId);
        db.GetPlaces()->Insert(place);
        ShellEnvironment::ClearBoxes();
        m_window->Command(CWindowMain::kCommandCheckIntegrity);
        EXPECT_EQ(ShellEnvironment::Boxes(), std::vector<std::wstring>{plat::Format(
                                                 CTranslator::GetInstance()->GetText(L"DB NOT ERRORS"), 2)});
        // The check must leave the database mounted, ready for further use.
        EXPECT_TRUE(db.IsMounted());
        db.CloseDB();
    }
    std::filesystem::remove_all(folder);
}

} // namespace
