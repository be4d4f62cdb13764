// The theme dialog: the names read out of the Today settings applet (which is closed again on every
// path), the bounded wait for an applet that shows nothing, and the save of the row chosen.
#include "dialogs/ThemeDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "DialogFixture.h"
#include "dialogs/DialogSoftKeys.h"
#include "dialogs/ValueDialogSlots.h"
#include "foundation/Translator.h"
#include "platform/core/Clock.h"
#include "platform/device/TodayApplet.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

using namespace plat::ui;
using plat::TodayApplet;

// Moves the virtual clock on whenever the dialog sleeps, and counts the sleeps.
class SleepAnswerer {
public:
    // The thread starts inside the initializer list and reads m_stop, m_clock and m_sleeps at
    // once. Members are initialised in the order of their declaration, so m_thread has to stay the
    // last one declared.
    explicit SleepAnswerer(std::shared_ptr<plat::VirtualClock> clock)
        : m_clock(std::move(clock)), m_thread([this] {
              while (!m_stop) {
                  // A false result means no sleeper was found this time; the loop then looks at
                  // m_stop again, which is how the destructor gets the thread to end.
                  if (m_clock->WaitForTimedWaiters(1, 20)) {
                      // Counted first: the sleeper may finish the dialog before this thread runs again.
                      ++m_sleeps;
                      // Moves the clock by exactly one applet wait, so the virtual time that has
                      // passed is the number of sleeps times kAppletWaitMs.
                      m_clock->AdvanceBy(CThemeDialog::kAppletWaitMs);
                  }
              }
          }) {}
    // The flag is set before the join, or the loop would never end. The join itself is required:
    // destroying a std::thread that is still joinable terminates the program.
    ~SleepAnswerer() {
        m_stop = true;
        m_thread.join();
    }
    int Sleeps() const { return m_sleeps; }

private:
    std::shared_ptr<plat::VirtualClock> m_clock;
    std::atomic<bool> m_stop{false};
    // Atomic because the answering thread counts while the test's thread reads.
    std::atomic<int> m_sleeps{0};
    std::thread m_thread;
};

// Runs the theme dialog against a simulated applet and a virtual clock. That clock moves only when
// something advances it, so a test whose dialog sleeps needs a SleepAnswerer alive during DoModal.
class ThemeDialogTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // The registry outlives a single test. Both keys are deleted so that a test without
        // Install really starts with no themes and no open command.
        plat::RegDeleteKey(plat::RegRoot::HKLM, TodayApplet::kThemesKey);
        plat::RegDeleteKey(plat::RegRoot::HKCR, L"\\tskfile");
    }
    // The applet is closed here too, in case a test ended early with it still open, and the value
    // dialogs that InstallAll registered are reset for the next test.
    void TearDown() override {
        TodayApplet::Close();
        CValueDialogs::Reset();
        DialogFixture::TearDown();
    }
    // Has to be called before the dialog is opened, since the box comes up while the names are
    // being read. The test without a usable open command does not call it: no box is expected
    // there.
    void ExpectTheWarning() {
        boxes.ExpectBox(CTranslator::GetInstance()->GetText(L"DONT TOUCH SCREEN"), IDOK);
    }
    static int ListCount(HWND dlg) {
        return static_cast<int>(
            SendMessage(GetDlgItem(dlg, CThemeDialog::kThemeList), LVM_GETITEMCOUNT, 0, 0));
    }

    // Declared before useClock, which is initialised from it and is destroyed first.
    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    plat::ScopedClock useClock{clock};
};

// Answers the menu that the right soft key opens; queued with OnAny, after the handler that
// presses that key.
void ChooseSave(HWND) {
    EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kSaveCommand));
}

TEST_F(ThemeDialogTest, InstalledThemesAreListedAndTheChosenOneSaved) {
    ASSERT_TRUE(TodayApplet::Install({L"Blue", L"Green"}));
    // CValueDialogs::Open below picks its dialog by the type of the values, so the slots have to
    // be filled first.
    CValueDialogSlots::InstallAll();
    CValueDialogs::Theme values;
    SleepAnswerer sleeps(clock);
    ExpectTheWarning();
    script->On(CThemeDialog::kTemplateId, [](HWND dlg) {
        EXPECT_FALSE(TodayApplet::ListItems()) << "the applet was closed";
        EXPECT_EQ(GetWindowText(dlg), CTranslator::GetInstance()->GetText(L"DIALOG_THEME_TITLE"));
        const HWND list = GetDlgItem(dlg, CThemeDialog::kThemeList);
        ASSERT_EQ(ListCount(dlg), 2);
        EXPECT_EQ(TestDriver::ListRowText(list, 0), std::vector<std::wstring>{L"Blue"});
        // Rows count from 0: row 1, column 0 is "Green", the name expected in values after the
        // save.
        EXPECT_TRUE(TestDriver::TapListCell(list, 1, 0));
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(CValueDialogs::Open(mainWindow.GetHWND(), values), CThemeDialog::kResultSaved);
    EXPECT_EQ(values.name, L"Green");
    EXPECT_EQ(sleeps.Sleeps(), 1) << "only the wait after the start";
}

TEST_F(ThemeDialogTest, NoSelectionSavesAsCancel) {
    ASSERT_TRUE(TodayApplet::Install({L"Blue"}));
    // "Old" is the name handed in. It has to come back unchanged, which shows that a save without
    // a chosen row writes nothing over it.
    CThemeDialog dialog(mainWindow.GetHWND(), CThemeDialog::kTemplateId, {L"Old"});
    SleepAnswerer sleeps(clock);
    ExpectTheWarning();
    script->On(CThemeDialog::kTemplateId, [](HWND dlg) {
        EXPECT_EQ(ListCount(dlg), 1);
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(dialog.DoModal(), CThemeDialog::kResultCancelled);
    EXPECT_EQ(dialog.GetValues().name, L"Old");
}

TEST_F(ThemeDialogTest, NoOpenCommandGivesAnEmptyListAtOnce) {
    // Two rounds with the same result: first no command key at all, then a command that is only
    // the program's name.
    for (const bool withCommand : {false, true}) {
        SCOPED_TRACE(withCommand);
        if (withCommand) {
            // A command with no blank has no arguments to start the applet with.
            plat::RegKey key;
            // The key is created and closed at once because only its existence is needed; the call
            // that sets the string addresses it by root and path again.
            ASSERT_EQ(plat::RegCreateKeyEx(plat::RegRoot::HKCR, TodayApplet::kThemeFileCommandKey, key),
                      plat::kErrorSuccess);
            plat::RegCloseKey(key);
            ASSERT_EQ(plat::RegistrySetString(plat::RegRoot::HKCR, TodayApplet::kThemeFileCommandKey, L"",
                                              TodayApplet::kProgram),
                      plat::kErrorSuccess);
        }
        CThemeDialog dialog(mainWindow.GetHWND(), CThemeDialog::kTemplateId);
        script->On(CThemeDialog::kTemplateId, [](HWND dlg) {
            EXPECT_EQ(ListCount(dlg), 0);
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(dialog.DoModal(), CThemeDialog::kResultCancelled);
        // No SleepAnswerer runs in this test, so a dialog that slept would find nobody to move the
        // clock.
        EXPECT_EQ(clock->MonotonicMs(), 0u) << "no wait";
    }
}

TEST_F(ThemeDialogTest, AnAppletThatListsNothingIsReadTenTimesThenClosed) {
    // The applet can be started but has no names, so each read comes back empty and the dialog
    // uses up its reads.
    ASSERT_TRUE(TodayApplet::Install({}));
    CThemeDialog dialog(mainWindow.GetHWND(), CThemeDialog::kTemplateId);
    SleepAnswerer sleeps(clock);
    ExpectTheWarning();
    script->On(CThemeDialog::kTemplateId, [](HWND dlg) {
        EXPECT_EQ(ListCount(dlg), 0);
        EXPECT_FALSE(TodayApplet::ListItems()) << "the applet was closed";
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(dialog.DoModal(), CThemeDialog::kResultCancelled);
    // The wait after the start, then one between each two of the ten reads.
    EXPECT_EQ(sleeps.Sleeps(), CThemeDialog::kListReads);
    // One wait after the start and nine between the ten reads make ten waits. The braces widen the
    // count to 64 bits before the multiplication.
    EXPECT_EQ(clock->MonotonicMs(), uint64_t{CThemeDialog::kListReads} * CThemeDialog::kAppletWaitMs);
}

} // namespace
