// CApp: the singleton and its hooks, the start entry in the event log, the message loop with its three
// last-chance handlers, the delivery of other copies' requests and the restart.
#include "shell/App.h"

#include <filesystem>
#include <optional>

#include "dialogs/TextFileDialog.h"
#include "dialogs/ValueDialogSlots.h"
#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/EventLogMgr.h"
#include "foundation/ExceptionDB.h"
#include "foundation/Mgr.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Text.h"
#include "platform/notify/ProgramGuard.h"
#include "platform/ui/RemoteInput.h"
#include "platform/ui/ScreenRequests.h"
#include "platform/ui/Windowing.h"
#include "shell/AppMessages.h"
#include "shell/WindowMain.h"

using namespace plat::ui;

std::atomic<CApp*> CApp::s_app{nullptr};
std::atomic<int> CApp::s_restartFlag{0};
std::mutex CApp::s_mainWindowLock;
CWindowMain* CApp::s_mainWindow = nullptr;
std::mutex CApp::s_forwardLock;
CApp* CApp::s_forwardTarget = nullptr;
std::vector<CApp::ForwardedRecord> CApp::s_pendingForwards;

namespace {

constexpr const wchar_t* kStartingResume = L"EVENT_LOG_MGR_STARTING_RESUME";
constexpr const wchar_t* kStartingDescription = L"EVENT_LOG_MGR_STARTING_DESCRIPTION";
constexpr const wchar_t* kUnexpectedError = L"UNEXPECTED ERROR";
// Records of other copies kept while no application takes them; the oldest go beyond it.
constexpr std::size_t kMaxPendingForwards = 32;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

void ShowFault(const std::wstring& text) {
    // The text is shown as it is: a '%' in a fault's message is not a conversion.
    VornUtils::TextBox(0, L"%s", text);
}

} // namespace

CApp::CApp() {
    s_app = this;
    s_restartFlag = 0;
    {
        std::lock_guard lock(s_mainWindowLock);
        s_mainWindow = nullptr;
    }
    InstallHooks();
    CValueDialogSlots::InstallAll();
    CTextFileDialog::InstallAsHelpViewer();
    // The first translation builds the translator and this entry the event log with its worker.
    CEventLogMgr::AddEvent(CMgr::kCategoryStart, kSeverityInfo, T(kStartingResume), T(kStartingDescription));
}

CApp::~CApp() {
    CHelpSupport::SetTextViewer({});
    StopInstanceServer();
    SetForwardTarget(nullptr);
    if (IsRestartRequested())
        RegisterRestartNotification();
    {
        std::lock_guard lock(s_mainWindowLock);
        s_mainWindow = nullptr;
    }
    CApp* self = this;
    s_app.compare_exchange_strong(self, nullptr);
}

CApp* CApp::GetApp() {
    return s_app.load();
}

void CApp::InstallHooks() {
    // The hooks reach only process-wide objects, never this one: workers may call them while it goes.
    AppHooks hooks;
    hooks.postToMainWindow = [](unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
        return PostToMainWindow(message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    };
    hooks.hasMainWindow = [] { return HasMainWindow(); };
    hooks.addTimerListener = [](INotify* receiver) { AddTimerListener(receiver); };
    hooks.removeTimerListener = [](INotify* receiver) { RemoveTimerListener(receiver); };
    hooks.requestRestart = [] { RequestRestart(); };
    // Status changes reach the plug-in window through the main window, whichever thread fires them.
    hooks.postStatusToPlugin = [](int managerId, int status) {
        std::lock_guard lock(s_mainWindowLock);
        if (s_mainWindow)
            s_mainWindow->PostStatusToPlugin(managerId, status);
    };
    hooks.postLocationToPlugin = [](int cellId, int lac) {
        std::lock_guard lock(s_mainWindowLock);
        if (s_mainWindow)
            s_mainWindow->PostLocationToPlugin(cellId, lac);
    };
    hooks.updateNotificationsDebugInfo = [] {
        // The scan may wait for the notification mutex and show a box: never under the window lock.
        const auto entries = OwnNotifications::List();
        if (!entries)
            return;
        std::lock_guard lock(s_mainWindowLock);
        if (s_mainWindow)
            s_mainWindow->SetNotificationsDebugInfo(*entries);
    };
    hooks.isDebug = [] { return CRegistrySettings::GetDebugFlag(); };
    hooks.textBox = [](const std::wstring& text) { ShowFault(text); };
    hooks.postTextBox = [](const std::wstring& text, const std::wstring& caption) {
        std::lock_guard lock(s_mainWindowLock);
        if (!s_mainWindow) {
            VornUtils::LogLine(kTraceWarning, caption + L": " + text);
            return;
        }
        s_mainWindow->RunOnGuiThread([text, caption] {
            VornUtils::ShowBox(text, caption, VornUtils::kBoxOk | VornUtils::kBoxIconError);
        });
    };
    hooks.getText = [](const std::wstring& key) { return CTranslator::GetInstance()->GetText(key); };
    hooks.addEvent = [](int category, int severity, const std::wstring& resume,
                        const std::wstring& description) {
        CEventLogMgr::AddEvent(category, severity, resume, description);
    };
    hooks.trace = [](int level, const std::wstring& text) { VornUtils::LogLine(level, text); };
    AppHooks::Install(std::move(hooks));
}

void CApp::Restart() {
    RegisterRestartNotification();
    // The notification starts it again; the run guard must not take this end for a death.
    plat::ProgramGuard::DisarmForExit();
    plat::ExitProcessNow(0);
}

int CApp::WinMain(HINSTANCE instance, HINSTANCE previousInstance, const wchar_t* commandLine,
                  int showCommand) {
    m_instance = instance;
    m_previousInstance = previousInstance;
    m_commandLine = commandLine ? commandLine : L"";
    m_showCommand = showCommand;
    m_guiThread = GetCurrentThreadId();
    // Before InitGUI: a box it shows can be seen and answered from outside.
    if (!RemoteInput::Start())
        VornUtils::LogLine(kTraceError, L"The screen cannot take requests of other programs");
    if (m_instanceServer && !m_instanceServer->isRunning() && !StartInstanceServer(*m_instanceServer))
        VornUtils::LogLine(kTraceError, L"Other copies of the program cannot reach this one");
    const int result = RunGUI();
    RemoteInput::Stop();
    return result;
}

int CApp::RunGUI() {
    try {
        if (!InitGUI()) {
            AppHooks::SetWaitCursor(false);
            TraceLog(kTraceError, L"Error iniciando ventana principal");
            return kExitStartFailed;
        }
        SetForwardTarget(this);
        OnStarted();
        return RunMessageLoop();
    } catch (const CExceptionDB& fault) {
        ShowFault(fault.GetMessage());
    } catch (const CBaseException& fault) {
        ShowFault(fault.GetMessage());
    } catch (...) {
        ShowFault(T(kUnexpectedError));
    }
    return kExitFault;
}

int CApp::RunMessageLoop() {
    MSG msg;
    while (GetMessage(msg, HWND{}, 0, 0)) {
        if (!msg.hwnd && msg.message == kMsgBringToFront) {
            BringMainWindowToFront();
            continue;
        }
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return static_cast<int>(msg.wParam);
}

void CApp::SetInstanceServer(std::unique_ptr<plat::InstanceServer> server) {
    m_instanceServer = std::move(server);
}

void CApp::StopInstanceServer() {
    if (m_instanceServer)
        m_instanceServer->stop();
}

bool CApp::StartInstanceServer(plat::InstanceServer& server) {
    return server.startWithReplies(&CApp::RouteRecord);
}

void CApp::RouteRecord(const plat::InstanceRecord& record,
                       const std::shared_ptr<plat::InstanceReplyChannel>& channel) {
    if (ScreenRequests::Handle(record, channel))
        return;
    // Delivered under the lock, so that records kept for the application keep their order.
    std::lock_guard lock(s_forwardLock);
    if (s_forwardTarget) {
        s_forwardTarget->DeliverForwarded(record, channel);
        return;
    }
    if (s_pendingForwards.size() == kMaxPendingForwards) {
        TraceLog(kTraceWarning, L"Mensaje %u de otra copia descartado", record.message);
        s_pendingForwards.erase(s_pendingForwards.begin());
    }
    s_pendingForwards.push_back(ForwardedRecord{record, channel});
}

void CApp::SetForwardTarget(CApp* app) {
    std::lock_guard lock(s_forwardLock);
    if (!app) {
        s_forwardTarget = nullptr;
        return;
    }
    s_forwardTarget = app;
    for (const ForwardedRecord& pending : s_pendingForwards)
        app->DeliverForwarded(pending.record, pending.channel);
    s_pendingForwards.clear();
}

void CApp::DeliverForwarded(const plat::InstanceRecord& record,
                            const std::shared_ptr<plat::InstanceReplyChannel>& channel) {
    switch (record.kind) {
    case plat::InstanceRecordKind::BringToFront:
        if (!PostThreadMessage(m_guiThread, kMsgBringToFront, 0, 0))
            TraceLog(kTraceWarning, L"No se pudo pedir la ventana principal");
        return;
    case plat::InstanceRecordKind::Screenshot:
    case plat::InstanceRecordKind::Input:
    case plat::InstanceRecordKind::Boxes:
        // The screen's requests never come here.
        return;
    case plat::InstanceRecordKind::PostMessage:
        if (record.message == CWindowMain::kMsgPluginWindow) {
            // The plug-in's own handle means nothing in this process: it gets one whose posts travel back
            // over its connection.
            const HWND plugin = m_pluginWindows.HandleFor(channel);
            if (!plugin || !PostToMainWindow(CWindowMain::kMsgPluginWindow, HwndToParam(plugin), 0))
                TraceLog(kTraceWarning, L"Plug-in sin ventana principal");
            return;
        }
        // Another local program may write to the socket too: only the two notifications get through.
        if (record.message != kMsgTimerNotification && record.message != kMsgIdleNotification) {
            TraceLog(kTraceWarning, L"Mensaje %u de otra copia descartado", record.message);
            return;
        }
        if (!PostToMainWindow(record.message, static_cast<WPARAM>(record.wParam),
                              static_cast<LPARAM>(record.lParam)))
            TraceLog(kTraceWarning, L"Mensaje %u de otra copia sin ventana principal", record.message);
        return;
    }
}

void CApp::BringMainWindowToFront() {
    CWindowMain* window = GetMainWindow();
    if (!window)
        return;
    SetForegroundWindow(window->GetHandle());
    ShowWindow(window->GetHandle(), SW_SHOW);
}

CWindowMain* CApp::GetMainWindow() const {
    std::lock_guard lock(s_mainWindowLock);
    return s_mainWindow;
}

void CApp::SetMainWindow(CWindowMain* window) {
    std::lock_guard lock(s_mainWindowLock);
    s_mainWindow = window;
}

bool CApp::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND handle;
    {
        std::lock_guard lock(s_mainWindowLock);
        if (!s_mainWindow)
            return false;
        handle = s_mainWindow->GetHandle();
    }
    return PostMessage(handle, message, wParam, lParam);
}

bool CApp::HasMainWindow() {
    std::lock_guard lock(s_mainWindowLock);
    return s_mainWindow != nullptr;
}

bool CApp::AddTimerListener(INotify* receiver) {
    std::lock_guard lock(s_mainWindowLock);
    if (!s_mainWindow)
        return false;
    s_mainWindow->AddTimerListener(receiver);
    return true;
}

bool CApp::RemoveTimerListener(INotify* receiver) {
    std::lock_guard lock(s_mainWindowLock);
    if (!s_mainWindow)
        return false;
    s_mainWindow->RemoveTimerListener(receiver);
    return true;
}

void CApp::RequestRestart() {
    s_restartFlag = 1;
    HWND handle;
    {
        std::lock_guard lock(s_mainWindowLock);
        if (s_mainWindow) {
            // The program's own restart: closed whatever "allow_windows_close_tvx" says, so a faulted run
            // does not go on.
            s_mainWindow->SetRestartFlag();
            handle = s_mainWindow->GetHandle();
        }
    }
    if (handle && !PostMessage(handle, WM_CLOSE, 0, 0))
        TraceLog(kTraceWarning, L"No se pudo cerrar la ventana principal para reiniciar");
}

void CApp::RegisterRestartNotification() {
    plat::SystemTime start;
    VornUtils::DT_AddDiff(start, VornUtils::kUnitSecond, kRestartDelaySeconds, plat::GetLocalTime());
    // No arguments: the program starts with an empty command line, which a running copy only brings to
    // the front.
    if (OwnNotifications::Add(std::nullopt, start) == 0)
        VornUtils::LogLine(kTraceError, L"The restart notification could not be registered");
}

void RequestRestart() {
    CApp::RequestRestart();
}
