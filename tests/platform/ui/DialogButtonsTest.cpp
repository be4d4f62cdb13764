// Buttons in a dialog: the arrow keys move the check through a radio group, Enter clicks the default
// push button, and a push button the procedure focused at start takes Enter (the hardware OK).
#include "DialogTestSupport.h"

#include "platform/ui/controls/ButtonControl.h"

namespace plat::ui::test {
namespace {

const char* const kRadios = R"(<dialog id="710" width="156" height="177" title="Level">
    <control id="20" class="BUTTON" style="BS_AUTORADIOBUTTON | WS_GROUP" text="Low" x="4" y="4" width="60" height="12"/>
    <control id="21" class="BUTTON" style="BS_AUTORADIOBUTTON" text="Mid" x="4" y="18" width="60" height="12"/>
    <control id="22" class="BUTTON" style="BS_AUTORADIOBUTTON" text="High" x="4" y="32" width="60" height="12"/>
    <control id="23" class="BUTTON" style="BS_AUTOCHECKBOX | WS_GROUP" text="Other" x="4" y="46" width="60" height="12"/>
    <control id="1062" class="BUTTON" text="100 %" x="4" y="60" width="60" height="14"/>
    <control id="30" class="BUTTON" style="BS_DEFPUSHBUTTON" text="Apply" x="70" y="60" width="60" height="14"/>
  </dialog>)";

class DialogButtonsTest : public ControlTest {};

TEST_F(DialogButtonsTest, ArrowKeysMoveTheCheckThroughTheRadioGroup) {
    open(kRadios);
    TestDriver::TapControl(item(20));
    TestDriver::Key(VK_DOWN);
    TestDriver::Key(VK_DOWN);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 22), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 20), BST_UNCHECKED);
    EXPECT_EQ(GetFocus(), item(22));
    TestDriver::Key(VK_DOWN);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 20), BST_CHECKED) << "the group wraps; the check box is not in it";
    EXPECT_EQ(IsDlgButtonChecked(dialog, 23), BST_UNCHECKED);
    TestDriver::Key(VK_UP);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 22), BST_CHECKED);
    EXPECT_EQ(count(22, BN_CLICKED), 2);
}

TEST_F(DialogButtonsTest, EnterOutsideAPushButtonClicksTheDefaultOne) {
    open(kRadios);
    TestDriver::TapControl(item(23));
    TestDriver::Key(VK_RETURN);
    EXPECT_EQ(count(30, BN_CLICKED), 1);
}

TEST_F(DialogButtonsTest, APushButtonFocusedAtStartTakesTheHardwareOk) {
    proc.on(WM_INITDIALOG, [](HWND dlg, WPARAM, LPARAM) -> std::intptr_t {
        SetFocus(GetDlgItem(dlg, 1062));
        return 1;
    });
    open(kRadios);
    ShowWindow(dialog, SW_SHOWNORMAL);
    EXPECT_EQ(GetFocus(), item(1062));
    TestDriver::Key(VK_RETURN);
    EXPECT_EQ(count(1062, BN_CLICKED), 1);
    EXPECT_EQ(count(30, BN_CLICKED), 0);
}

} // namespace
} // namespace plat::ui::test
