// CAboutDialog: the program's version, build time and translator, whether the installed version is the
// latest one (in colour), the version check on demand, the download of the update package that check
// named, and the change list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/DialogTask.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/ModalDialog.h"
#include "dialogs/UpdateDownload.h"
#include "platform/ui/gdi/GdiTypes.h"

class CAboutDialog : public CModalDialog {
public:
    static constexpr CDialogTemplates kTemplates{115, 116, 135};
    static constexpr int kMenuBar = 142;
    // Controls of the templates.
    static constexpr int kProductText = 1121;
    static constexpr int kVersionStateText = 1122;
    static constexpr int kBuildTimeText = 1015;
    static constexpr int kTranslatorText = 1114;
    static constexpr int kFixedLineText = 1123;
    static constexpr int kServerMessageText = 1045;
    static constexpr int kDownloadButton = 1047;
    static constexpr int kProgressBar = 1048;
    // Soft keys and the right key's commands.
    static constexpr int kCloseButton = 101;
    static constexpr int kMenuButton = 40006;
    static constexpr int kCheckVersionCommand = 40045;
    static constexpr int kChangesCommand = 40239;
    // Posted by the tasks. The progress: wParam = bytes received so far.
    static constexpr plat::ui::UINT kMsgProgress = plat::ui::WM_USER + 1000;
    // wParam = the task's serial; lParam = the package's size.
    static constexpr plat::ui::UINT kMsgDownloadRange = plat::ui::WM_USER + 1001;
    // wParam = the task's serial.
    static constexpr plat::ui::UINT kMsgDownloadDone = plat::ui::WM_USER + 1002;
    static constexpr plat::ui::UINT kMsgCheckDone = plat::ui::WM_USER + 1003;

    enum VersionState { kNotVerified = 0, kLatestInstalled = 1, kNewerExists = 2 };
    // The state's colours on white.
    static constexpr plat::ui::COLORREF kNotVerifiedInk = plat::ui::RGB(255, 155, 0);
    static constexpr plat::ui::COLORREF kLatestInk = plat::ui::RGB(0, 255, 0);
    static constexpr plat::ui::COLORREF kNewerInk = plat::ui::RGB(255, 0, 0);
    // Texts of 1121, 1122 and 1114 are cut here.
    static constexpr std::size_t kMaxLineChars = 199;
    static constexpr const wchar_t* kChangesFile = L"changesTVX.txt";

    CAboutDialog(plat::ui::HWND parent, int templateId);
    // Stops what still runs, within a bound, and deletes the bold font.
    ~CAboutDialog() override;

    void StartVersionCheck();
    void StartDownload();
    void ShowChanges();

    int GetVersionState() const { return m_versionState; }
    bool IsChecking() const { return m_check != nullptr; }
    bool IsDownloading() const { return m_download != nullptr; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCtlColorStatic(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                         plat::ui::LPARAM lParam) override;
    int OnMessage(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

private:
    // What the version check's thread hands back.
    struct CheckResult {
        bool succeeded = false;
        std::wstring latestVersion;
        std::wstring message;
    };

    void ShowVersionState(const std::wstring& latestVersion, const std::wstring& message);
    void ShowNotVerified();
    // Download is offered once a check succeeded and while nothing runs; Check version while no check runs.
    void UpdateControls();
    void OnCheckDone(std::uint32_t serial);
    void OnDownloadRange(std::uint32_t serial, std::uint32_t size);
    void OnDownloadDone(std::uint32_t serial);
    // Stops a running download at once; its partial file goes with it.
    void StopDownload();
    void StopAll();
    void SetProgress(std::uint32_t bytes);
    void UpdateWaitCursor();

    plat::ui::HFONT m_boldFont;
    int m_versionState = kNotVerified;
    bool m_waitCursorShown = false;
    std::uint32_t m_nextSerial = 1;
    // The running tasks and what they hand back; the GUI thread's alone. A task's thread holds its result
    // too, so that a task abandoned by a closed dialog writes only into what it owns.
    std::unique_ptr<CDialogTask> m_check;
    std::uint32_t m_checkSerial = 0;
    std::shared_ptr<CheckResult> m_checkResult;
    std::unique_ptr<CDialogTask> m_download;
    std::uint32_t m_downloadSerial = 0;
    std::shared_ptr<CUpdateDownload::Outcome> m_downloadOutcome;
};
