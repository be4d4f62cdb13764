// CancelToken: the flag, the one waiter its thread is blocked on, and the per-thread current token.
#include "platform/core/CancelToken.h"

#include "platform/core/Waiter.h"

namespace plat {
namespace {

thread_local std::shared_ptr<CancelToken> t_currentToken;

} // namespace

void CancelToken::Cancel() {
    m_cancelled.store(true);
    std::lock_guard lock(m_mutex);
    if (m_waiter)
        m_waiter->Wake();
}

bool CancelToken::Attach(Waiter& waiter) {
    std::lock_guard lock(m_mutex);
    if (m_cancelled.load())
        return false;
    m_waiter = &waiter;
    return true;
}

void CancelToken::Detach(Waiter& waiter) {
    std::lock_guard lock(m_mutex);
    if (m_waiter == &waiter)
        m_waiter = nullptr;
}

std::shared_ptr<CancelToken> CancelToken::Current() {
    return t_currentToken;
}

void CancelToken::SetCurrent(std::shared_ptr<CancelToken> token) {
    t_currentToken = std::move(token);
}

} // namespace plat
