// The cancel flag of one thread: cancelling it ends that thread's sleeps and waits at once.
// A thread that is abandoned instead of killed is stopped this way.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace plat {

class Waiter;

class CancelToken {
public:
    void Cancel();
    bool IsCancelled() const { return m_cancelled.load(); }

    // Used by waits: registers the thread's current waiter. False (and nothing kept) when cancelled.
    bool Attach(Waiter& waiter);
    void Detach(Waiter& waiter);

    // The calling thread's token (set by plat::Thread), or null for threads without one.
    static std::shared_ptr<CancelToken> Current();
    static void SetCurrent(std::shared_ptr<CancelToken> token);

private:
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex;
    Waiter* m_waiter = nullptr; // guarded by m_mutex
};

} // namespace plat
