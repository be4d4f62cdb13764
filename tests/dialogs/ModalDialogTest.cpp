// Tests of the modal dialog base: the template by orientation, the soft-key bar and its failure, the
// default command handling, a handler's exception, the shared soft-key texts, the Help item, and the
// dialog map forgetting a dialog whose window is gone.
#include "dialogs/ModalDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "DialogFixture.h"
#include "FixtureDialogs.h"
#include "foundation/BaseException.h"
#include "foundation/Translator.h"
#include "platform/core/Text.h"
#include "platform/ui/InputPanel.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "windows/TextViewerWindow.h"

namespace {

using namespace plat::ui;

// Expected texts are looked up through the same translator as the dialogs' own, so the comparisons
// hold in whichever language is loaded.
std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// Queues the command instead of sending it, so the dialog's own loop handles it after the script
// step has returned. The high word of wParam is 0, as for a menu or button; CProbeDialog records a
// command on that condition.
void Post(HWND dialog, int command) {
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

class ModalDialogTest : public DialogFixture {};

// The template is picked by ForDialog() from the main window's orientation, so the orientation has
// to be set before the dialog object is constructed. The answer to the dialog or to the error box
// is registered before DoModal, which does not return until the dialog has ended.
TEST_F(ModalDialogTest, OpensTheTemplateOfTheMainWindowsOrientation) {
    struct Case {
        int orientation;
        int opened; // 0: none
        int result;
    };
    const Case cases[] = {
        {CBaseWindow::kOrientationPortrait, CNoteDialog::kPortrait, 1},
        {CBaseWindow::kOrientationLandscape, CNoteDialog::kLandscape, 1},
        {CBaseWindow::kOrientationSquare, CNoteDialog::kSquare, 1},
        // Not laid out yet: template 0, which no dialog has.
        {CBaseWindow::kOrientationNone, 0, CModalDialog::kResultNotCreated},
    };
    for (const Case& c : cases) {
        mainWindow.SetOrientation(c.orientation);
        CNoteDialog dialog(HWND{}, CNoteDialog::kTemplates.ForDialog());
        if (c.opened != 0)
            script->On(c.opened, [](HWND dlg) { Post(dlg, IDOK); });
        else
            boxes.ExpectBox(T(L"ERROR CREATING DIALOG"), IDOK);

        EXPECT_EQ(dialog.DoModal(), c.result) << c.orientation;
        // openedWith is set in OnInitDialog from the live window. In the last case it keeps its
        // initial 0, which shows that the init did not run.
        EXPECT_EQ(dialog.openedWith, c.opened) << c.orientation;
    }
}

TEST_F(ModalDialogTest, OnlyTheLowSixteenBitsOfTheTemplateIdNameTheResource) {
    // 0x30000 | 9102 is 205710, or 0x3238E; its low sixteen bits are 0x238E, which is 9102 again.
    // The result 2 below is CNoteDialog's own value for a cancel.
    CNoteDialog dialog(HWND{}, 0x30000 | CNoteDialog::kLandscape);
    script->On(CNoteDialog::kLandscape, [](HWND dlg) { Post(dlg, IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.openedWith, CNoteDialog::kLandscape);
}

// A menu bar id of 0 asks for no bar. The checks run inside the dialog's loop, when the init has
// already been done and the window has its final size.
TEST_F(ModalDialogTest, WithoutABarTheDialogFillsTheWorkAreaAndRunsItsInit) {
    CProbeDialog dialog(0);
    script->On(CProbeDialog::kTemplate, [&](HWND dlg) {
        EXPECT_FALSE(SHFindMenuBar(dlg));
        EXPECT_EQ(dialog.initCalls, 1);
        EXPECT_EQ(dialog.GetHWND(), dlg);
        RECT rect;
        ASSERT_TRUE(GetWindowRect(dlg, rect));
        EXPECT_EQ(rect, Screen::Get().workArea());
        EXPECT_TRUE(GetDialogInfo(dlg)->doneButton);
        EXPECT_EQ(InputPanel::Last().hwnd, dlg);
        EXPECT_EQ(InputPanel::Last().preference, SIP_UP);
        // CProbeDialog has no onCommand here, so the cancel goes on to the base's handler, which
        // ends the dialog with 0.
        Post(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), 0);
}

TEST_F(ModalDialogTest, ABarThatCannotBeMadeIsToldUntranslatedAndSkipsTheInit) {
    // No such bar; a bar whose pop-up is missing.
    for (const int barId : {9998, 9199}) {
        CProbeDialog dialog(barId);
        // The literal is compared directly, not through T(): this message has to appear as it
        // stands in any language.
        boxes.ExpectBox(L"Could not create soft key bar.", IDOK);
        script->On(CProbeDialog::kTemplate, [&](HWND dlg) {
            EXPECT_FALSE(SHFindMenuBar(dlg)) << barId;
            EXPECT_EQ(dialog.initCalls, 0) << barId;
            // The dialog still runs although its bar failed and its init was skipped, so the
            // Escape key must be able to end it.
            TestDriver::Key(VK_ESCAPE);
        });
        EXPECT_EQ(dialog.DoModal(), 0) << barId;
    }
}

TEST_F(ModalDialogTest, TheDefaultCommandHandlerEndsOkAndCancelWithZero) {
    for (const int command : {IDOK, IDCANCEL}) {
        CProbeDialog dialog(CDialogSoftKeys::kMenuBar);
        script->On(CProbeDialog::kTemplate, [&](HWND dlg) {
            // The order matters: had 1234 closed the dialog, the second command would not be in
            // the recorded list checked after DoModal.
            Post(dlg, 1234); // any other command leaves it open
            Post(dlg, command);
        });
        EXPECT_EQ(dialog.DoModal(), 0) << command;
        EXPECT_EQ(dialog.commands, (std::vector<int>{1234, command}));
    }
}

// Command 4711 throws from the probe's handler, before the base's OnCommand is reached. The
// exception has to be caught on the way out of the dialog procedure, shown in a box, and leave the
// dialog usable; the save from the menu afterwards proves that it is.
TEST_F(ModalDialogTest, AnExceptionOfTheSystemIsShownAndTheDialogStaysOpen) {
    CProbeDialog dialog(CDialogSoftKeys::kMenuBar);
    dialog.onInit = [](CProbeDialog& probe) {
        probe.SetMenuSoftKeys(CDialogSoftKeys::kMenuButton, CDialogSoftKeys::kSaveCommand);
    };
    // Returning true for the save command keeps it from the base's handler, which would not end
    // the dialog with 1.
    dialog.onCommand = [](CProbeDialog& probe, int command) {
        if (command == 4711)
            throw CBaseException(L"broken 100%");
        if (command == CDialogSoftKeys::kSaveCommand)
            EndDialog(probe.GetHWND(), 1);
        return command == CDialogSoftKeys::kSaveCommand;
    };
    // The percent sign checks that the exception's text is shown as it is and not taken for a
    // format string.
    boxes.ExpectBox(L"Error:broken 100%", IDOK);
    script->On(CProbeDialog::kTemplate, [](HWND dlg) {
        // SendMessage returns after the handler has finished, so the exception has been dealt with
        // and its box answered by the next line. The 0 is what the procedure returns for the
        // failed command.
        EXPECT_EQ(SendMessage(dlg, WM_COMMAND, MAKEWPARAM(4711, 0), 0), 0);
        EXPECT_TRUE(IsWindowVisible(dlg));
        // The right soft key opens the menu, and the step registered next picks the save item
        // while that menu is up.
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script->OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kSaveCommand)); });
    EXPECT_EQ(dialog.DoModal(), 1);
}

// The menu bar has a pop-up on its right key, the choice bar a plain button without text. Both
// have a translated cancel on the left.
TEST_F(ModalDialogTest, TheSharedSoftKeysGiveTranslatedTextsAndTheSaveItem) {
    struct Case {
        int bar;
        int rightButton;
        std::wstring rightText;
        bool menu;
    };
    const Case cases[] = {
        {CDialogSoftKeys::kMenuBar, CDialogSoftKeys::kMenuButton, T(L"MENU_MENU"), true},
        {CDialogSoftKeys::kChoiceBar, CDialogSoftKeys::kChoiceButton, L"", false},
    };
    // The save item takes the id handed to SetMenuSoftKeys, so a dialog can have its own save
    // command; the id read back from the menu below must be this one.
    constexpr int kPeriodSave = 40022;
    for (const Case& c : cases) {
        CProbeDialog dialog(c.bar);
        dialog.onInit = [&](CProbeDialog& probe) {
            if (c.menu)
                probe.SetMenuSoftKeys(c.rightButton, kPeriodSave);
            else
                probe.SetChoiceSoftKeys(c.rightButton);
        };
        script->On(CProbeDialog::kTemplate, [&](HWND dlg) {
            const HWND bar = SHFindMenuBar(dlg);
            ASSERT_TRUE(bar) << c.bar;
            EXPECT_EQ(GetSoftKeyText(bar, CDialogSoftKeys::kCancelButton), T(L"CANCEL")) << c.bar;
            EXPECT_EQ(GetSoftKeyText(bar, c.rightButton), c.rightText) << c.bar;
            const HMENU menu = GetSoftKeyMenu(bar, c.rightButton);
            EXPECT_EQ(static_cast<bool>(menu), c.menu) << c.bar;
            if (menu) {
                ASSERT_EQ(GetMenuItemCount(menu), 2);
                EXPECT_EQ(GetMenuString(menu, 0, MF_BYPOSITION), T(L"SAVE"));
                EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(kPeriodSave));
                // Unlike the save item, the Help text is expected as a fixed literal and not
                // through the translator.
                EXPECT_EQ(GetMenuString(menu, 1, MF_BYPOSITION), L"Help");
                EXPECT_EQ(GetMenuItemID(menu, 1), static_cast<UINT>(CDialogSoftKeys::kHelpCommand));
            }
            Post(dlg, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), 0) << c.bar;
    }
}

// The four steps run in the order they are registered: open the menu, choose Help, read and close
// the viewer, then cancel the dialog once control is back in it.
TEST_F(ModalDialogTest, TheHelpItemShowsTheDialogsHelp) {
    CProbeDialog dialog(CDialogSoftKeys::kMenuBar);
    dialog.helpId = L"h28nohelp"; // no such topic: the "no_help" text
    std::wstring shownPath;
    script->On(CProbeDialog::kTemplate, [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(1)); });
    script->OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kHelpCommand)); });
    script->OnAny([&](HWND) {
        const HWND viewer = FindWindow(CTextViewerWindow::kClassName, L"");
        const auto* window = dynamic_cast<CTextViewerWindow*>(CBaseWindow::FromHandle(viewer));
        ASSERT_NE(window, nullptr);
        // The path is copied out while the viewer exists, because the window is closed before the
        // expectations after DoModal are reached.
        shownPath = window->GetPath();
        PostMessage(viewer, WM_KEYDOWN, VK_RETURN, 0);
    });
    script->On(CProbeDialog::kTemplate, [](HWND dlg) { Post(dlg, IDCANCEL); });

    EXPECT_EQ(dialog.DoModal(), 0);
    // Only the end of the path is compared, as the folder in front of it depends on where the
    // program is installed.
    EXPECT_TRUE(shownPath.ends_with(L"\\traductions\\no_help_en.txt")) << plat::WideToUtf8(shownPath);
    EXPECT_EQ(dialog.commands, std::vector<int>{IDCANCEL}) << "Help is the base's own";
}

TEST_F(ModalDialogTest, ADialogsWindowGoneReachesItsObjectNoMore) {
    // Held by pointer so that the object can be destroyed later in the test while its old window
    // handle is still in use.
    auto first = std::make_unique<CProbeDialog>(0);
    CProbeDialog second(0);
    HWND firstWindow;
    script->On(CProbeDialog::kTemplate, [&](HWND dlg) {
        firstWindow = dlg;
        EXPECT_EQ(CModalDialog::FromHandle(dlg), first.get());
        Post(dlg, IDOK);
    });
    ASSERT_EQ(first->DoModal(), 0);

    EXPECT_EQ(CModalDialog::FromHandle(firstWindow), nullptr);
    EXPECT_EQ(CModalDialog::OpenDialogCount(), 0u);
    script->On(CProbeDialog::kTemplate, [&](HWND dlg) {
        EXPECT_NE(dlg, firstWindow);
        EXPECT_EQ(CModalDialog::FromHandle(dlg), &second);
        // Posting to a destroyed window fails. Together with the command list at the end, this
        // shows that a cancel meant for the first dialog does not land in the second.
        EXPECT_FALSE(PostMessage(firstWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0));
        // Even called directly, the procedure finds nothing for the old handle.
        first.reset();
        // The object is gone by now, so an entry left in the map would lead the procedure to a
        // dangling pointer. With no entry it returns 0.
        EXPECT_EQ(CModalDialog::DialogProc(firstWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0), 0);
        Post(dlg, IDOK);
    });
    EXPECT_EQ(second.DoModal(), 0);
    EXPECT_EQ(second.commands, std::vector<int>{IDOK});
}

// A worker opens real dialogs while this thread keeps adding and removing map entries, so lookups
// and changes overlap. Each worker dialog must still find itself by its handle.
TEST_F(ModalDialogTest, DialogsOnAThreadOfTheirOwnReachTheirOwnObjectsWhileTheMapChanges) {
    // The script's hook is the process's: the other thread's loops would run it too.
    script.reset();
    constexpr int kDialogs = 20;
    std::atomic<int> foundThemselves{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kDialogs; ++i) {
            CProbeDialog dialog(0);
            dialog.onInit = [&](CProbeDialog& own) {
                if (CModalDialog::FromHandle(own.GetHWND()) == &own)
                    ++foundThemselves;
                // With the script gone nobody answers the dialog, so it queues its own OK during
                // the init; DoModal then ends by itself.
                Post(own.GetHWND(), IDOK);
            };
            dialog.DoModal();
        }
        done = true;
    });
    // Meanwhile this thread enters and ends dialogs of its own under handles no window has.
    CProbeDialog here(0);
    // The handles go round 64 values, from 0xFFF00000 to 0xFFF0003F: round 65 uses 0xFFF00001
    // again. The loop runs until the worker has ended its last dialog.
    for (std::uint32_t round = 0; !done; ++round) {
        const HWND fake{0xFFF00000u + (round % 64)};
        CModalDialog::RegisterDialog(fake, &here);
        EXPECT_EQ(CModalDialog::FromHandle(fake), &here);
        // WM_NCDESTROY is what takes a dialog out of the map, so each round leaves it as it found
        // it and the final count can be 0.
        CModalDialog::DialogProc(fake, WM_NCDESTROY, 0, 0);
    }
    worker.join();
    EXPECT_EQ(foundThemselves.load(), kDialogs);
    EXPECT_EQ(CModalDialog::OpenDialogCount(), 0u);
}

} // namespace
