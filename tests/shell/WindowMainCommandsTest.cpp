// The main window's command table: each id reaches its handler under the wait cursor, put back on every
// way out; an id without a row gets the default processing.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ShellEnvironment.h"
#include "foundation/AppHooks.h"
#include "pages/PropertySheetDialogOptions.h"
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
    static inline int s_waiting = 0;

protected:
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

} // namespace
