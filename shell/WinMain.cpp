// WinMain: the single-instance claim, the forwarding of a second copy's command line, the first copy's
// start (screen, install, application object) and the end of the run.
#include "shell/WinMain.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/EventLogMgr.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "foundation/WorkerThread.h"
#include "platform/core/Event.h"
#include "platform/core/Process.h"
#include "platform/core/Text.h"
#include "platform/install/Installer.h"
#include "platform/instance/SingleInstance.h"
#include "platform/notify/ProgramGuard.h"
#include "platform/notify/UserNotifications.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RemoteInput.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Windowing.h"
#include "schedule/CellHistory.h"
#include "shell/AppConnMgr.h"
#include "shell/ForwardRequest.h"
#include "skin/ImageCache.h"
#include "skin/SkinXML.h"

namespace {

constexpr int kExitNoInstance = 1;
constexpr const wchar_t* kAbnormalEndResume = L"EVENT_LOG_MGR_ABNORMAL_END_RESUME";
constexpr const wchar_t* kAbnormalEndDescription = L"EVENT_LOG_MGR_ABNORMAL_END_DESCRIPTION";

plat::ui::ScreenOptions& DisplayOptions() {
    static plat::ui::ScreenOptions s_options;
    return s_options;
}

int Forward(plat::InstanceClient& client, const wchar_t* commandLine) {
    const ForwardRequest request = ForwardRequest::FromCommandLine(commandLine ? commandLine : L"");
    if (!request.SendTo(client))
        VornUtils::LogLine(kTraceWarning, L"The running copy of the program did not take the request");
    return 0;
}

bool OpenScreen() {
    std::string error;
    if (!plat::ui::Screen::Get().Open(DisplayOptions(), &error)) {
        VornUtils::LogLine(kTraceError, L"The screen cannot be opened: " + plat::Utf8ToWide(error));
        return false;
    }
    if (!error.empty())
        VornUtils::LogLine(kTraceWarning, plat::Utf8ToWide(error) + L"; running headless");
    const auto& options = DisplayOptions();
    if (options.display == plat::ui::ScreenOptions::Display::Auto && options.screenshot.empty() &&
        !plat::ui::Screen::Get().IsInteractive()) {
        std::fputs(kHeadlessHint, stderr);
        std::fflush(stderr);
    }
    return true;
}

// Ends a screenshot run that is still not done after kScreenshotLimitSeconds: it never waits for ever.
class CScreenshotWatchdog {
public:
    CScreenshotWatchdog()
        : m_thread([this] {
              if (m_done.Wait(kScreenshotLimitSeconds * 1000) != plat::WaitResult::Timeout)
                  return;
              std::fputs("tavrenolix: the screen was not ready for the screenshot in time\n", stderr);
              std::fflush(stderr);
              plat::ExitProcessNow(CApp::kExitStartFailed);
          }) {}
    ~CScreenshotWatchdog() {
        m_done.Set();
        m_thread.join();
    }
    CScreenshotWatchdog(const CScreenshotWatchdog&) = delete;
    CScreenshotWatchdog& operator=(const CScreenshotWatchdog&) = delete;

private:
    plat::Event m_done{true, false};
    std::thread m_thread;
};

void InstallOnFreshDevice() {
    plat::InstallOptions options;
    const int width = plat::ui::Screen::Get().width();
    const int height = plat::ui::Screen::Get().height();
    options.resolution = std::to_wstring(width) + L"x" + std::to_wstring(height);
    // The skin of this screen only: a first start copies no theme folder it does not read.
    options.themeResolution = CSkinXML::ResolutionName(CSkinXML::ClassifyResolution(width, height));
    std::string error;
    // Without its shipped files the program still runs, with untranslated texts and no theme.
    if (plat::InstallIfFresh(options, &error) == plat::InstallResult::Failed)
        VornUtils::LogLine(kTraceError, L"The program could not be installed: " + plat::Utf8ToWide(error));
}

// A screenshot run ends at the first box: it writes the screen with the box on it and ends as a
// failure, whatever the code that showed the box would do next (some boxes end the program with 0).
void EndScreenshotRunAtBoxes(const std::filesystem::path& file) {
    plat::ui::SetMessageBoxResponder([file](const plat::ui::MessageBoxInfo&) -> int {
        std::string error;
        if (!plat::ui::WriteScreenshot(file, &error))
            VornUtils::LogLine(kTraceError, L"The screenshot was not written: " + plat::Utf8ToWide(error));
        std::fflush(stdout);
        std::fflush(stderr);
        plat::ExitProcessNow(CApp::kExitStartFailed);
    });
}

// A run that shows the main window as a tap on its tray icon would, writes the screen once everything
// pending has been handled and painted, and ends.
class CScreenshotRun : public CAppConnMgr {
public:
    explicit CScreenshotRun(std::filesystem::path file) : m_file(std::move(file)) {}
    bool Written() const { return m_written; }

protected:
    void OnStarted() override {
        using namespace plat::ui;
        const HWND main = GetMainWindow()->GetHandle();
        ShowWindow(main, SW_SHOW);
        SetForegroundWindow(main);
        DispatchPending();
        std::string error;
        m_written = WriteScreenshot(m_file, &error);
        if (!m_written)
            VornUtils::LogLine(kTraceError, L"The screenshot was not written: " + plat::Utf8ToWide(error));
        DestroyWindow(main);
    }

private:
    static void DispatchPending() {
        using namespace plat::ui;
        MSG msg;
        while (PeekMessage(msg, HWND{}, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(msg);
            DispatchMessage(msg);
        }
    }

    std::filesystem::path m_file;
    bool m_written = false;
};

int RunScreenshot(std::unique_ptr<plat::InstanceServer> server, HINSTANCE instance,
                  HINSTANCE previousInstance, const wchar_t* commandLine, int showCommand) {
    CScreenshotWatchdog watchdog;
    EndScreenshotRunAtBoxes(DisplayOptions().screenshot);
    CScreenshotRun run(DisplayOptions().screenshot);
    run.SetInstanceServer(std::move(server));
    const int result = run.WinMain(instance, previousInstance, commandLine, showCommand);
    return run.Written() ? result : CApp::kExitStartFailed;
}

int RunApplication(std::unique_ptr<plat::InstanceServer> server, HINSTANCE instance,
                   HINSTANCE previousInstance, const wchar_t* commandLine, int showCommand) {
    // From here on a box is answerable from outside: the device tool's requests are done inside it.
    if (!plat::ui::RemoteInput::Start() || !CApp::StartInstanceServer(*server))
        VornUtils::LogLine(kTraceError, L"Other programs cannot reach this one");
    int result = CApp::kExitFault;
    try {
        if (!DisplayOptions().screenshot.empty()) {
            result = RunScreenshot(std::move(server), instance, previousInstance, commandLine, showCommand);
        } else {
            CAppConnMgr app;
            app.SetInstanceServer(std::move(server));
            result = app.WinMain(instance, previousInstance, commandLine, showCommand);
        }
    } catch (const CBaseException& fault) {
        // Only the construction throws here: the run has its own handlers.
        VornUtils::TextBox(0, L"%s", fault.GetMessage());
    } catch (...) {
        VornUtils::TextBox(0, L"%s", AppHooks::GetText(L"UNEXPECTED ERROR"));
    }
    plat::ui::RemoteInput::Stop();
    // A screenshot run ends 0 only when it wrote the main window.
    if (!DisplayOptions().screenshot.empty() && result != 0)
        result = CApp::kExitStartFailed;
    return result;
}

// A resident run is watched by the notification launcher, which starts the program again should it die;
// a run after such a death says so in the event log. A screenshot run is not resident.
std::unique_ptr<plat::ProgramGuard> GuardResidentRun() {
    if (!DisplayOptions().screenshot.empty())
        return nullptr;
    plat::ProgramGuard::LastRun lastRun;
    std::string error;
    std::unique_ptr<plat::ProgramGuard> guard = plat::ProgramGuard::Arm(lastRun, error);
    if (!guard) {
        VornUtils::LogLine(kTraceWarning,
                           L"A crash will not restart the program: " + plat::Utf8ToWide(error));
        return nullptr;
    }
    if (lastRun == plat::ProgramGuard::LastRun::Died)
        CEventLogMgr::AddEvent(CMgr::kCategoryStart, kSeverityInfo,
                               CTranslator::GetInstance()->GetText(kAbnormalEndResume),
                               CTranslator::GetInstance()->GetText(kAbnormalEndDescription));
    plat::EnsureLauncherRunning();
    return guard;
}

void FinishRun() {
    DeleteCachedImages();
    CEventLogMgr::GetInstance()->Clear();
    CCellHistory::GetInstance()->Clear();
    // What still runs now is the event log's and the schedule engine's workers: windows are gone and the
    // volume is unmounted, so abandoning their commands loses nothing.
    WorkerThread::TerminateAll();
    plat::ui::Screen::Get().Close();
}

} // namespace

void SetDisplayOptions(const plat::ui::ScreenOptions& options) {
    DisplayOptions() = options;
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const wchar_t* commandLine, int showCommand) {
    // Claiming is atomic: two copies started together never both become the running one.
    plat::SingleInstance::Claim claim =
        plat::SingleInstance::ClaimOrConnect(plat::WideToUtf8(CWindowMain::kClassName));
    if (claim.client)
        return Forward(*claim.client, commandLine);
    if (!claim.server) {
        VornUtils::LogLine(kTraceError, L"The program cannot start: " + plat::Utf8ToWide(claim.error));
        return kExitNoInstance;
    }
    if (!OpenScreen()) {
        if (DisplayOptions().display != plat::ui::ScreenOptions::Display::Window)
            return kExitNoInstance;
        std::fputs(kNoDisplayMessage, stderr);
        return kExitNoDisplay;
    }
    InstallOnFreshDevice();
    const std::unique_ptr<plat::ProgramGuard> guard = GuardResidentRun();
    const int result =
        RunApplication(std::move(claim.server), instance, previousInstance, commandLine, showCommand);
    FinishRun();
    return result;
}
