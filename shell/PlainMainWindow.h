// CPlainMainWindow: the hidden window of class "MainWindow" that the program runs on until its skinned
// main window exists: it takes the forwarded notifications, hands timer notifications to the timer
// receivers, decides whether a close is honoured and ends the message loop when it is destroyed.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "foundation/INotify.h"
#include "platform/ui/WindowTypes.h"
#include "shell/App.h"

class CPlainMainWindow {
public:
    static constexpr std::wstring_view kClassName = L"MainWindow";
    static constexpr std::wstring_view kTitle = L"Tavrenolix";

    // Tells the application object that it is the main window.
    CPlainMainWindow();
    // Leaves the application object first, so that nothing reaches the window while it goes.
    ~CPlainMainWindow();
    CPlainMainWindow(const CPlainMainWindow&) = delete;
    CPlainMainWindow& operator=(const CPlainMainWindow&) = delete;

    // Creates the window, hidden until another copy asks for it. False when it could not be created.
    bool Create(HINSTANCE instance, const std::wstring& commandLine, int showCommand);
    plat::ui::HWND GetHandle() const { return plat::ui::HwndFromParam(m_handle.load()); }

    // Receivers of timer notifications, told on the GUI thread in the order they were added. Any thread;
    // a receiver removed on the GUI thread is never told again.
    void AddTimerListener(INotify* listener);
    void RemoveTimerListener(INotify* listener);

    // Any thread: runs work later on the GUI thread, without waiting for it.
    void RunOnGuiThread(std::function<void()> work);

    // Set by an exit the user asked for: the next close is honoured whatever the settings say.
    void SetExitFlag(bool exit) { m_exitFlag = exit; }
    bool GetExitFlag() const { return m_exitFlag.load(); }

private:
    plat::ui::LRESULT WindowProc(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                 plat::ui::LPARAM lParam);
    void OnClose(plat::ui::HWND hwnd);
    void OnTimerNotification(int receiverId, int value);
    bool IsTimerListener(INotify* listener);
    void RunQueuedWork();

    std::atomic<plat::ui::WPARAM> m_handle{0};
    std::atomic<bool> m_exitFlag{false};
    std::mutex m_timerListenersLock;
    std::vector<INotify*> m_timerListeners; // guarded by m_timerListenersLock
    std::mutex m_workLock;
    std::deque<std::function<void()>> m_work; // guarded by m_workLock
};
