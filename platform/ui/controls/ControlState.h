// The per-window state of a control class: one struct per window, made at WM_CREATE and dropped at
// WM_NCDESTROY. Handlers hold a shared pointer, so a control destroyed inside its own notice stays valid
// until the handler returns (it then finds the window gone and stops).
#pragma once

#include "platform/ui/WindowTypes.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace plat::ui {

template <class State> class ControlStateTable {
public:
    // The window's state, or null for a window of another class or one already gone.
    std::shared_ptr<State> Of(HWND hwnd) const {
        std::lock_guard lock(m_mutex);
        auto it = m_states.find(hwnd.value);
        return it == m_states.end() ? nullptr : it->second;
    }
    std::shared_ptr<State> Create(HWND hwnd) {
        auto state = std::make_shared<State>();
        std::lock_guard lock(m_mutex);
        m_states[hwnd.value] = state;
        return state;
    }
    void Drop(HWND hwnd) {
        std::shared_ptr<State> dropped; // released outside the lock
        std::lock_guard lock(m_mutex);
        auto it = m_states.find(hwnd.value);
        if (it != m_states.end()) {
            dropped = std::move(it->second);
            m_states.erase(it);
        }
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::uint32_t, std::shared_ptr<State>> m_states; // guarded by m_mutex
};

} // namespace plat::ui
