// The main window's command table: each id reaches its handler under the wait cursor, put back on every
// way out; an id without a row gets the default processing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ShellEnvironment.h"
#include "data/DB.h"
#include "data/StrPlace.h"
#include "data/TablePlaces.h"
#include "data/XmlDataFile.h"
#include "foundation/AppHooks.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Paths.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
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

} // namespace
