// CWindowMain: the program's one top-level window of class "MainWindow": its skin and bars, the soft-key
// bar and translated menu, and the message hub for timers, idle, worker totals and the plug-in window.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/INotify.h"
#include "foundation/IStatusListener.h"
#include "platform/ui/Menu.h"
#include "shell/BaseWindow.h"
#include "shell/HelpSupport.h"
#include "skin/BarBatteryConfigXML.h"
#include "skin/BarSignalConfigXML.h"
#include "skin/SkinXML.h"

class CWindowMain : public CBaseWindow, public IStatusListener, public CHelpSupport {
public:
    static constexpr std::wstring_view kClassName = L"MainWindow";
    static constexpr std::wstring_view kListenerName = L"CWindowMain";
    static constexpr std::wstring_view kHelpId = L"main_window";
    static constexpr std::wstring_view kBatteryImage = L"battery.png";
    static constexpr std::wstring_view kSignalImage = L"signal.png";
    static constexpr std::wstring_view kBatteryBarId = L"battery";
    static constexpr std::wstring_view kSignalBarId = L"signal";

    // Messages the window takes, and those it posts to the plug-in window.
    static constexpr plat::ui::UINT kMsgTrayIcon = 1026;
    static constexpr plat::ui::UINT kMsgPendingCommands = 1124;
    static constexpr plat::ui::UINT kMsgExecutedCommands = 1125;
    static constexpr plat::ui::UINT kMsgPluginWindow = 1227;
    static constexpr plat::ui::UINT kMsgPluginLocation = 1228;
    static constexpr plat::ui::UINT kMsgPluginStatus = 1229;
    static constexpr plat::ui::UINT kMsgPluginPlace = 1230;

    // Resources and commands of the soft-key bar and the menu.
    static constexpr int kSoftKeyBarResource = 7;
    static constexpr int kCommandHide = 5;
    static constexpr int kCommandMenu = 6;
    static constexpr int kCommandHideButton = 111;
    static constexpr int kCommandExit = 1234;
    static constexpr int kLocationSubmenuPosition = 1;

    // Pseudo manager ids of GetManagerStatus, and its answer for an id nobody has.
    static constexpr int kStatusIdCellId = 10;
    static constexpr int kStatusIdLac = 11;
    static constexpr int kStatusUnknown = 1000;

    // Button sizes by screen class.
    static constexpr int kLargeButtonWidth = 60;
    static constexpr int kLargeButtonHeight = 65;
    static constexpr int kSmallButtonWidth = 40;
    static constexpr int kSmallButtonHeight = 45;
    static constexpr int kHighResolutionSide = 640;
    static constexpr int kHighResolutionLandscapeHeight = 480;

    // Becomes the window the buttons and the image cache follow.
    explicit CWindowMain(bool automaticLayout);
    // Leaves the phone manager's listeners and the main window slot before anything of it goes.
    ~CWindowMain() override;

    // GUI thread, during start-up: receivers of 1224, told in the order they were added.
    void AddTimerListener(INotify* receiver);
    // Any thread: post to the plug-in window when one registered, nothing otherwise.
    void PostStatusToPlugin(int managerId, int status);
    void PostLocationToPlugin(int cellId, int lac);
    // Any thread: stores the texts for the plug-in and tells it with 1230.
    void SetCurrentPlace(std::wstring place, std::wstring period);
    // The status of the registered manager with the id; the cell id for 10, the LAC for 11; 1000 else.
    int GetManagerStatus(int id);

    void StatusChanged(int status, int managerId, int reason) override;
    const std::wstring& GetName() override { return m_listenerName; }
    std::wstring GetHelpId() override { return std::wstring(kHelpId); }
    CSkinXML* GetSkin() override { return &m_skin; }
    void SetTopText(const std::wstring& text) override { m_topText = text; }

    const std::wstring& GetTopText() const { return m_topText; }
    plat::ui::HWND GetPluginWindow() const { return plat::ui::HwndFromParam(m_pluginWindow.load()); }
    int GetPendingTotal() const { return m_pendingTotal; }
    int GetExecutedTotal() const { return m_executedTotal; }
    bool IsActivated() const { return m_activated != 0; }
    plat::ui::HMENU GetLocationSubmenu() const { return m_locationSubmenu; }
    const CBarBatteryConfigXML& GetBatteryBar() const { return m_batteryBar; }
    const CBarSignalConfigXML& GetSignalBar() const { return m_signalBar; }
    // How many times the skin was loaded (start and each change of orientation).
    int GetSkinLoads() const { return m_skinLoads; }

protected:
    bool InitGUI(HINSTANCE instance, const std::wstring& commandLine, int showCommand) override;
    plat::ui::LRESULT OnEnterButton(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                    plat::ui::LPARAM lParam) override;
    plat::ui::LRESULT OnClose(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                              plat::ui::LPARAM lParam) override;
    plat::ui::LRESULT OnCreate(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                               plat::ui::LPARAM lParam) override;
    plat::ui::LRESULT OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                plat::ui::LPARAM lParam) override;
    plat::ui::LRESULT OnDestroy(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                plat::ui::LPARAM lParam) override;
    plat::ui::LRESULT OnSize(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                             plat::ui::LPARAM lParam) override;
    plat::ui::LRESULT OnMessage(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                plat::ui::LPARAM lParam) override;

    virtual void LoadSkin();
    virtual plat::ui::LRESULT OnActivate(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                         plat::ui::LPARAM lParam);
    virtual plat::ui::LRESULT OnCloseApp(plat::ui::HWND hwnd);
    virtual plat::ui::LRESULT OnExit(plat::ui::HWND hwnd);
    virtual plat::ui::LRESULT OnPluginWindow(plat::ui::HWND hwnd, plat::ui::WPARAM wParam);
    virtual plat::ui::LRESULT OnTimerNotification(plat::ui::WPARAM wParam, plat::ui::LPARAM lParam);
    // The connections manager closes its idle connections here once it exists.
    virtual plat::ui::LRESULT OnIdleNotification();
    virtual plat::ui::LRESULT OnPendingCommands(plat::ui::WPARAM wParam);
    virtual plat::ui::LRESULT OnExecutedCommands(plat::ui::WPARAM wParam);
    // Whether the application has finished starting (false while there is no application).
    virtual bool IsStartupComplete() const;
    // A yes-or-no question to the user; the answer as the box gives it (6 for Yes).
    virtual int AskQuestion(const std::wstring& text);

private:
    void CreateSoftKeyBar(plat::ui::HWND hwnd);
    void TranslateMenu(plat::ui::HMENU menu);
    void LoadBars();
    void ApplyScreen(int width, int height);
    bool PostToPlugin(plat::ui::UINT message, plat::ui::WPARAM wParam, plat::ui::LPARAM lParam);

    int m_activated = 0;
    std::wstring m_listenerName{kListenerName};
    int m_exitFlag = 0;
    plat::ui::HMENU m_locationSubmenu;
    std::wstring m_batteryImageName{kBatteryImage};
    std::wstring m_signalImageName{kSignalImage};
    std::wstring m_topText;
    std::vector<INotify*> m_timerReceivers; // filled during start-up, read on the GUI thread
    int m_executedTotal = 0;
    int m_pendingTotal = 0;
    // Written on the GUI thread, read by any thread that posts to the plug-in.
    std::atomic<plat::ui::WPARAM> m_pluginWindow{0};
    CSkinXML m_skin;
    CBarBatteryConfigXML m_batteryBar;
    CBarSignalConfigXML m_signalBar;
    int m_skinLoads = 0;
    bool m_listeningToPhone = false;
};
