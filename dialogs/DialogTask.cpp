// CDialogTask: the thread with its stop flag and token, the posts it may make, and the bounded end.
#include "dialogs/DialogTask.h"

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "platform/ui/Windowing.h"

using namespace plat::ui;

bool CDialogTask::Context::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    return !IsStopped() && PostMessage(m_window, message, wParam, lParam);
}

CDialogTask::~CDialogTask() {
    Stop();
    Finish();
}

bool CDialogTask::Start(HWND window, Body body) {
    if (m_thread.IsStarted() || !body)
        return false;
    auto stopped = m_stopped;
    // The token is the thread's own, which the platform also cancels when the thread is abandoned; the
    // body learns it on its thread.
    return m_thread.Start([window, stopped, body = std::move(body)] {
        Context context(window, stopped, plat::CancelToken::Current());
        body(context);
    });
}

void CDialogTask::Stop() {
    m_stopped->store(true);
    m_thread.RequestStop();
}

bool CDialogTask::Finish(std::uint32_t boundMs) {
    if (!m_thread.IsStarted() || m_thread.Join(boundMs))
        return true;
    TraceLog(kTraceWarning, L"CDialogTask: a task still running was left to end on its own");
    m_thread.Abandon();
    return false;
}
