// Event: the signalled flag and the waiters to wake on Set; WaitAny registers one waiter with every
// event, so whichever is set first ends the wait, and then picks the lowest index that is set.
#include "platform/core/Event.h"

#include <algorithm>

namespace plat {

Event::Event(bool manualReset, bool initialState) : m_manualReset(manualReset), m_signaled(initialState) {}

void Event::Set() {
    std::lock_guard lock(m_mutex);
    m_signaled = true;
    // Every waiter re-checks; with auto reset the first to take the signal wins, the others wait on.
    for (Waiter* waiter : m_waiters)
        waiter->Wake();
}

void Event::Reset() {
    std::lock_guard lock(m_mutex);
    m_signaled = false;
}

bool Event::IsSet() const {
    std::lock_guard lock(m_mutex);
    return m_signaled;
}

bool Event::ConsumeLocked() {
    if (!m_signaled)
        return false;
    if (!m_manualReset)
        m_signaled = false;
    return true;
}

bool Event::ConsumeOrAttach(Waiter& waiter) {
    std::lock_guard lock(m_mutex);
    if (ConsumeLocked())
        return true;
    m_waiters.push_back(&waiter);
    return false;
}

void Event::Detach(Waiter& waiter) {
    std::lock_guard lock(m_mutex);
    std::erase(m_waiters, &waiter);
}

WaitResult Event::Wait(uint32_t ms) {
    Event* const self[] = {this};
    return WaitAny(self, ms).result;
}

WaitAnyResult WaitAny(std::span<Event* const> events, uint32_t ms) {
    const std::shared_ptr<Clock> clock = Clock::Shared();
    const uint64_t deadline = clock->DeadlineAfter(ms);
    Waiter waiter;
    for (;;) {
        waiter.Prepare();
        for (size_t i = 0; i < events.size(); ++i) {
            if (!events[i]->ConsumeOrAttach(waiter))
                continue;
            for (size_t j = 0; j < i; ++j)
                events[j]->Detach(waiter);
            return {WaitResult::Signaled, i};
        }
        const WaitResult result = ms == 0 ? WaitResult::Timeout : BlockOn(waiter, deadline, *clock);
        for (Event* event : events)
            event->Detach(waiter);
        if (result == WaitResult::Cancelled)
            return {result, 0};
        for (size_t i = 0; i < events.size(); ++i) {
            std::lock_guard lock(events[i]->m_mutex);
            if (events[i]->ConsumeLocked())
                return {WaitResult::Signaled, i};
        }
        if (result == WaitResult::Timeout)
            return {result, 0};
    }
}

} // namespace plat
