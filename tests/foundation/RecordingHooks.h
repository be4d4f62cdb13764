// RecordingHooks: application hooks for tests that record what foundation code posts, logs and asks for,
// over a virtual clock installed for the test's scope.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/AppHooks.h"
#include "platform/core/Clock.h"

// Replaces the process-wide application hooks with lambdas that write into this object, and puts
// the old state away again through AppHooks::Reset on destruction. Code under test calls the
// hooks, possibly from worker threads; the lists are filled through Record and read back as copies
// under one mutex, while flags and counters are atomics. Pauses of that code run on a virtual
// clock, which moves only when the test advances it. The lambdas hold a bare pointer to this
// object, so workers must have stopped calling hooks before it goes out of scope.
class RecordingHooks {
public:
    struct Posted {
        unsigned message;
        std::intptr_t wParam;
        std::intptr_t lParam;
    };
    struct Event {
        int category;
        int severity;
        std::wstring resume;
        std::wstring description;
    };

    explicit RecordingHooks(std::map<std::wstring, std::wstring> texts = {}) : m_texts(std::move(texts)) {
        AppHooks hooks;
        hooks.postToMainWindow = [this](unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
            std::lock_guard lock(m_lock);
            m_posted.push_back({message, wParam, lParam});
            return true;
        };
        // Read afresh on each call, so SetHasMainWindow takes effect in the middle of a test.
        hooks.hasMainWindow = [this] { return m_hasMainWindow.load(); };
        hooks.postStatusToPlugin = [this](int id, int status) { Record(m_pluginStatus, {id, status}); };
        hooks.postLocationToPlugin = [this](int cellId, int lac) { Record(m_pluginLocation, {cellId, lac}); };
        hooks.locationCellAndLac = [] { return std::pair{1234, 56}; };
        hooks.requestRestart = [this] { ++m_restarts; };
        hooks.isDebug = [this] { return m_debug.load(); };
        hooks.textBox = [this](const std::wstring& text) { Record(m_boxes, text); };
        // An unknown key comes back as its own text: with the default empty map a test can compare
        // against keys. No lock is taken because m_texts is const after construction.
        hooks.getText = [this](const std::wstring& key) {
            const auto found = m_texts.find(key);
            return found == m_texts.end() ? key : found->second;
        };
        hooks.addEvent = [this](int category, int severity, const std::wstring& resume,
                                const std::wstring& description) {
            Record(m_events, {category, severity, resume, description});
        };
        hooks.updateNotificationsDebugInfo = [this] { ++m_debugLineUpdates; };
        AppHooks::Install(std::move(hooks));
    }
    ~RecordingHooks() { AppHooks::Reset(); }
    RecordingHooks(const RecordingHooks&) = delete;
    RecordingHooks& operator=(const RecordingHooks&) = delete;

    plat::VirtualClock& Clock() { return *m_clock; }

    // Moves the clock in steps of stepMs whenever someone waits on it, until done() holds: lets workers
    // get through their pauses and delays when a test does not look at the timing.
    void PumpUntil(const std::function<bool()>& done, uint64_t stepMs = 100) {
        // Nothing but done() ends this loop, so it must come true in the end. With steps of 100, a
        // pause of 250 ms is over after the third step.
        while (!done())
            if (m_clock->WaitForTimedWaiters(1, 5))
                m_clock->AdvanceBy(stepMs);
    }

    std::vector<Posted> Posts(unsigned message) const {
        std::lock_guard lock(m_lock);
        std::vector<Posted> found;
        for (const Posted& posted : m_posted)
            if (posted.message == message)
                found.push_back(posted);
        return found;
    }
    std::vector<Event> Events() const { return Copy(m_events); }
    std::vector<std::wstring> Boxes() const { return Copy(m_boxes); }
    std::vector<std::pair<int, int>> PluginStatus() const { return Copy(m_pluginStatus); }
    std::vector<std::pair<int, int>> PluginLocation() const { return Copy(m_pluginLocation); }
    int Restarts() const { return m_restarts.load(); }
    int DebugLineUpdates() const { return m_debugLineUpdates.load(); }

    void SetHasMainWindow(bool has) { m_hasMainWindow = has; }
    void SetDebug(bool debug) { m_debug = debug; }

private:
    // T is deduced from the list alone, as a braced argument such as {id, status} takes no part in
    // deduction and is then converted to the list's element type.
    template <class T> void Record(std::vector<T>& list, T value) {
        std::lock_guard lock(m_lock);
        list.push_back(std::move(value));
    }
    // The returned copy is built before the guard releases the lock, so no hook can append halfway
    // through it.
    template <class T> std::vector<T> Copy(const std::vector<T>& list) const {
        std::lock_guard lock(m_lock);
        return list;
    }

    // Must stay declared before m_scopedClock, which is initialised from it.
    std::shared_ptr<plat::VirtualClock> m_clock = std::make_shared<plat::VirtualClock>();
    plat::ScopedClock m_scopedClock{m_clock};
    const std::map<std::wstring, std::wstring> m_texts;
    mutable std::mutex m_lock;
    std::vector<Posted> m_posted;                      // guarded by m_lock
    std::vector<Event> m_events;                       // guarded by m_lock
    std::vector<std::wstring> m_boxes;                 // guarded by m_lock
    std::vector<std::pair<int, int>> m_pluginStatus;   // guarded by m_lock
    std::vector<std::pair<int, int>> m_pluginLocation; // guarded by m_lock
    std::atomic<bool> m_hasMainWindow{false};
    std::atomic<bool> m_debug{false};
    std::atomic<int> m_restarts{0};
    std::atomic<int> m_debugLineUpdates{0};
};
