// The connections manager in the started application: the connection service's notice reaches it on the
// GUI thread, the button follows it, a "disable for a while" request arms the limit that connects again, the
// idle message reaches the idle check, and a newer version from the update server draws the notice.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "ShellEnvironment.h"
#include "foundation/AppHooks.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "platform/device/RemoteAccess.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/http/loopback/LoopbackHttpServer.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/gdi/Gdi.h"
#include "shell/AppConnMgr.h"
#include "shell/AppMessages.h"
#include "tests/support/HttpHostGuard.h"
#include "windows/ButtonOwnDrawImage.h"

namespace {

using plat::ui::TestDriver;

// Position of the connections button in the main window's GetButtons().
constexpr size_t kConnectionsButton = 1;

// These tests call InitGUI without running WinMain, so no message loop turns by itself. Messages
// posted by the managers are handled only in RunUntilIdle, which makes that call part of the wait.
// It gives up after 400 pauses of 25 ms, about 10 seconds.
bool WaitFor(const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (done())
            return true;
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

// The whole string must match, leading zeros included: "timer_notification_04_02" is not found by
// "timer_notification_4_2".
bool HasTimer(const std::wstring& arguments) {
    const auto own = OwnNotifications::List();
    if (!own)
        return false;
    for (const OwnNotifications::Entry& entry : *own)
        if (entry.arguments.value_or(L"") == arguments)
            return true;
    return false;
}

// Looks only at the entry with the fresh phone's name. If the list cannot be read or the entry is
// missing, it counts as not connected.
bool GprsUp() {
    for (const plat::RasEntryState& entry :
         plat::ListRasEntries().value_or(std::vector<plat::RasEntryState>{}))
        if (entry.name == plat::kFreshEntryName)
            return entry.connected;
    return false;
}

// Base of all suites in this file. It starts each test with coverage, a short connection delay and
// the entry disconnected, and undoes the settings and provider changes that would otherwise reach
// the next test.
class ConnectionsAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        ASSERT_TRUE(OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) {
            state.equipmentState = plat::kEquipStateFull;
            state.registrationWanted = 1;
            state.coverage = 1;
            // A delay of 50 ms is small beside the 10 seconds WaitFor allows, so a connection that
            // fails to come up in time points to the manager and not to the phone.
            state.connLatencyMs = 50;
        }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
        ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, false), plat::RasEdit::Done);
    }
    void TearDown() override {
        // The guard must have refused nothing, so a request to a host it does not admit fails the
        // test even if the program ignored the error.
        EXPECT_EQ(m_guard.Refused(), std::vector<std::string>{});
        // The address points to a server that ended with its test, so it must not stay in the
        // settings.
        CRegistrySettings::GetInstance()->SetString(Settings::kUpdateServer, L"");
        CRegistrySettings::GetInstance()->SetDWORD(Settings::kActivateIdle, 0);
        plat::SetRasConnected(plat::kFreshEntryName, false);
        // The registry path is built from the providers key, the network and the entry name. The
        // value is set to 1 again because a test may end while the connections are still disabled.
        const std::wstring path = std::wstring(plat::kConnMgrProvidersKey) + L"\\" +
                                  plat::kFreshProviderNetworkKey + L"\\" + plat::kFreshEntryName;
        plat::RegistrySetDWORD(plat::RegRoot::HKLM, path, plat::kProviderEnabledValue, 1);
        OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; });
        TestDriver::Reset();
    }

    // As a member it exists before SetUp and until after TearDown, so it covers the application's
    // whole life in the test body.
    tvx_test::HttpHostGuard m_guard;
};

// Pure red pixels of the notice's text drawn alone: what the band shows when nothing covers any of it
// (edge pixels blend with what lies beneath, fully covered ones do not).
int RedPixelsOfTheNoticeText() {
    using namespace plat::ui;
    constexpr int kWidth = 240, kHeight = 40;
    const HDC dc = CreateCompatibleDC(HDC{});
    const HBITMAP bitmap = CreateCompatibleBitmap(HDC{}, kWidth, kHeight);
    const HBITMAP previousBitmap = SelectObject(dc, bitmap);
    LOGFONT font;
    // Size, weight, face and quality must match those the main window uses for the notice, or the
    // two pixel counts can differ with nothing covered.
    font.lfHeight = 12;
    font.lfWeight = FW_BOLD;
    font.lfFaceName = L"Tahoma";
    font.lfQuality = 5;
    const HFONT bold = CreateFontIndirect(font);
    const HFONT previousFont = SelectObject(dc, bold);
    // Red on white blends to shades such as RGB(255, 128, 128) at the edges. The exact comparison
    // below leaves those out and counts only full red.
    EXPECT_TRUE(FillRect(dc, RECT{0, 0, kWidth, kHeight}, HBRUSH{GetStockObject(WHITE_BRUSH).value}));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 0, 0));
    RECT area{0, 0, kWidth, kHeight};
    DrawText(dc, CTranslator::GetInstance()->GetText(L"NEW VERSION"), area,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int red = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            red += GetPixel(dc, x, y) == RGB(255, 0, 0) ? 1 : 0;
    // The old objects go back into the device context first, because GDI objects must not be
    // deleted while they are selected.
    SelectObject(dc, previousFont);
    SelectObject(dc, previousBitmap);
    DeleteObject(bold);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return red;
}

// Pixels of the notice's red in the band right under the place text.
int NoticePixels(CWindowMain& window) {
    const plat::ui::RECT place = window.GetPlaceTextRect();
    int red = 0;
    // The band is as high as the place text and starts one row below it. With a bottom of 40 and a
    // height of 20, rows 41 to 60 are read. A height of 0 reads no row at all, which is why the
    // caller checks the height first.
    for (int y = place.bottom + 1; y <= place.bottom + place.height(); ++y)
        for (int x = place.left; x < place.right; ++x)
            red += TestDriver::ClientPixel(window.GetHandle(), x, y) == plat::ui::RGB(255, 0, 0) ? 1 : 0;
    return red;
}

TEST_F(ConnectionsAppTest, TheNoticeReachesTheManagerAndADisableForAWhileConnectsAgain) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CConnectionsMgr& connections = app.GetConnectionsMgr();
    CButtonOwnDrawImage* button = app.GetMainWindow()->GetButtons()[kConnectionsButton];
    ASSERT_TRUE(WaitFor([&] { return button->GetStatus() == CConnectionsMgr::kStatusOff; }));
    // Start value for the check below, since events may already have been counted while the
    // application started.
    const int events = connections.GetEventCounter();

    // What "tavrenolix-device connections up GPRS" does.
    ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, true), plat::RasEdit::Done);
    EXPECT_TRUE(WaitFor([&] { return button->GetStatus() == CConnectionsMgr::kStatusOn; }));
    EXPECT_GT(connections.GetEventCounter(), events);

    // What the pop-up's "DISABLE" for 30 minutes asks.
    connections.ForceStatus(CConnectionsMgr::kStatusDisabled, 30, connections.GetStatus(), 0);
    // The button and the link are awaited together, because the button may show the new status
    // before the connection is really down.
    ASSERT_TRUE(
        WaitFor([&] { return button->GetStatus() == CConnectionsMgr::kStatusDisabled && !GprsUp(); }));
    EXPECT_TRUE(HasTimer(L"timer_notification_04_02"));

    // Stands in for the end of the 30 minutes. The parameters carry the same two numbers as the
    // timer's arguments: the manager and what it has to do.
    ASSERT_TRUE(AppHooks::PostToMainWindow(kMsgTimerNotification, CMgr::kIdConnections,
                                           CConnectionsMgr::kTimeLimitConnectAll));
    EXPECT_TRUE(WaitFor([&] { return GprsUp() && button->GetStatus() == CConnectionsMgr::kStatusOn; }));
    // Disabling and connecting again must not leave the entry in the manager's list twice.
    EXPECT_EQ(connections.GetEntries().size(), 1u);
}

using IdleHangUpAppTest = ConnectionsAppTest;

// The alias uses the same fixture under another suite name, so the idle test is listed and
// filtered apart from the others.
TEST_F(IdleHangUpAppTest, TheIdleMessageRunsTheIdleCheck) {
    CRegistrySettings::GetInstance()->SetDWORD(Settings::kActivateIdle, 1);
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CConnectionsMgr& connections = app.GetConnectionsMgr();
    ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, true), plat::RasEdit::Done);
    // The manager must know of the connection before the idle message arrives, or the check would
    // find nothing to watch.
    ASSERT_TRUE(WaitFor([&] { return connections.HayConexionesActivas(); }));
    ASSERT_TRUE(AppHooks::PostToMainWindow(kMsgIdleNotification, 0, 0));
    // Exactly 1, so a message that ran the check twice would not pass unless the wait caught the
    // count in between.
    EXPECT_TRUE(WaitFor([&] { return connections.GetTrafficChecks() == 1; }));
    EXPECT_TRUE(HasTimer(std::wstring(CConnectionsMgr::kIdleNotificationArguments)));
}

struct NoticeCase {
    const char* name;
    std::string version;
    bool notice;
};

// GoogleTest finds this function by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << c.name;
}

class VersionCheckAppTest : public ConnectionsAppTest, public ::testing::WithParamInterface<NoticeCase> {};

// The screens the shipped theme draws, each after one of another orientation: only such a change lays the
// window out again.
const std::pair<int, int> kScreens[] = {{240, 320}, {320, 240}, {240, 240},
                                        {480, 640}, {640, 480}, {480, 480}};

// The notice is read from the composed screen with the device buttons showing: nothing may cover it.
TEST_P(VersionCheckAppTest, AVersionCheckDrawsTheNoticeOnlyForAnotherVersion) {
    // Declared before the application, so it is destroyed after it and can still answer while the
    // application shuts down.
    plat::LoopbackHttpServer server;
    // A message of two characters is kept, not shown: no box waits for the test.
    ASSERT_TRUE(server.Start([](const plat::LoopbackHttpServer::Request&) {
        plat::LoopbackHttpServer::Reply reply;
        // For the first case the reply is "9.9|ok|x|" with a line end: the version stands in the
        // first field and the message in the second.
        reply.body = GetParam().version + "|ok|x|\r\n";
        return reply;
    }));
    // Both settings are written before the application is created, so they are in place whenever
    // it first reads them.
    CRegistrySettings::GetInstance()->SetString(Settings::kUpdateServer, server.Url());
    CRegistrySettings::GetInstance()->SetString(Settings::kCurrentVersion, L"1.0.0");
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CWindowMain& window = *app.GetMainWindow();
    // The pixels come from the composed screen, so the window has to be visible before anything is
    // read.
    plat::ui::ShowWindow(window.GetHandle(), plat::ui::SW_SHOW);
    TestDriver::RunUntilIdle();
    ASSERT_GT(window.GetPlaceTextRect().height(), 0);
    // Nothing else in the band may be pure red. This makes the later count belong to the notice
    // alone.
    EXPECT_EQ(NoticePixels(window), 0);
    // The version is asked for once a connection is up, so connecting is what starts the request.
    ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, true), plat::RasEdit::Done);
    ASSERT_TRUE(WaitFor([&] { return app.GetConnectionsMgr().IsVersionFetched(); }));
    for (const auto& [width, height] : kScreens) {
        ASSERT_TRUE(plat::ui::Screen::Get().SetSize(width, height));
        const std::string screen = std::to_string(width) + "x" + std::to_string(height);
        if (GetParam().notice) {
            const int whole = RedPixelsOfTheNoticeText();
            // With a count of 0 a notice that was never drawn would match as well, and the
            // comparison below would prove nothing.
            ASSERT_GT(whole, 0);
            // Equality is needed: a button over part of the text lowers the count, and anything
            // else in red raises it.
            EXPECT_TRUE(WaitFor([&] { return NoticePixels(window) == whole; }))
                << screen << ": " << NoticePixels(window) << " of " << whole << " red pixels show";
        } else {
            // There is no state to wait for when nothing should appear, so the pending layout and
            // paint messages are handled first and the band is read after them.
            TestDriver::RunUntilIdle();
            EXPECT_EQ(NoticePixels(window), 0) << screen;
        }
    }
    // One request for the whole test: the six changes of screen size must not ask the server
    // again.
    EXPECT_EQ(server.Requests().size(), 1u);
}

// The second case answers with the version stored as installed, 1.0.0, so the fetch succeeds and
// still no notice may appear.
INSTANTIATE_TEST_SUITE_P(Versions, VersionCheckAppTest,
                         ::testing::Values(NoticeCase{"Newer", "9.9", true},
                                           NoticeCase{"Installed", "1.0.0", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
