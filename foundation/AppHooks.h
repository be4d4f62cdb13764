// AppHooks: the seam through which foundation code reaches the shell (main window, boxes, event log,
// translator) without depending on it. Every hook has a do-nothing default until its owner installs one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class INotify;

struct AppHooks {
    // Posts a message to the main window when its handle is known; false when there is none.
    std::function<bool(unsigned message, std::intptr_t wParam, std::intptr_t lParam)> postToMainWindow;
    // True while the main window object exists (CApp::GetMainWindow is not null).
    std::function<bool()> hasMainWindow;
    std::function<void(int managerId, int status)> postStatusToPlugin;
    std::function<void(int cellId, int lac)> postLocationToPlugin;
    // Current (cell id, LAC) of the location manager, sent to plug-ins in its place of a status.
    std::function<std::pair<int, int>()> locationCellAndLac;
    // The current location key: the cell id or the LAC by the location mode; 0 without coverage.
    std::function<int()> locationKey;
    std::function<void()> updateNotificationsDebugInfo;
    // Enters / removes a receiver of the timer notifications that reach the main window.
    std::function<void(INotify* receiver)> addTimerListener;
    std::function<void(INotify* receiver)> removeTimerListener;
    std::function<void()> requestRestart;
    // The "debug_info" setting is 1.
    std::function<bool()> isDebug;
    std::function<void(const std::wstring& text)> textBox;
    // Shows a box on the GUI thread later: posted, never waited for, also from the GUI thread itself.
    std::function<void(const std::wstring& text, const std::wstring& caption)> postTextBox;
    // Text of a key in the chosen language.
    std::function<std::wstring(const std::wstring& key)> getText;
    std::function<void(int category, int severity, const std::wstring& resume,
                       const std::wstring& description)>
        addEvent;
    std::function<void(int level, const std::wstring& text)> trace;
    std::function<void(int milliseconds)> vibrate;
    std::function<void(bool waiting)> setWaitCursor;
    // The main window's resolution mode (2: high resolution); 0 without a main window.
    std::function<int()> resolutionMode;

    // Replaces the installed hooks; empty members keep their do-nothing default.
    static void Install(AppHooks hooks);
    // Back to the do-nothing defaults (tests, shutdown).
    static void Reset();
    static std::shared_ptr<const AppHooks> Current();

    // Callers use these; each reads the installed hooks once and falls back to the default.
    static bool PostToMainWindow(unsigned message, std::intptr_t wParam, std::intptr_t lParam);
    static bool HasMainWindow();
    static void PostStatusToPlugin(int managerId, int status);
    static void PostLocationToPlugin(int cellId, int lac);
    static std::pair<int, int> LocationCellAndLac();
    static int LocationKey();
    static void UpdateNotificationsDebugInfo();
    static void AddTimerListener(INotify* receiver);
    static void RemoveTimerListener(INotify* receiver);
    static void RequestRestart();
    static bool IsDebug();
    static void TextBox(const std::wstring& text);
    // Without a GUI thread to show it on, the box's text is only traced: a worker never waits on a box.
    static void PostTextBox(const std::wstring& text, const std::wstring& caption);
    static std::wstring GetText(const std::wstring& key);
    static void AddEvent(int category, int severity, const std::wstring& resume,
                         const std::wstring& description);
    static void Trace(int level, const std::wstring& text);
    // A bounded wait for a shared lock timed out: the translated "ERROR TIMEOUT MUTEX" in a box in debug
    // mode, then a restart request.
    static void ReportMutexTimeout();
    static void Vibrate(int milliseconds);
    static void SetWaitCursor(bool waiting);
    static int ResolutionMode();
};

// Event-log severities as the event log numbers them.
constexpr int kSeverityDebug = 1;
constexpr int kSeverityInfo = 2;

// Trace levels in use.
constexpr int kTraceDetail = 0;
constexpr int kTraceNormal = 1;
constexpr int kTraceWarning = 3;
constexpr int kTraceError = 4;
