// CDbLock: the database object's recursive lock. Boxes asked for while it is held wait until the thread
// has released it at every level, so that no thread blocks on the tables while a box waits for the user.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class CDbLock {
public:
    void lock() {
        m_mutex.lock();
        ++m_depth;
    }
    bool try_lock() {
        if (!m_mutex.try_lock())
            return false;
        ++m_depth;
        return true;
    }
    void unlock();

    // Runs box once the calling thread holds the lock at no level: at once when it holds none, else when
    // its outermost hold is released.
    void ShowWhenReleased(std::function<void()> box);

private:
    std::recursive_mutex m_mutex;
    int m_depth = 0;                            // guarded by m_mutex
    std::vector<std::function<void()>> m_boxes; // guarded by m_mutex; asked for under the lock
};
