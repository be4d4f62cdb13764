// Tests of the application object: the run and its close rule, the restart and its notification, the
// first copy's command line, the timer receivers and the last-chance handlers of the message loop.
#include "shell/AppConnMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ShellEnvironment.h"
#include "TestApp.h"
#include "foundation/AppHooks.h"
#include "foundation/ExceptionDB.h"
#include "foundation/OwnNotifications.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "schedule/ScheduleEngineHooks.h"
#include "shell/AppMessages.h"

namespace {

using namespace plat::ui;

// Times are compared as ticks, one number per moment; a time that cannot be converted counts as 0.
int64_t Ticks(const plat::SystemTime& time) {
    return plat::SystemTimeToTicks(time).value_or(0);
}

// A list that cannot be read comes back empty, so the tests that expect an entry fail on its size.
std::vector<OwnNotifications::Entry> OwnEntries() {
    return OwnNotifications::List().value_or(std::vector<OwnNotifications::Entry>{});
}

// The value is kept in the registry settings and outlives the application object, so SetUp writes
// 0 again before each test of the fixture.
void SetCloseAllowed(bool allowed) {
    CRegistrySettings::GetInstance()->SetDWORD(Settings::kAllowWindowsCloseTvx, allowed ? 1 : 0);
}

// Notifications, settings and recorded boxes live outside the application object. The fixture
// clears them first, so a test's counts cover only what that test caused.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; }));
        SetCloseAllowed(false);
        ShellEnvironment::ClearBoxes();
    }
    // Runs after the locals of the test body are destroyed, so the application object is already
    // gone when the driver is reset.
    void TearDown() override { TestDriver::Reset(); }
};

// Uses plain TEST without the fixture, so it has to clear the notifications itself before it
// counts them.
TEST(AppRestartNotification, StartsTheProgramTenSecondsLaterWithAnEmptyCommandLine) {
    ASSERT_TRUE(OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; }));
    // The clock stands at 23:59:55 on 10 March, so ten seconds more must carry into the next day:
    // 00:00:05 on 11 March. Adding to the seconds field alone would give 65 and fail here.
    plat::ScopedClock clock(
        std::make_shared<plat::VirtualClock>(plat::SystemTime{2024, 3, 0, 10, 23, 59, 55, 0}));

    CApp::RegisterRestartNotification();

    const auto entries = OwnEntries();
    ASSERT_EQ(entries.size(), 1u);
    // The arguments must be absent; an empty string would still make has_value() true.
    EXPECT_FALSE(entries[0].arguments.has_value());
    EXPECT_EQ(Ticks(entries[0].startTime), Ticks({2024, 3, 1, 11, 0, 0, 5, 0}));
}

// The inner braces destroy the application before the check, because a restart is registered only
// at that point.
TEST_F(AppTest, NoRestartNotificationWithoutARequest) {
    { CAppConnMgr app; }
    EXPECT_TRUE(OwnEntries().empty());
}

TEST_F(AppTest, RequestedRestartClosesTheRunAndRegistersTheRestartAtExit) {
    SetCloseAllowed(true);
    // The real clock runs here, so the start time is only known to lie between two bounds. With
    // 12:00:00 read before the run and 12:00:01 after it, it must fall from 12:00:10 to 12:00:11.
    const plat::SystemTime before = plat::GetLocalTime();
    {
        TestApp app;
        // Nothing else in this test asks for a close, so WinMain returns only if the request
        // itself ends the run.
        app.onStarted = [](TestApp&) { RequestRestart(); };
        EXPECT_EQ(app.WinMain(1, 0, L"", SW_SHOW), 0);
        EXPECT_TRUE(app.IsRestartRequested());
        EXPECT_TRUE(OwnEntries().empty()) << "registered only when the program ends";
    }
    const plat::SystemTime after = plat::GetLocalTime();

    const auto entries = OwnEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].arguments.has_value());
    EXPECT_GE(Ticks(entries[0].startTime), Ticks(before) + 10 * plat::kTicksPerSecond);
    EXPECT_LE(Ticks(entries[0].startTime), Ticks(after) + 10 * plat::kTicksPerSecond);
}

// The same window gets both kinds of close in turn: it must survive the posted WM_CLOSE and then
// go on the restart request. The entry appears only after the inner scope has destroyed the
// application.
TEST_F(AppTest, RequestedRestartClosesEvenWhereACloseFromOutsideIsRefused) {
    {
        CAppConnMgr app;
        ASSERT_TRUE(app.InitGUI());
        const HWND main = app.GetMainWindow()->GetHandle();
        // "allow_windows_close_tvx" is 0: a close from outside stays refused.
        PostMessage(main, WM_CLOSE, 0, 0);
        TestDriver::RunUntilIdle();
        ASSERT_TRUE(IsWindow(main));

        RequestRestart();
        TestDriver::RunUntilIdle();
        EXPECT_FALSE(IsWindow(main));
        EXPECT_TRUE(ShellEnvironment::Boxes().empty()) << "nothing is asked";
        EXPECT_TRUE(OwnEntries().empty());
    }
    EXPECT_EQ(OwnEntries().size(), 1u);
}

TEST_F(AppTest, FirstCopyStoresItsCommandLineAndHandlesNoNotificationForIt) {
    SetCloseAllowed(true);
    TimerRecorder recorder;
    TestApp app;
    app.onStarted = [&](TestApp& started) {
        // The recorder joins before the close is posted, so a notification delivered during the
        // rest of the run would land in its list.
        started.GetMainWindow()->AddTimerListener(&recorder);
        // Posted, so the message loop handles it once the callback has returned. Without the
        // allowed close set above, the window would refuse it and WinMain would not return.
        PostMessage(started.MainHandle(), WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(app.WinMain(1, 0, L"timer_notification_05_01", SW_SHOW), 0);
    EXPECT_EQ(app.GetCommandLine(), L"timer_notification_05_01");
    EXPECT_TRUE(app.IsStartupComplete());
    EXPECT_TRUE(recorder.received.empty());
}

TEST_F(AppTest, TimerNotificationsReachEveryReceiverInOrder) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    // Both callbacks write to this one list, which shows the order across receivers; each
    // recorder's own list could not.
    std::vector<int> order;
    TimerRecorder first;
    TimerRecorder second;
    first.onNotify = [&] { order.push_back(1); };
    second.onNotify = [&] { order.push_back(2); };
    app.GetMainWindow()->AddTimerListener(&first);
    app.GetMainWindow()->AddTimerListener(&second);

    // The two message parameters arrive as one pair: 5 becomes its first member and 1 its second.
    ASSERT_TRUE(AppHooks::PostToMainWindow(kMsgTimerNotification, 5, 1));
    TestDriver::RunUntilIdle();

    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(second.received, (std::vector<std::pair<int, int>>{{5, 1}}));
}

TEST_F(AppTest, TheScheduleEngineRunsWithTheApplicationAndShowsItsBoxesOnTheGuiThread) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    ASSERT_NE(app.GetScheduleEngine(), nullptr);
    // Code that goes through GetInstance and code that asks the application must reach the same
    // object, for the engine here and for the location manager below.
    EXPECT_EQ(CScheduleEngine::GetInstance(), app.GetScheduleEngine());
    EXPECT_EQ(CRilMgr::GetInstance(), &app.GetLocationMgr());

    CScheduleEngineHooks::PostTextBox(L"no period");
    EXPECT_TRUE(ShellEnvironment::Boxes().empty()); // posted, not shown on the caller's thread
    TestDriver::RunUntilIdle();
    ASSERT_EQ(ShellEnvironment::Boxes().size(), 1u);
    EXPECT_NE(ShellEnvironment::Boxes()[0].find(L"no period"), std::wstring::npos);
}

TEST_F(AppTest, MainWindowIsUnreachableOnceTheApplicationIsGone) {
    {
        CAppConnMgr app;
        ASSERT_TRUE(app.InitGUI());
        EXPECT_TRUE(AppHooks::HasMainWindow());
    }
    EXPECT_EQ(CApp::GetApp(), nullptr);
    EXPECT_FALSE(AppHooks::HasMainWindow());
    // With no main window left, posting reports false, so callers can tell that the message went
    // nowhere.
    EXPECT_FALSE(AppHooks::PostToMainWindow(kMsgTimerNotification, 5, 1));
}

// The expected text is a function, so the translation is looked up when the test runs and not when
// the list of cases is built.
struct FaultCase {
    const char* name;
    std::function<void()> raise;
    std::function<std::wstring()> shownText;
};

class LastChanceHandlers : public AppTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LastChanceHandlers, ShowTheFaultAndEndTheRun) {
    // The main window's own handlers catch their faults; a window of another kind lets its fault reach
    // the message loop.
    static std::function<void()> s_raise;
    // The window procedure captures nothing, so the fault to raise reaches it through this static,
    // which is set anew for every case.
    s_raise = GetParam().raise;
    const FaultCase& c = GetParam();
    constexpr UINT kRaise = WM_APP + 5;
    WNDCLASS windowClass;
    windowClass.lpszClassName = L"AppTestThrower";
    windowClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == kRaise)
            s_raise();
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    RegisterClass(windowClass);
    HWND thrower;
    TestApp app;
    app.onStarted = [&](TestApp&) {
        thrower = CreateWindowEx(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, HWND{}, 0, nullptr);
        // Posted, so the exception is thrown while the loop dispatches the message and not inside
        // this callback.
        PostMessage(thrower, kRaise, 0, 0);
    };

    EXPECT_EQ(app.WinMain(1, 0, L"", SW_SHOW), CApp::kExitFault);
    // Comparing the whole list also proves that the fault was shown exactly once.
    EXPECT_EQ(ShellEnvironment::Boxes(), std::vector<std::wstring>{c.shownText()});
    if (IsWindow(thrower))
        DestroyWindow(thrower);
}

// The percent sign must reach the box unchanged, which fails if the text is ever used as a format.
// For an exception outside the program's own classes the box shows the translated general text,
// and its "bad" is not shown.
INSTANTIATE_TEST_SUITE_P(
    Faults, LastChanceHandlers,
    ::testing::Values(FaultCase{"DataStore", [] { throw CExceptionDB(L"volume 100% gone"); },
                                [] { return std::wstring(L"volume 100% gone"); }},
                      FaultCase{"System", [] { throw CBaseException(L"no line"); },
                                [] { return std::wstring(L"no line"); }},
                      FaultCase{"Other", [] { throw std::runtime_error("bad"); },
                                [] { return CTranslator::GetInstance()->GetText(L"UNEXPECTED ERROR"); }}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

} // namespace
