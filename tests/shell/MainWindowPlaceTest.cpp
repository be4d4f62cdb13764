// The phone button and the place commands on the started program, through taps on the real buttons, the
// pop-ups' options, the place dialogs and the box answers: a radio switched off for a while and back, a
// new place for the current cell, assigning the cell to another place, locking and unlocking.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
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
#include "dialogs/DialogSoftKeys.h"
#include "dialogs/OptionDialog.h"
#include "dialogs/OptionDialogTimeLimit.h"
#include "dialogs/PlaceDialog.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "managers/MobilePhoneMgr.h"
#include "pages/PropertyPage.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/dialogs/DialogScript.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"
#include "schedule/ScheduleEngineHooks.h"
#include "shell/AppConnMgr.h"
#include "shell/AppMessages.h"
#include "shell/MainWindowOptions.h"
#include "shell/WindowMain.h"
#include "windows/ButtonOwnCurrentLocation.h"

namespace {

using namespace plat::ui;

// SetUp switches the location mode to 1 and then waits for the location key to equal kCell, so the
// tests can use the cell id itself as the key of a binding. The area code only completes the
// simulated phone's state.
constexpr int kCell = 1001;
constexpr int kLac = 10;

// Expected texts go through the translator like the program's own, so a check such as the one for
// LOCATION ASSIGNED holds whatever wording the loaded resources give that key.
std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// Polls up to 400 times with a 10 ms sleep, so it gives up after roughly four seconds plus the
// time spent on messages. Pumping the messages on each round matters: the window runs on this
// thread, and what is posted to it would otherwise stay unhandled. The condition may be evaluated
// up to 401 times, so it must be free of side effects.
bool WaitFor(const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (done())
            return true;
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more check after the last sleep, so that a condition met during the final round still
    // counts.
    return done();
}

plat::PhoneState Phone() {
    return plat::SimulatedPhone::Get().State();
}

// Looks through the program's own notifications for a timer addressed to this receiver. A list
// that cannot be read counts as no timer. Receivers keep the timers apart: the phone's limit uses
// kIdPhone, the place lock's kReceiverPlaceLock.
bool HasTimerFor(int receiver) {
    const auto own = OwnNotifications::List();
    if (!own)
        return false;
    for (const OwnNotifications::Entry& entry : *own)
        if (entry.isTimer && entry.receiver == receiver)
            return true;
    return false;
}

// The Profiles page stand-in the sheet opens at: any template, closed by its left soft key.
class StandInPage : public CPropertyPage {
public:
    StandInPage(CPropertySheetDialog* sheet, std::wstring title)
        : CPropertyPage(&CPropertyPage::DialogProc, CDialogSoftKeys::kMenuBar, sheet),
          m_title(std::move(title)) {}
    // Borrows the place dialog's page template. The tests care only which page is active and that
    // it can be closed, not what it shows.
    int GetDialogId() override { return CPlaceDialog::kTemplates.ForPage(); }
    std::wstring GetTitle() override { return m_title; }

protected:
    int OnSetActive(HWND hwnd, UINT, WPARAM, LPARAM) override {
        // The left soft key gets the cancel id, which is the one OnCommand waits for. Without it
        // SoftKey(0) in the test would not close the sheet.
        CDialogSoftKeys::SetMenuTexts(hwnd, CDialogSoftKeys::kCancelButton, CDialogSoftKeys::kMenuButton);
        return 1;
    }
    int OnCommand(HWND, UINT, WPARAM wParam, LPARAM) override {
        // Soft keys, menu items and button clicks arrive with a zero high word. Notifications with
        // another code, such as an edit control's change message from the borrowed template, are
        // passed over.
        if (HIWORD(wParam) == 0 && LOWORD(wParam) == CDialogSoftKeys::kCancelButton)
            CloseSheet();
        return 1;
    }

private:
    std::wstring m_title;
};

// Runs the whole program against the simulated phone for each test. The phone and the settings are
// prepared before the program is created, and the scripted steps of a test must be queued before
// the tap or command that opens their windows.
class MainWindowPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        // HasTimerFor searches the whole list, so a timer left from an earlier run would make a
        // check for an armed limit pass, or one for a cleared limit fail.
        ASSERT_TRUE(OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) {
            state.equipmentState = plat::kEquipStateFull;
            state.registrationWanted = 1;
            state.coverage = 1;
            state.simPresent = 1;
            state.simLock = static_cast<int>(plat::SimLock::Ready);
            state.cellId = kCell;
            state.lac = kLac;
        }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
        CRegistrySettings& settings = *CRegistrySettings::GetInstance();
        // The old values are read before anything is overwritten and, like the last place below,
        // before the program starts, so TearDown can put back what stood there before this test.
        m_profileChangeMode = settings.GetDWORD(Settings::kProfileChangeMode);
        m_locationMode = settings.GetDWORD(Settings::kLocationMode);
        settings.SetDWORD(Settings::kProfileChangeMode, 0);
        settings.SetDWORD(Settings::kLocationMode, 1);
        m_lastPlace = settings.GetDWORD(Settings::kLastPlace);
        ShellEnvironment::ClearBoxes();
        // A step that goes wrong is reported as a non-fatal failure, so the test runs on and
        // TearDown still cleans up.
        script.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        app = std::make_unique<CAppConnMgr>();
        ASSERT_TRUE(app->InitGUI());
        window = app->GetMainWindow();
        ShowWindow(window->GetHandle(), SW_SHOWNORMAL);
        engine = app->GetScheduleEngine();
        // Each test binds the cell itself.
        std::unique_ptr<CStrLocation> earlier = CreateLocationRecord();
        earlier->SetKey(kCell);
        if (app->GetDB().GetLocationTable()->FindAndFill(*earlier)) {
            app->GetDB().GetLocationTable()->DeleteRecord(*earlier);
            // The row was deleted directly in the table, past the engine, so the engine has to be
            // told that the data changed.
            engine->ChangeInDB();
        }
        // The tests act on the current cell. Starting before the key has arrived would leave it at
        // 0, and the place commands would answer with NO LOCATION, as the test without coverage
        // shows.
        ASSERT_TRUE(
            WaitFor([&] { return engine->IsIdle() && app->GetLocationMgr().GetLocationKey() == kCell; }));
        TestDriver::RunUntilIdle();
    }
    void TearDown() override {
        EXPECT_TRUE(script.Finished()) << "steps left over";
        // A place left behind would be a second one of its name for a later run of the test.
        for (const int key : m_added) {
            CStrPlace place;
            place.SetKey(key);
            // GoogleTest runs TearDown even when an ASSERT ended SetUp, so app can still be null
            // here. A row that is not found is normal too: one test deletes its place itself while
            // the chooser is open.
            if (app && app->GetDB().GetPlaces()->FindAndFill(place))
                app->GetDB().GetPlaces()->DeleteRecord(place);
        }
        // The program ends before the phone and the settings are put back. It then cannot react to
        // the restored phone state, and whatever it writes while closing is overwritten below. The
        // window and engine pointers are invalid from here on.
        app.reset();
        CPropertySheetDialogOptions::ResetPages();
        // A test may end with the phone switched off, which also unregistered the line.
        plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) {
            state.equipmentState = plat::kEquipStateFull;
            state.registrationWanted = 1;
            state.coverage = 1;
            state.cellId = kCell;
            state.lac = kLac;
        });
        CRegistrySettings& settings = *CRegistrySettings::GetInstance();
        settings.SetDWORD(Settings::kLastPlace, m_lastPlace);
        // Later tests in this process bind locations by area code, not by cell.
        settings.SetDWORD(Settings::kLocationMode, m_locationMode);
        settings.SetDWORD(Settings::kProfileChangeMode, m_profileChangeMode);
        // These two are emptied rather than restored, since SetUp does not keep their earlier
        // values.
        settings.SetString(Settings::kCurrentPlace, L"");
        settings.SetString(Settings::kCurrentFrame, L"");
        OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; });
        TestDriver::Reset();
    }

    // The key is read after Insert, when the place has its row. That key is noted for TearDown and
    // returned for binding and comparing. Each test uses names of its own, because OnChoosePlace
    // finds a row by its name.
    int AddPlace(const wchar_t* name) {
        CStrPlace place(name, L"", L"place_work.png", CStrPlace::kNoId);
        app->GetDB().GetPlaces()->Insert(place);
        m_added.push_back(place.GetKey());
        return place.GetKey();
    }
    // Writes the binding directly into the table. Unlike the deletion in SetUp, no ChangeInDB
    // follows, so this only prepares the rows that a command will look up.
    void Bind(int key, int placeId) {
        std::unique_ptr<CStrLocation> binding = CreateLocationRecord();
        binding->SetValue(key);
        binding->SetPlace(placeId);
        app->GetDB().GetLocationTable()->Insert(*binding);
    }
    // The place bound to the key, 0 when none.
    int BoundPlace(int key) {
        std::unique_ptr<CStrLocation> binding = CreateLocationRecord();
        binding->SetKey(key);
        return app->GetDB().GetLocationTable()->FindAndFill(*binding) ? binding->GetPlace() : 0;
    }
    HWND PlaceButton() const { return window->GetPlaceButton()->GetHWND(); }
    HWND Button(int commandId) const {
        for (CButtonOwnDrawImage* button : window->GetButtons())
            if (button->GetId() == commandId)
                return button->GetHWND();
        return HWND{};
    }
    // Queues the step and returns at once; the tap on the option happens when the pop-up appears.
    // The option is therefore captured by value, as the parameter is gone by then.
    void OnPopup(int option) {
        script.On(std::wstring(COptionDialog::kClassName),
                  [option](HWND popup) { EXPECT_TRUE(TestDriver::TapControl(popup, option)); });
    }
    // The option ids of the time limit are the minutes themselves, so 30 taps the half hour.
    // kNoLimit is the separate entry without an end.
    void OnTimeLimit(int option) {
        script.On(std::wstring(COptionDialogTimeLimit::kClassName),
                  [option](HWND popup) { EXPECT_TRUE(TestDriver::TapControl(popup, option)); });
    }
    // The place chooser taps the place by name; before is run first (with the list up).
    void OnChoosePlace(const std::wstring& name, std::function<void()> before = {}) {
        script.On(CChoosePlaceDialog::kTemplates.ForDialog(), [name, before](HWND dlg) {
            // Runs while the list is already filled, so it can change the database under a row
            // that is still shown and can still be tapped.
            if (before)
                before();
            const HWND list = GetDlgItem(dlg, CChoosePlaceDialog::kList);
            const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
            for (int row = 0; row < count; ++row) {
                // Compares the first column with the full name and takes the first match.
                if (TestDriver::ListRowText(list, row).at(0) == name) {
                    EXPECT_TRUE(TestDriver::TapListCell(list, row, 0));
                    return;
                }
            }
            ADD_FAILURE() << "no such place in the chooser";
        });
    }
    // Sends the command straight to the window, without the pop-up, so a test can also issue a
    // command that the pop-up would not offer. SendMessage returns only after the handler has
    // finished, so any dialog step must be queued earlier. The pump afterwards handles what the
    // command posted.
    void Command(int command) {
        SendMessage(window->GetHandle(), WM_COMMAND, static_cast<WPARAM>(command), 0);
        TestDriver::RunUntilIdle();
    }

    uint32_t m_lastPlace = 0;
    uint32_t m_locationMode = 0;
    uint32_t m_profileChangeMode = 0;
    // Keys of the places made by AddPlace, which TearDown deletes.
    std::vector<int> m_added;
    std::unique_ptr<CAppConnMgr> app;
    // Owned by app, like the engine, and valid only until app is reset.
    CWindowMain* window = nullptr;
    CScheduleEngine* engine = nullptr;
    DialogScript script;
};

TEST_F(MainWindowPlaceTest, ThePhoneOffForThirtyMinutesComesBackWhenItsLimitEnds) {
    CMobilePhoneMgr& phone = app->GetPhoneMgr();
    ASSERT_TRUE(WaitFor([&] { return phone.GetStatus() == CMobilePhoneMgr::kStatusOn; }));
    // Queued before the tap, as the pop-up comes up in answer to it. Half an hour is chosen but
    // never waited for: the test posts the limit's message itself.
    OnTimeLimit(30);
    ASSERT_TRUE(TestDriver::TapControl(Button(CWindowMain::kCommandPhone)));
    // Waits for both the simulated radio and the manager's own status, since one may change before
    // the other.
    ASSERT_TRUE(
        WaitFor([&] { return !Phone().RadioOn() && phone.GetStatus() == CMobilePhoneMgr::kStatusOff; }));
    EXPECT_EQ(phone.GetManualOff(), 1);
    EXPECT_TRUE(CScheduleEngineHooks::IsManualOff()) << "the engine ignores moves meanwhile";
    // Polled rather than checked once, because a status of off does not yet say that the timer has
    // been set.
    EXPECT_TRUE(WaitFor([] { return HasTimerFor(CMgr::kIdPhone); }));
    EXPECT_EQ(GetFocus(), Button(CWindowMain::kCommandPhone));

    // The limit's notification, delivered when due.
    ASSERT_TRUE(
        PostMessage(window->GetHandle(), kMsgTimerNotification, CMgr::kIdPhone, CMobilePhoneMgr::kStatusOn));
    ASSERT_TRUE(
        WaitFor([&] { return Phone().RadioOn() && phone.GetStatus() == CMobilePhoneMgr::kStatusOn; }));
    EXPECT_EQ(phone.GetManualOff(), 0);
    EXPECT_FALSE(HasTimerFor(CMgr::kIdPhone));

    // No limit: a plain toggle, nothing timed.
    OnTimeLimit(COptionDialogTimeLimit::kNoLimit);
    ASSERT_TRUE(TestDriver::TapControl(Button(CWindowMain::kCommandPhone)));
    ASSERT_TRUE(
        WaitFor([&] { return !Phone().RadioOn() && phone.GetStatus() == CMobilePhoneMgr::kStatusOff; }));
    EXPECT_FALSE(HasTimerFor(CMgr::kIdPhone));
}

TEST_F(MainWindowPlaceTest, AddPlaceBindsTheCellAndOpensTheProfilesPage) {
    // Set by the page factory below when the sheet creates its Profiles page. The sheet owns the
    // page, so the pointer is used only inside the step that runs while the sheet is up.
    StandInPage* shown = nullptr;
    CPropertySheetDialogOptions::InstallPage(CPropertySheetDialogOptions::kPageMain, [](auto& sheet) {
        return std::unique_ptr<CPropertyPage>(std::make_unique<StandInPage>(&sheet, L"Main"));
    });
    CPropertySheetDialogOptions::InstallPage(CPropertySheetDialogOptions::kPageProfiles, [&](auto& sheet) {
        auto page = std::make_unique<StandInPage>(&sheet, L"Profiles");
        shown = page.get();
        return std::unique_ptr<CPropertyPage>(std::move(page));
    });
    // A named local, so that the answer is still in place when the question comes up during the
    // tap further down.
    ShellEnvironment::Answer no(VornUtils::kAnswerNo); // no whole-day period
    OnPopup(MainWindowOptions::kAddPlace);
    script.On(CPlaceDialog::kTemplates.ForDialog(), [](HWND dlg) {
        ASSERT_TRUE(TestDriver::TapControl(dlg, CPlaceDialog::kNameEdit));
        TestDriver::TypeText(L"Garden");
        ASSERT_TRUE(TestDriver::TapControl(dlg, CPlaceDialog::kDescriptionEdit));
        TestDriver::TypeText(L"Out");
        // The right soft key opens the dialog's menu. That menu is the window the next step takes,
        // whatever its class, to choose Save.
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CPlaceDialog::kSaveCommand)); });
    script.On(T(L"OPTIONS"), [&](HWND frame) {
        // A failed ASSERT inside this lambda leaves only the step, not the test.
        ASSERT_NE(shown, nullptr);
        // The sheet must open at Profiles and not at Main, which is installed only as the other
        // page.
        EXPECT_EQ(PropertySheetActivePage(frame), shown->GetHWND());
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    ASSERT_TRUE(TestDriver::TapControl(PlaceButton()));
    TestDriver::RunUntilIdle();
    EXPECT_TRUE(script.Finished());

    CStrPlace garden;
    // The binding leads to the new place: its id is read from the cell's row first, and only an id
    // other than 0 is worth looking up.
    const int bound = BoundPlace(kCell);
    ASSERT_NE(bound, 0);
    garden.SetKey(bound);
    ASSERT_TRUE(app->GetDB().GetPlaces()->FindAndFill(garden));
    EXPECT_EQ(garden.GetName(), L"Garden");
    // The button takes its place from a later evaluation of the location, so the name may appear
    // some time after the sheet has closed.
    EXPECT_TRUE(WaitFor([&] { return window->GetPlaceButton()->GetPlace().GetName() == L"Garden"; }));
    EXPECT_TRUE(IsWindowEnabled(window->GetHandle()));
}

TEST_F(MainWindowPlaceTest, AssigningACellAnotherPlaceHoldsAsksFirst) {
    const int home = AddPlace(L"Assign home");
    const int office = AddPlace(L"Assign office");
    Bind(kCell, home);
    // The No pass has to come first. It leaves the cell with home, which is the state the Yes pass
    // starts from; after a Yes the cell would belong to office already.
    for (const auto& [answer, expected] :
         {std::pair{VornUtils::kAnswerNo, home}, std::pair{VornUtils::kAnswerYes, office}}) {
        // Cleared in each pass, so the comparison below proves exactly one question per
        // assignment.
        ShellEnvironment::ClearBoxes();
        ShellEnvironment::Answer given(answer);
        OnChoosePlace(L"Assign office");
        Command(CWindowMain::kCommandAssignPlace);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(ShellEnvironment::Boxes(), std::vector<std::wstring>{T(L"LOCATION ASSIGNED")});
        EXPECT_EQ(BoundPlace(kCell), expected);
    }
    EXPECT_TRUE(WaitFor([&] { return engine->IsIdle() && engine->GetStoredKey() == kCell; }));
}

TEST_F(MainWindowPlaceTest, WithoutCoverageNoPlaceCommandBindsLocationZero) {
    // Only the coverage goes; the cell id in the phone's state stays at 1001. The location key
    // still has to fall to 0, and that is what the commands must refuse to bind.
    ASSERT_TRUE(plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) { state.coverage = 0; }));
    ASSERT_TRUE(WaitFor([&] { return app->GetLocationMgr().GetLocationKey() == 0; }));
    // With a place there to choose, the refusal can only concern the location.
    AddPlace(L"Uncovered office");
    const int rows = app->GetDB().GetLocationTable()->CountRecords();
    for (const int command : {CWindowMain::kCommandNewPlace, CWindowMain::kCommandAssignPlace}) {
        ShellEnvironment::ClearBoxes();
        Command(command);
        EXPECT_EQ(ShellEnvironment::Boxes(), std::vector<std::wstring>{T(L"NO LOCATION")}) << command;
    }
    // The unchanged count rules out a new row under any key, and the next check rules out one for
    // key 0, which would stand for every spot without coverage.
    EXPECT_EQ(app->GetDB().GetLocationTable()->CountRecords(), rows);
    EXPECT_EQ(BoundPlace(0), 0);
    // The pop-up offers neither.
    script.On(std::wstring(COptionDialog::kClassName), [](HWND popup) {
        EXPECT_FALSE(GetDlgItem(popup, MainWindowOptions::kAddPlace));
        EXPECT_FALSE(GetDlgItem(popup, MainWindowOptions::kAssignPlace));
        EXPECT_TRUE(TestDriver::TapControl(popup, COptionDialog::kCancelId));
    });
    ASSERT_TRUE(TestDriver::TapControl(PlaceButton()));
    TestDriver::RunUntilIdle();
}

TEST_F(MainWindowPlaceTest, LockingForThirtyMinutesArmsOnlyTheLocksTimerAndUnlockClearsIt) {
    AddPlace(L"Locked office");
    CMobilePhoneMgr& phone = app->GetPhoneMgr();
    // The phone's own time limit, which the lock must leave armed.
    phone.SetTimeLimitNotification(CMgr::kIdPhone, 60, CMobilePhoneMgr::kStatusOn);
    ASSERT_TRUE(HasTimerFor(CMgr::kIdPhone));

    // Answers the lock warning, which comes before the chooser and the time limit.
    ShellEnvironment::Answer yes(VornUtils::kAnswerYes);
    OnPopup(MainWindowOptions::kLock);
    OnChoosePlace(L"Locked office");
    OnTimeLimit(30);
    ASSERT_TRUE(TestDriver::TapControl(PlaceButton()));
    TestDriver::RunUntilIdle();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(ShellEnvironment::Boxes(), std::vector<std::wstring>{T(L"LOCK WARNING")});
    EXPECT_EQ(engine->IsLocked(), 1);
    EXPECT_EQ(engine->GetLockedPlace().GetName(), L"Locked office");
    // Both timers must exist side by side. If the lock used or cleared the phone's receiver, a
    // radio switched off for a while would not come back.
    EXPECT_TRUE(HasTimerFor(CMgr::kReceiverPlaceLock));
    EXPECT_TRUE(HasTimerFor(CMgr::kIdPhone)) << "the phone's limit stays armed";
    EXPECT_TRUE(IsWindowEnabled(window->GetHandle()));
    EXPECT_EQ(GetFocus(), PlaceButton());

    // While a place is locked, the pop-up offers unlock where lock stood before.
    OnPopup(MainWindowOptions::kUnlock);
    ASSERT_TRUE(TestDriver::TapControl(PlaceButton()));
    TestDriver::RunUntilIdle();
    EXPECT_EQ(engine->IsLocked(), 0);
    EXPECT_FALSE(HasTimerFor(CMgr::kReceiverPlaceLock));
    EXPECT_TRUE(WaitFor([&] { return engine->IsIdle() && engine->GetStoredKey() == kCell; }))
        << "the location is evaluated again";
}

TEST_F(MainWindowPlaceTest, ALockWithoutLimitArmsNothingAndAnsweringNoLocksNothing) {
    const int office = AddPlace(L"Office for ever");
    {
        // No chooser or time-limit step is queued in this block: a No to the warning has to end
        // the command before either of them opens.
        ShellEnvironment::Answer no(VornUtils::kAnswerNo);
        Command(CWindowMain::kCommandLock);
        EXPECT_EQ(engine->IsLocked(), 0);
    }
    ShellEnvironment::Answer yes(VornUtils::kAnswerYes);
    OnChoosePlace(L"Office for ever");
    OnTimeLimit(COptionDialogTimeLimit::kNoLimit);
    Command(CWindowMain::kCommandLock);
    EXPECT_EQ(engine->IsLocked(), 1);
    // Compared by key, which stays exact even if another place had the same name.
    EXPECT_EQ(engine->GetLockedPlace().GetKey(), office);
    EXPECT_FALSE(HasTimerFor(CMgr::kReceiverPlaceLock));
}

TEST_F(MainWindowPlaceTest, APlaceGoneBeforeTheLockIsReportedAndNothingLocks) {
    const int office = AddPlace(L"Office gone");
    ShellEnvironment::Answer yes(VornUtils::kAnswerYes);
    // The place disappears after the list was filled and before its row is tapped, so the chooser
    // returns a place that the database no longer holds.
    OnChoosePlace(L"Office gone", [&] {
        CStrPlace gone;
        gone.SetKey(office);
        app->GetDB().GetPlaces()->DeleteRecord(gone);
    });
    // The limit is still asked: the script must be finished below, so this step has to be used up
    // although the lock then fails.
    OnTimeLimit(30);
    Command(CWindowMain::kCommandLock);
    EXPECT_TRUE(script.Finished());
    // The order counts here: first the question, then the report. The second text is compared
    // literally and not through the translator.
    EXPECT_EQ(ShellEnvironment::Boxes(),
              (std::vector<std::wstring>{T(L"LOCK WARNING"), L"Place not found\u00a1"}));
    EXPECT_EQ(engine->IsLocked(), 0);
    EXPECT_FALSE(HasTimerFor(CMgr::kReceiverPlaceLock));
}

} // namespace
