// Tests of the main window as the application starts it: its nine buttons and their managers, the tray
// icon, the location menu's greying, the count of pending notifications, the place texts for the plug-in,
// a status change during shutdown, and the program's own screenshot.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ShellEnvironment.h"
#include "data/DB.h"
#include "data/StrCell.h"
#include "data/TableCell.h"
#include "data/TablePlaces.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "managers/MobilePhoneMgr.h"
#include "platform/core/Clock.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/notify/UserNotifications.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"
#include "shell/AppConnMgr.h"
#include "shell/WindowMain.h"
#include "windows/ButtonOwnCurrentLocation.h"

namespace {

using namespace plat::ui;

// Differs from the fresh cell and LAC to which TearDown returns the phone.
constexpr int kHomeCell = 4711;
constexpr int kHomeLac = 31;
// Must equal the id under which the main window adds its icon, since TrayIcon::Rect looks it up by
// window and id.
constexpr UINT kTrayIconId = 14;

CRegistrySettings& Settings() {
    return *CRegistrySettings::GetInstance();
}

class MainWindowStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; }));
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        ShellEnvironment::ClearBoxes();
        m_trayIcon = Settings().GetDWORD(Settings::kTrayIcon);
        m_locationMode = Settings().GetDWORD(Settings::kLocationMode);
    }
    void TearDown() override {
        // A place (and its cell) left behind would clash with the next one a test adds for that cell.
        if (m_addedPlace != 0) {
            CDB db;
            db.OpenDB();
            CStrPlace place;
            place.SetKey(m_addedPlace);
            if (db.GetPlaces()->FindAndFill(place))
                db.GetPlaces()->DeleteRecord(place);
        }
        PutPhoneIn(kFreshCell, kFreshLac);
        Settings().SetDWORD(Settings::kTrayIcon, m_trayIcon);
        Settings().SetDWORD(Settings::kLocationMode, m_locationMode);
        TestDriver::Reset();
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
    }

    // Where the simulated phone stands, so that the radio's own reports agree with the test's.
    static void PutPhoneIn(int cellId, int lac) {
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update([&](plat::PhoneState& state) {
            state.cellId = cellId;
            state.lac = lac;
        }));
        // Waits until the simulated phone has nothing left to do, so that its report of the new
        // position does not arrive in the middle of the steps that follow.
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
    }

    static constexpr int kFreshCell = 1001;
    static constexpr int kFreshLac = 10;
    unsigned m_trayIcon = 0;
    unsigned m_locationMode = 0;
    int m_addedPlace = 0;
};

TEST_F(MainWindowStartupTest, HoldsTheNineButtonsInOrderEachListeningToItsManager) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CWindowMain* window = app.GetMainWindow();
    ASSERT_NE(window, nullptr);
    // InitGUI creates the window but leaves it hidden. The tray test below relies on this when it
    // checks that a tap shows it.
    EXPECT_FALSE(IsWindowVisible(window->GetHandle()));

    // The ids stand in button order, not in numeric order: index 0 is the place button with 106,
    // index 8 the phone button with 107. The listener checks below use these two indexes.
    const std::array<int, 9> commands{106, 108, 110, 111, 112, 105, 103, 104, 107};
    const auto& buttons = window->GetButtons();
    ASSERT_EQ(window->GetButtonList().size(), buttons.size());
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        ASSERT_NE(buttons[index], nullptr) << index;
        EXPECT_EQ(buttons[index]->GetId(), commands[index]) << index;
        // The list and the array must hold the same objects at the same positions.
        EXPECT_EQ(window->GetButtonList()[index], buttons[index]) << index;
        EXPECT_TRUE(IsWindow(buttons[index]->GetHWND())) << index;
    }
    // The cast to the base class gives both sides the same pointer type before they are compared.
    EXPECT_EQ(static_cast<CButtonOwnDrawImage*>(window->GetPlaceButton()), buttons[0]);
    EXPECT_TRUE(app.GetLocationMgr().HasStatusListener(buttons[0]));
    EXPECT_TRUE(app.GetPhoneMgr().HasStatusListener(buttons[8]));
    EXPECT_TRUE(app.GetPhoneMgr().HasStatusListener(window));
    EXPECT_EQ(GetFocus(), buttons[0]->GetHWND());
    // A start without problems shows no message box.
    EXPECT_TRUE(ShellEnvironment::Boxes().empty());
}

TEST_F(MainWindowStartupTest, TrayIconFollowsTheSettingAndATapShowsTheWindow) {
    for (const unsigned wanted : {0u, 1u}) {
        Settings().SetDWORD(Settings::kTrayIcon, wanted);
        // Created anew in each round, after the setting is stored, because the icon is expected to
        // follow the value found at start-up. The object is destroyed at the end of the round,
        // also when continue leaves it early.
        CAppConnMgr app;
        ASSERT_TRUE(app.InitGUI()) << wanted;
        const HWND main = app.GetMainWindow()->GetHandle();
        RECT icon{};
        EXPECT_EQ(TrayIcon::Rect(main, kTrayIconId, icon), wanted != 0) << wanted;
        if (wanted == 0)
            continue;
        // Taps the middle of the icon: edges at 200 and 216 would give x = 208.
        TestDriver::Tap((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
        EXPECT_TRUE(IsWindowVisible(main));
    }
}

TEST_F(MainWindowStartupTest, ATrayIconThatCannotBeAddedIsExplainedAndStartupFails) {
    // Resources without the program's icon.
    const std::filesystem::path folder = plat::DeviceFolder() / "no-icon-resources";
    std::filesystem::create_directories(folder);
    std::string xml;
    {
        std::FILE* in = std::fopen(TVX_SOURCE_DIR "/resources/main_window.xml", "rb");
        ASSERT_NE(in, nullptr);
        char chunk[4096];
        for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
            xml.append(chunk, read);
        std::fclose(in);
    }
    const std::size_t icon = xml.find("<icon ");
    ASSERT_NE(icon, std::string::npos);
    // Removes the whole element, where the 2 covers the two characters of "/>". With "<icon " at
    // 100 and "/>" at 140, 42 characters go, from 100 to 141.
    xml.erase(icon, xml.find("/>", icon) + 2 - icon);
    {
        std::FILE* out = std::fopen((folder / "main_window.xml").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(xml.data(), 1, xml.size(), out);
        std::fclose(out);
    }
    // Has to come before InitGUI, which then finds no icon to add.
    ASSERT_TRUE(Resources::Get().Load(folder));
    // With the setting at 0 no icon would be wanted, and its absence would not make the start
    // fail.
    Settings().SetDWORD(Settings::kTrayIcon, 1);

    CAppConnMgr app;
    EXPECT_FALSE(app.InitGUI());
    // Comparing the whole list proves that the explanation appears once and that no other box
    // follows it.
    EXPECT_EQ(ShellEnvironment::Boxes(),
              std::vector<std::wstring>{CTranslator::GetInstance()->GetText(L"ERROR TRAY ICON")});
}

// One state of the location and the lock, with the menu items expected to be usable in it.
struct MenuCase {
    const char* name;
    int cell; // a cell no other test binds
    // Whether the cell gets a record before its location is reported.
    bool known;
    bool locked;
    // add, assign, schedule, actions, lock, unlock
    std::array<bool, 6> enabled;
};

class LocationMenu : public MainWindowStartupTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(LocationMenu, GreysItsItemsByWhatIsKnownAndTheLock) {
    const MenuCase& c = GetParam();
    PutPhoneIn(c.cell, kHomeLac);
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CRilMgr& location = app.GetLocationMgr();
    location.SetLocationMode(1);
    if (c.known) {
        CStrCell cell;
        cell.SetValue(c.cell);
        cell.SetPlace(CStrPlace::kDefaultPlaceId);
        app.GetDB().GetCells()->Insert(cell);
    }
    location.OnLocation(c.cell, kHomeLac);
    app.GetScheduleEngine()->SetLocked(c.locked ? 1 : 0);

    CWindowMain* window = app.GetMainWindow();
    const HMENU menu = window->GetLocationSubmenu();
    ASSERT_TRUE(menu);
    SendMessage(window->GetHandle(), WM_INITMENUPOPUP, MenuToParam(menu), 1);
    for (UINT position = 0; position < c.enabled.size(); ++position) {
        const bool greyed = (GetMenuState(menu, position, MF_BYPOSITION) & MF_GRAYED) != 0;
        EXPECT_EQ(!greyed, c.enabled[position]) << "position " << position;
    }
    app.GetScheduleEngine()->SetLocked(0);
    location.SetLocationMode(0);
    // Bound again on the next run of the case in this process.
    if (c.known) {
        CStrCell cell;
        cell.SetValue(c.cell);
        app.GetDB().GetCells()->DeleteRecord(cell);
    }
}

// Adding and assigning are offered for an unknown cell, scheduling for a known one. The lock
// decides between the last two items: unlocked enables position 4, locked enables position 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocationMenu,
    ::testing::Values(
        MenuCase{"Unknown", 9001, false, false, {true, true, false, false, true, false}},
        MenuCase{"KnownWithoutAPeriodNow", 9002, true, false, {false, false, true, false, true, false}},
        MenuCase{"UnknownWhileLocked", 9003, false, true, {true, true, false, false, false, true}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowStartupTest, CountsOnlyThisProgramsPendingNotifications) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    // The fields run year, month, day of the week, day, hour, so these are 7 July 18:30 and 8 July
    // 9:00.
    const plat::SystemTime first{2030, 7, 0, 7, 18, 30, 0, 0};
    const plat::SystemTime later{2030, 7, 0, 8, 9, 0, 0, 0};
    ASSERT_NE(OwnNotifications::Add(std::wstring(L"timer_notification_05_01"), first), 0u);
    // The second entry has no name, to show that named and unnamed notifications both count.
    ASSERT_NE(OwnNotifications::Add(std::nullopt, later), 0u);
    plat::NotificationTrigger other;
    other.application = L"\\Windows\\other.exe";
    // Due at the same moment as the earliest own entry, so only the application name sets this one
    // apart.
    other.startTime = first;
    const plat::NotificationHandle otherHandle = plat::CeSetUserNotificationEx(0, other);
    ASSERT_NE(otherHandle, 0u);

    CWindowMain* window = app.GetMainWindow();
    window->UpdateNotificationsDebugInfo();

    // Three notifications are pending, but the one that names other.exe is left out, which gives
    // 2.
    EXPECT_EQ(window->GetPendingNotifications(), 2);
    EXPECT_EQ(window->GetFirstNotificationTime().day, 7);
    EXPECT_EQ(window->GetFirstNotificationTime().hour, 18);
    // Removed through its handle so that it does not stay behind for later tests.
    EXPECT_TRUE(plat::CeClearUserNotification(otherHandle));
}

TEST_F(MainWindowStartupTest, APlaceChangeIsWrittenForThePlugin) {
    // Bound and in cell mode before the start, so every report of the radio names the same place.
    PutPhoneIn(kHomeCell, kHomeLac);
    int homeKey = 0;
    {
        CDB db;
        db.OpenDB();
        CStrPlace home(L"Home", L"", L"", CStrPlace::kNoId);
        db.GetPlaces()->Insert(home);
        homeKey = home.GetKey();
        m_addedPlace = homeKey;
        CStrCell cell;
        cell.SetValue(kHomeCell);
        cell.SetPlace(homeKey);
        db.GetCells()->Insert(cell);
    }
    Settings().SetDWORD(Settings::kLocationMode, 1);
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());

    app.GetLocationMgr().OnLocation(kHomeCell, kHomeLac);

    // The phone's own start-up reports run on their threads and may pass through another location
    // first; the place settles on the cell the phone stands in.
    std::wstring place;
    CButtonOwnCurrentLocation* button = app.GetMainWindow()->GetPlaceButton();
    const auto settled = [&] {
        Settings().GetString(Settings::kCurrentPlace, place);
        return place == L"Home" && button->GetPlace().GetKey() == homeKey;
    };
    for (int attempt = 0; attempt < 400 && !settled(); ++attempt) {
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(place, L"Home");
    EXPECT_EQ(button->GetPlace().GetKey(), homeKey);
}

TEST_F(MainWindowStartupTest, ButtonsAndTheWindowLeaveTheirManagerBeforeTheyGo) {
    // Declared before the window so that it outlives it and can still be asked about its listeners
    // after the reset.
    CMobilePhoneMgr phone;
    auto window = std::make_unique<CWindowMain>(true);
    ASSERT_TRUE(window->Create(0, L"", 0));
    // Taken while the window exists. After the reset these pointers serve only as addresses to
    // look for and must not be dereferenced.
    const IStatusListener* phoneButton = window->GetButtons()[8];
    const IStatusListener* listener = window.get();
    ASSERT_TRUE(phone.HasStatusListener(const_cast<IStatusListener*>(phoneButton)));

    window.reset();

    EXPECT_FALSE(phone.HasStatusListener(const_cast<IStatusListener*>(phoneButton)));
    EXPECT_FALSE(phone.HasStatusListener(const_cast<IStatusListener*>(listener)));
    // Nothing is left to reach a deleted button (the sanitizers would see it).
    phone.FireStatusChanged(1);
}

TEST_F(MainWindowStartupTest, ProgramScreenshotShowsTheMainWindow) {
    const std::filesystem::path shot = plat::DeviceFolder() / "startup-shot.png";
    std::filesystem::remove(shot);
    // The program runs in this test's device folder, where no copy of it runs now.
    const auto pid = plat::StartProcess(ShellEnvironment::ProgramFile(), {"--screenshot", shot.string()});
    ASSERT_TRUE(pid);
    EXPECT_EQ(plat::WaitForProcess(*pid, 60'000), 0);

    std::string error;
    const HBITMAP bitmap = LoadImageFile(shot, &error);
    ASSERT_TRUE(bitmap) << error;
    BITMAP info{};
    ASSERT_TRUE(GetObject(bitmap, info));
    EXPECT_EQ(info.bmWidth, 240);
    EXPECT_EQ(info.bmHeight, 320);
    // The shot shows the main window below the 26 high top bar, in the default theme's portrait layout,
    // its background stretched over the 240x268 work area.
    constexpr int kTop = 26;
    const HBITMAP image = LoadImageFile(TVX_SOURCE_DIR "/share/themes/default/qvga/background.png", &error);
    ASSERT_TRUE(image) << error;
    BITMAP imageInfo{};
    ASSERT_TRUE(GetObject(image, imageInfo));
    const HBITMAP background = CreateCompatibleBitmap(HDC{}, 240, 268);
    const HDC screen = CreateCompatibleDC(HDC{});
    const HDC reference = CreateCompatibleDC(HDC{});
    const HDC source = CreateCompatibleDC(HDC{});
    const HBITMAP previousScreen = SelectObject(screen, bitmap);
    const HBITMAP previousReference = SelectObject(reference, background);
    const HBITMAP previousSource = SelectObject(source, image);
    ASSERT_TRUE(
        StretchBlt(reference, 0, 0, 240, 268, source, 0, 0, imageInfo.bmWidth, imageInfo.bmHeight, SRCCOPY));
    SelectObject(source, previousSource);
    DeleteDC(source);
    DeleteObject(image);
    // Where nothing is drawn, under the buttons, the shot is the background.
    EXPECT_EQ(GetPixel(screen, 120, kTop + 263), GetPixel(reference, 120, 263));
    // The place button has the focus: its thick blue frame.
    EXPECT_EQ(GetPixel(screen, 31, kTop + 68), RGB(29, 140, 226));
    // Each of the eight buttons, two rows of four 60x65 cells from under the new-version notice's row, is
    // drawn over the background: its middle holds pixels the background does not have there.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) {
            const int x = column * 60 + 30;
            const int y = 129 + row * 65 + 32;
            int drawn = 0;
            for (int dy = -10; dy < 10; ++dy)
                for (int dx = -10; dx < 10; ++dx)
                    drawn += GetPixel(screen, x + dx, kTop + y + dy) != GetPixel(reference, x + dx, y + dy)
                                 ? 1
                                 : 0;
            EXPECT_GT(drawn, 100) << "button at row " << row << ", column " << column;
        }
    SelectObject(reference, previousReference);
    SelectObject(screen, previousScreen);
    DeleteDC(reference);
    DeleteDC(screen);
    DeleteObject(background);
    DeleteObject(bitmap);
}

} // namespace
