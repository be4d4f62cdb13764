// Waiter: a flag and a condition variable per blocked thread, and the one blocking step every wait
// of the platform goes through (clock deadline plus the thread's cancel token).
#include "platform/core/Waiter.h"

#include "platform/core/CancelToken.h"
#include "platform/core/Clock.h"

namespace plat {

void Waiter::Wake() {
    std::lock_guard lock(m_mutex);
    m_isWoken = true;
    // Notified under the lock: once it is released the owner may return and destroy this waiter.
    m_woken.notify_all();
}

void Waiter::Prepare() {
    std::lock_guard lock(m_mutex);
    m_isWoken = false;
}

bool Waiter::IsWoken() const {
    std::lock_guard lock(m_mutex);
    return m_isWoken;
}

void Waiter::Block() {
    std::unique_lock lock(m_mutex);
    m_woken.wait(lock, [this] { return m_isWoken; });
}

bool Waiter::BlockUntil(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(m_mutex);
    return m_woken.wait_until(lock, until, [this] { return m_isWoken; });
}

WaitResult BlockOn(Waiter& waiter, uint64_t deadlineMs, Clock& clock, bool cancellable) {
    const std::shared_ptr<CancelToken> token = cancellable ? CancelToken::Current() : nullptr;
    if (token && !token->Attach(waiter))
        return WaitResult::Cancelled;
    clock.WaitUntil(waiter, deadlineMs);
    if (token) {
        token->Detach(waiter);
        if (token->IsCancelled())
            return WaitResult::Cancelled;
    }
    if (deadlineMs != kNoDeadline && clock.MonotonicMs() >= deadlineMs)
        return WaitResult::Timeout;
    return WaitResult::Signaled;
}

} // namespace plat
