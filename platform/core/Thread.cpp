// Thread: the shared state between owner and thread (token, id, end event) outlives both, so an
// abandoned thread can finish safely after its owner has gone.
#include "platform/core/Thread.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <system_error>

#include "platform/core/Event.h"

namespace plat {
namespace {

std::atomic<ThreadId> s_nextThreadId{1};
thread_local ThreadId t_threadId = 0;

ThreadId NextThreadId() {
    ThreadId id = s_nextThreadId.fetch_add(1);
    // Zero means "no thread"; skip it after a wrap.
    return id != 0 ? id : s_nextThreadId.fetch_add(1);
}

} // namespace

struct Thread::Shared {
    std::shared_ptr<CancelToken> token = std::make_shared<CancelToken>();
    Event ended{true, false};
    ThreadId id = 0;
    std::function<void()> body;
};

ThreadId CurrentThreadId() {
    if (t_threadId == 0)
        t_threadId = NextThreadId();
    return t_threadId;
}

Thread::~Thread() {
    if (!m_thread.joinable())
        return;
    m_shared->token->Cancel();
    m_thread.join();
}

bool Thread::Start(std::function<void()> body) {
    if (m_thread.joinable() || !body)
        return false;
    auto shared = std::make_shared<Shared>();
    shared->id = NextThreadId();
    shared->body = std::move(body);
    try {
        m_thread = std::thread([shared] {
            t_threadId = shared->id;
            CancelToken::SetCurrent(shared->token);
            try {
                shared->body();
            } catch (const std::exception& fault) {
                std::fprintf(stderr, "thread %u ended by an exception: %s\n", shared->id, fault.what());
            } catch (...) {
                std::fprintf(stderr, "thread %u ended by an exception\n", shared->id);
            }
            // What the body captured goes before the end is signalled: a joiner may free what it used.
            shared->body = nullptr;
            CancelToken::SetCurrent(nullptr);
            shared->ended.Set();
        });
    } catch (const std::system_error&) {
        return false;
    }
    m_shared = std::move(shared);
    return true;
}

bool Thread::Join(uint32_t timeoutMs) {
    if (!m_thread.joinable())
        return true;
    if (m_shared->ended.Wait(timeoutMs) != WaitResult::Signaled)
        return false;
    m_thread.join();
    return true;
}

void Thread::RequestStop() {
    if (m_shared)
        m_shared->token->Cancel();
}

void Thread::Abandon() {
    if (!m_thread.joinable())
        return;
    m_shared->token->Cancel();
    m_thread.detach();
}

bool Thread::IsRunning() const {
    return m_shared && !m_shared->ended.IsSet();
}

ThreadId Thread::Id() const {
    return m_shared ? m_shared->id : 0;
}

std::shared_ptr<CancelToken> Thread::Token() const {
    return m_shared ? m_shared->token : nullptr;
}

} // namespace plat
