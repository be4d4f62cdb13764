// CApp: the application object's base: the entry's arguments, the main window, the restart flag and the
// message loop with its last-chance handlers; RequestRestart, callable from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/instance/InstanceRecord.h"
#include "platform/instance/InstanceServer.h"
#include "platform/ui/RemotePluginWindows.h"
#include "platform/ui/WindowTypes.h"
#include "windows/HInstance.h"

class CWindowMain;
class INotify;
class CRegistrySettings;

class CApp {
public:
    // What CApp::WinMain returns when the main window could not be created or a fault ended the loop.
    static constexpr int kExitStartFailed = 1;
    static constexpr int kExitFault = 2;
    // Seconds after the program ends at which the restart notification starts it again.
    static constexpr int kRestartDelaySeconds = 10;

    // Becomes the application singleton, installs the application's hooks and records the start in
    // the event log.
    CApp();
    // Registers the restart notification when a restart was asked for.
    virtual ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // The application object; null before it is built and after it is gone.
    static CApp* GetApp();

    virtual HINSTANCE GetHInstance() const { return m_instance; }
    // Registers the restart notification and ends the process at once, without any shutdown.
    [[noreturn]] virtual void Restart();
    virtual CRegistrySettings* GetSettings() = 0;
    // Builds what the program shows; true when the main window was created.
    virtual bool InitGUI() = 0;

    // Stores the arguments, runs InitGUI and the message loop; the wParam of the last message, or one
    // of the exit codes above.
    int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const wchar_t* commandLine, int showCommand);

    // The socket on which other copies reach this one; WinMain starts it, unless it runs already.
    void SetInstanceServer(std::unique_ptr<plat::InstanceServer> server);
    // Starts delivering what other programs send: the device tool's screen requests at once, from the
    // first box on, and the program's own records once an application has started (kept until then).
    static bool StartInstanceServer(plat::InstanceServer& server);

    // GUI thread. Set by the main window when it is built, cleared by it before it goes.
    CWindowMain* GetMainWindow() const;
    void SetMainWindow(CWindowMain* window);
    // Any thread: false when there is no main window (or its window is gone).
    static bool PostToMainWindow(plat::ui::UINT message, plat::ui::WPARAM wParam, plat::ui::LPARAM lParam);
    static bool HasMainWindow();
    // Any thread: enters or removes a receiver of the main window's timer notifications; false when
    // there is no main window.
    static bool AddTimerListener(INotify* receiver);
    static bool RemoveTimerListener(INotify* receiver);

    bool IsStartupComplete() const { return m_startupComplete.load(); }
    bool IsRestartRequested() const { return s_restartFlag.load() != 0; }
    const std::wstring& GetCommandLine() const { return m_commandLine; }
    int GetShowCommand() const { return m_showCommand; }

    // Sets the restart flag and has the main window close, whatever "allow_windows_close_tvx" says (any
    // thread).
    static void RequestRestart();
    // The timed notification that starts this program with an empty command line 10 s from now.
    static void RegisterRestartNotification();

protected:
    void SetStartupComplete() { m_startupComplete = true; }
    // Runs once InitGUI has succeeded, just before the message loop.
    virtual void OnStarted() {}
    // Stops delivering other copies' requests (before the main window goes).
    void StopInstanceServer();

private:
    // InitGUI and the message loop inside the last-chance handlers.
    int RunGUI();
    int RunMessageLoop();
    static void RouteRecord(const plat::InstanceRecord& record,
                            const std::shared_ptr<plat::InstanceReplyChannel>& channel);
    // Takes the records that waited for the application and those to come; null stops taking them.
    static void SetForwardTarget(CApp* app);
    void DeliverForwarded(const plat::InstanceRecord& record,
                          const std::shared_ptr<plat::InstanceReplyChannel>& channel);
    void BringMainWindowToFront();
    static void InstallHooks();

    HINSTANCE m_instance = 0;
    HINSTANCE m_previousInstance = 0;
    std::wstring m_commandLine;
    int m_showCommand = 0;
    std::atomic<bool> m_startupComplete{false};
    std::uint32_t m_guiThread = 0; // written before the instance server starts, read by its thread
    // Handles of the plug-ins that registered over the socket; posts to them go back over their connection.
    plat::ui::RemotePluginWindows m_pluginWindows;
    std::unique_ptr<plat::InstanceServer> m_instanceServer;

    static std::atomic<CApp*> s_app;
    // Process-wide so that a worker asking for a restart during shutdown never reaches a dead object.
    static std::atomic<int> s_restartFlag;
    static std::mutex s_mainWindowLock;
    static CWindowMain* s_mainWindow; // guarded by s_mainWindowLock
    struct ForwardedRecord {
        plat::InstanceRecord record;
        std::shared_ptr<plat::InstanceReplyChannel> channel;
    };
    static std::mutex s_forwardLock;
    static CApp* s_forwardTarget;                          // guarded by s_forwardLock
    static std::vector<ForwardedRecord> s_pendingForwards; // guarded by s_forwardLock
};

// Asks for a restart: the program closes and starts again 10 s after it has ended. Any thread; does not
// wait. The flag is never cleared: asked for during shutdown, the restart still follows the exit.
void RequestRestart();
