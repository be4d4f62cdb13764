// CRadioCycleGate: one radio cycle at a time across the phone manager's switches and the band manager's
// resets, so neither takes the radio down or up in the middle of the other's cycle.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

class CRadioCycleGate {
public:
    enum class Owner { None, Phone, Band };

    // A cycle waited for longer than this is given up with an event-log entry.
    static constexpr uint32_t kWaitLimitMs = 60'000;
    // Waits look again this often; each slice ends early when the waiting thread is cancelled.
    static constexpr uint32_t kWaitSliceMs = 50;

    static CRadioCycleGate& Get();

    // Holds the gate for owner once the other owner's cycle is over (at once when owner holds it
    // already). False when the wait was given up after kWaitLimitMs, when stop became true or the thread
    // was cancelled. category names the waiting manager in the event log.
    bool Acquire(Owner owner, const std::atomic<bool>& stop, int category);
    // Lets the gate go when owner holds it; a release by the other owner changes nothing.
    void Release(Owner owner);
    Owner Holder() const;

private:
    mutable std::mutex m_lock;
    Owner m_holder = Owner::None; // guarded by m_lock
};
