// The about dialog on the started program with the loopback update host: the check finds a newer
// version, the download is saved, verified and opened (as the device tool shows), a package with a wrong
// digest is refused with a box, and the change list opens from the menu.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "DialogEnvironment.h"
#include "UpdateServer.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/TextFileDialog.h"
#include "dialogs/ValueDialogs.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "platform/core/Paths.h"
#include "platform/device/RemoteAccess.h"
#include "platform/device/ShellOpen.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/ui/BoxQueue.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ProgressControl.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogScript.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "shell/AppConnMgr.h"
#include "shell/WindowMain.h"
#include "tests/support/HttpHostGuard.h"
#include "tools/device/DeviceTool.h"

namespace {

using namespace plat::ui;

// This is what the file dialog answer in SetUp comes to when the proposed name is tavren.cab. The
// test compares the opened file with it, and TearDown removes the host file behind it.
constexpr const wchar_t* kSaved = L"\\My Documents\\tavren.cab";

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// Looks at the condition for up to ten seconds and runs the waiting messages on this thread
// between looks, because the dialog lives on the same thread and could not take in a result
// otherwise. A condition that already holds succeeds at once. A timeout only returns false, so
// callers wrap the call in ASSERT_TRUE.
bool PumpUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One more round lets messages posted along with the change be handled before the caller reads
    // any control.
    TestDriver::RunUntilIdle();
    return true;
}

// Runs the show command inside this process with nothing to read on its input. A non-zero result
// fails the test with the tool's error text, but what was printed is still returned.
std::string DeviceShow() {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(tvx::device::DeviceTool::WithAllCommands().Run({"show"}, in, out, err), 0) << err.str();
    return out.str();
}

class AboutOnProgramTest : public ScriptedDialogTest {
protected:
    void SetUp() override {
        ScriptedDialogTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the program would start on a half-prepared device.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(
            plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) { state.connLatencyMs = 0; }));
        ASSERT_TRUE(plat::ListRasEntries());
        // The test compares the whole list of opened files, so entries of earlier tests on the
        // shared device must be gone.
        ASSERT_TRUE(plat::ClearShellOpenedFiles());
        // Stored before the program is created, so that it finds the test server from its first
        // read of the setting on.
        CRegistrySettings::GetInstance()->SetString(Settings::kUpdateServer, server.Base());
        // Accepts whatever name the program proposes, in a fixed folder and with no chooser on the
        // screen. The responder it replaces is kept, since TearDown has to put it back for the
        // tests that follow.
        previousResponder = SetFileDialogResponder([](const FileDialogRequest& request) {
            FileDialogAnswer answer;
            answer.cancel = false;
            answer.path = std::wstring(L"\\My Documents\\") + request.proposedName;
            return answer;
        });
        app = std::make_unique<CAppConnMgr>();
        ASSERT_TRUE(app->InitGUI());
        main = app->GetMainWindow()->GetHandle();
        ShowWindow(main, SW_SHOWNORMAL);
        TestDriver::RunUntilIdle();
    }
    void TearDown() override {
        // The program goes first, while the responder and the server it works with are still in
        // place.
        app.reset();
        SetFileDialogResponder(previousResponder);
        CRegistrySettings::GetInstance()->SetString(Settings::kUpdateServer, L"");
        std::error_code ignored;
        std::filesystem::remove(plat::HostPath(kSaved), ignored);
        // Comparing with an empty list, instead of asking for emptiness, prints the refused
        // entries when there are some.
        EXPECT_EQ(guard.Refused(), std::vector<std::string>{});
        ScriptedDialogTest::TearDown();
    }

    // The step that picks the command is queued before the key press, because the press opens the
    // menu that the step then answers.
    void Menu(int command) {
        script.OnAny(
            [command](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(static_cast<UINT>(command))); });
        EXPECT_TRUE(TestDriver::SoftKey(1));
    }
    // Gives null when the handle belongs to another kind of dialog. The callers use the result at
    // once, so they must pass the about dialog's own handle.
    static CAboutDialog* About(HWND dialog) {
        return dynamic_cast<CAboutDialog*>(CModalDialog::FromHandle(dialog));
    }

    tvx_test::HttpHostGuard guard;
    // Declared before the program, so it is destroyed after it even if TearDown did not reset the
    // program.
    UpdateServer server;
    std::unique_ptr<CAppConnMgr> app;
    HWND main;
    FileDialogResponder previousResponder;
};

TEST_F(AboutOnProgramTest, CheckDownloadARefusedPackageAndTheChangeList) {
    // The check in part 1 uses up this box, and the refused package in part 3 the next one.
    boxes.ExpectBox(T(L"DIALOG_ABOUT_CHECK_LATEST_VERSION_OK"), IDOK);
    boxes.ExpectBox(T(L"ERROR_ABOUT_DOWNLOAD_DIGEST"), IDOK);
    std::wstring changes;
    script.On(CAboutDialog::kTemplates.ForDialog(), [&](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(main)) << "the main window waits under the dialog";
        // 1. Check version: the server names 2.0.
        Menu(CAboutDialog::kCheckVersionCommand);
        // A failed ASSERT in here leaves only this script step, not the test, and the dialog is
        // then still open.
        ASSERT_TRUE(PumpUntil([&] { return !About(dlg)->IsChecking(); }));
        EXPECT_EQ(GetDlgItemText(dlg, CAboutDialog::kVersionStateText), L"Version 2.0 is available");
        EXPECT_EQ(About(dlg)->GetVersionState(), CAboutDialog::kNewerExists);
        // 2. Download: saved where the chooser said, checked and opened.
        ASSERT_TRUE(TestDriver::TapControl(dlg, CAboutDialog::kDownloadButton));
        ASSERT_TRUE(PumpUntil([&] { return !About(dlg)->IsDownloading(); }));
        EXPECT_EQ(plat::ShellOpenedFiles(), std::vector<std::wstring>{kSaved});
        // The indent and the line end belong to the search, so a longer file name with the same
        // beginning does not match.
        EXPECT_NE(DeviceShow().find("  \\My Documents\\tavren.cab\n"), std::string::npos);
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, CAboutDialog::kProgressBar), PBM_GETPOS, 0, 0), 0);
        // 3. A wrong digest: a box, and nothing more opened.
        server.Change([](UpdateServer::Settings& s) { s.digest = UpdateServer::Digest::Wrong; });
        ASSERT_TRUE(TestDriver::TapControl(dlg, CAboutDialog::kDownloadButton));
        // The end of the download is not enough to wait for: the box must have been answered too
        // before the opened files are counted. The count stays at the one file of part 2.
        ASSERT_TRUE(PumpUntil([&] { return !About(dlg)->IsDownloading() && boxes.Pending().empty(); }));
        EXPECT_EQ(plat::ShellOpenedFiles().size(), 1u);
        // 4. The change list, then the dialog closes.
        script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CAboutDialog::kChangesCommand)); });
        script.On(CTextFileDialog::kTemplates.ForDialog(), [&](HWND viewer) {
            // Read while the viewer is still up, since its edit goes away with it; the string
            // itself outlives all the dialogs.
            changes = GetDlgItemText(viewer, CTextFileDialog::kTextEdit);
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        script.On(CAboutDialog::kTemplates.ForDialog(), [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(0)); });
        // Sets off the three steps queued above in their order: the menu step picks the change
        // list, the viewer step reads and closes it, and the last step closes the about dialog.
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    CValueDialogs::About values;
    // Blocks until the dialog closes, so the whole scenario above runs inside this call.
    EXPECT_EQ(CValueDialogs::Open(main, values), 0);
    EXPECT_TRUE(changes.starts_with(L"Tavrenolix - changes\n")) << plat::WideToUtf8(changes);
    EXPECT_TRUE(IsWindowEnabled(main));
}

} // namespace
