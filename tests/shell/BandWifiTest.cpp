// The started application's band and Wi-Fi managers: a band forced with a time limit resets the radio,
// keeps location changes out until its limit ends, and the Wi-Fi and band buttons follow their managers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ShellEnvironment.h"
#include "data/DB.h"
#include "data/StrAction.h"
#include "data/StrLAC.h"
#include "data/StrPeriod.h"
#include "data/StrPlace.h"
#include "data/TableActions.h"
#include "data/TableLAC.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/AppHooks.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "platform/device/RadioBand.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/device/WirelessRadios.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "schedule/ScheduleEngineHooks.h"
#include "shell/AppConnMgr.h"
#include "shell/AppMessages.h"
#include "windows/ButtonOwnDrawImage.h"

namespace {

using plat::ui::TestDriver;

// Positions in the main window's GetButtons(); they must change together with the order of the
// buttons there.
constexpr size_t kBandButton = 2;
constexpr size_t kWifiButton = 5;

// Tests the condition before each pause, so a state already reached costs no time. 400 rounds of
// 25 ms give up after at least 10 seconds, with one last test after the final pause. Each round
// handles the waiting GUI messages on the calling thread, while the sleep leaves time to the
// workers.
bool WaitFor(const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (done())
            return true;
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

// Returns a copy, so each call inside a wait condition reads the phone's state afresh.
plat::PhoneState Phone() {
    return plat::SimulatedPhone::Get().State();
}

// Returns void because ASSERT_TRUE needs it. A failure leaves only this helper; the calling test
// goes on.
void MovePhone(int cellId, int lac) {
    ASSERT_TRUE(plat::SimulatedPhone::Get().Update([&](plat::PhoneState& state) {
        state.cellId = cellId;
        state.lac = lac;
    }));
}

// An entry without arguments counts as one with an empty string, and a list that cannot be read
// counts as holding no timer.
bool HasTimer(const std::wstring& arguments) {
    const auto own = OwnNotifications::List();
    if (!own)
        return false;
    for (const OwnNotifications::Entry& entry : *own)
        if (entry.arguments.value_or(L"") == arguments)
            return true;
    return false;
}

// The simulated phone, the operating mode, the Wi-Fi radio and the settings are shared by all
// tests of the process. SetUp brings them to a known state, and TearDown restores the three place
// settings it saved in the members.
class BandWifiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        ASSERT_TRUE(OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; }));
        ASSERT_TRUE(plat::WriteOpMode(plat::kOpModeAutomatic));
        ASSERT_TRUE(plat::SetWifiRadios(0));
        // A registered radio in a cell no place claims, on generation 6, whatever earlier tests left.
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) {
            state.equipmentState = plat::kEquipStateFull;
            state.registrationWanted = 1;
            state.coverage = 1;
            state.simPresent = 1;
            state.simLock = static_cast<int>(plat::SimLock::Ready);
            state.cellId = 1001;
            state.lac = 10;
            state.osMajor = 5;
            state.osMinor = 2;
        }));
        // Lets the phone finish what the update set off, so the application does not start in the
        // middle of it.
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
        CRegistrySettings& settings = *CRegistrySettings::GetInstance();
        settings.SetDWORD(Settings::kProfileChangeMode, 0);
        m_lastPlace = settings.GetDWORD(Settings::kLastPlace);
        settings.GetString(Settings::kCurrentPlace, m_currentPlace);
        settings.GetString(Settings::kCurrentFrame, m_currentFrame);
    }
    void TearDown() override {
        // Back to the cell and area code that SetUp uses, since the tests leave the phone in other
        // areas.
        MovePhone(1001, 10);
        plat::WriteOpMode(plat::kOpModeAutomatic);
        plat::SetWifiRadios(0);
        // The place these tests entered is not left behind for the next test's main window.
        CRegistrySettings& settings = *CRegistrySettings::GetInstance();
        settings.SetDWORD(Settings::kLastPlace, m_lastPlace);
        settings.SetString(Settings::kCurrentPlace, m_currentPlace);
        settings.SetString(Settings::kCurrentFrame, m_currentFrame);
        TestDriver::Reset();
    }

    uint32_t m_lastPlace = 0;
    std::wstring m_currentPlace;
    std::wstring m_currentFrame;
};

TEST_F(BandWifiTest, ForcedThreeGIgnoresCellChangesUntilItsTimeLimitBringsAutomaticBack) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CBandMgr& band = app.GetBandMgr();
    ASSERT_TRUE(WaitFor([&] { return band.GetStatus() == CBandMgr::kBandAuto; }));
    CScheduleEngine& engine = *app.GetScheduleEngine();
    // The stored key serves as a baseline further down, so the first location must be known and
    // worked through before anything is forced.
    ASSERT_TRUE(WaitFor([&] { return engine.IsIdle() && app.GetLocationMgr().GetLocationKey() != 0; }));
    // The counter belongs to the phone and not to this application, so only the difference from
    // here on means anything.
    const int resets = Phone().radioResets;

    // What the band pop-up does for "BAND 3G" with 60 minutes.
    band.SetManualFlag(1);
    band.ForceStatus(CBandMgr::kBand3G, 60, band.GetStatus(), 0);
    // All three must hold at once, because the status, the phase and the radio need not change
    // together. With 7 resets before, the wait ends at 9; a count of 8 means the switch is still
    // under way.
    ASSERT_TRUE(WaitFor([&] {
        return band.GetPhase() == CBandMgr::kPhaseIdle && Phone().radioResets == resets + 2 &&
               band.GetStatus() == CBandMgr::kBand3G;
    }));
    // Compared as an optional, so a mode that cannot be read fails the check too.
    EXPECT_EQ(plat::ReadOpMode(), std::optional<uint32_t>(plat::kOpMode3G));
    EXPECT_EQ(Phone().radioBand, CBandMgr::kBand3G);
    EXPECT_TRUE(HasTimer(L"timer_notification_05_00"));
    EXPECT_TRUE(CScheduleEngineHooks::IsManualBand());
    CButtonOwnDrawImage* button = app.GetMainWindow()->GetButtons()[kBandButton];
    EXPECT_TRUE(WaitFor([&] { return button->GetStatus() == CBandMgr::kBand3G; }));

    // A cell change while 3G is forced is ignored by the schedule.
    const int key = engine.GetStoredKey();
    MovePhone(47001, 470);
    // That something did not happen can only be checked once the change has been seen, so the test
    // first waits until the location manager itself reports 470.
    ASSERT_TRUE(WaitFor([&] { return app.GetLocationMgr().GetLocationKey() == 470; }));
    // The change has reached the engine's worker by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(WaitFor([&] { return engine.IsIdle(); }));
    EXPECT_EQ(engine.GetStoredKey(), key);

    // The time limit ends: automatic comes back and the flag goes.
    ASSERT_TRUE(AppHooks::PostToMainWindow(kMsgTimerNotification, CMgr::kIdBand, CBandMgr::kBandAuto));
    ASSERT_TRUE(WaitFor([&] {
        return band.GetPhase() == CBandMgr::kPhaseIdle && band.GetStatus() == CBandMgr::kBandAuto &&
               Phone().radioBand == CBandMgr::kBandAuto;
    }));
    EXPECT_EQ(band.GetManualFlag(), 0);
    EXPECT_FALSE(CScheduleEngineHooks::IsManualBand());
    // The limit's entry has not fired in this test, so its absence shows that the return to
    // automatic removes it.
    EXPECT_FALSE(HasTimer(L"timer_notification_05_00"));
    EXPECT_TRUE(WaitFor([&] { return button->GetStatus() == CBandMgr::kBandAuto; }));

    // Location changes count again.
    MovePhone(47101, 471);
    EXPECT_TRUE(WaitFor([&] { return engine.GetStoredKey() == 471; }));
}

TEST_F(BandWifiTest, WifiButtonFollowsTheRadio) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CButtonOwnDrawImage* button = app.GetMainWindow()->GetButtons()[kWifiButton];
    // Waits for the off state first, so that the later "on" is a change the button had to follow.
    ASSERT_TRUE(WaitFor([&] { return button->GetStatus() == CWifiMgr::kStatusOff; }));

    // What "tavrenolix-device wifi on" does.
    ASSERT_TRUE(plat::SetWifiRadios(1));
    EXPECT_TRUE(WaitFor([&] { return button->GetStatus() == CWifiMgr::kStatusOn; }));
    EXPECT_EQ(button->GetTextStatus(), AppHooks::GetText(L"ON"));

    app.GetWifiMgr().ForceStatus(CWifiMgr::kStatusOff, 0, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return button->GetStatus() == CWifiMgr::kStatusOff; }));
    EXPECT_EQ(plat::ListRadios()->front().state, 0u);
}

// A place of its own, whose all-day period switches Wi-Fi on and forces 3G when it starts.
TEST_F(BandWifiTest, PeriodStartSwitchesWifiAndTheBand) {
    // The area code is what ties the phone to the place: the row below claims 4730, and the move
    // later reports it with cell 47301.
    constexpr int kLac = 4730;
    int placeKey = 0;
    {
        // The rows are written before the application is created, so its schedule engine finds the
        // period from the start.
        CDB db;
        db.OpenDB();
        CStrPlace place(L"Lab", L"", L"", CStrPlace::kNoId);
        db.GetPlaces()->Insert(place);
        // The key is read after the insert. The area code, the period and the final delete all
        // refer to the place by it.
        placeKey = place.GetKey();
        CStrLAC lac;
        lac.SetValue(kLac);
        lac.SetPlace(placeKey);
        db.GetLACs()->Insert(lac);
        CStrPeriod allDay;
        allDay.SetName(L"All day");
        allDay.SetIdPlace(placeKey);
        // Begin and end are the same midnight, which here means the whole day, so the test does
        // not depend on the hour at which it runs.
        allDay.SetBegin({2024, 1, 1, 1, 0, 0, 0, 0});
        allDay.SetEnd({2024, 1, 1, 1, 0, 0, 0, 0});
        db.GetPeriods()->Insert(allDay);
        // Each pair is an action's kind and its value: 1 turns Wi-Fi on, and 2 asks for the band
        // the test later expects as kBand3G.
        for (const auto& [kind, value] :
             {std::pair{CStrAction::kKindWifi, 1}, std::pair{CStrAction::kKindBand, 2}}) {
            CStrAction action;
            action.SetId(kind);
            action.SetIdPeriod(allDay.GetKey());
            action.SetType(0);
            action.SetIntOp1(value);
            action.SetIntOp2(0); // every day, enabled
            db.GetActions()->Insert(action);
        }
    }
    {
        CAppConnMgr app;
        ASSERT_TRUE(app.InitGUI());
        const int resets = Phone().radioResets;
        // The application starts in SetUp's cell, outside the place, so this move enters the place
        // and starts its period.
        MovePhone(47301, kLac);
        EXPECT_TRUE(WaitFor([&] {
            return app.GetWifiMgr().GetStatus() == CWifiMgr::kStatusOn &&
                   app.GetBandMgr().GetStatus() == CBandMgr::kBand3G &&
                   app.GetBandMgr().GetPhase() == CBandMgr::kPhaseIdle;
        }));
        EXPECT_EQ(plat::ListRadios()->front().state, 1u);
        EXPECT_EQ(Phone().radioResets, resets + 2);
        // A schedule's 3G is not the user's: location changes still count.
        EXPECT_EQ(app.GetBandMgr().GetManualFlag(), 0);
    }
    // The checks after the move are EXPECT, so a wait that fails still gets here and the place is
    // removed from the shared database.
    CDB db;
    db.OpenDB();
    CStrPlace place(L"Lab", L"", L"", placeKey);
    db.GetPlaces()->DeleteRecord(place);
}

} // namespace
