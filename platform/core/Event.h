// An event a thread can wait on, manual or auto reset, and the wait on several at once.
// Waits are timed on plat::Clock and end early when the waiting thread's cancel token fires.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Waiter.h"

namespace plat {

struct WaitAnyResult {
    WaitResult result;
    size_t index; // the event that ended the wait when result is Signaled
};

class Event {
public:
    // A manual-reset event stays set until Reset(); an auto-reset one lets one waiter through per Set().
    Event(bool manualReset, bool initialState);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    WaitResult Wait(uint32_t ms = kInfinite);

private:
    friend WaitAnyResult WaitAny(std::span<Event* const> events, uint32_t ms);

    // Takes the signal if there is one, otherwise registers waiter for the next Set().
    bool ConsumeOrAttach(Waiter& waiter);
    void Detach(Waiter& waiter);
    bool ConsumeLocked();

    const bool m_manualReset;
    mutable std::mutex m_mutex;
    bool m_signaled;                // guarded by m_mutex
    std::vector<Waiter*> m_waiters; // guarded by m_mutex
};

// Waits until one of the events is set; when several are, the lowest index wins.
WaitAnyResult WaitAny(std::span<Event* const> events, uint32_t ms = kInfinite);

} // namespace plat
