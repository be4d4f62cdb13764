// The event log's options dialog: it shows the three settings, stores what was typed with the restart
// notice, leaves a setting alone for no number, and refuses values above the ceilings in a box that
// keeps the dialog open with nothing stored.
#include "dialogs/EventLogOptionsDialog.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialogs/DialogSoftKeys.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "platform/core/Format.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/UpDownControl.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

using namespace plat::ui;

// Expected texts are looked up by key like the program's own, so the comparisons do not depend on
// the wording of a language.
std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CRegistrySettings& Store() {
    return *CRegistrySettings::GetInstance();
}

// Empties an edit and types the text into it, as a user would.
void Retype(HWND dlg, int id, const std::wstring& text) {
    // Typed characters go to the control with the focus, so the focus has to be set before the
    // typing.
    SetFocus(GetDlgItem(dlg, id));
    SetDlgItemText(dlg, id, L"");
    TestDriver::TypeText(text);
}

void ChooseSave(HWND) {
    EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kSaveCommand));
}

// Every test starts from the same three stored values, runs the dialog through a script and then
// reads the store again to see what was written.
class EventLogOptionsDialogTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // The starting values differ from those the tests enter, so a setting left alone can be
        // told from a stored one.
        Store().SetDWORD(Settings::kEventsLogItemsScreen, 300);
        Store().SetDWORD(Settings::kEventsLogFileMaxSize, 200);
        Store().SetDWORD(Settings::kEventsLogWriteToFile, 1);
    }
    static std::uint32_t Setting(std::wstring_view name) { return Store().GetDWORD(name); }
    // Builds the text of the refusal box with 1 as the lower bound and the given ceiling as the
    // upper one.
    static std::wstring OutOfRange(int ceiling) {
        return plat::Format(T(L"NUMBER OUT OF RANGE"), 1, ceiling);
    }

    // Builds a new dialog without an owner window for each run, so it reads the settings as they
    // stand at that moment. Returns once a script step has closed it.
    int Run() {
        CEventLogOptionsDialog dialog(HWND{}, CEventLogOptionsDialog::kTemplates.ForDialog());
        return dialog.DoModal();
    }
};

TEST_F(EventLogOptionsDialogTest, ShowsTheSettingsWithTheArrowsRanges) {
    script->On(CEventLogOptionsDialog::kTemplates.ForDialog(), [](HWND dlg) {
        EXPECT_EQ(GetWindowText(dlg), T(L"DIALOG_EVENT_LOG_OPTIONS_TITLE"));
        EXPECT_EQ(GetDlgItemText(dlg, CEventLogOptionsDialog::kItemsEdit), L"300");
        EXPECT_EQ(GetDlgItemText(dlg, CEventLogOptionsDialog::kMaxSizeEdit), L"200");
        EXPECT_EQ(IsDlgButtonChecked(dlg, CEventLogOptionsDialog::kWriteToFileCheck), BST_CHECKED);
        EXPECT_EQ(GetDlgItemText(dlg, CEventLogOptionsDialog::kItemsLabel),
                  T(L"DIALOG_EVENT_LOG_OPTIONS_ITEMS_ON_SCREEN"));
        EXPECT_EQ(GetDlgItemText(dlg, CEventLogOptionsDialog::kMaxSizeLabel),
                  T(L"DIALOG_EVENT_LOG_OPTIONS_MAX_FILE_SIZE"));
        // The message answers with the upper limit in the low word and the lower one in the high
        // word. MAKELPARAM(1000, 50) thus means 50 to 1000, as the number 3277800.
        const auto range = [&](int id) {
            return static_cast<std::uint32_t>(SendDlgItemMessage(dlg, id, UDM_GETRANGE, 0, 0));
        };
        EXPECT_EQ(range(CEventLogOptionsDialog::kItemsUpDown), MAKELPARAM(1000, 50));
        EXPECT_EQ(range(CEventLogOptionsDialog::kMaxSizeUpDown), MAKELPARAM(5000, 100));
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(Run(), CEventLogOptionsDialog::kResultCancelled);
    EXPECT_EQ(Setting(Settings::kEventsLogItemsScreen), 300u);
}

// The leading digits of a text count and the rest is dropped: "4000kb" stores 4000. Without
// leading digits, or with a value below 1, the old setting stays, so "x1" and "-100" both leave
// 200. The ceilings themselves are still accepted.
TEST_F(EventLogOptionsDialogTest, SavesWhatWasTypedAndLeavesASettingForNoNumber) {
    struct Case {
        const char* name;
        const wchar_t* items;
        const wchar_t* maxSize;
        std::uint32_t storedItems;
        std::uint32_t storedMaxSize;
    };
    const Case cases[] = {
        // Beyond the arrows' range, within the ceiling: stored as typed.
        {"2000 entries", L"2000", L"200", 2000, 200},
        {"the ceilings", L"10000", L"102400", 10000, 102400},
        {"zero", L"0", L"0", 300, 200},
        {"letters", L"abc", L"x1", 300, 200},
        {"negative", L"-5", L"-100", 300, 200},
        {"leading number", L"120 ", L"4000kb", 120, 4000},
    };
    for (const Case& c : cases) {
        // The previous round has stored its values. Without starting afresh the kept 300 and 200
        // would be wrong, and the tap on the check box would switch writing on instead of off.
        SetUp();
        // The notice is expected in every round, even where both numbers are left alone, as the
        // check box changes each time.
        boxes.ExpectBox(T(L"RESTART TO APPLY"), IDOK);
        script->On(CEventLogOptionsDialog::kTemplates.ForDialog(), [&](HWND dlg) {
            // Letters and signs come in as pasted text: the edits take digits only from the keys.
            SetDlgItemText(dlg, CEventLogOptionsDialog::kItemsEdit, c.items);
            SetDlgItemText(dlg, CEventLogOptionsDialog::kMaxSizeEdit, c.maxSize);
            // The setting starts at 1, so one tap clears the box and 0 is stored.
            EXPECT_TRUE(TestDriver::TapControl(dlg, CEventLogOptionsDialog::kWriteToFileCheck));
            EXPECT_TRUE(TestDriver::SoftKey(1));
        });
        script->OnAny(ChooseSave);
        EXPECT_EQ(Run(), CEventLogOptionsDialog::kResultSaved) << c.name;
        EXPECT_EQ(Setting(Settings::kEventsLogItemsScreen), c.storedItems) << c.name;
        EXPECT_EQ(Setting(Settings::kEventsLogFileMaxSize), c.storedMaxSize) << c.name;
        EXPECT_EQ(Setting(Settings::kEventsLogWriteToFile), 0u) << c.name;
    }
}

// One value above its ceiling must hold back the whole save. Each round therefore also changes the
// check box, which is valid by itself, and then finds all three settings as they were.
TEST_F(EventLogOptionsDialogTest, TypedValuesAboveTheCeilingsAreRefusedAndNothingIsStored) {
    struct Case {
        int edit;
        const wchar_t* typed;
        int ceiling;
    };
    // The last case is just one above its ceiling, which pins the limit from above as the accepted
    // 102400 does from below.
    for (const Case c : {Case{CEventLogOptionsDialog::kItemsEdit, L"20000", 10'000},
                         Case{CEventLogOptionsDialog::kItemsEdit, L"99999999", 10'000},
                         Case{CEventLogOptionsDialog::kMaxSizeEdit, L"102401", 102'400}}) {
        SCOPED_TRACE(c.typed);
        // The only box expected in a round, so a restart notice after a refused save would fail
        // the test.
        boxes.ExpectBox(OutOfRange(c.ceiling), IDOK);
        script->On(CEventLogOptionsDialog::kTemplates.ForDialog(), [&](HWND dlg) {
            Retype(dlg, c.edit, c.typed);
            EXPECT_TRUE(TestDriver::TapControl(dlg, CEventLogOptionsDialog::kWriteToFileCheck));
            EXPECT_TRUE(TestDriver::SoftKey(1));
        });
        script->OnAny(ChooseSave);
        // Still open after the box, as it was.
        script->On(CEventLogOptionsDialog::kTemplates.ForDialog(), [&](HWND dlg) {
            EXPECT_EQ(GetDlgItemText(dlg, c.edit), c.typed);
            // The dialog keeps the cleared check box although the stored setting is still 1, so
            // the user's input is not lost with the refusal.
            EXPECT_EQ(IsDlgButtonChecked(dlg, CEventLogOptionsDialog::kWriteToFileCheck), BST_UNCHECKED);
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        // The result comes from the left soft key of the second step; the refused save did not end
        // the dialog.
        EXPECT_EQ(Run(), CEventLogOptionsDialog::kResultCancelled);
        EXPECT_EQ(Setting(Settings::kEventsLogItemsScreen), 300u);
        EXPECT_EQ(Setting(Settings::kEventsLogFileMaxSize), 200u);
        EXPECT_EQ(Setting(Settings::kEventsLogWriteToFile), 1u);
    }
}

} // namespace
