// A recursive lock for short sections that never wait on time.
// Enter/Leave as on the phone, lock/unlock for std guards, and a scoped Guard.
#pragma once

#include <mutex>

namespace plat {

class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void lock() { m_mutex.lock(); }
    bool try_lock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }
    void Enter() { lock(); }
    void Leave() { unlock(); }

    class Guard {
    public:
        explicit Guard(CriticalSection& section) : m_section(section) { m_section.lock(); }
        ~Guard() { m_section.unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        CriticalSection& m_section;
    };

private:
    std::recursive_mutex m_mutex;
};

} // namespace plat
