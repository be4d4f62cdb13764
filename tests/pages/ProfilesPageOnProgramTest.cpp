// The Places page on the started program, driven only through taps, keys, soft keys and the box
// responder: a new place with its whole-day period, the phone's cell assigned to it on the Main page, a
// vibrate action added on entering the period, and what the tables, the engine and the log then hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "DialogEnvironment.h"
#include "PageFixture.h"
#include "data/DB.h"
#include "data/StrPlace.h"
#include "data/TablePlaces.h"
#include "dialogs/ChoosePlaceDialog.h"
#include "dialogs/DialogSoftKeys.h"
#include "dialogs/PlaceDialog.h"
#include "dialogs/WeekDaysDialog.h"
#include "foundation/Mgr.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "pages/PropertyPageDialogMain.h"
#include "pages/PropertyPageDialogProfiles.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/device/Power.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/ui/BoxQueue.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/dialogs/DialogScript.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "schedule/ScheduleEngine.h"
#include "shell/AppConnMgr.h"
#include "shell/WindowMain.h"
#include "windows/ButtonOwnCurrentLocation.h"

namespace {

using namespace plat::ui;
using Sheet = CPropertySheetDialogOptions;
using Profiles = CPropertyPageDialogProfiles;
using MainPage = CPropertyPageDialogMain;

constexpr int kCell = 1234;
constexpr int kLac = 77;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CRegistrySettings& Store() {
    return *CRegistrySettings::GetInstance();
}

// The program's log as it stands (UTF-16LE), without its byte-order mark.
std::wstring ReadLog() {
    std::ifstream in(plat::ProgramFolder() / "log.txt", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::wstring text = plat::Utf16LeToWide(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    if (!text.empty() && text.front() == L'\ufeff')
        text.erase(0, 1);
    return text;
}

// Real threads (the radio's, the managers', the engine's) do the work: this only bounds a hang.
bool WaitFor(const std::function<bool()>& done, int attempts = 800) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (done())
            return true;
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

bool VibratorSwitchedOn() {
    const std::vector<plat::PowerEvent> events = plat::PowerEvents();
    return std::any_of(events.begin(), events.end(),
                       [](const plat::PowerEvent& event) { return event.what == L"vibrator on"; });
}

class ProfilesPageOnProgramTest : public ScriptedDialogTest {
protected:
    void SetUp() override {
        ScriptedDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        m_locationMode = Store().GetDWORD(Settings::kLocationMode);
        Store().SetDWORD(Settings::kLocationMode, 1); // places by cell
        m_writeLog = Store().GetDWORD(Settings::kEventsLogWriteToFile);
        Store().SetDWORD(Settings::kEventsLogWriteToFile, 1); // as the Options page sets it
        PutPhoneIn(kCell, kLac);
        plat::ClearPowerEvents();
        RemovePlaces();
        std::error_code ignored;
        std::filesystem::remove(plat::ProgramFolder() / "log.txt", ignored); // only this program's lines
    }
    void TearDown() override {
        RemovePlaces();
        PutPhoneIn(1001, 10);
        Store().SetDWORD(Settings::kLocationMode, m_locationMode);
        Store().SetDWORD(Settings::kEventsLogWriteToFile, m_writeLog);
        Sheet::ResetPages();
        ScriptedDialogTest::TearDown();
    }

    // The program's volume with only its default place, whatever the tests before left in it.
    static void RemovePlaces() {
        CDB db;
        db.OpenDB();
        for (CStrPlace place : db.GetPlaces()->CopyAllRecords())
            if (place.GetKey() != CStrPlace::kDefaultPlaceId)
                db.GetPlaces()->DeleteRecord(place);
        db.CloseDB();
    }
    static void PutPhoneIn(int cellId, int lac) {
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update([&](plat::PhoneState& state) {
            state.cellId = cellId;
            state.lac = lac;
        }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
        TestDriver::RunUntilIdle();
    }
    static HMENU BarMenu(HWND page, int button) {
        return MenuFromParam(static_cast<std::uintptr_t>(
            SendMessage(SHFindMenuBar(page), SHCMBM_GETSUBMENU, 0, static_cast<LPARAM>(button))));
    }
    // The steps that walk the page's open menu down its sub-menus by position, one level per turn of the
    // loop, then tap the command. The caller opens the menu (its right soft key) after its other steps.
    void WalkPageMenu(HWND page, int button, std::vector<int> path, UINT command) {
        HMENU level = BarMenu(page, button);
        for (const int position : path) {
            script.OnAny([level, position](HWND) {
                const PopupMenu* open = PopupMenu::Current();
                ASSERT_TRUE(open);
                RECT item;
                ASSERT_TRUE(open->ItemRect(level, static_cast<UINT>(position), item));
                TestDriver::Tap((item.left + item.right) / 2, (item.top + item.bottom) / 2);
            });
            level = GetSubMenu(level, position);
        }
        script.OnAny([command](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(command)); });
    }
    static int TabOf(int page) {
        return static_cast<Sheet*>(CPropertySheetDialog::GetCurrentSheet())->TabIndexOf(page);
    }

private:
    std::uint32_t m_locationMode = 1;
    std::uint32_t m_writeLog = 0;
};

TEST_F(ProfilesPageOnProgramTest, ANewPlaceItsCellAndAVibrateOnEnteringAreStoredAndTheEngineEntersThePeriod) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CWindowMain* window = app.GetMainWindow();
    const HWND main = window->GetHandle();
    ShowWindow(main, SW_SHOWNORMAL);
    TestDriver::RunUntilIdle();
    const int house = IndexOfPlaceIcon(L"place_home.png");
    ASSERT_GE(house, 0);

    CScheduleEngine* engine = CScheduleEngine::GetInstance();
    ASSERT_NE(engine, nullptr);
    // The event log is the process's: a program started earlier in this test process stopped its writer
    // for good, and then the file tells nothing (not even the start of this one).
    const bool logWritten = WaitFor([] { return !ReadLog().empty(); }, 100);
    const std::wstring start = plat::Format(T(L"EVENT_LOG_MGR_START_SCHEDULE_RESUME"), L"Home", L"All day");
    // Each step adds the steps that follow it before it acts: a step added later runs later.
    std::function<void(HWND)> assignCell, addVibrate, closeSheet;
    // 1. Menu, Options; the Places tab; Places, Add: "Home" with the house, the whole-day period kept.
    script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CWindowMain::kCommandOptions)); });
    script.On(T(L"OPTIONS"), [&](HWND frame) {
        CTestSheet::TapTab(frame, TabOf(Sheet::kPageProfiles));
        WalkPageMenu(PropertySheetActivePage(frame), Profiles::kMenuButton, {0}, Profiles::kAddPlace);
        boxes.ExpectBox(T(L"CONFIRM CREATE DEFAULT SCHEDULE"), IDYES);
        boxes.ExpectBox(T(L"CONFIRM CUSTOMIZA ACTION"), IDNO);
        script.On(CPlaceDialog::kTemplates.ForDialog(), [&](HWND dialog) {
            ASSERT_TRUE(TestDriver::TapControl(dialog, CPlaceDialog::kNameEdit));
            TestDriver::TypeText(L"Home");
            ASSERT_TRUE(TestDriver::TapControl(dialog, CPlaceDialog::kDescriptionEdit));
            TestDriver::TypeText(L"My flat");
            ASSERT_TRUE(TestDriver::TapControl(dialog, CPlaceDialog::kChangeIconButton));
            EXPECT_TRUE(TestDriver::SoftKey(1));
        });
        script.On(153, [&](HWND dialog) {
            EXPECT_TRUE(TestDriver::TapListCell(GetDlgItem(dialog, CChoosePlaceDialog::kList), house, 0));
        });
        script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CPlaceDialog::kSaveCommand)); });
        script.On(T(L"OPTIONS"), assignCell);
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });

    // 2. The Main tab: Home, and Assign for the cell the phone is in.
    assignCell = [&](HWND frame) {
        CTestSheet::TapTab(frame, TabOf(Sheet::kPageMain));
        const HWND page = PropertySheetActivePage(frame);
        CTestSheet::ChooseInCombo(GetDlgItem(page, MainPage::kPlaceCombo), L"Home");
        TestDriver::RunUntilIdle();
        boxes.ExpectBox(plat::Format(T(L"CONFIRM ALLOCATE"), L"Cell", kCell, L"Home"), IDYES);
        script.On(T(L"OPTIONS"), addVibrate);
        ASSERT_TRUE(TestDriver::TapControl(page, MainPage::kAssignButton));
    };

    // 3. The Places tab: "All day", then Add action, On enter, Misc, Vibrate, On; every day, saved.
    addVibrate = [&](HWND frame) {
        // The Main page told the engine at once: it enters the period (and logs it) before the user goes on.
        EXPECT_TRUE(
            WaitFor([&] { return engine->GetCurrentPeriod().GetName() == L"All day" && engine->IsIdle(); }));
        if (logWritten) {
            EXPECT_TRUE(WaitFor([&] { return ReadLog().find(start) != std::wstring::npos; }))
                << "no period start logged: " << plat::WideToUtf8(ReadLog());
        }
        CTestSheet::TapTab(frame, TabOf(Sheet::kPageProfiles));
        const HWND page = PropertySheetActivePage(frame);
        const HWND periods = GetDlgItem(page, Profiles::kPeriodList);
        ASSERT_EQ(SendMessage(periods, LVM_GETITEMCOUNT, 0, 0), 1);
        EXPECT_EQ(TestDriver::ListRowText(periods, 0).at(0), L"All day");
        EXPECT_TRUE(TestDriver::TapListCell(periods, 0, 0));
        WalkPageMenu(page, Profiles::kMenuButton, {2, 0, 2, 1}, 40180);
        script.On(CWeekDaysDialog::kTemplateId, [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(1)); });
        script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kSaveCommand)); });
        script.On(T(L"OPTIONS"), closeSheet);
        EXPECT_TRUE(TestDriver::SoftKey(1));
    };

    // 4. The action is listed; the sheet closes with its left soft key.
    closeSheet = [&](HWND frame) {
        const HWND list = GetDlgItem(PropertySheetActivePage(frame), Profiles::kActionList);
        ASSERT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 1);
        EXPECT_EQ(TestDriver::ListRowText(list, 0).at(0), T(L"VIBRATE"));
        EXPECT_EQ(TestDriver::ListRowText(list, 0).at(1), T(L"TWO SECONDS"));
        EXPECT_TRUE(TestDriver::SoftKey(0));
    };
    EXPECT_TRUE(TestDriver::SoftKey(1));
    TestDriver::RunUntilIdle();
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(IsWindowEnabled(main));

    // 5. The tables hold it all; the engine is in the period, the log has its start, the button names Home.
    int code = -1;
    const std::string listing = DialogEnvironment::RunDeviceTool({"places"}, code);
    EXPECT_EQ(code, 0);
    const std::string home =
        "\"Home\" (My flat)\n  image: place_home.png\n  cells: " + std::to_string(kCell) +
        "\n  LACs: none\n  period \"All day\" 00:00-00:00 (id ";
    EXPECT_NE(listing.find(home), std::string::npos) << listing;
    EXPECT_NE(listing.find(")\n    start vibrate: 1, every day\n"), std::string::npos) << listing;

    EXPECT_TRUE(WaitFor([&] { return window->GetPlaceButton()->GetPlace().GetName() == L"Home"; }));
    // Told when the page was left, the engine finds the same period again and it goes on: its start
    // actions are not run a second time, so the new one waits for the period's next start.
    EXPECT_TRUE(
        WaitFor([&] { return engine->GetCurrentPeriod().GetName() == L"All day" && engine->IsIdle(); }));
    EXPECT_FALSE(VibratorSwitchedOn());
    // At midnight a whole-day period starts again, with the actions of the new day: the vibrator goes on.
    engine->Notify(CMgr::kReceiverSchedule, CScheduleEngine::kNotifyStart);
    EXPECT_TRUE(WaitFor(VibratorSwitchedOn)) << "the stored action did not run at the period's start";
}

} // namespace
