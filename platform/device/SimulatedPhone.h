// The one simulated phone of the process: its state, the callbacks of the telephony and radio
// interfaces (delivered later on the phone's own thread, never under its lock) and change observers.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/device/PhoneStorage.h"

namespace plat {

class SimulatedPhone {
public:
    using Observer = std::function<void(const PhoneState& before, const PhoneState& after)>;

    explicit SimulatedPhone(std::unique_ptr<PhoneStorage> storage);
    ~SimulatedPhone();
    SimulatedPhone(const SimulatedPhone&) = delete;
    SimulatedPhone& operator=(const SimulatedPhone&) = delete;

    // The process-wide phone, over device.db, made on first use.
    static SimulatedPhone& Get();
    // Tests: replace the process-wide phone (nullptr goes back to device.db on next use).
    static void Install(std::unique_ptr<SimulatedPhone> phone);

    // Distinct for every phone made in this process (tests replace the phone; addresses may repeat).
    uint64_t Serial() const { return m_serial; }

    PhoneState State() const;
    // Applies a change, stores it and tells the observers (on the phone's thread) what changed.
    bool Update(const std::function<void(PhoneState&)>& change);
    // Re-reads the storage after another process wrote it.
    void Reload();

    int AddObserver(Observer observer);
    void RemoveObserver(int id);

    // Runs work later on the phone's thread, after what was queued before.
    void Post(std::function<void()> work);
    // Tests: waits (real time, bounded) until everything queued so far has run.
    bool WaitIdle(uint32_t timeoutMs = 5000);

    // The system's PIN window: the window layer installs what opens it when the radio comes on
    // with the SIM waiting for its PIN.
    void SetPinWindowHook(std::function<void()> hook);

private:
    void Notify(const PhoneState& before, const PhoneState& after);
    void DeliveryLoop();

    const uint64_t m_serial;
    std::unique_ptr<PhoneStorage> m_storage;

    mutable std::mutex m_stateLock;
    PhoneState m_state; // guarded by m_stateLock

    std::mutex m_observersLock;
    std::vector<std::pair<int, Observer>> m_observers; // guarded by m_observersLock
    int m_nextObserverId = 1;                          // guarded by m_observersLock
    std::function<void()> m_pinWindowHook;             // guarded by m_observersLock

    std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<std::function<void()>> m_queue; // guarded by m_queueLock
    bool m_running = false;                    // guarded by m_queueLock: a job is being run
    bool m_stopping = false;                   // guarded by m_queueLock
    std::thread m_thread;
};

} // namespace plat
