// The period dialog and the time-limit pop-up on the started program: periods stored, refused and
// left unchanged through the real schedule engine, and the custom limit the main window's caller gets.
// With TVX_SCREENSHOTS set to a folder, the pop-ups' screenshots are written there.
#include "dialogs/TimeFrameDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DialogEnvironment.h"
#include "data/DB.h"
#include "data/StrPlace.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "dialogs/CustomTimeDialog.h"
#include "dialogs/OptionDialogTimeLimit.h"
#include "foundation/OwnNotifications.h"
#include "foundation/Translator.h"
#include "platform/core/Format.h"
#include "platform/ui/BoxQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/TimePickerControl.h"
#include "platform/ui/dialogs/DialogScript.h"
#include "shell/AppConnMgr.h"
#include "shell/WindowMain.h"
#include "tools/device/DeviceTool.h"

namespace {

using namespace plat::ui;

// Expected texts come from the translator, as the program's own do, so the tests hold for
// whichever language is loaded.
std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// Puts a period on one line, hours and minutes padded to two digits, such as "Work 08:00-18:00",
// so that a whole list of periods is compared at once and reads well when a test fails.
std::wstring Describe(const CStrPeriod& period) {
    return plat::Format(L"%s %02d:%02d-%02d:%02d", period.GetName(), period.GetBegin().hour,
                        period.GetBegin().minute, period.GetEnd().hour, period.GetEnd().minute);
}

// Starts the whole program for each test, with one place, "Office", in its database. The tests
// drive the dialogs by taps and typed keys and then read the periods back from the database, so
// what they check is what was stored, not only what the dialog returned.
class TimeDialogsOnProgramTest : public ScriptedDialogTest {
protected:
    void SetUp() override {
        ScriptedDialogTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function. Without this check the
        // program would be started on an environment that is not ready.
        if (HasFatalFailure())
            return;
        app = std::make_unique<CAppConnMgr>();
        // The main window is fetched only after InitGUI has succeeded, and the messages from
        // showing it are worked off before a test begins.
        ASSERT_TRUE(app->InitGUI());
        main = app->GetMainWindow()->GetHandle();
        ShowWindow(main, SW_SHOWNORMAL);
        TestDriver::RunUntilIdle();
        CStrPlace place(L"Office", L"", L"place_work.png", CStrPlace::kNoId);
        app->GetDB().GetPlaces()->Insert(place);
        // The place is built with kNoId, so its key is read only after the insert. The periods of
        // the tests belong to this key.
        placeId = place.GetKey();
    }
    void TearDown() override {
        // The main window's quit goes with the rest.
        app.reset();
        ScriptedDialogTest::TearDown();
    }

    // Reads the stored periods of the test's place afresh on each call, so a change made by the
    // engine shows at once.
    std::vector<std::wstring> Periods() {
        std::vector<CStrPeriod> periods;
        app->GetDB().GetPeriods()->GetAllRecordsForPlace(periods, placeId);
        std::vector<std::wstring> described;
        for (const CStrPeriod& period : periods)
            described.push_back(Describe(period));
        return described;
    }
    // Types name, begin and end into the period dialog, then saves from the right soft key's menu.
    void FillAndSave(const wchar_t* name, const wchar_t* begin, const wchar_t* end) {
        // Captures by value on purpose: the handler runs later, inside DoModal, when this
        // function's parameters are gone. The texts they point to have to live until then, as the
        // string literals used here do.
        script.On(CTimeFrameDialog::kTemplates.ForDialog(), [=](HWND dlg) {
            // TypeText takes no control, so each field is tapped first to make it the one that
            // receives the keys.
            ASSERT_TRUE(TestDriver::TapControl(dlg, CTimeFrameDialog::kNameEdit));
            TestDriver::TypeText(name);
            // The tap lands near the picker's left edge; from there four digits fill hours and
            // minutes, so "0815" is shown as 08:15.
            ASSERT_TRUE(TestDriver::TapClient(GetDlgItem(dlg, CTimeFrameDialog::kBeginPicker), 3, 7));
            TestDriver::TypeText(begin);
            ASSERT_TRUE(TestDriver::TapClient(GetDlgItem(dlg, CTimeFrameDialog::kEndPicker), 3, 7));
            TestDriver::TypeText(end);
            // The right key only opens the menu. The save is made by the handler that ChooseSave
            // queues next, so the two have to stay in this order.
            EXPECT_TRUE(TestDriver::SoftKey(1));
        });
        ChooseSave();
    }
    void ChooseSave() {
        script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CTimeFrameDialog::kSaveCommand)); });
    }
    // The dialog works on the caller's period through the pointer, so after a save the key and the
    // name can be read from it. The last argument is true for a new period; the editing test
    // passes false.
    int AddPeriodThroughTheDialog(CStrPeriod& period) {
        period.SetIdPlace(placeId);
        CTimeFrameDialog dialog(main, CTimeFrameDialog::kTemplates.ForDialog(), &period, true);
        return dialog.DoModal();
    }

    // Reset in TearDown before the base class cleans up, so the program's windows go while the
    // environment they need still stands.
    std::unique_ptr<CAppConnMgr> app;
    HWND main;
    int placeId = 0;
};

TEST_F(TimeDialogsOnProgramTest, ANewPeriodIsStoredThroughTheEngine) {
    CStrPeriod period;
    FillAndSave(L"Work", L"0800", L"1800");
    EXPECT_EQ(AddPeriodThroughTheDialog(period), CTimeFrameDialog::kResultSaved);
    // The key is how a caller tells a stored period from a new one, which still has kNoId.
    EXPECT_NE(period.GetKey(), CStrPeriod::kNoId);
    EXPECT_EQ(Periods(), std::vector<std::wstring>{L"Work 08:00-18:00"});
    // The main window owns the modal dialog and must accept input again once that has ended.
    EXPECT_TRUE(IsWindowEnabled(main));
    // What the device tool lists from the program's volume.
    std::istringstream in;
    std::ostringstream out, err;
    // A second reader of the same data: the tool's output shows that the period is in the
    // program's files and not just in the running program's memory.
    ASSERT_EQ(tvx::device::DeviceTool::WithAllCommands().Run({"places"}, in, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("\"Office\"\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("period \"Work\" 08:00-18:00"), std::string::npos) << out.str();
}

TEST_F(TimeDialogsOnProgramTest, ARefusedOrDeclinedPeriodKeepsTheUsersValuesAndCancelStoresNothing) {
    CStrPeriod work;
    // The period 08:00-18:00 that both cases below collide with.
    FillAndSave(L"Work", L"0800", L"1800");
    ASSERT_EQ(AddPeriodThroughTheDialog(work), CTimeFrameDialog::kResultSaved);

    struct Case {
        const wchar_t* name;
        const wchar_t* begin;
        const wchar_t* end;
        std::wstring box;
        int answer;
    };
    // Early, 07:00-09:00, overlaps only the start of Work, 08:00-18:00, and is refused with a
    // plain message. Lunch, 12:00-13:00, lies wholly inside it and would cut it in two, so the
    // engine asks first and the answer here is no.
    const Case cases[] = {
        {L"Early", L"0700", L"0900", plat::Format(T(L"PERIOD INTERSECTS"), L"Work"), IDOK},
        {L"Lunch", L"1200", L"1300", plat::Format(T(L"CONFIRM PERIOD SPLIT"), L"Work", L"Work"), IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        CStrPeriod period;
        // Order of the run: the dialog is filled and saved, the box is answered, and then the same
        // dialog is handled a second time, still open with its values, until it is cancelled.
        FillAndSave(c.name, c.begin, c.end);
        boxes.ExpectBox(c.box, c.answer);
        script.On(CTimeFrameDialog::kTemplates.ForDialog(), [&](HWND dlg) {
            EXPECT_EQ(GetDlgItemText(dlg, CTimeFrameDialog::kNameEdit), c.name) << "the user's values stay";
            // The typed digits are turned into the picker's text by a colon after the second one:
            // "0700" becomes "07:00".
            EXPECT_EQ(GetWindowText(GetDlgItem(dlg, CTimeFrameDialog::kBeginPicker)),
                      std::wstring(c.begin).insert(2, L":"));
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(AddPeriodThroughTheDialog(period), CTimeFrameDialog::kResultCancelled);
        // Neither the refusal nor the declined question may leave a key in the period or a second
        // entry in the list.
        EXPECT_EQ(period.GetKey(), CStrPeriod::kNoId);
        EXPECT_EQ(Periods(), std::vector<std::wstring>{L"Work 08:00-18:00"});
    }
}

TEST_F(TimeDialogsOnProgramTest, AnEmptyNameNeverReachesTheEngine) {
    CStrPeriod period;
    // The times are valid, so the missing name is the only reason for the box. The dialog stays
    // open after it, which is why a second handler has to cancel.
    FillAndSave(L"", L"0800", L"1800");
    boxes.ExpectBox(T(L"PLEASE FILL DATA"), IDOK);
    script.On(CTimeFrameDialog::kTemplates.ForDialog(), [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(0)); });
    EXPECT_EQ(AddPeriodThroughTheDialog(period), CTimeFrameDialog::kResultCancelled);
    EXPECT_TRUE(Periods().empty());
}

TEST_F(TimeDialogsOnProgramTest, EditingShowsTheTimesAndHandsTheEngineTheSameTimes) {
    CStrPeriod period;
    // Uneven minutes, different at each end, so swapped fields or a loss of the minutes would
    // show.
    FillAndSave(L"Work", L"0815", L"1745");
    ASSERT_EQ(AddPeriodThroughTheDialog(period), CTimeFrameDialog::kResultSaved);

    // Uses the period just stored, with its key, so the save has to change that record and not add
    // another.
    CTimeFrameDialog edit(main, CTimeFrameDialog::kTemplates.ForDialog(), &period, false);
    script.On(CTimeFrameDialog::kTemplates.ForDialog(), [](HWND dlg) {
        EXPECT_EQ(GetDlgItemText(dlg, CTimeFrameDialog::kNameEdit), L"Work");
        EXPECT_EQ(GetWindowText(GetDlgItem(dlg, CTimeFrameDialog::kBeginPicker)), L"08:15");
        EXPECT_EQ(GetWindowText(GetDlgItem(dlg, CTimeFrameDialog::kEndPicker)), L"17:45");
        EXPECT_EQ(GetWindowText(dlg), T(L"DIALOG_TIME_FRAME_TITLE"));
        EXPECT_EQ(GetDlgItemText(dlg, CTimeFrameDialog::kBeginLabel), T(L"DIALOG_TIME_FRAME_BEGIN"));
        // Only the name changes: the engine's update shows what times the pickers gave it.
        ASSERT_TRUE(TestDriver::TapControl(dlg, CTimeFrameDialog::kNameEdit));
        // Expects the tap to leave the caret behind the existing text with nothing selected;
        // typing " day" then gives "Work day".
        TestDriver::TypeText(L" day");
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    ChooseSave();
    EXPECT_EQ(edit.DoModal(), CTimeFrameDialog::kResultSaved);
    EXPECT_EQ(Periods(), std::vector<std::wstring>{L"Work day 08:15-17:45"});
    EXPECT_EQ(period.GetName(), L"Work day");
}

// Two values come back by different ways: ShowModal returns the id of the option, and
// GetCustomMinutes holds the time, here 1 * 60 + 49 = 109. A number of minutes can therefore not
// be mistaken for the cancel id.
TEST_F(TimeDialogsOnProgramTest, ACustomLimitOfOneHourFortyNineIsNoCancel) {
    CWindowMain* window = app->GetMainWindow();
    RECT bounds;
    GetWindowRect(main, bounds);
    COptionDialogTimeLimit popup(T(L"TIME LIMIT"), COptionDialogTimeLimit::DefaultX(bounds.width()),
                                 COptionDialogTimeLimit::kTop, COptionDialogTimeLimit::kSize,
                                 COptionDialogTimeLimit::kSize, main, window);
    // The test takes the caller's part and disables the main window before showing the pop-up; at
    // the end it has to be enabled again.
    EnableWindow(main, false);
    ASSERT_TRUE(popup.Create(window->GetHInstance(), L"", SW_SHOW));
    script.On(COptionDialogTimeLimit::kClassName, [&](HWND) {
        ASSERT_TRUE(TestDriver::TapControl(popup.FindOption(COptionDialogTimeLimit::kCustomId)->GetHWND()));
    });
    // Reached only through the custom option tapped above. Hours and minutes are separate edits,
    // and each is tapped before its digits are typed.
    script.On(CCustomTimeDialog::kTemplateId, [](HWND dlg) {
        ASSERT_TRUE(TestDriver::TapControl(dlg, CCustomTimeDialog::kHoursEdit));
        TestDriver::TypeText(L"1");
        ASSERT_TRUE(TestDriver::TapControl(dlg, CCustomTimeDialog::kMinutesEdit));
        TestDriver::TypeText(L"49");
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    // This dialog's menu confirms with IDOK, unlike the period dialog, which has a save command of
    // its own.
    script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(IDOK)); });
    const int result = popup.ShowModal();
    EXPECT_EQ(result, COptionDialogTimeLimit::kCustomId);
    EXPECT_NE(result, COptionDialog::kCancelId);
    EXPECT_EQ(popup.GetCustomMinutes(), 109);
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(TimeDialogsOnProgramTest, PopUpScreenshots) {
    const char* folder = std::getenv("TVX_SCREENSHOTS");
    // An ordinary run sets no folder and ends here as skipped, not as passed.
    if (folder == nullptr)
        GTEST_SKIP() << "TVX_SCREENSHOTS names no folder";
    CWindowMain* window = app->GetMainWindow();
    for (const auto& [width, height, name] :
         {std::tuple{240, 320, "portrait"}, std::tuple{320, 240, "landscape"}}) {
        // The size is set before the pop-ups are created, and the queue is emptied so that the
        // main window has taken on the new size behind them.
        ASSERT_TRUE(Screen::Get().SetSize(width, height));
        TestDriver::RunUntilIdle();
        {
            // The pop-up is only created and painted, without ShowModal, so no handler is needed.
            // The enclosing braces destroy it before the next one is photographed.
            COptionDialogTimeLimit popup(T(L"TIME LIMIT"), COptionDialogTimeLimit::DefaultX(width),
                                         COptionDialogTimeLimit::kTop, COptionDialogTimeLimit::kSize,
                                         COptionDialogTimeLimit::kSize, main, window);
            ASSERT_TRUE(popup.Create(window->GetHInstance(), L"", SW_SHOW));
            TestDriver::RunUntilIdle();
            ASSERT_TRUE(Screen::Get().WriteScreenshot(std::filesystem::path(folder) /
                                                      (std::string("time-limit-") + name + ".png")));
        }
        {
            COptionDialog popup(T(L"SELECT OPTION"), 0, 0, 0, 0, main, window);
            // Each pair joins the name of an entry in the configuration with the id the option
            // reports. The order of the pairs is the order in which the options are added.
            for (const auto& [configId, id] :
                 {std::pair{L"time_limit_30", 30}, std::pair{L"time_limit_60", 60},
                  std::pair{L"time_limit_120", 120}, std::pair{L"time_limit_1", 1},
                  std::pair{L"time_limit_5", 5}}) {
                auto option = std::make_unique<CButtonOption>(
                    &popup, COptionDialog::kOptionWidth, COptionDialog::kOptionHeight, window->GetHInstance(),
                    nullptr, L"", id, true, true, COptionDialog::kOptionMargin);
                // The id has to be set before GetConfigFromXML, which loads the entry it names.
                option->SetConfigId(configId);
                option->GetConfigFromXML();
                // The pop-up takes over the option, so option is empty from here on. All are added
                // before Create.
                popup.AddOption(std::move(option));
            }
            ASSERT_TRUE(popup.Create(window->GetHInstance(), L"", SW_SHOW));
            TestDriver::RunUntilIdle();
            ASSERT_TRUE(Screen::Get().WriteScreenshot(std::filesystem::path(folder) /
                                                      (std::string("options-") + name + ".png")));
        }
        TestDriver::RunUntilIdle();
    }
}

} // namespace
