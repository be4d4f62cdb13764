// CEventDetailThreads: starting a detail dialog's thread, knowing its window while it is up, and ending
// the dialogs with a bound.
#include "dialogs/EventDetailThreads.h"

#include <algorithm>
#include <thread>

#include "dialogs/EventDetailDialog.h"
#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "platform/core/Clock.h"
#include "platform/ui/Windowing.h"

using namespace plat::ui;

CEventDetailThreads& CEventDetailThreads::GetInstance() {
    // Never destroyed: a thread abandoned at shutdown may still report its end.
    static CEventDetailThreads* const s_instance = new CEventDetailThreads();
    return *s_instance;
}

bool CEventDetailThreads::Open(CEventLogEntry entry, int templateId) {
    auto detail = std::make_unique<Detail>();
    std::lock_guard lock(m_lock);
    std::erase_if(m_details, [](const auto& d) { return !d->thread.IsRunning() && d->thread.Join(0); });
    const bool started = detail->thread.Start([this, window = detail->window, entry = std::move(entry),
                                               templateId] { Run(window, entry, templateId); });
    if (!started) {
        TraceLog(kTraceError, L"CEventDetailThreads: no thread for the event's detail");
        return false;
    }
    m_details.push_back(std::move(detail));
    return true;
}

void CEventDetailThreads::Run(const std::shared_ptr<Window>& window, const CEventLogEntry& entry,
                              int templateId) {
    CEventDetailDialog dialog(HWND{}, templateId, &entry);
    dialog.SetShownHook([this, window](HWND hwnd) {
        std::lock_guard lock(m_lock);
        window->hwnd = hwnd;
        if (window->ending)
            PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    });
    dialog.DoModal();
    std::lock_guard lock(m_lock);
    window->hwnd = HWND{};
}

void CEventDetailThreads::EndAll(std::uint32_t timeoutMs) {
    std::vector<std::unique_ptr<Detail>> details;
    {
        std::lock_guard lock(m_lock);
        details.swap(m_details);
        for (const auto& detail : details) {
            detail->window->ending = true;
            if (detail->window->hwnd)
                PostMessage(detail->window->hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        }
    }
    // A dialog that ends may still send to this thread's windows (its owner's activation): sent messages
    // are answered while the threads are waited for, or each end would wait out the bound.
    const std::uint64_t deadline = plat::Clock::Get().MonotonicMs() + timeoutMs;
    for (const auto& detail : details) {
        while (!detail->thread.Join(0) && plat::Clock::Get().MonotonicMs() < deadline) {
            MSG msg;
            PeekMessage(msg, HWND{}, 0, 0, PM_NOREMOVE);
            std::this_thread::yield();
        }
        if (detail->thread.IsRunning()) {
            TraceLog(kTraceWarning, L"CEventDetailThreads: a detail dialog did not end; its thread is left");
            detail->thread.Abandon();
        }
    }
}

std::vector<HWND> CEventDetailThreads::Windows() const {
    std::vector<HWND> windows;
    std::lock_guard lock(m_lock);
    for (const auto& detail : m_details) {
        if (detail->window->hwnd)
            windows.push_back(detail->window->hwnd);
    }
    return windows;
}

int CEventDetailThreads::RunningCount() const {
    std::lock_guard lock(m_lock);
    return static_cast<int>(std::count_if(m_details.begin(), m_details.end(),
                                          [](const auto& d) { return d->thread.IsRunning(); }));
}
