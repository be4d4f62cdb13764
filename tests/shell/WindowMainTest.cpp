// Tests of the main window: the hidden window and its skin, the translated soft keys and menu, the
// screen classes, the message hub (timers, idle, totals, plug-in) and the close rules.
#include "shell/WindowMain.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "BaseWindowFixture.h"
#include "ShellEnvironment.h"
#include "TestApp.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "schedule/RilMgr.h"
#include "shell/AppMessages.h"

namespace {

using namespace plat::ui;

// The main window with the start-up state and the idle handler under the test's control.
class CWindowMainUnderTest : public CWindowMain {
public:
    CWindowMainUnderTest() : CWindowMain(true) {}
    // Starts false, so the window drops a plug-in handle posted to it until a test sets this to
    // true.
    bool startupComplete = false;
    int idleNotifications = 0;
    // Defaults to a refusal, so a close question that a test did not prepare for leaves the window
    // standing.
    int answer = VornUtils::kAnswerNo;
    std::vector<std::wstring> questions;

protected:
    bool IsStartupComplete() const override { return startupComplete; }
    // Answers at once from the answer field without calling the base. Recording the text lets a
    // test check both the wording of a question and that none was asked.
    int AskQuestion(const std::wstring& text) override {
        questions.push_back(text);
        return answer;
    }
    LRESULT OnIdleNotification() override {
        ++idleNotifications;
        return 0;
    }
};

// A window of the test standing for the plug-in of another program: it records what it is posted.
class PluginWindow {
public:
    static constexpr const wchar_t* kClassName = L"WindowMainTestPlugin";

    // The destructor leaves the class registered, so a later object may find the name taken. That
    // is why the result of RegisterClass is not looked at: the procedure is the same for every
    // object, and either registration serves.
    PluginWindow() {
        WNDCLASS windowClass;
        windowClass.lpszClassName = kClassName;
        // The procedure captures nothing and writes to the static list, so it does not depend on
        // which PluginWindow object is alive.
        windowClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // The range test relies on the plug-in message numbers lying together:
            // kMsgPluginStatus has to fall between kMsgPluginLocation and kMsgPluginPlace, or the
            // status posts would go unrecorded. Recorded messages still go on to DefWindowProc.
            if (message >= CWindowMain::kMsgPluginLocation && message <= CWindowMain::kMsgPluginPlace)
                s_received.push_back({message, wParam, lParam});
            return DefWindowProc(hwnd, message, wParam, lParam);
        };
        RegisterClass(windowClass);
        m_hwnd = CreateWindowEx(0, kClassName, L"plugin", WS_POPUP, 0, 0, 10, 10, HWND{}, 0, nullptr);
        // The list is static and outlives the object, so the records of an earlier test are
        // dropped here.
        s_received.clear();
    }
    // Leaving the scope destroys the window. PostsToAVanishedPluginFailQuietly uses this to make
    // the plug-in disappear after the main window has been given its handle.
    ~PluginWindow() {
        if (IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
    }
    HWND handle() const { return m_hwnd; }

    struct Post {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    static inline std::vector<Post> s_received;

private:
    HWND m_hwnd;
};

// The setting is shared by the whole process, so the fixture puts it back to "not allowed" both
// before and after each test.
void SetCloseAllowed(bool allowed) {
    CRegistrySettings::GetInstance()->SetDWORD(Settings::kAllowWindowsCloseTvx, allowed ? 1 : 0);
}

// Expected texts come from the translator itself, so the tests compare against whatever language
// is loaded and not against fixed words.
std::wstring Translated(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

class WindowMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Other tests of this binary may have loaded resources of their own.
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        // The application's tests leave the class registered with their stand-in window's procedure.
        UnregisterClass(CWindowMain::kClassName);
        ShellEnvironment::ClearBoxes();
        SetCloseAllowed(false);
        // Creation leaves messages in the queue; they are run off before the test body starts, so
        // that they do not mix with what the test posts.
        m_window = std::make_unique<CWindowMainUnderTest>();
        ASSERT_TRUE(m_window->Create(0, L"", 0));
        TestDriver::RunUntilIdle();
    }
    // The window goes first, so that nothing uses the class any more when it is unregistered. A
    // test may already have reset m_window; resetting an empty pointer does nothing. The driver
    // reset also undoes a screen size that a test changed.
    void TearDown() override {
        m_window.reset();
        SetCloseAllowed(false);
        TestDriver::Reset();
        UnregisterClass(CWindowMain::kClassName);
    }

    HWND hwnd() const { return m_window->GetHWND(); }
    // Posts and then runs the loop until the queue is empty, so the effects of the message can be
    // checked right after the call. A failed ASSERT in here returns from this helper alone; the
    // test body carries on.
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        ASSERT_TRUE(PostMessage(hwnd(), message, wParam, lParam));
        TestDriver::RunUntilIdle();
    }
    void AnswerQuestions(int answer) { m_window->answer = answer; }
    // The C++ object outlives its window, so the handle it gives can be asked about after closing.
    // This needs m_window to be set and must not be called once a test has reset it.
    bool Closed() const { return !IsWindow(hwnd()); }

    std::unique_ptr<CWindowMainUnderTest> m_window;
};

TEST_F(WindowMainTest, IsTheHiddenMainWindowTheButtonsFollow) {
    EXPECT_EQ(GetClassName(hwnd()), L"MainWindow");
    EXPECT_FALSE(IsWindowVisible(hwnd()));
    EXPECT_EQ(FindWindow(CWindowMain::kClassName, {}), hwnd());
    EXPECT_EQ(CBaseWindow::GetMainWindow(), m_window.get());
    // Repeated calls have to give the same skin object, and that object is the window's own, not
    // the CSkinXML singleton.
    EXPECT_EQ(m_window->GetSkin(), m_window->GetSkin());
    EXPECT_NE(m_window->GetSkin(), CSkinXML::GetInstance());
    EXPECT_EQ(m_window->GetName(), L"CWindowMain");
    EXPECT_EQ(m_window->GetHelpId(), L"main_window");
}

TEST_F(WindowMainTest, APlaceRefreshUnderAModalWindowLeavesThatWindowActive) {
    ShowWindow(hwnd(), SW_SHOW);
    const HWND modal =
        CreateWindowEx(0, L"STATIC", L"modal", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND{}, 0, nullptr);
    SetActiveWindow(modal);
    EnableWindow(hwnd(), false);
    m_window->RefreshPlace();
    EXPECT_EQ(GetActiveWindow(), modal) << "the main window came up over the modal one";
    EnableWindow(hwnd(), true);
    m_window->RefreshPlace();
    EXPECT_EQ(GetActiveWindow(), hwnd());
    DestroyWindow(modal);
}

TEST_F(WindowMainTest, ASecondWindowIsNotCreated) {
    CWindowMainUnderTest second;
    EXPECT_FALSE(second.Create(0, L"", 0));
    // The slot points to the second object although its Create failed, so a filled slot does not
    // prove that the object in it has a window.
    EXPECT_EQ(CBaseWindow::GetMainWindow(), &second);
}

TEST_F(WindowMainTest, LeavesTheMainWindowSlotWhenDestroyed) {
    m_window.reset();
    EXPECT_EQ(CBaseWindow::GetMainWindow(), nullptr);
}

TEST_F(WindowMainTest, ReadsBothBarsFromTheSkin) {
    EXPECT_EQ(m_window->GetBatteryBar().GetId(), L"battery");
    EXPECT_EQ(m_window->GetSignalBar().GetId(), L"signal");
}

TEST_F(WindowMainTest, SoftKeysCarryTranslatedTexts) {
    const HWND bar = SHFindMenuBar(hwnd());
    ASSERT_TRUE(bar);
    EXPECT_EQ(GetSoftKeyText(bar, CWindowMain::kCommandHide), Translated(L"MENU_HIDE"));
    EXPECT_EQ(GetSoftKeyText(bar, CWindowMain::kCommandMenu), Translated(L"MENU_MENU"));
}

TEST_F(WindowMainTest, MenuIsRebuiltByPositionWithTranslatedTexts) {
    const HMENU menu = GetSoftKeyMenu(SHFindMenuBar(hwnd()), CWindowMain::kCommandMenu);
    ASSERT_TRUE(menu);
    struct Case {
        std::vector<int> path; // submenu positions, then the item's
        const wchar_t* key;    // null: the resource's text stays
        const wchar_t* keptText;
        UINT command;
    };
    // Positions count separators too: index 4 of the top level is one, which puts the "ABOUT
    // TITLE" item at 5. Inserting an entry in the resource therefore shifts the later paths of
    // that level. A row sets either key or keptText and leaves the other null.
    const Case cases[] = {
        {{0}, L"PAGE MAIN", nullptr, 40002},
        {{1, 0}, L"MENU_MAIN_PANEL_CURRENT_LOCATION_ADD_PROFILE", nullptr, 40229},
        {{1, 5}, L"MENU_MAIN_PANEL_CURRENT_LOCATION_UNLOCK", nullptr, 40237},
        {{2, 8}, L"TEST_SEND_SMS", nullptr, 40118},
        {{2, 9, 0}, L"ON", nullptr, 40111},
        {{2, 10, 1}, L"OFF", nullptr, 40094},
        {{2, 11, 2}, nullptr, L"40%", 40129},
        {{2, 16}, L"MENU LOCATION REPORT", nullptr, 40224},
        {{3, 4, 1}, L"MENU_DATA_XML_EXPORT", nullptr, 40060},
        {{5}, L"ABOUT TITLE", nullptr, 9},
        {{6}, L"MENU_HELP_TEXT", nullptr, 40241},
        {{7}, L"EXIT", nullptr, CWindowMain::kCommandExit},
    };
    for (const Case& c : cases) {
        HMENU level = menu;
        // Walks down all positions but the last. {2, 9, 0} takes submenu 2, then its submenu 9,
        // and leaves 0 as the item; {0} skips the loop and stays at the top level.
        for (std::size_t i = 0; i + 1 < c.path.size(); ++i)
            level = GetSubMenu(level, c.path[i]);
        ASSERT_TRUE(level) << c.command;
        const UINT at = static_cast<UINT>(c.path.back());
        EXPECT_EQ(GetMenuItemID(level, c.path.back()), c.command);
        EXPECT_EQ(GetMenuString(level, at, MF_BYPOSITION), c.key ? Translated(c.key) : c.keptText)
            << c.command;
    }
    EXPECT_NE(GetMenuState(menu, 4, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(GetMenuString(menu, 2, MF_BYPOSITION), Translated(L"TEST"));
    EXPECT_EQ(m_window->GetLocationSubmenu(), GetSubMenu(menu, 1));
    EXPECT_EQ(GetMenuString(menu, 1, MF_BYPOSITION), Translated(L"MENU_MAIN_PANEL_CURRENT_LOCATION"));
}

TEST_F(WindowMainTest, AddAndAssignNeedACoveredUnknownLocation) {
    CRilMgr location;
    location.SetLocationMode(0); // places by LAC
    struct Case {
        int lac;
        bool enabled;
    };
    const Case cases[] = {{0, false}, {321, true}};
    const HMENU submenu = m_window->GetLocationSubmenu();
    ASSERT_TRUE(submenu);
    for (const Case& c : cases) {
        location.SetLac(c.lac);
        SendMessage(hwnd(), WM_INITMENUPOPUP, MenuToParam(submenu), 1);
        for (const int item : {0, 1}) {
            const bool grayed = (GetMenuState(submenu, item, MF_BYPOSITION) & MF_GRAYED) != 0;
            EXPECT_EQ(grayed, !c.enabled) << "LAC " << c.lac << " item " << item;
        }
    }
}

TEST_F(WindowMainTest, TimerNotificationReachesEveryReceiverInOrder) {
    std::vector<int> order;
    TimerRecorder first, second;
    first.onNotify = [&] { order.push_back(1); };
    second.onNotify = [&] { order.push_back(2); };
    m_window->AddTimerListener(&first);
    m_window->AddTimerListener(&second);

    // Two different numbers show that wParam arrives as the receiver id and lParam as the value,
    // not the other way round.
    Post(kMsgTimerNotification, 7, 42);

    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(first.received, (std::vector<std::pair<int, int>>{{7, 42}}));
    EXPECT_EQ(second.received, first.received);
}

TEST_F(WindowMainTest, IdleNotificationReachesTheIdleHandler) {
    Post(kMsgIdleNotification);
    EXPECT_EQ(m_window->idleNotifications, 1);
}

TEST_F(WindowMainTest, StoresTheWorkersTotals) {
    Post(CWindowMain::kMsgPendingCommands, 3);
    Post(CWindowMain::kMsgExecutedCommands, 11);
    EXPECT_EQ(m_window->GetPendingTotal(), 3);
    EXPECT_EQ(m_window->GetExecutedTotal(), 11);
}

TEST_F(WindowMainTest, PluginBeforeStartupCompleteIsIgnored) {
    PluginWindow plugin;
    Post(CWindowMain::kMsgPluginWindow, HwndToParam(plugin.handle()));
    EXPECT_FALSE(m_window->GetPluginWindow());
    // The handle was dropped, not kept for later, so a status change now has no window to go to.
    m_window->PostStatusToPlugin(CMgr::kIdWifi, 1);
    TestDriver::RunUntilIdle();
    EXPECT_TRUE(PluginWindow::s_received.empty());
}

TEST_F(WindowMainTest, PluginAfterStartupGetsThePlaceAndLaterChanges) {
    PluginWindow plugin;
    // Has to be set before the post, because the window decides while handling the message whether
    // to take the handle.
    m_window->startupComplete = true;
    Post(CWindowMain::kMsgPluginWindow, HwndToParam(plugin.handle()));
    ASSERT_EQ(m_window->GetPluginWindow(), plugin.handle());
    ASSERT_FALSE(PluginWindow::s_received.empty());
    // Looks at the last record, so other messages may come before the place when a plug-in is
    // accepted.
    EXPECT_EQ(PluginWindow::s_received.back().message, CWindowMain::kMsgPluginPlace);

    // Clearing the greeting lets the three calls below be matched by exact count and order.
    PluginWindow::s_received.clear();
    m_window->PostStatusToPlugin(CMgr::kIdWifi, 1);
    m_window->PostLocationToPlugin(1234, 56);
    m_window->SetCurrentPlace(L"Home", L"Night");
    TestDriver::RunUntilIdle();

    ASSERT_EQ(PluginWindow::s_received.size(), 3u);
    const auto& got = PluginWindow::s_received;
    EXPECT_EQ(got[0].message, CWindowMain::kMsgPluginStatus);
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(CMgr::kIdWifi));
    EXPECT_EQ(got[0].lParam, 1);
    EXPECT_EQ(got[1].message, CWindowMain::kMsgPluginLocation);
    EXPECT_EQ(got[1].wParam, 1234u);
    EXPECT_EQ(got[1].lParam, 56);
    EXPECT_EQ(got[2].message, CWindowMain::kMsgPluginPlace);
    // The names are checked in the registry settings, where SetCurrentPlace leaves them; of the
    // posted message just the id is checked.
    std::wstring place, period;
    CRegistrySettings::GetInstance()->GetString(Settings::kCurrentPlace, place);
    CRegistrySettings::GetInstance()->GetString(Settings::kCurrentFrame, period);
    EXPECT_EQ(place, L"Home");
    EXPECT_EQ(period, L"Night");
}

TEST_F(WindowMainTest, PostsToAVanishedPluginFailQuietly) {
    m_window->startupComplete = true;
    {
        PluginWindow plugin;
        Post(CWindowMain::kMsgPluginWindow, HwndToParam(plugin.handle()));
    }
    m_window->PostStatusToPlugin(CMgr::kIdWifi, 1);
    TestDriver::RunUntilIdle();
    EXPECT_TRUE(IsWindow(hwnd()));
}

TEST_F(WindowMainTest, ExitAsksAndClosesOnYes) {
    AnswerQuestions(VornUtils::kAnswerYes);
    Post(WM_COMMAND, CWindowMain::kCommandExit);
    EXPECT_EQ(m_window->questions, (std::vector<std::wstring>{Translated(L"MAIN_PANEL_CONFIRM_CLOSE")}));
    // The window is gone, but m_window still holds the object, so its questions and its old handle
    // can be read.
    EXPECT_TRUE(Closed());
}

TEST_F(WindowMainTest, ExitAnsweredNoKeepsTheWindowAndTheNextCloseFollowsTheSetting) {
    AnswerQuestions(VornUtils::kAnswerNo);
    Post(WM_COMMAND, CWindowMain::kCommandExit);
    ASSERT_FALSE(Closed());
    // The refused exit leaves nothing pending: this plain close asks no second question, so the
    // count stays at 1, and the setting, off since SetUp, keeps the window open.
    Post(WM_CLOSE);
    EXPECT_EQ(m_window->questions.size(), 1u);
    EXPECT_FALSE(Closed());
}

TEST_F(WindowMainTest, PlainCloseFollowsTheSettingWithoutAsking) {
    // With Yes prepared, a question asked by mistake would be recorded and could close the window,
    // so the first check would notice it.
    AnswerQuestions(VornUtils::kAnswerYes);
    Post(WM_CLOSE);
    EXPECT_FALSE(Closed());
    SetCloseAllowed(true);
    Post(WM_CLOSE);
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(m_window->questions.empty());
}

TEST_F(WindowMainTest, HideCommandsHideTheWindow) {
    for (const int command : {CWindowMain::kCommandHide, CWindowMain::kCommandHideButton}) {
        // Shown again in each round, since the command before has hidden it and a second hide
        // would prove nothing.
        ShowWindow(hwnd(), SW_SHOW);
        Post(WM_COMMAND, static_cast<WPARAM>(command));
        EXPECT_FALSE(IsWindowVisible(hwnd())) << command;
        EXPECT_FALSE(m_window->IsActivated()) << command;
    }
}

TEST_F(WindowMainTest, DeactivationAfterTheUserHidItKeepsTheWindowHidden) {
    // Start-up's focus on the place button made the window active once; hiding clears that.
    Post(WM_COMMAND, static_cast<WPARAM>(CWindowMain::kCommandHide));
    ShowWindow(hwnd(), SW_SHOW);
    // SendMessage runs the handler before it returns, so no loop run is needed. Showing the window
    // did not mark it as activated, and losing activation in that state hides it again.
    SendMessage(hwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(IsWindowVisible(hwnd()));

    // The counterpart: a real activation sets the flag, the flag survives the deactivation that
    // follows, and the window stays visible.
    ShowWindow(hwnd(), SW_SHOW);
    SendMessage(hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessage(hwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(m_window->IsActivated());
    EXPECT_TRUE(IsWindowVisible(hwnd()));
}

TEST_F(WindowMainTest, ManagerStatusOfAnUnknownIdIsOneThousand) {
    EXPECT_EQ(m_window->GetManagerStatus(777), CWindowMain::kStatusUnknown);
}

TEST_F(WindowMainTest, RotationReloadsTheSkinOnceForEachNewOrientation) {
    ASSERT_EQ(m_window->GetOrientation(), CBaseWindow::kOrientationPortrait);
    const int loads = m_window->GetSkinLoads();
    ASSERT_TRUE(Screen::Get().SetSize(320, 240));
    TestDriver::RunUntilIdle();
    EXPECT_EQ(m_window->GetOrientation(), CBaseWindow::kOrientationLandscape);
    EXPECT_EQ(m_window->GetSkinLoads(), loads + 1);

    // A further size message without a change of orientation must not load the skin again, so the
    // count stays at loads + 1.
    SendMessage(hwnd(), WM_SIZE, 0, 0);
    EXPECT_EQ(m_window->GetSkinLoads(), loads + 1);
}

// Does not use the fixture, so it registers, resets and unregisters for itself. One window goes
// through all the screens in turn.
TEST(WindowMainScreenClasses, SizeGivesOrientationButtonsAndResolution) {
    struct Case {
        int width, height;
        int orientation, resolution;
    };
    // The order of the rows matters: 480x480 is expected to be high because 640x480 comes just
    // before it. Placed after 320x240, the same square screen would keep the normal mode.
    const Case cases[] = {
        {240, 320, CBaseWindow::kOrientationPortrait, CBaseWindow::kResolutionNormal},
        {480, 640, CBaseWindow::kOrientationPortrait, CBaseWindow::kResolutionHigh},
        {320, 240, CBaseWindow::kOrientationLandscape, CBaseWindow::kResolutionNormal},
        {640, 480, CBaseWindow::kOrientationLandscape, CBaseWindow::kResolutionHigh},
        // A square screen keeps the mode of the screen before (high here).
        {480, 480, CBaseWindow::kOrientationSquare, CBaseWindow::kResolutionHigh},
    };
    UnregisterClass(CWindowMain::kClassName);
    CWindowMainUnderTest window;
    ASSERT_TRUE(window.Create(0, L"", 0));
    for (const Case& c : cases) {
        ASSERT_TRUE(Screen::Get().SetSize(c.width, c.height));
        // The message carries no size in lParam, so the expected classes have to come from the
        // screen itself and not from the message.
        SendMessage(window.GetHWND(), WM_SIZE, 0, 0);
        EXPECT_EQ(window.GetOrientation(), c.orientation) << c.width << "x" << c.height;
        EXPECT_EQ(window.GetResolutionMode(), c.resolution) << c.width << "x" << c.height;
    }
    // The loop leaves the screen at 480x480, which the next test would otherwise start with.
    TestDriver::Reset();
    UnregisterClass(CWindowMain::kClassName);
}

} // namespace
