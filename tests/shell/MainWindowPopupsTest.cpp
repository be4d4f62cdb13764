// The main window's device and place pop-ups, driven by taps on the real buttons and options: what each
// offers for each status, what each choice asks of its manager (recording managers stand in for those
// not built), and the phone and place commands on the started program.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ShellEnvironment.h"
#include "data/DB.h"
#include "data/StrLocation.h"
#include "data/StrPlace.h"
#include "data/TableLocation.h"
#include "data/TablePlaces.h"
#include "dialogs/ChoosePlaceDialog.h"
#include "dialogs/OptionDialog.h"
#include "dialogs/OptionDialogTimeLimit.h"
#include "dialogs/PlaceDialog.h"
#include "dialogs/ValueDialogs.h"
#include "foundation/Mgr.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "managers/MobilePhoneMgr.h"
#include "pages/PropertyPage.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Format.h"
#include "platform/device/ProgramStart.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/DialogScript.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"
#include "shell/AppConnMgr.h"
#include "shell/AppMessages.h"
#include "shell/MainWindowHooks.h"
#include "shell/MainWindowOptions.h"
#include "shell/WindowMain.h"
#include "windows/ButtonOwnCurrentLocation.h"

namespace {

using namespace plat::ui;
using Option = MainWindowOptions::Option;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// Same bounds as elsewhere in these tests: 400 rounds of 10 ms, with the messages pumped between
// the checks. Here it mostly waits for calls that a manager's worker thread has yet to record.
bool WaitFor(const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (done())
            return true;
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Keeps the order of the options, so a comparison with a list of ids also checks the order in
// which the pop-up shows them.
std::vector<int> Ids(const std::vector<Option>& options) {
    std::vector<int> ids;
    for (const Option& option : options)
        ids.push_back(option.id);
    return ids;
}

// ---- What each pop-up offers -----------------------------------------------------------------------

TEST(MainWindowOptionsTest, DevicesOfferTheOtherStatesAndTheirSettings) {
    using namespace MainWindowOptions;
    struct Case {
        const char* device;
        std::function<std::vector<Option>(int)> options;
        int status;
        std::vector<int> ids;
    };
    // The id of a state option is the status it asks for, and the current one is normally left
    // out: Bluetooth at 1 offers 0 and 2. The ringer at 2 still offers 2, since choosing it asks
    // for the level. Wifi at 1000 is neither on nor off and offers both. A status below 0 takes
    // away the Bluetooth states and leaves the band without any option.
    const std::vector<Case> cases = {
        {"bluetooth", Bluetooth, 0, {1, 2, kSettings}},
        {"bluetooth", Bluetooth, 1, {0, 2, kSettings}},
        {"bluetooth", Bluetooth, 2, {0, 1, kSettings}},
        {"bluetooth", Bluetooth, -1, {kSettings}},
        {"ringer", Ringer, 0, {2, 1}},
        {"ringer", Ringer, 1, {2, 0}},
        {"ringer", Ringer, 2, {2, 0, 1}},
        {"wifi", Wifi, 0, {1, kSettings}},
        {"wifi", Wifi, 1, {0, kSettings}},
        {"wifi", Wifi, 1000, {1, 0, kSettings}},
        {"band", Band, 0, {1, 2}},
        {"band", Band, 1, {0, 2}},
        {"band", Band, 2, {1, 0}},
        {"band", Band, -2, {}},
        {"connections", Connections, 0, {1, 2, kSettings}},
        {"connections", Connections, 1, {0, 2, kSettings}},
        {"connections", Connections, 2, {0, 1, kSettings}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(c.options(c.status)), c.ids) << c.device << " status " << c.status;
    // The settings options read the settings skin; the device options borrow their button's.
    EXPECT_EQ(Bluetooth(0).back().skinId, L"settings");
    EXPECT_TRUE(Bluetooth(0).front().skinId.empty());
    EXPECT_EQ(Connections(0).back().captionKey, L"MANAGE");
}

TEST(MainWindowOptionsTest, PlaceOffersByLocationPeriodAndLock) {
    using namespace MainWindowOptions;
    struct Case {
        PlaceState state; // covered, known, period now, locked
        std::vector<int> ids;
    };
    // The flags act separately. A known location gives the schedule, an unknown one the two ways
    // to bind it. A current period adds only the actions, and the lock swaps the last entry. For
    // example, covered and unknown but locked gives places, add, assign and unlock.
    const std::vector<Case> cases = {
        {{true, true, true, false}, {kPlaces, kSchedule, kActions, kLock}},
        {{true, true, false, false}, {kPlaces, kSchedule, kLock}},
        {{true, true, true, true}, {kPlaces, kSchedule, kActions, kUnlock}},
        {{true, false, false, false}, {kPlaces, kAddPlace, kAssignPlace, kLock}},
        {{true, false, false, true}, {kPlaces, kAddPlace, kAssignPlace, kUnlock}},
        // No coverage: nothing to bind.
        {{false, false, false, false}, {kPlaces, kLock}},
        {{false, false, false, true}, {kPlaces, kUnlock}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(Place(c.state)), c.ids)
            << c.state.covered << c.state.known << c.state.periodNow << c.state.locked;
}

// ---- What each choice asks of its manager ------------------------------------------------------------

// A manager that only records what the pop-ups ask of it.
class RecordingMgr : public CMgr {
public:
    // The list and the mutex belong to the fixture and are shared by the managers, so they must
    // outlive them.
    RecordingMgr(int id, std::vector<std::string>& calls, std::mutex& lock)
        : CMgr(id), m_id(id), m_calls(calls), m_lock(lock) {}
    // Stops the worker while the overrides below still exist. Once this destructor body has ended,
    // a virtual call from the worker would no longer reach this class.
    ~RecordingMgr() override { Stop(); }

    // The force goes to the base, which queues it to the worker.
    std::atomic<bool> passForce{false};

    void Initialize() override {}
    int GetId() const override { return m_id; }
    void RefreshStatus(bool force) override { Record(plat::FormatA("refresh %d", force ? 1 : 0)); }
    void RefreshStatusChild() override {}
    // Normally the request is recorded and ends here. With passForce set, the base takes it over,
    // and its worker comes back through ForceStatusChild, the time-limit methods and
    // RefreshStatus, which record in turn. The numbers are status, minutes, status to restore and
    // delay: "force 2 60 1 0" means 2 for 60 minutes, then back to 1.
    void ForceStatus(int status, int minutes, int restore, int delayMs) override {
        if (passForce)
            CMgr::ForceStatus(status, minutes, restore, delayMs);
        else
            Record(plat::FormatA("force %d %d %d %d", status, minutes, restore, delayMs));
    }
    void ForceStatusChild(int status, int minutes) override {
        Record(plat::FormatA("child %d %d", status, minutes));
    }
    void SwitchOn() override {}
    // Records receiver, minutes and the status to return to, so "limit 4 30 2" asks receiver 4 to
    // go back to 2 after 30 minutes. No real timer is set.
    void SetTimeLimitNotification(int receiver, int minutes, int value) override {
        Record(plat::FormatA("limit %d %d %d", receiver, minutes, value));
    }
    void ClearTimeLimitNotification() override { Record("clear"); }
    void HandleCommand(int command, int value) override {
        Record(plat::FormatA("command %d %d", command, value));
    }

private:
    void Record(std::string call) {
        // Calls come from the test's thread and from the worker's, and the fixture reads the same
        // list.
        std::lock_guard lock(m_lock);
        m_calls.push_back(std::move(call));
    }
    const int m_id;
    std::vector<std::string>& m_calls;
    std::mutex& m_lock;
};

// Creates only the main window, with recording managers behind it, instead of starting the
// program. What a choice triggers ends up as text in one list, which the tests compare.
class MainWindowPopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        // A window class stays registered for the whole process, so one left by an earlier test is
        // removed before Create needs it.
        UnregisterClass(CWindowMain::kClassName);
        ShellEnvironment::ClearBoxes();
        script.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        // The managers have to exist before the window, whose buttons ask for their first
        // refreshes as soon as it is up.
        for (const int id :
             {CMgr::kIdWifi, CMgr::kIdBluetooth, CMgr::kIdRinger, CMgr::kIdConnections, CMgr::kIdBand})
            managers.push_back(std::make_unique<RecordingMgr>(id, calls, lock));
        // The band's manual flag and the ringer's volume do not go through a manager. The hooks
        // write them into the same list, so a case can expect them next to the forces.
        CMainWindowHooks hooks;
        hooks.setBandManualFlag = [this](int flag) { Record(plat::FormatA("flag %d", flag)); };
        hooks.setRingerVolume = [this](int level) { Record(plat::FormatA("volume %d", level)); };
        CMainWindowHooks::Install(std::move(hooks));
        window = std::make_unique<CWindowMain>(true);
        ASSERT_TRUE(window->Create(0, L"", 0));
        ShowWindow(window->GetHandle(), SW_SHOWNORMAL);
        TestDriver::RunUntilIdle();
        // The buttons' first refreshes are the window's, not a pop-up's.
        std::lock_guard guard(lock);
        calls.clear();
    }
    void TearDown() override {
        EXPECT_TRUE(script.Finished()) << "steps left over";
        // The window goes first, since its buttons still use the managers and hooks that are
        // removed after it.
        window.reset();
        managers.clear();
        CMainWindowHooks::Reset();
        CValueDialogs::Reset();
        TestDriver::Reset();
        UnregisterClass(CWindowMain::kClassName);
    }

    void Record(std::string call) {
        std::lock_guard guard(lock);
        calls.push_back(std::move(call));
    }
    // Returns a copy, so the caller can search or sort it while a worker goes on recording. The
    // mutex is not recursive: do not call this while holding it.
    std::vector<std::string> Calls() {
        std::lock_guard guard(lock);
        return calls;
    }
    // The id must be one of the five created in SetUp, because the result of the search is used
    // without a check.
    RecordingMgr& Manager(int id) {
        return *std::find_if(managers.begin(), managers.end(), [id](const auto& m) {
                    return m->GetId() == id;
                })->get();
    }
    HWND Button(int commandId) {
        for (CButtonOwnDrawImage* button : window->GetButtons())
            if (button->GetId() == commandId)
                return button->GetHWND();
        return HWND{};
    }
    // The option tapped in the device pop-up, then the time limit's when one is given.
    void Choose(int option, int limit = 0) {
        script.On(std::wstring(COptionDialog::kClassName),
                  [option](HWND popup) { EXPECT_TRUE(TestDriver::TapControl(popup, option)); });
        // A limit of 0 means that no second pop-up is expected. The ids of no limit and of cancel
        // must therefore differ from 0, or their step would not be queued.
        if (limit != 0)
            script.On(std::wstring(COptionDialogTimeLimit::kClassName),
                      [limit](HWND popup) { EXPECT_TRUE(TestDriver::TapControl(popup, limit)); });
    }

    // Members are destroyed in reverse order, so the window and the managers go before the list
    // and the mutex, even when TearDown has not cleared them.
    std::mutex lock;
    std::vector<std::string> calls; // guarded by lock
    std::vector<std::unique_ptr<RecordingMgr>> managers;
    std::unique_ptr<CWindowMain> window;
    DialogScript script;
};

TEST_F(MainWindowPopupsTest, EachChoiceAsksItsManagerForWhatItMeans) {
    // Matches the default of Choose, so such a case queues the first step only.
    constexpr int kNoStep = 0;
    constexpr int kCancel = COptionDialog::kCancelId;
    constexpr int kNoLimit = COptionDialogTimeLimit::kNoLimit;
    struct Case {
        const char* name;
        int managerId;
        int button;
        int status;
        int option;
        int limit; // the time-limit pop-up's option tapped; kNoStep: it must not come
        std::vector<std::string> calls;
    };
    // A limit fills in minutes and the status to restore: band 2 for 60 minutes gives "force 2 60
    // 0 0" from auto but "force 2 60 1 0" from 1. Without a limit both are 0, whatever the status
    // was. Connections are special: connecting and disconnecting go out as a command with its
    // limit set or cleared separately, only disabling is a force, and a refresh follows even after
    // a cancel.
    const std::vector<Case> cases = {
        {"bluetooth off at once", CMgr::kIdBluetooth, 103, 1, 0, kNoStep, {"force 0 0 0 0"}},
        {"bluetooth on for 30", CMgr::kIdBluetooth, 103, 0, 1, 30, {"force 1 30 0 0"}},
        {"bluetooth discoverable, no limit", CMgr::kIdBluetooth, 103, 1, 2, kNoLimit, {"force 2 0 0 0"}},
        {"bluetooth on, cancelled", CMgr::kIdBluetooth, 103, 0, 1, kCancel, {}},
        {"band 3G for 60 from auto", CMgr::kIdBand, 110, 0, 2, 60, {"force 2 60 0 0", "flag 1"}},
        {"band 3G for 60 from 2G", CMgr::kIdBand, 110, 1, 2, 60, {"force 2 60 1 0", "flag 1"}},
        {"band 2G", CMgr::kIdBand, 110, 0, 1, kNoStep, {"flag 1", "force 1 0 0 0", "flag 0"}},
        {"band auto", CMgr::kIdBand, 110, 2, 0, kNoStep, {"flag 1", "force 0 0 0 0", "flag 0"}},
        {"wifi on for 10", CMgr::kIdWifi, 105, 0, 1, 10, {"force 1 10 0 0"}},
        {"wifi off, no limit", CMgr::kIdWifi, 105, 1, 0, kNoLimit, {"force 0 0 0 0"}},
        {"ringer mute for 5", CMgr::kIdRinger, 104, 2, 0, 5, {"force 0 5 2 0"}},
        {"ringer on asks the level", CMgr::kIdRinger, 104, 0, 2, kNoLimit, {"volume 4", "force 2 0 0 0"}},
        {"connections disconnected for 30",
         CMgr::kIdConnections,
         108,
         2,
         1,
         30,
         {"command 2 0", "limit 4 30 2", "refresh 1"}},
        {"connections connected, no limit",
         CMgr::kIdConnections,
         108,
         1,
         2,
         kNoLimit,
         {"command 2 1", "clear", "refresh 1"}},
        {"connections disabled for 1", CMgr::kIdConnections, 108, 2, 0, 1, {"force 0 1 2 0", "refresh 1"}},
        {"connections cancelled in the limit", CMgr::kIdConnections, 108, 2, 1, kCancel, {"refresh 1"}},
        {"connections cancelled", CMgr::kIdConnections, 108, 2, kCancel, kNoStep, {"refresh 1"}},
    };
    // Stands in for the level dialog: it sets 4 and reports acceptance, which the ringer case
    // expects as "volume 4" besides its force.
    CValueDialogs::Install<CValueDialogs::SoundLevel>([](HWND, CValueDialogs::SoundLevel& level) {
        level.level = 4;
        return 1;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the status directly, without asking for a change. It decides which options the
        // pop-up offers and what a time limit restores, so it has to be in place before the tap.
        Manager(c.managerId).SetStatusValue(c.status);
        {
            // Cleared after the status is set and just before the tap, so the list holds what this
            // choice causes.
            std::lock_guard guard(lock);
            calls.clear();
        }
        Choose(c.option, c.limit);
        const HWND button = Button(c.button);
        ASSERT_TRUE(TestDriver::TapControl(button));
        TestDriver::RunUntilIdle();
        EXPECT_TRUE(script.Finished());
        // The worker's commands land on their own thread: in order of the calls, not of the clock.
        std::vector<std::string> expected = c.calls;
        // Both sides are sorted, so the comparison checks which calls came and how often, but not
        // their sequence. The order of the band's flag and force in the table is for the reader
        // only.
        std::sort(expected.begin(), expected.end());
        // Waits only until enough calls are there; the comparison below then finds a wrong one or
        // one too many. A case that expects nothing passes this line at once, so it relies on the
        // pump above.
        EXPECT_TRUE(WaitFor([&] { return Calls().size() >= expected.size(); }));
        std::vector<std::string> got = Calls();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(IsWindowEnabled(window->GetHandle()));
        // Closing the pop-ups must hand the focus back to the button that opened them, also after
        // a cancel.
        EXPECT_EQ(GetFocus(), button);
    }
}

TEST_F(MainWindowPopupsTest, APopUpOffersItsOptionsOverTheDisabledWindow) {
    Manager(CMgr::kIdBluetooth).SetStatusValue(0);
    // These checks run inside the step, as the window is disabled only while the pop-up is open.
    script.On(std::wstring(COptionDialog::kClassName), [&](HWND popup) {
        EXPECT_FALSE(IsWindowEnabled(window->GetHandle()));
        EXPECT_EQ(GetWindowText(popup), std::wstring(COptionDialog::kClassName));
        // Option ids are status values, so id 0 is the off option, which must be absent at status
        // 0.
        EXPECT_FALSE(GetDlgItem(popup, 0)) << "off is not offered while off";
        for (const int id : {1, 2, MainWindowOptions::kSettings, COptionDialog::kCancelId})
            EXPECT_TRUE(GetDlgItem(popup, id)) << id;
        EXPECT_TRUE(TestDriver::TapControl(popup, COptionDialog::kCancelId));
    });
    ASSERT_TRUE(TestDriver::TapControl(Button(103)));
    TestDriver::RunUntilIdle();
    // A cancelled Bluetooth pop-up asks nothing of its manager, unlike connections, which refresh
    // even then.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(IsWindowEnabled(window->GetHandle()));
}

// A manager whose force goes through the base's worker command, which sets or clears the time limit
// after it applied the change.
TEST_F(MainWindowPopupsTest, DisablingConnectionsForAWhileKeepsItsTimeLimit) {
    RecordingMgr& connections = Manager(CMgr::kIdConnections);
    // From here a force takes the base's real path through the worker instead of ending as a
    // recorded line.
    connections.passForce = true;
    connections.SetStatusValue(2);
    Choose(0, 30);
    ASSERT_TRUE(TestDriver::TapControl(Button(108)));
    TestDriver::RunUntilIdle();
    // One forced refresh comes from the choice itself, as the table above shows for connections;
    // the second comes with the forced change. Looking at the list after only one could miss a
    // limit or a clear that the worker has not recorded yet.
    ASSERT_TRUE(WaitFor([&] {
        const auto got = Calls();
        return std::count(got.begin(), got.end(), "refresh 1") >= 2;
    }));
    const std::vector<std::string> got = Calls();
    // Searched from the end, because only the last word on the time limit counts: a clear recorded
    // after the limit would cancel the return.
    const auto last = std::find_if(got.rbegin(), got.rend(), [](const std::string& call) {
        return call.starts_with("limit") || call == "clear";
    });
    ASSERT_NE(last, got.rend());
    EXPECT_EQ(*last, "limit 4 30 2") << "the disabled connections must come back";
    // Shows that the change itself went through the worker, with status 0 and the 30 minutes
    // passed on.
    EXPECT_NE(std::find(got.begin(), got.end(), "child 0 30"), got.end());
}

TEST_F(MainWindowPopupsTest, SettingsOptionsStartTheirProgramAndAFailedStartShowsItsCode) {
    // The list of starts is kept outside this test, so it is emptied before the exact count is
    // checked below.
    ASSERT_TRUE(plat::ClearProgramStarts());
    Manager(CMgr::kIdBluetooth).SetStatusValue(0);
    // No limit is given: the settings option starts a program and changes no status, so no second
    // pop-up follows.
    Choose(MainWindowOptions::kSettings);
    ASSERT_TRUE(TestDriver::TapControl(Button(103)));
    Manager(CMgr::kIdWifi).SetStatusValue(0);
    Choose(MainWindowOptions::kSettings);
    ASSERT_TRUE(TestDriver::TapControl(Button(105)));
    TestDriver::RunUntilIdle();
    const std::vector<plat::ProgramStart> starts = plat::ProgramStarts();
    // Fatal, because the lines below index both entries. They stand in the order of the taps,
    // Bluetooth before wifi.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].program, L"ctlpnl.exe");
    EXPECT_EQ(starts[0].arguments, L"cplmain.cpl,23");
    EXPECT_EQ(starts[1].program, L"\\Windows\\connsettings.exe");
    EXPECT_EQ(starts[1].arguments, L"");
    // A successful start stays silent; a box belongs only to the failure provoked next.
    EXPECT_TRUE(ShellEnvironment::Boxes().empty());

    // What "phone set program_start_error 5" does.
    ASSERT_TRUE(
        plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) { state.programStartError = 5; }));
    Choose(MainWindowOptions::kSettings);
    ASSERT_TRUE(TestDriver::TapControl(Button(103)));
    TestDriver::RunUntilIdle();
    // The code 5 set in the phone's state has to appear in the translated message, so the expected
    // text is formatted with the same number. Exactly one box may come.
    EXPECT_EQ(ShellEnvironment::Boxes(), std::vector<std::wstring>{plat::Format(T(L"ERROR APPLET BT"), 5)});
}

} // namespace
