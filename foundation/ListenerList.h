// CListenerList: listeners called outside every lock, whose removal waits for a call still running on
// another thread, so that a listener may be destroyed as soon as it has been removed.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

template <class Listener> class CListenerList {
public:
    // A listener added twice is called twice.
    void Add(Listener* listener) {
        std::lock_guard lock(m_lock);
        m_listeners.push_back(listener);
    }

    // Removes the first equal pointer, then waits until no other thread is calling it. Nothing is held
    // while waiting, so a call in progress may add, remove or call back into its owner. A listener that
    // removes itself from inside its own call does not wait for that call.
    void Remove(Listener* listener) {
        std::unique_lock lock(m_lock);
        const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (found != m_listeners.end())
            m_listeners.erase(found);
        const std::thread::id self = std::this_thread::get_id();
        m_callEnded.wait(lock, [&] {
            return std::none_of(m_calls.begin(), m_calls.end(), [&](const Call& call) {
                return call.listener == listener && call.thread != self;
            });
        });
    }

    bool Contains(Listener* listener) const {
        std::lock_guard lock(m_lock);
        return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
    }

    // Calls call(listener) for each listener registered now, skipping those removed meanwhile. An
    // exception of a call ends its mark and goes to the caller.
    template <class Function> void ForEach(Function&& call) {
        std::vector<Listener*> listeners;
        {
            std::lock_guard lock(m_lock);
            listeners = m_listeners;
        }
        for (Listener* listener : listeners) {
            if (!BeginCall(listener))
                continue;
            CallMark mark{*this, listener};
            call(listener);
        }
    }

private:
    struct Call {
        Listener* listener;
        std::thread::id thread;
        bool operator==(const Call&) const = default;
    };
    struct CallMark {
        CListenerList& list;
        Listener* listener;
        ~CallMark() { list.EndCall(listener); }
    };

    bool BeginCall(Listener* listener) {
        std::lock_guard lock(m_lock);
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
            return false;
        m_calls.push_back({listener, std::this_thread::get_id()});
        return true;
    }

    void EndCall(Listener* listener) {
        {
            std::lock_guard lock(m_lock);
            const auto mark =
                std::find(m_calls.begin(), m_calls.end(), Call{listener, std::this_thread::get_id()});
            if (mark != m_calls.end())
                m_calls.erase(mark);
        }
        m_callEnded.notify_all();
    }

    mutable std::mutex m_lock;
    std::vector<Listener*> m_listeners; // guarded by m_lock
    std::vector<Call> m_calls;          // guarded by m_lock; calls now running, by listener and thread
    std::condition_variable m_callEnded;
};
