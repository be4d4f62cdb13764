// Lets a client close while the phone's thread may be calling it: closing waits for a call in
// progress to that client to return, so the client may be destroyed right after.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace plat {

class CallbackGate {
public:
    // The phone's thread, before calling client: false when the client is closing.
    template <class IsOpen> bool Enter(uint32_t client, IsOpen isOpen) {
        std::lock_guard lock(m_lock);
        if (!isOpen())
            return false;
        m_calling = client;
        m_caller = std::this_thread::get_id();
        return true;
    }
    void Leave() {
        {
            std::lock_guard lock(m_lock);
            m_calling = 0;
        }
        m_returned.notify_all();
    }
    // Leaves when the call returns or throws.
    class Leaving {
    public:
        explicit Leaving(CallbackGate& gate) : m_gate(gate) {}
        ~Leaving() { m_gate.Leave(); }
        Leaving(const Leaving&) = delete;
        Leaving& operator=(const Leaving&) = delete;

    private:
        CallbackGate& m_gate;
    };

    // After the client was marked closed: waits for its call in progress, unless it closes itself
    // from inside that call.
    void WaitUntilNotCalling(uint32_t client) {
        std::unique_lock lock(m_lock);
        if (m_caller == std::this_thread::get_id())
            return;
        m_returned.wait(lock, [&] { return m_calling != client; });
    }
    std::mutex& Lock() { return m_lock; }

private:
    std::mutex m_lock;
    std::condition_variable m_returned;
    uint32_t m_calling = 0;   // guarded by m_lock
    std::thread::id m_caller; // guarded by m_lock
};

} // namespace plat
