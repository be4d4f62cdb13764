// CEventDetailThreads: the open event detail dialogs, each running modally on a thread of its own with
// its own copy of the event. They hold nothing of the window that opened them, so they may outlive it;
// the application ends them all when it shuts down.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/EventLogEntry.h"
#include "platform/core/Thread.h"
#include "platform/ui/WindowTypes.h"

class CEventDetailThreads {
public:
    // How long shutdown waits for the detail threads, all together, before it abandons them.
    static constexpr std::uint32_t kShutdownBoundMs = 2000;

    static CEventDetailThreads& GetInstance();

    // Shows the entry in a detail dialog of that template on a new thread, which keeps the copy. False
    // when no thread could be started.
    bool Open(CEventLogEntry entry, int templateId);
    // Ends every open detail dialog as its Cancel key would, and waits for the threads within the bound;
    // a thread still running then is abandoned. Any thread but a detail thread.
    void EndAll(std::uint32_t timeoutMs = kShutdownBoundMs);
    // The windows of the dialogs up now (tests).
    std::vector<plat::ui::HWND> Windows() const;
    // Threads not yet ended.
    int RunningCount() const;

private:
    // What the thread shares with its owner; the thread keeps it, so an abandoned one still has it.
    struct Window {
        plat::ui::HWND hwnd; // guarded by m_lock; null until the dialog is filled and once it ends
        bool ending = false; // guarded by m_lock; a dialog filled after EndAll ends at once
    };
    struct Detail {
        plat::Thread thread;
        std::shared_ptr<Window> window = std::make_shared<Window>();
    };

    void Run(const std::shared_ptr<Window>& window, const CEventLogEntry& entry, int templateId);

    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<Detail>> m_details; // guarded by m_lock
};
