// CDialogTask: work a dialog runs on a thread of its own. The thread owns what it works on and changes no
// control: it posts to the dialog's window, and a post to a window that is gone is dropped. Stopping
// cancels the thread's waits and transfers; a task that does not end within a short bound is abandoned.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/CancelToken.h"
#include "platform/core/Thread.h"
#include "platform/ui/WindowTypes.h"

class CDialogTask {
public:
    // How long a dialog that goes waits for its task before it abandons it.
    static constexpr std::uint32_t kStopBoundMs = 1000;

    // What the thread's body sees of its task.
    class Context {
    public:
        Context(plat::ui::HWND window, std::shared_ptr<std::atomic<bool>> stopped,
                std::shared_ptr<plat::CancelToken> token)
            : m_window(window), m_stopped(std::move(stopped)), m_token(std::move(token)) {}

        bool IsStopped() const { return m_stopped->load(); }
        // Cancelled with the task: hand it to every wait and transfer.
        const std::shared_ptr<plat::CancelToken>& Token() const { return m_token; }
        // Nothing is posted once the task was stopped: its owner has moved on.
        bool Post(plat::ui::UINT message, plat::ui::WPARAM wParam, plat::ui::LPARAM lParam) const;

    private:
        plat::ui::HWND m_window;
        std::shared_ptr<std::atomic<bool>> m_stopped;
        std::shared_ptr<plat::CancelToken> m_token;
    };
    using Body = std::function<void(Context& context)>;

    CDialogTask() = default;
    // Stops the task and waits for it within the bound.
    ~CDialogTask();
    CDialogTask(const CDialogTask&) = delete;
    CDialogTask& operator=(const CDialogTask&) = delete;

    // Runs the body on a new thread that posts to window. False when already started or no thread came.
    bool Start(plat::ui::HWND window, Body body);
    // Asks the task to stop: its waits and transfers end, and it posts nothing more.
    void Stop();
    // Waits for the thread to end, at most boundMs; past it the thread is abandoned. True when it ended.
    bool Finish(std::uint32_t boundMs = kStopBoundMs);
    bool IsRunning() const { return m_thread.IsRunning(); }

private:
    std::shared_ptr<std::atomic<bool>> m_stopped = std::make_shared<std::atomic<bool>>(false);
    plat::Thread m_thread;
};
