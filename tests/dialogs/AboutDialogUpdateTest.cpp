// The about dialog against the loopback update host, through taps, soft keys and the box and file
// responders: the state a check leaves, the download with its progress and every failure's box, and the
// tasks stopped by a close, a second tap or a new check.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "DialogFixture.h"
#include "UpdateServer.h"
#include "dialogs/AboutDialog.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/device/RemoteAccess.h"
#include "platform/device/ShellOpen.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/http/Http.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ProgressControl.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/gdi/Gdi.h"
#include "schedule/ConnectionsMgr.h"
#include "tests/support/HttpHostGuard.h"

namespace {

using namespace plat::ui;

constexpr const wchar_t* kSaved = L"\\My Documents\\tavren.cab";

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

std::filesystem::path Host(const std::wstring& phonePath) {
    return plat::HostPath(phonePath);
}

std::string ReadAll(const std::filesystem::path& path) {
    const auto bytes = plat::ReadFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
}

// Runs the dialog's messages until the condition holds (the tasks talk to a real server on other
// threads), at most a few seconds.
bool PumpUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    TestDriver::RunUntilIdle();
    return true;
}

COLORREF StateInk(HWND dialog) {
    const HDC dc = CreateCompatibleDC({});
    SendMessage(dialog, WM_CTLCOLORSTATIC, static_cast<WPARAM>(dc.value),
                static_cast<LPARAM>(HwndToParam(GetDlgItem(dialog, CAboutDialog::kVersionStateText))));
    const COLORREF ink = GetTextColor(dc);
    DeleteDC(dc);
    return ink;
}

bool DownloadEnabled(HWND dialog) {
    return IsWindowEnabled(GetDlgItem(dialog, CAboutDialog::kDownloadButton));
}

// The dialog, recording every progress it is told and the bar's range at that moment.
class CRecordingAbout : public CAboutDialog {
public:
    using CAboutDialog::CAboutDialog;
    std::vector<std::pair<std::uint32_t, int>> progress; // (position, range's top)

protected:
    int OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        const int result = CAboutDialog::OnMessage(hwnd, message, wParam, lParam);
        if (message == kMsgProgress)
            progress.emplace_back(
                static_cast<std::uint32_t>(wParam),
                static_cast<int>(SendMessage(GetDlgItem(hwnd, kProgressBar), PBM_GETRANGE, 0, 0)));
        return result;
    }
};

class AboutDialogUpdateTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        ASSERT_TRUE(
            plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) { state.connLatencyMs = 0; }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
        auto* settings = CRegistrySettings::GetInstance();
        settings->GetString(Settings::kCurrentVersion, m_installed);
        settings->SetString(Settings::kUpdateServer, m_server.Base());
        ASSERT_TRUE(plat::ClearShellOpenedFiles());
        ASSERT_TRUE(plat::MakeDirectories(Host(kSaved).parent_path()));
        RemoveSaved();
        m_previousResponder = SetFileDialogResponder([this](const FileDialogRequest& request) {
            m_chooserRequests.push_back(request);
            FileDialogAnswer answer;
            answer.cancel = false;
            answer.path = kSaved;
            return answer;
        });
        // The phone makes its connection entries on first use; a map asked before would find none.
        ASSERT_TRUE(plat::ListRasEntries());
        m_manager = std::make_unique<CConnectionsMgr>();
    }
    void TearDown() override {
        m_manager.reset();
        SetFileDialogResponder(m_previousResponder);
        CRegistrySettings::GetInstance()->SetString(Settings::kUpdateServer, L"");
        RemoveSaved();
        EXPECT_EQ(m_guard.Refused(), std::vector<std::string>{});
        DialogFixture::TearDown();
    }
    static void RemoveSaved() {
        std::error_code ignored;
        std::filesystem::remove(Host(kSaved), ignored);
        std::filesystem::remove(Host(std::wstring(kSaved) + L".part"), ignored);
    }
    // A check made before the dialog opens, as the background check would have made it.
    void CheckedBefore() { ASSERT_EQ(m_manager->CheckVersion(nullptr, nullptr, nullptr), 1); }

    // The right key's pop-up opens in a loop of its own: its item is chosen by a step of the script.
    void ChooseFromMenu(int command) {
        script->OnAny(
            [command](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(static_cast<UINT>(command))); });
        EXPECT_TRUE(TestDriver::SoftKey(1));
    }

    tvx_test::HttpHostGuard m_guard;
    UpdateServer m_server;
    std::unique_ptr<CConnectionsMgr> m_manager;
    std::wstring m_installed;
    std::vector<FileDialogRequest> m_chooserRequests;
    FileDialogResponder m_previousResponder;
};

TEST_F(AboutDialogUpdateTest, ACheckColoursTheStateByTheVersionItFinds) {
    struct Case {
        const char* name;
        std::string version; // empty: the server fails
        COLORREF ink;
        std::wstring state;
        bool download;
        std::wstring box;
    };
    const std::string installed = plat::WideToUtf8(m_installed);
    const Case cases[] = {
        {"same version", installed, CAboutDialog::kLatestInk, T(L"DIALOG_ABOUT_USING_LATEST_VERSION"), true,
         T(L"DIALOG_ABOUT_CHECK_LATEST_VERSION_OK")},
        {"another version", "2.0", CAboutDialog::kNewerInk, L"Version 2.0 is available", true,
         T(L"DIALOG_ABOUT_CHECK_LATEST_VERSION_OK")},
        {"failed check", "", CAboutDialog::kNotVerifiedInk, T(L"DIALOG_ABOUT_VERSION_NOT_VERIFIED"), false,
         T(L"DIALOG_ABOUT_COULD_NOT_CHECK_LATEST_VERSION")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Change([&](UpdateServer::Settings& s) { s.version = c.version; });
        if (c.version.empty())
            CRegistrySettings::GetInstance()->SetString(Settings::kUpdateServer, L"http://127.0.0.1:9");
        boxes.ExpectBox(c.box, IDOK);
        CAboutDialog dialog(mainWindow.GetHWND(), CAboutDialog::kTemplates.ForDialog());
        script->On(CAboutDialog::kTemplates.ForDialog(), [&](HWND dlg) {
            ChooseFromMenu(CAboutDialog::kCheckVersionCommand);
            ASSERT_TRUE(PumpUntil([&] { return !dialog.IsChecking() && boxes.Pending().empty(); }));
            EXPECT_EQ(GetDlgItemText(dlg, CAboutDialog::kVersionStateText), c.state);
            EXPECT_EQ(StateInk(dlg), c.ink);
            EXPECT_EQ(DownloadEnabled(dlg), c.download);
            if (!c.version.empty()) {
                EXPECT_EQ(GetDlgItemText(dlg, CAboutDialog::kServerMessageText), L"A new version is out");
            }
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(dialog.DoModal(), 0);
        CRegistrySettings::GetInstance()->SetString(Settings::kUpdateServer, m_server.Base());
    }
}

TEST_F(AboutDialogUpdateTest, AnEarlierCheckIsShownAtOnce) {
    CheckedBefore();
    CAboutDialog dialog(mainWindow.GetHWND(), CAboutDialog::kTemplates.ForDialog());
    script->On(CAboutDialog::kTemplates.ForDialog(), [](HWND dlg) {
        EXPECT_EQ(GetDlgItemText(dlg, CAboutDialog::kVersionStateText), L"Version 2.0 is available");
        EXPECT_EQ(StateInk(dlg), CAboutDialog::kNewerInk);
        EXPECT_TRUE(DownloadEnabled(dlg));
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(dialog.DoModal(), 0);
}

TEST_F(AboutDialogUpdateTest, DownloadSavesChecksAndOpensThePackageWithTheBarFilledThenEmptied) {
    CheckedBefore();
    CRecordingAbout dialog(mainWindow.GetHWND(), CAboutDialog::kTemplates.ForDialog());
    script->On(CAboutDialog::kTemplates.ForDialog(), [&](HWND dlg) {
        ASSERT_TRUE(TestDriver::TapControl(dlg, CAboutDialog::kDownloadButton));
        EXPECT_FALSE(DownloadEnabled(dlg)) << "while it runs";
        ASSERT_TRUE(PumpUntil([&] { return !dialog.IsDownloading(); }));
        EXPECT_TRUE(DownloadEnabled(dlg));
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, CAboutDialog::kProgressBar), PBM_GETPOS, 0, 0), 0);
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    ASSERT_EQ(m_chooserRequests.size(), 1u);
    EXPECT_TRUE(m_chooserRequests[0].save);
    EXPECT_EQ(m_chooserRequests[0].proposedName, L"tavren.cab");
    ASSERT_EQ(m_chooserRequests[0].filters.size(), 1u);
    EXPECT_EQ(m_chooserRequests[0].filters[0].name, L"cab File");
    EXPECT_EQ(plat::ShellOpenedFiles(), std::vector<std::wstring>{kSaved});
    EXPECT_EQ(ReadAll(Host(kSaved)), m_server.Current().package);
    ASSERT_GE(dialog.progress.size(), 2u);
    EXPECT_EQ(dialog.progress[dialog.progress.size() - 2], (std::pair<std::uint32_t, int>{10000, 10000}))
        << "the bar reached the size";
    EXPECT_EQ(dialog.progress.back().first, 0u) << "then went back to 0";
}

TEST_F(AboutDialogUpdateTest, AFailedDownloadSaysWhyOpensNothingAndLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        std::function<void(UpdateServer::Settings&)> change;
        std::wstring box;
    };
    auto* t = CTranslator::GetInstance();
    const Case cases[] = {
        {"wrong digest", [](auto& s) { s.digest = UpdateServer::Digest::Wrong; },
         t->GetText(L"ERROR_ABOUT_DOWNLOAD_DIGEST")},
        {"no digest", [](auto& s) { s.digest = UpdateServer::Digest::None; },
         t->GetText(L"ERROR_ABOUT_DOWNLOAD_NO_DIGEST")},
        {"cut short", [](auto& s) { s.announcedLength = 20000; }, L""},
        {"not found", [](auto& s) { s.packageStatus = 404; },
         t->FormatText(L"ERROR_ABOUT_DOWNLOAD_STATUS", 404)},
    };
    CheckedBefore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Change([](auto& s) { s = UpdateServer::Settings{}; });
        m_server.Change(c.change);
        ASSERT_TRUE(plat::WriteFileBytes(Host(kSaved), std::vector<uint8_t>{'o', 'l', 'd'}));
        std::wstring shown;
        // The box of a cut body names its code and the transfer's error: read it as it comes.
        plat::ui::MessageBoxResponder previous = SetMessageBoxResponder([&](const MessageBoxInfo& box) {
            shown = box.text;
            return IDOK;
        });
        CAboutDialog dialog(mainWindow.GetHWND(), CAboutDialog::kTemplates.ForDialog());
        script->On(CAboutDialog::kTemplates.ForDialog(), [&](HWND dlg) {
            ASSERT_TRUE(TestDriver::TapControl(dlg, CAboutDialog::kDownloadButton));
            ASSERT_TRUE(PumpUntil([&] { return !dialog.IsDownloading() && !shown.empty(); }));
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(dialog.DoModal(), 0);
        SetMessageBoxResponder(previous);
        if (c.box.empty())
            EXPECT_TRUE(shown.starts_with(L"The download failed (code 2,")) << plat::WideToUtf8(shown);
        else
            EXPECT_EQ(shown, c.box);
        EXPECT_TRUE(plat::ShellOpenedFiles().empty());
        EXPECT_EQ(ReadAll(Host(kSaved)), "old");
        EXPECT_FALSE(plat::PathExists(Host(std::wstring(kSaved) + L".part")));
    }
}

TEST_F(AboutDialogUpdateTest, APackageOnAHostThatMayNotBeAskedIsNotFetched) {
    // The test runner's loopback switch refuses the host before anything is sent.
    ASSERT_NE(std::getenv(plat::kHttpLoopbackOnlyVariable), nullptr);
    m_server.Change([](auto& s) { s.packageAddress = "http://192.0.2.1/pkg/tavren.cab"; });
    CheckedBefore();
    ASSERT_EQ(m_manager->GetUpdateAddress(), L"http://192.0.2.1/pkg/tavren.cab");
    boxes.ExpectBox(CUpdateDownload::kNotConnectedText, IDOK);
    CAboutDialog dialog(mainWindow.GetHWND(), CAboutDialog::kTemplates.ForDialog());
    script->On(CAboutDialog::kTemplates.ForDialog(), [&](HWND dlg) {
        ASSERT_TRUE(TestDriver::TapControl(dlg, CAboutDialog::kDownloadButton));
        ASSERT_TRUE(PumpUntil([&] { return !dialog.IsDownloading() && boxes.Pending().empty(); }));
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_TRUE(plat::ShellOpenedFiles().empty());
    EXPECT_EQ(m_server.Server().Requests().size(), 1u) << "only the version check reached a server";
}

TEST_F(AboutDialogUpdateTest, ClosingDuringASlowDownloadEndsTheDialogAndOpensNothing) {
    CheckedBefore();
    m_server.Change([](auto& s) {
        s.package = std::string(40000, 'q');
        s.pieceBytes = CUpdateDownload::kChunkBytes;
        s.pieceDelayMs = 100;
    });
    {
        CRecordingAbout dialog(mainWindow.GetHWND(), CAboutDialog::kTemplates.ForDialog());
        script->On(CAboutDialog::kTemplates.ForDialog(), [&](HWND dlg) {
            ASSERT_TRUE(TestDriver::TapControl(dlg, CAboutDialog::kDownloadButton));
            ASSERT_TRUE(PumpUntil([&] { return !dialog.progress.empty(); }));
            EXPECT_TRUE(dialog.IsDownloading());
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(dialog.DoModal(), 0);
    } // the task is stopped and waited for as the dialog goes
    EXPECT_TRUE(plat::ShellOpenedFiles().empty());
    EXPECT_FALSE(plat::PathExists(Host(kSaved)));
    EXPECT_FALSE(plat::PathExists(Host(std::wstring(kSaved) + L".part")));
}

TEST_F(AboutDialogUpdateTest, ClosingWhileTheCheckWaitsForTheServerLeavesNothingBehind) {
    plat::LoopbackHttpServer stalled;
    plat::LoopbackHttpServer::Reply stall;
    stall.stall = true;
    ASSERT_TRUE(stalled.Start([stall](const auto&) { return stall; }));
    CRegistrySettings::GetInstance()->SetString(Settings::kUpdateServer, stalled.Url());
    {
        CAboutDialog dialog(mainWindow.GetHWND(), CAboutDialog::kTemplates.ForDialog());
        script->On(CAboutDialog::kTemplates.ForDialog(), [&](HWND dlg) {
            ChooseFromMenu(CAboutDialog::kCheckVersionCommand);
            ASSERT_TRUE(stalled.WaitForRequests(1));
            EXPECT_TRUE(dialog.IsChecking());
            // Check version is greyed while its check runs, and Download stays off.
            const HMENU menu = GetSoftKeyMenu(SHFindMenuBar(dlg), CAboutDialog::kMenuButton);
            EXPECT_NE(GetMenuState(menu, CAboutDialog::kCheckVersionCommand, MF_BYCOMMAND) & MF_GRAYED, 0u);
            EXPECT_FALSE(DownloadEnabled(dlg));
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(dialog.DoModal(), 0);
    } // no box comes: the queue would fail on one
    TestDriver::RunUntilIdle();
    EXPECT_FALSE(m_manager->IsVersionFetched());
}

TEST_F(AboutDialogUpdateTest, ASecondTapStartsNothingAndCheckVersionStopsTheDownloadFirst) {
    CheckedBefore();
    m_server.Change([](auto& s) {
        s.package = std::string(40000, 'q');
        s.pieceBytes = CUpdateDownload::kChunkBytes;
        s.pieceDelayMs = 100;
    });
    boxes.ExpectBox(T(L"DIALOG_ABOUT_CHECK_LATEST_VERSION_OK"), IDOK);
    CRecordingAbout dialog(mainWindow.GetHWND(), CAboutDialog::kTemplates.ForDialog());
    script->On(CAboutDialog::kTemplates.ForDialog(), [&](HWND dlg) {
        ASSERT_TRUE(TestDriver::TapControl(dlg, CAboutDialog::kDownloadButton));
        ASSERT_TRUE(PumpUntil([&] { return !dialog.progress.empty(); }));
        TestDriver::TapControl(dlg, CAboutDialog::kDownloadButton);
        TestDriver::RunUntilIdle();
        EXPECT_EQ(m_chooserRequests.size(), 1u) << "the second tap asked for no file";
        ChooseFromMenu(CAboutDialog::kCheckVersionCommand);
        EXPECT_FALSE(dialog.IsDownloading()) << "stopped before the check";
        EXPECT_FALSE(plat::PathExists(Host(std::wstring(kSaved) + L".part")));
        ASSERT_TRUE(PumpUntil([&] { return !dialog.IsChecking() && boxes.Pending().empty(); }));
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, CAboutDialog::kProgressBar), PBM_GETPOS, 0, 0), 0);
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_TRUE(plat::ShellOpenedFiles().empty());
    EXPECT_FALSE(plat::PathExists(Host(kSaved)));
    const auto requests = m_server.Server().Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& r) { return r.path == UpdateServer::kPackagePath; }),
              1);
}

} // namespace
