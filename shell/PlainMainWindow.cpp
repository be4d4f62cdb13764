// CPlainMainWindow: the window class, its procedure, the close rule ("allow_windows_close_tvx" or an
// asked-for exit) and the delivery of timer notifications.
#include "shell/PlainMainWindow.h"

#include <algorithm>

#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "platform/ui/Windowing.h"
#include "shell/AppMessages.h"

using namespace plat::ui;

// Registers before Create, because the window procedure finds this object only through the
// application object, and messages already arrive while the window is being created.
CPlainMainWindow::CPlainMainWindow() {
    if (CApp* app = CApp::GetApp())
        app->SetMainWindow(this);
}

CPlainMainWindow::~CPlainMainWindow() {
    CApp* app = CApp::GetApp();
    // Clears the entry only while it is still this object, so a main window that has taken its
    // place stays registered.
    if (app && app->GetMainWindow() == this)
        app->SetMainWindow(nullptr);
    const HWND hwnd = GetHandle();
    // The application object no longer names this window, so the WM_DESTROY sent by this call does
    // not reach WindowProc and no quit message is posted from here.
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
    m_handle = 0;
}

bool CPlainMainWindow::Create(HINSTANCE, const std::wstring&, int) {
    WNDCLASS windowClass;
    windowClass.lpszClassName = std::wstring(kClassName);
    // The class outlives this object: the procedure finds the window through the application object.
    windowClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        CApp* app = CApp::GetApp();
        CPlainMainWindow* window = app ? app->GetMainWindow() : nullptr;
        // The handle is still 0 until CreateWindowEx has returned, so messages sent during
        // creation are let through to WindowProc. Once it is set, only messages for that very
        // window are.
        if (window && (window->GetHandle() == hwnd || !window->GetHandle()))
            return window->WindowProc(hwnd, message, wParam, lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    if (!RegisterClass(windowClass)) {
        TraceLog(kTraceError, L"No se pudo registrar la clase %s", std::wstring(kClassName));
        return false;
    }
    const HWND hwnd = CreateWindowEx(0, kClassName, kTitle, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, HWND{}, 0, nullptr);
    if (!hwnd) {
        TraceLog(kTraceError, L"No se pudo crear la ventana %s", std::wstring(kClassName));
        return false;
    }
    m_handle = HwndToParam(hwnd);
    return true;
}

// Duplicates are kept: a listener added twice is told twice for each notification, and needs two
// removals.
void CPlainMainWindow::AddTimerListener(INotify* listener) {
    std::lock_guard lock(m_timerListenersLock);
    m_timerListeners.push_back(listener);
}

// Takes out the first matching entry only; a listener that is not in the list is ignored.
void CPlainMainWindow::RemoveTimerListener(INotify* listener) {
    std::lock_guard lock(m_timerListenersLock);
    auto found = std::find(m_timerListeners.begin(), m_timerListeners.end(), listener);
    if (found != m_timerListeners.end())
        m_timerListeners.erase(found);
}

bool CPlainMainWindow::IsTimerListener(INotify* listener) {
    std::lock_guard lock(m_timerListenersLock);
    return std::find(m_timerListeners.begin(), m_timerListeners.end(), listener) != m_timerListeners.end();
}

LRESULT CPlainMainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // Zero is returned whether or not the close is honoured. Passing WM_CLOSE on to
        // DefWindowProc would destroy the window in spite of a refusal.
        OnClose(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case kMsgTimerNotification:
        OnTimerNotification(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case kMsgRunQueuedWork:
        RunQueuedWork();
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void CPlainMainWindow::RunOnGuiThread(std::function<void()> work) {
    {
        std::lock_guard lock(m_workLock);
        // Queued before the message is posted, so the GUI thread cannot handle the message and
        // miss the work it was posted for.
        m_work.push_back(std::move(work));
    }
    PostMessage(GetHandle(), kMsgRunQueuedWork, 0, 0);
}

void CPlainMainWindow::RunQueuedWork() {
    // One post may carry several pieces of work; each runs outside the lock (a box runs a modal loop).
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(m_workLock);
            // An empty queue is normal here: if two pieces are queued before the first message is
            // handled, that message runs both and the second finds nothing.
            if (m_work.empty())
                return;
            // Taken out of the queue before it runs. If the work runs a modal loop that handles
            // another kMsgRunQueuedWork, the nested call goes on with the next piece instead of
            // repeating this one.
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        work();
    }
}

void CPlainMainWindow::OnClose(HWND hwnd) {
    // The exit flag is tested first, so an exit that was asked for does not depend on the stored
    // setting.
    const bool allowed =
        m_exitFlag.load() || CRegistrySettings::GetInstance()->GetDWORD(Settings::kAllowWindowsCloseTvx) != 0;
    if (!allowed) {
        TraceLog(kTraceNormal, L"Cierre de la ventana principal rechazado");
        return;
    }
    DestroyWindow(hwnd);
}

void CPlainMainWindow::OnTimerNotification(int receiverId, int value) {
    // Told outside the lock: a receiver may add or remove receivers while it is told.
    std::vector<INotify*> listeners;
    {
        std::lock_guard lock(m_timerListenersLock);
        listeners = m_timerListeners;
    }
    for (INotify* listener : listeners) {
        // Checked again just before each call, because an earlier listener may have removed, and
        // even deleted, this one since the copy was made. A listener added during the round is not
        // in the copy and waits for the next notification. Every listener gets the receiver id and
        // has to judge for itself whether it is meant.
        if (IsTimerListener(listener))
            listener->Notify(receiverId, value);
    }
}
