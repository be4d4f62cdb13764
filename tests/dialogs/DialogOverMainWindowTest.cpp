// The fixture dialog on the started program: it opens over the main window with the template of the
// screen's orientation, and text typed into it is read back after Save from the right soft key's menu.
#include <gtest/gtest.h>

#include <memory>

#include "DialogEnvironment.h"
#include "FixtureDialogs.h"
#include "foundation/OwnNotifications.h"
#include "platform/ui/BoxQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/DialogScript.h"
#include "shell/AppConnMgr.h"
#include "shell/WindowMain.h"

namespace {

using namespace plat::ui;

// Adds nothing to the base; it gives the test a suite name of its own.
class DialogOverMainWindowTest : public ScriptedDialogTest {};

TEST_F(DialogOverMainWindowTest, OpensOverTheMainWindowAndReadsBackWhatWasTyped) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CWindowMain* window = app.GetMainWindow();
    const HWND main = window->GetHandle();
    ShowWindow(main, SW_SHOWNORMAL);
    TestDriver::RunUntilIdle();
    ASSERT_EQ(window->GetOrientation(), CBaseWindow::kOrientationPortrait);

    // ForDialog picks the template here, before the dialog opens, so the orientation has to be
    // settled by now.
    CNoteDialog note(main, CNoteDialog::kTemplates.ForDialog());
    script.On(CNoteDialog::kPortrait, [&](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(main)) << "the main window waits under the dialog";
        EXPECT_EQ(GetActiveWindow(), dlg);
        ASSERT_TRUE(TestDriver::TapControl(dlg, CNoteDialog::kEditId));
        TestDriver::TypeText(L"Home, 2nd floor");
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    // Answers the menu that the soft key at the end of the step above opens.
    script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kSaveCommand)); });
    // Saving ends the dialog with 1; the left soft key further down ends it with 2.
    EXPECT_EQ(note.DoModal(), 1);
    EXPECT_EQ(note.note, L"Home, 2nd floor");
    EXPECT_TRUE(IsWindowEnabled(main));

    // Wider than high, so the screen turns to landscape. The main window has to handle the change
    // before the next template is picked, hence the run until idle.
    ASSERT_TRUE(Screen::Get().SetSize(320, 240));
    TestDriver::RunUntilIdle();
    ASSERT_EQ(window->GetOrientation(), CBaseWindow::kOrientationLandscape);
    CNoteDialog rotated(main, CNoteDialog::kTemplates.ForDialog());
    script.On(CNoteDialog::kLandscape, [](HWND dlg) {
        RECT rect;
        ASSERT_TRUE(GetWindowRect(dlg, rect));
        // In landscape the dialog must cover exactly the work area of the turned screen.
        EXPECT_EQ(rect, Screen::Get().workArea());
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(rotated.DoModal(), 2);
    EXPECT_EQ(rotated.openedWith, CNoteDialog::kLandscape);
}

} // namespace
