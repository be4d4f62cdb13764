// CAppConnMgr: the construction order of the application's members, the GUI start-up and the shutdown
// order that keeps every listener and worker from reaching an object already gone.
#include "shell/AppConnMgr.h"

#include "data/DbVolumeFile.h"
#include "dialogs/EventDetailThreads.h"
#include "foundation/AppHooks.h"
#include "foundation/EventLogMgr.h"
#include "foundation/Mgr.h"
#include "foundation/TraceLog.h"
#include "managers/PhoneMgrHooks.h"
#include "pages/PropertyPageCellHistory.h"
#include "pages/PropertyPageConnections.h"
#include "pages/PropertyPageDialogMain.h"
#include "pages/PropertyPageDialogOptions1.h"
#include "pages/PropertyPageDialogOptions2.h"
#include "pages/PropertyPageDialogProfiles.h"
#include "pages/PropertyPageEventLog.h"
#include "platform/device/SystemSound.h"
#include "platform/ui/Windowing.h"
#include "schedule/CellHistory.h"
#include "schedule/ScheduleEngineHooks.h"

CAppConnMgr::CAppConnMgr() {
    // The phone manager drives the vibrator that faults use in debug mode.
    AppHooks hooks = *AppHooks::Current();
    hooks.vibrate = [](int milliseconds) { CMobilePhoneMgr::Vibrate(milliseconds); };
    // Status changes post the location to the plug-in window.
    hooks.locationCellAndLac = [this] { return m_locationMgr.GetCellAndLac(); };
    hooks.locationKey = [this] { return m_locationMgr.GetLocationKey(); };
    AppHooks::Install(std::move(hooks));
    // The phone manager forgets the location through the location manager after unregistering. A refused
    // SIM code and the update server's message sound the phone's exclamation.
    CPhoneMgrHooks phoneHooks;
    CRilMgr::FillPhoneMgrHooks(phoneHooks);
    phoneHooks.exclamationBeep = [] {
        if (!plat::PlaySystemSound(plat::SystemSound::Exclamation))
            TraceLog(kTraceWarning, L"CAppConnMgr: no se pudo hacer sonar la exclamacion");
    };
    CPhoneMgrHooks::Install(std::move(phoneHooks));
    m_wifiMgr = std::make_unique<CWifiOssVcsMgr>();
    CCellHistory::GetInstance();
}

CAppConnMgr::~CAppConnMgr() {
    // Nothing from another copy may reach the main window while it goes.
    StopInstanceServer();
    // The schedule engine stops hearing the managers and ends its worker before anything it calls goes,
    // and before the window it posts its boxes to.
    if (m_mainWindow) {
        m_mainWindow->StopListening();
        if (m_scheduleEngine)
            m_mainWindow->RemoveTimerListener(m_scheduleEngine.get());
    }
    m_scheduleEngine.reset();
    CScheduleEngineHooks::Reset();
    m_periodActions.reset();
    // The backlight's worker reads the main window's resolution mode: it ends before the window goes.
    m_backlightMgr.CancelWaits();
    m_backlightMgr.Stop();
    m_callForwardMgr.CancelWaits();
    // No version check or its message may reach the window once it goes.
    m_connectionsMgr.StopVersionChecks();
    // The window clears the application's pointer to it before it is destroyed.
    // The options page's way to the tray icon goes with the window.
    CPropertyPageDialogOptions1::SetTrayIconHook(nullptr);
    // Event details may still be open on their own threads, outliving the sheet that opened them.
    CEventDetailThreads::GetInstance().EndAll();
    m_mainWindow.reset();
    m_wifiMgr.reset();
    // The event log's worker stops here: nothing it tells may reach a listener that is about to go.
    CEventLogMgr::GetInstance()->Stop();
    // Nothing may reach the location manager once it goes; the hooks of the program's object go first.
    CPhoneMgrHooks::Reset();
    AppHooks hooks = *AppHooks::Current();
    hooks.locationCellAndLac = nullptr;
    hooks.locationKey = nullptr;
    hooks.resolutionMode = nullptr;
    hooks.vibrate = nullptr;
    AppHooks::Install(std::move(hooks));
    // The band and connections managers leave the phone manager (and the band manager) before they go. The
    // members then go in reverse order: settings, broker (ends its reader), database (flushes and unmounts
    // the volume).
    m_bandMgr.StopListening();
    m_connectionsMgr.StopListening();
}

bool CAppConnMgr::InitGUI() {
    AppHooks::SetWaitCursor(true);
    DbVolumeFile::RecoverInterruptedSwap(m_db.GetVolumePath());
    m_db.OpenDB();
    CMobilePhoneMgr::SetAppInstance(GetHInstance());
    m_phoneMgr.Initialize();
    m_messageMgr.Initialize();
    m_wifiMgr->Initialize();
    m_wifiMgr->RefreshStatus(true);
    m_connectionsMgr.Initialize();
    m_cpuMgr.Initialize();
    m_bandMgr.Initialize();
    m_callForwardMgr.Initialize();
    m_speakerMgr.Initialize();
    m_locationMgr.Initialize();
    m_backlightMgr.Initialize();
    m_beamMgr.Initialize();
    m_mainWindow = std::make_unique<CWindowMain>(true);
    InstallOptionPages();
    InstallVersionHooks();
    const bool created = m_mainWindow->Create(GetHInstance(), GetCommandLine(), GetShowCommand());
    {
        // The backlight applet's taps depend on the main window's resolution.
        AppHooks hooks = *AppHooks::Current();
        hooks.resolutionMode = [window = m_mainWindow.get()] { return window->GetResolutionMode(); };
        AppHooks::Install(std::move(hooks));
    }
    // Whatever Create gave, the rest runs: the Bluetooth manager is initialised once the main window
    // exists (its stack events post to it); the band manager listens to the phone manager.
    m_btMgr.Initialize();
    m_bandMgr.ListenToPhone(m_phoneMgr);
    // Timer receivers, in this order: phone radio, Wi-Fi, data connections, radio band, ringer, location,
    // Bluetooth, the schedule engine; those not built yet join in their places.
    m_mainWindow->AddTimerListener(&m_phoneMgr);
    m_mainWindow->AddTimerListener(m_wifiMgr.get());
    m_mainWindow->AddTimerListener(&m_connectionsMgr);
    m_mainWindow->AddTimerListener(&m_bandMgr);
    m_mainWindow->AddTimerListener(&m_speakerMgr);
    m_mainWindow->AddTimerListener(&m_locationMgr);
    m_mainWindow->AddTimerListener(&m_btMgr);
    StartScheduleEngine();
    CMgr::RefreshAll();
    AppHooks::SetWaitCursor(false);
    if (created)
        SetStartupComplete();
    return created;
}

void CAppConnMgr::InstallVersionHooks() {
    // The server's message is shown from the window's work queue; a newer version repaints the window.
    CConnectionsMgr::VersionHooks hooks;
    hooks.runOnGuiThread = [window = m_mainWindow.get()](std::function<void()> work) {
        window->RunOnGuiThread(std::move(work));
    };
    hooks.repaintMainWindow = [window = m_mainWindow.get()] {
        if (const plat::ui::HWND hwnd = window->GetHandle(); plat::ui::IsWindow(hwnd))
            plat::ui::InvalidateRect(hwnd, nullptr, false);
    };
    m_connectionsMgr.SetVersionHooks(std::move(hooks));
}

void CAppConnMgr::InstallOptionPages() {
    CPropertyPageDialogMain::Install();
    CPropertyPageDialogProfiles::Install();
    CPropertyPageConnections::Install();
    CPropertyPageEventLog::Install();
    CPropertyPageCellHistory::Install();
    CPropertyPageDialogOptions1::Install();
    CPropertyPageDialogOptions2::Install();
    // The options page sits below the shell: it reaches the main window's icon through this hook.
    CPropertyPageDialogOptions1::SetTrayIconHook(
        [window = m_mainWindow.get()](bool on) { return window->SetTrayIcon(on); });
}

void CAppConnMgr::StartScheduleEngine() {
    // Boxes the engine would show on its worker are shown on the GUI thread: an unattended phone's
    // schedule never waits on a dialog.
    CScheduleEngineHooks hooks;
    hooks.runOnGuiThread = [window = m_mainWindow.get()](std::function<void()> work) {
        window->RunOnGuiThread(std::move(work));
    };
    hooks.refreshPlaceButton = [window = m_mainWindow.get()] { window->RefreshPlace(); };
    // A period's start or end reaches the place texts for the plug-in (any thread) and repaints the place
    // on the GUI thread.
    CPeriodActions::Hooks actionHooks;
    actionHooks.setRingerVolume = [this](int level) { m_speakerMgr.SetVolume(level); };
    actionHooks.setCurrentPlace = [window = m_mainWindow.get()](const std::wstring& place,
                                                                const std::wstring& period) {
        window->SetCurrentPlace(place, period);
    };
    actionHooks.refreshPlace = [window = m_mainWindow.get()] {
        window->RunOnGuiThread([window] { window->RefreshPlace(); });
    };
    actionHooks.sendMail = [this](const std::wstring& to, const std::wstring& subject,
                                  const std::wstring& body,
                                  int account) { m_messageMgr.SendMail(to, subject, body, account); };
    // The call-forward change carries its number into the manager's command.
    actionHooks.forwardCalls = [this](int value, const std::wstring& number, int delayMs) {
        m_callForwardMgr.RequestForward(value, number, delayMs);
    };
    actionHooks.sendSms = [this](const std::wstring& number, const std::wstring& text) {
        m_messageMgr.SendSms(number, text);
    };
    m_periodActions = std::make_unique<CPeriodActions>(std::move(actionHooks));
    hooks.runPeriodActions = [actions = m_periodActions.get()](bool end, int periodId) {
        actions->StartPeriod(end, periodId);
    };
    CScheduleEngineHooks::Install(std::move(hooks));
    m_scheduleEngine = std::make_unique<CScheduleEngine>();
    m_mainWindow->AddTimerListener(m_scheduleEngine.get());
}
