// The week-days dialog: the boxes a mask checks, and the mask the boxes save, both through the action
// record's own reading of the mask; and the dialog's texts.
#include "dialogs/WeekDaysDialog.h"

#include <gtest/gtest.h>

#include <set>

#include "DialogFixture.h"
#include "dialogs/DialogSoftKeys.h"
#include "foundation/Translator.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

using namespace plat::ui;

// The ids run from Monday to Sunday, but the mask's digits run the other way: kEnabled is the ones
// digit, kMonday the tens and kSunday the leftmost of eight.
constexpr int kMonday = 1009, kTuesday = 1010, kWednesday = 1011, kThursday = 1012, kFriday = 1013,
              kSaturday = 1014, kSunday = 1015, kEnabled = 1016;
const std::set<int> kAllBoxes{kMonday, kTuesday,  kWednesday, kThursday,
                              kFriday, kSaturday, kSunday,    kEnabled};

// Reads the live controls, so it can be called only while the dialog is open, that is, from within
// a script handler.
std::set<int> CheckedBoxes(HWND dlg) {
    std::set<int> checked;
    for (const int id : kAllBoxes) {
        if (IsDlgButtonChecked(dlg, id) == BST_CHECKED)
            checked.insert(id);
    }
    return checked;
}

// One pair serves both directions: the mask must show these boxes, and tapping these boxes must
// save the mask.
struct Case {
    int mask;
    std::set<int> checked;
};

// A mask is a decimal number read digit by digit, with 0 for a checked box. 11111100 has its zeros
// in the ones and tens, so kEnabled and kMonday are checked; 1 unchecks kEnabled alone, as its
// missing leading digits count as zeros; 10000000 unchecks just kSunday.
const Case kCases[] = {
    {0, kAllBoxes},
    {11111111, {}},
    {1, {kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday, kSunday}},
    {11111100, {kMonday, kEnabled}},
    {10000000, {kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday, kEnabled}},
};

class WeekDaysDialogTest : public DialogFixture {};

TEST_F(WeekDaysDialogTest, AMaskChecksItsBoxesAndSavesUnchangedAsItself) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mask);
        CWeekDaysDialog dialog(mainWindow.GetHWND(), CWeekDaysDialog::kTemplateId, c.mask);
        script->On(CWeekDaysDialog::kTemplateId, [&](HWND dlg) {
            EXPECT_EQ(CheckedBoxes(dlg), c.checked);
            EXPECT_TRUE(TestDriver::SoftKey(1));
        });
        // Answers what soft key 1 brings up. It has to be in place before DoModal, which does not
        // return until the save command has ended the dialog.
        script->OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kSaveCommand)); });
        EXPECT_EQ(dialog.DoModal(), CWeekDaysDialog::kResultSaved);
        EXPECT_EQ(dialog.GetMask(), c.mask);
        // What the schedule will make of the saved mask is what the boxes showed.
        CStrAction action;
        action.SetIntOp2(dialog.GetMask());
        EXPECT_EQ(action.IsEnabled(), c.checked.count(kEnabled) == 1);
        // The record counts days from Sunday as 0, so Monday is 1, unlike the box ids, which start
        // at Monday.
        EXPECT_EQ(action.IsActiveOn(1), c.checked.count(kMonday) == 1);
        EXPECT_EQ(action.IsActiveOn(0), c.checked.count(kSunday) == 1);
    }
}

TEST_F(WeekDaysDialogTest, TappedBoxesSaveTheirMask) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mask);
        // Eight ones leave every box unchecked, so each tap below turns exactly one on. The case
        // without boxes taps nothing and must save this mask as it is.
        CWeekDaysDialog dialog(mainWindow.GetHWND(), CWeekDaysDialog::kTemplateId, 11111111);
        script->On(CWeekDaysDialog::kTemplateId, [&](HWND dlg) {
            for (const int id : c.checked)
                EXPECT_TRUE(TestDriver::TapControl(dlg, id));
            EXPECT_EQ(CheckedBoxes(dlg), c.checked);
            EXPECT_TRUE(TestDriver::SoftKey(1));
        });
        script->OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kSaveCommand)); });
        EXPECT_EQ(dialog.DoModal(), CWeekDaysDialog::kResultSaved);
        EXPECT_EQ(dialog.GetMask(), c.mask);
    }
}

TEST_F(WeekDaysDialogTest, AnEvenLastDigitThatTheRecordReadsAsEnabledShowsChecked) {
    // Not written by the dialog, but a data file may hold it: the record reads 2 as enabled.
    CWeekDaysDialog dialog(mainWindow.GetHWND(), CWeekDaysDialog::kTemplateId, 2);
    script->On(CWeekDaysDialog::kTemplateId, [](HWND dlg) {
        // The ones digit is 2, neither the 0 nor the 1 of the other cases: the box has to follow
        // the record's reading, not a comparison with 0.
        EXPECT_EQ(IsDlgButtonChecked(dlg, kEnabled), BST_CHECKED);
        EXPECT_EQ(GetWindowText(dlg), CTranslator::GetInstance()->GetText(L"DIALOG_WEEK_TITLE"));
        EXPECT_EQ(GetDlgItemText(dlg, kSunday), CTranslator::GetInstance()->GetText(L"DIALOG_WEEK_SUNDAY"));
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(dialog.DoModal(), CWeekDaysDialog::kResultCancelled);
    // The 2 comes back as it was passed in, not rebuilt from the boxes.
    EXPECT_EQ(dialog.GetMask(), 2) << "cancel keeps the mask";
}

} // namespace
