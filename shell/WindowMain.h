// CWindowMain: the program's one top-level window of class "MainWindow": its skin and bars, the soft-key
// bar and translated menu, and the message hub for timers, idle, worker totals and the plug-in window.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/INotify.h"
#include "foundation/IStatusListener.h"
#include "foundation/OwnNotifications.h"
#include "platform/core/SystemTime.h"
#include "platform/ui/Menu.h"
#include "skin/BarBatteryConfigXML.h"
#include "skin/BarSignalConfigXML.h"
#include "skin/SkinPositionFont.h"
#include "skin/SkinRect.h"
#include "skin/SkinXML.h"
#include "windows/BaseWindow.h"
#include "windows/HelpSupport.h"

class CButtonOwnDrawImage;
class CMgr;
class CButtonOwnCurrentLocation;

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
    static constexpr plat::ui::UINT kMsgBluetoothEvent = 32769;

    // Resources and commands of the soft-key bar and the menu.
    static constexpr int kSoftKeyBarResource = 7;
    static constexpr int kCommandHide = 5;
    static constexpr int kCommandMenu = 6;
    static constexpr int kCommandHideButton = 111;
    static constexpr int kCommandRefreshButton = 112;
    static constexpr int kCommandExit = 1234;
    static constexpr int kCommandOptions = 40002;
    // The device buttons (the place button's is its own class's) and the location sub-menu.
    static constexpr int kCommandBluetooth = 103;
    static constexpr int kCommandRinger = 104;
    static constexpr int kCommandWifi = 105;
    static constexpr int kCommandPhone = 107;
    static constexpr int kCommandConnections = 108;
    static constexpr int kCommandBand = 110;
    static constexpr int kCommandNewPlace = 40229;
    static constexpr int kCommandAssignPlace = 40231;
    static constexpr int kCommandSchedulePlace = 40232;
    static constexpr int kCommandPlaceActions = 40233;
    static constexpr int kCommandLock = 40235;
    static constexpr int kCommandUnlock = 40237;
    static constexpr int kCommandXmlImport = 40059;
    static constexpr int kCommandXmlExport = 40060;
    // The Data menu, about and help.
    static constexpr int kCommandBackup = 40047;
    static constexpr int kCommandRestore = 40048;
    static constexpr int kCommandCheckIntegrity = 40049;
    static constexpr int kCommandFormat = 40050;
    static constexpr int kCommandAbout = 9;
    static constexpr int kCommandHelp = 40241;
    // The Test menu and the test ids outside the menu.
    static constexpr int kCommandTestLocation = 10;
    static constexpr int kCommandTestLocationOther = 40036;
    static constexpr int kCommandDumpPlaces = 100;
    static constexpr int kCommandDeleteAllPlaces = 101;
    static constexpr int kCommandUpdatePlace = 102;
    static constexpr int kCommandDecBattery = 40052;
    static constexpr int kCommandDecSignal = 40053;
    static constexpr int kCommandChangeLocation1 = 40054;
    static constexpr int kCommandChangeLocation2 = 40115;
    static constexpr int kCommandRestart = 40057;
    static constexpr int kCommandEventBurst = 40109;
    static constexpr int kCommandSendMail = 40116;
    static constexpr int kCommandMailAccounts = 40117;
    static constexpr int kCommandSendSms = 40118;
    static constexpr int kCommandBeamOn = 40111;
    static constexpr int kCommandBeamOff = 40112;
    static constexpr int kCommandForwardOff = 40094;
    static constexpr int kCommandForwardOn = 40095;
    static constexpr int kCommandVolumeFirst = 40127; // level 0; the next five ids levels 1 to 5
    static constexpr int kCommandBacklight = 40133;
    static constexpr int kCommandTheme = 40135;
    static constexpr int kCommandRingTone = 40136;
    static constexpr int kCommandMemoryReport = 40223;
    static constexpr int kCommandLocationReport = 40224;
    // The event-log burst: this many entries, this far apart.
    static constexpr int kBurstEvents = 30;
    static constexpr uint32_t kBurstPauseMs = 250;

    // One row of the command table: the ids it takes, what runs them and with which argument.
    struct CommandRow {
        int first;
        int last;
        plat::ui::LRESULT (*run)(CWindowMain& window, plat::ui::HWND hwnd, plat::ui::HWND control,
                                 int argument);
        int argument;
    };
    static std::span<const CommandRow> CommandTable();
    // The row that takes `id`, or null: that id gets the default processing.
    static const CommandRow* FindCommand(int id);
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

    // The window's handle, readable from any thread once InitGUI made it.
    plat::ui::HWND GetHandle() const { return plat::ui::HwndFromParam(m_handle.load()); }
    // Receivers of 1224, told on the GUI thread in the order they were added. Any thread; a receiver
    // removed (at shutdown) is never told again.
    void AddTimerListener(INotify* receiver);
    void RemoveTimerListener(INotify* receiver);
    // Any thread: runs work later on the GUI thread, without waiting for it.
    void RunOnGuiThread(std::function<void()> work);
    // Any thread: a plain close (false) or the user's Exit (true) is what the next WM_CLOSE answers.
    void SetExitFlag(bool exit) { m_exitFlag = exit ? kCloseExit : kClosePlain; }
    // Any thread: the next WM_CLOSE is the program's own restart, which neither asks nor can be refused.
    void SetRestartFlag() { m_exitFlag = kCloseRestart; }
    // GUI thread: the window and its buttons stop listening to their managers (at shutdown, before the
    // schedule engine their painting asks goes).
    void StopListening();
    // Any thread, after a period change: repaints and focuses the place button, then the whole window.
    void RefreshPlace();
    // GUI thread: the settings sheet at one of its named pages (CPropertySheetDialogOptions::kPageMain...),
    // over the disabled main window; afterwards the place button shows the place anew and takes the focus.
    // While no page of the sheet is built it only traces.
    void OpenOptionsSheet(int page);
    // Stores "tray_icon" and adds or removes the notification-area icon; false when it could not be added.
    bool SetTrayIcon(bool on);
    // Any thread: recounts this program's pending timed notifications and redraws the debug line.
    void UpdateNotificationsDebugInfo();
    // Any thread: stores the count of a scan made by the caller and has the debug line redrawn.
    void SetNotificationsDebugInfo(const std::vector<OwnNotifications::Entry>& entries);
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
    // The nine buttons in creation order (null before InitGUI), and the place button among them.
    const std::array<CButtonOwnDrawImage*, 9>& GetButtons() const { return m_buttons; }
    CButtonOwnCurrentLocation* GetPlaceButton() const { return m_placeButton; }
    bool HasTrayIcon() const { return m_trayIconAdded; }
    int GetPendingNotifications() const;
    plat::SystemTime GetFirstNotificationTime() const;
    // Where the last paint put the indicators; zero before the first paint. Any thread.
    plat::ui::RECT GetBatteryIconRect() const;
    plat::ui::RECT GetSignalIconRect() const;
    plat::ui::RECT GetBatteryBarRect() const;
    plat::ui::RECT GetSignalBarRect() const;
    plat::ui::RECT GetDebugRect() const;
    // The top text's box and the place text's area as last painted (empty when not painted), and where
    // the background goes.
    plat::ui::RECT GetTopTextRect() const;
    plat::ui::RECT GetPlaceTextRect() const;
    plat::ui::RECT GetBackgroundRect() const;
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

    // Painting and layout.
    plat::ui::LRESULT OnPaint(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                              plat::ui::LPARAM lParam) override;
    void ReorderShell() override;
    void OnLayoutDone() override;
    // Reads the background image and the place-and-period text's position and font from the skin.
    virtual void LoadSkin();
    // Draws the debug line when "debug_info" is 1; with no context it takes the window's own.
    virtual void DrawDebugInfo(plat::ui::HDC dc = {});
    virtual void DrawTopText(plat::ui::HDC dc);
    // Invalidates what the location manager says changed: the window, the battery or the signal strip.
    void InvalidateIndicator(int indicator);

    plat::ui::LRESULT OnInitMenuPopup(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                      plat::ui::LPARAM lParam) override;
    virtual plat::ui::LRESULT OnTrayIcon(plat::ui::HWND hwnd, plat::ui::LPARAM lParam);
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

    // The device buttons' pop-ups and the place commands (WindowMainPopups.cpp). The control is the
    // tapped button, focused again afterwards. Each returns 0.
    virtual plat::ui::LRESULT OnBluetoothButton(plat::ui::HWND control);
    virtual plat::ui::LRESULT OnSpeakerButton(plat::ui::HWND control);
    virtual plat::ui::LRESULT OnWifiButton(plat::ui::HWND control);
    virtual plat::ui::LRESULT OnPlaceButton(plat::ui::HWND control);
    virtual plat::ui::LRESULT OnPhoneButton(plat::ui::HWND control);
    virtual plat::ui::LRESULT OnConnectionsButton(plat::ui::HWND control);
    virtual plat::ui::LRESULT OnBandButton(plat::ui::HWND control);
    virtual plat::ui::LRESULT OnPlaces();
    virtual plat::ui::LRESULT OnScheduleProfile();
    virtual plat::ui::LRESULT OnActionsProfile();
    virtual plat::ui::LRESULT OnNewProfile();
    virtual plat::ui::LRESULT OnAssignProfile();
    virtual plat::ui::LRESULT OnLockProfile();
    virtual plat::ui::LRESULT OnUnlockProfile();
    // Replaces every place with the XML data file's, after asking; the tables change only when it went in.
    virtual plat::ui::LRESULT OnXMLImport();
    virtual plat::ui::LRESULT OnXMLExport();
    // Everything shown again from the managers and the database.
    virtual plat::ui::LRESULT OnRefresh();
    // The database file (WindowMainCommands.cpp): each says how it went; the database is open afterwards.
    virtual plat::ui::LRESULT OnBackup();
    virtual plat::ui::LRESULT OnRestore();
    virtual plat::ui::LRESULT OnCheckIntegrity();
    virtual plat::ui::LRESULT OnFormat();
    virtual plat::ui::LRESULT OnAbout();
    virtual plat::ui::LRESULT OnHelp();
    // The Test menu (WindowMainDiagnostics.cpp).
    virtual plat::ui::LRESULT OnTestDecBattery();
    virtual plat::ui::LRESULT OnTestDecSignal();
    virtual plat::ui::LRESULT OnTestChangeLocation1();
    virtual plat::ui::LRESULT OnTestChangeLocation2();
    virtual plat::ui::LRESULT OnTestLocation();
    virtual plat::ui::LRESULT OnTestRestart();
    virtual plat::ui::LRESULT OnTestRIC();
    virtual plat::ui::LRESULT OnSendMailTest();
    virtual plat::ui::LRESULT OnSendSmsTest();
    virtual plat::ui::LRESULT OnTestProviders();
    virtual plat::ui::LRESULT OnBeam(int on);
    virtual plat::ui::LRESULT OnCallForwarding(int on);
    virtual plat::ui::LRESULT OnRingerVolume(int level);
    virtual plat::ui::LRESULT OnBacklight();
    // The backlight manager takes the levels on its worker.
    virtual void ApplyBacklightLevels(int battery, int ac);
    virtual plat::ui::LRESULT OnTheme();
    virtual plat::ui::LRESULT OnRingTone();
    virtual plat::ui::LRESULT OnMemoryReport();
    virtual plat::ui::LRESULT OnLocationReport();
    virtual plat::ui::LRESULT OnTestDumpPlaces();
    virtual plat::ui::LRESULT OnTestDeleteAllPlaces();
    virtual plat::ui::LRESULT OnTestUpdatePlace();

private:
    struct PopupOption;
    // The option pop-up over the disabled window: its result, the cancel id when it could not be made.
    int RunOptionPopup(const std::vector<PopupOption>& options, plat::ui::HWND control);
    // The time-limit pop-up: no value when cancelled, 0 for no limit, else minutes.
    std::optional<int> RunTimeLimit(plat::ui::HWND control);
    // The device's button (its images and skin id) by command id; null when not made.
    CButtonOwnDrawImage* FindButton(int commandId) const;
    // Starts a settings program; a failure is shown with errorKey and the code.
    void StartSettingsProgram(const wchar_t* program, const wchar_t* arguments, const wchar_t* errorKey);
    // The location key now, and "NO LOCATION" shown when it is 0.
    bool HasLocationToBind(int& key);
    void RefreshPlaceButton();
    void CreateButtons();
    void StopButtonListening();
    bool AddTrayIcon();
    void DeleteTrayIcon();
    void RegisterConnectionsMessage();
    void RunQueuedWork();
    void CreateSoftKeyBar(plat::ui::HWND hwnd);
    void TranslateMenu(plat::ui::HMENU menu);
    void LoadBars();
    void ApplyScreen(int width, int height);
    bool PostToPlugin(plat::ui::UINT message, plat::ui::WPARAM wParam, plat::ui::LPARAM lParam);

    int m_activated = 0;
    std::wstring m_listenerName{kListenerName};
    plat::ui::HBITMAP m_backgroundBitmap;  // owned by the image cache
    plat::ui::HBITMAP m_batteryIconBitmap; // owned by the image cache
    plat::ui::HBITMAP m_signalIconBitmap;  // owned by the image cache
    // What the next WM_CLOSE is: a close from outside (the setting rules), the user's Exit (asked) or a
    // restart the program asked for.
    static constexpr int kClosePlain = 0;
    static constexpr int kCloseExit = 1;
    static constexpr int kCloseRestart = 2;
    std::atomic<int> m_exitFlag{kClosePlain};
    // Owned here, deleted once by the destructor after they stopped listening.
    std::array<CButtonOwnDrawImage*, 9> m_buttons{};
    std::array<CMgr*, 9> m_buttonManagers{};
    CButtonOwnCurrentLocation* m_placeButton = nullptr;
    plat::ui::HMENU m_locationSubmenu;
    std::wstring m_batteryImageName{kBatteryImage};
    std::wstring m_signalImageName{kSignalImage};
    std::wstring m_topText;
    std::mutex m_timerReceiversLock;
    std::vector<INotify*> m_timerReceivers; // guarded by m_timerReceiversLock
    mutable std::mutex m_rectsLock;
    plat::ui::RECT m_batteryIconRect{}; // the seven guarded by m_rectsLock
    plat::ui::RECT m_signalIconRect{};
    plat::ui::RECT m_batteryBarRect{};
    plat::ui::RECT m_signalBarRect{};
    plat::ui::RECT m_debugRect{};
    plat::ui::RECT m_topTextRect{};
    plat::ui::RECT m_placeTextRect{};
    // Icon, bar and percentage text of each bar together, as last painted: what a level change
    // repaints. Guarded by m_rectsLock; empty before the first paint.
    plat::ui::RECT m_batteryStripRect{};
    plat::ui::RECT m_signalStripRect{};
    int m_executedTotal = 0;
    int m_pendingTotal = 0;
    int m_pendingNotifications = 0;             // guarded by m_rectsLock
    plat::SystemTime m_firstNotificationTime{}; // guarded by m_rectsLock; year 0: none
    // Written on the GUI thread, read by any thread that posts to the plug-in.
    std::atomic<plat::ui::WPARAM> m_pluginWindow{0};
    CSkinXML m_skin;
    CBarBatteryConfigXML m_batteryBar;
    CBarSignalConfigXML m_signalBar;
    std::wstring m_backgroundFile; // empty: no background image
    CSkinRect m_backgroundRect{0, 0, 0, 0};
    CSkinPositionFont m_downText; // rectangle x -1: none in the skin
    int m_skinLoads = 0;
    bool m_listeningToPhone = false;
    bool m_trayIconAdded = false;
    uint64_t m_connectionsSubscription = 0; // the connection manager's status notice, 0 none
    std::atomic<plat::ui::WPARAM> m_handle{0};
    std::mutex m_workLock;
    std::deque<std::function<void()>> m_work; // guarded by m_workLock
};
