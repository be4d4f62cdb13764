// A thread with an owner: started, joined with a bound, or abandoned (never killed).
// Abandoning cancels the thread's sleeps and waits through its CancelToken and drops its results.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/core/CancelToken.h"
#include "platform/core/Clock.h"

namespace plat {

using ThreadId = uint32_t;

// A small non-zero number per thread, stable for its life.
ThreadId CurrentThreadId();

class Thread {
public:
    Thread() = default;
    // A thread still running is cancelled and joined: its body must not outlive what it captured.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False when already started or the system refused a thread.
    bool Start(std::function<void()> body);
    // True once the thread has ended (and is joined); false on time-out or if the caller is cancelled.
    bool Join(uint32_t timeoutMs = kInfinite);
    // Cancels the thread's sleeps and waits; it stays owned and must still be joined.
    void RequestStop();
    // Cancels its waits and lets it go: it is detached and ends on its own.
    void Abandon();

    bool IsStarted() const { return m_shared != nullptr; }
    bool IsRunning() const;
    ThreadId Id() const;
    std::shared_ptr<CancelToken> Token() const;

private:
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace plat
