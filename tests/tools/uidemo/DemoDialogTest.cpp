// The demo dialog driven by taps and keys on each screen class, its state read back control by control.
#include "../../platform/ui/DialogTestSupport.h"

#include "platform/ui/Screen.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/ControlDescription.h"
#include "platform/ui/controls/TimePickerControl.h"
#include "platform/ui/controls/TrackbarControl.h"
#include "platform/ui/controls/UpDownControl.h"
#include "tools/uidemo/DemoDialog.h"

namespace plat::ui::test {
namespace {

// One handler is run for three screen sizes, each paired with the dialog template that the demo
// should open at that size. The handler is registered under the template id before demo.Run(),
// which shows the dialog and returns once the handler has tapped Done. Control state is read
// mostly as the one-line text from DescribeControl(), which starts with the control's id and
// class.
struct ScreenCase {
    int width;
    int height;
    int templateId;
};

class DemoDialogTest : public DialogTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(uidemo::DemoDialog::LoadResources(&error)) << error;
        ASSERT_TRUE(Screen::Get().SetSize(GetParam().width, GetParam().height));
    }
};

TEST_P(DemoDialogTest, TapsAndKeysReachEveryKindOfControl) {
    using namespace uidemo;
    uidemo::DemoDialog demo(TVX_UIDEMO_IMAGE);
    script->On(GetParam().templateId, [](HWND dlg) {
        RECT rect;
        GetWindowRect(dlg, rect);
        EXPECT_EQ(rect, Screen::Get().workArea());
        auto line = [dlg](int id) { return DescribeControl(GetDlgItem(dlg, id)); };

        TestDriver::TapControl(dlg, kNameEdit);
        // End moves the caret behind the existing text, so the "!" is appended. The new text has
        // 11 characters, hence the empty selection at 11-11.
        TestDriver::Key(VK_END);
        TestDriver::TypeText(L"!");
        EXPECT_EQ(line(kNameEdit), "1002 EDIT \"Tavrenolix!\" sel 11-11 focus");

        TestDriver::TapControl(dlg, kPinEdit);
        TestDriver::TypeText(L"12");
        EXPECT_EQ(GetDlgItemText(dlg, kPinEdit), L"12");

        RECT spin;
        GetClientRect(GetDlgItem(dlg, kSpin), spin);
        // One pixel below the top edge falls on the upper arrow, which steps the number up to 6.
        TestDriver::TapClient(GetDlgItem(dlg, kSpin), spin.width() / 2, 1);
        EXPECT_EQ(GetDlgItemText(dlg, kNumberEdit), L"6");

        // Only Quiet is tapped, so Loud reading unchecked shows that the two radio buttons work as
        // a group.
        TestDriver::TapControl(dlg, kQuietRadio);
        TestDriver::TapControl(dlg, kVibrateCheck);
        EXPECT_EQ(line(kQuietRadio), "1011 BUTTON \"Quiet\" checked");
        EXPECT_EQ(line(kLoudRadio), "1010 BUTTON \"Loud\" unchecked");
        EXPECT_EQ(IsDlgButtonChecked(dlg, kVibrateCheck), BST_CHECKED);

        TestDriver::TapControl(dlg, kPlaceCombo);
        // The keys reach the combo box because the tap before them gave it the focus.
        TestDriver::Key(VK_DOWN);
        TestDriver::Key(VK_DOWN);
        TestDriver::Key(VK_RETURN);
        EXPECT_EQ(line(kPlaceCombo), "1014 COMBOBOX 4/7 \"Home\" focus");

        TestDriver::TapControl(dlg, kLevelTrackbar);
        EXPECT_EQ(SendDlgItemMessage(dlg, kLevelTrackbar, TBM_GETPOS, 0, 0), 5);
        // The progress bar was not touched; its 5 shows that the dialog passes the trackbar's
        // position on to it.
        EXPECT_EQ(line(kLevelProgress), "1018 msctls_progress32 pos 5");

        // A tap near the left edge selects the hour, and the picker moves on to the minutes by
        // itself after two digits, so "0930" becomes 09:30.
        TestDriver::TapClient(GetDlgItem(dlg, kTimePicker), 4, 4);
        TestDriver::TypeText(L"0930");
        SYSTEMTIME time;
        SendDlgItemMessage(dlg, kTimePicker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
        EXPECT_EQ(time.hour, 9);
        EXPECT_EQ(time.minute, 30);
        EXPECT_EQ(GetDlgItemText(dlg, kTimePicker), L"09:30");

        EXPECT_TRUE(TestDriver::TapDone());
    });
    EXPECT_EQ(demo.Run({}), IDOK);
    EXPECT_TRUE(script->Finished());
}

// The size becomes the test's name, such as 240x320. GoogleTest accepts only letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(ScreenClasses, DemoDialogTest,
                         ::testing::Values(ScreenCase{240, 320, uidemo::kPortraitDialog},
                                           ScreenCase{320, 240, uidemo::kLandscapeDialog},
                                           ScreenCase{240, 240, uidemo::kSquareDialog}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
} // namespace plat::ui::test
