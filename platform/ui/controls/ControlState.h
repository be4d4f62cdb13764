// The per-window state of a control class: one struct per window, made at WM_CREATE and dropped at
// WM_NCDESTROY. Handlers hold a shared pointer, so a control destroyed inside its own notice stays valid
// until the handler returns (it then finds the window gone and stops).
#pragma once

#include "platform/ui/WindowTypes.h"

#include <memory>
#include <mutex>
#include <string_view>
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

// Registers a control's window class. Most controls lay out what they draw on their size, so they
// repaint whole when resized.
bool RegisterControlClass(std::wstring_view name, WNDPROC proc, UINT style = CS_HREDRAW | CS_VREDRAW);

// What every control class shares: its state reached through one accessor, and the state's life from
// WM_CREATE to WM_NCDESTROY. A control derives from it with its own state struct.
template <class StateT> class ControlClass {
public:
    // The window's state, or null for a window of another class or one already gone.
    static std::shared_ptr<StateT> State(HWND hwnd) { return states().Of(hwnd); }

protected:
    static ControlStateTable<StateT>& states() {
        static ControlStateTable<StateT> table;
        return table;
    }
    // Makes the state at WM_CREATE and drops it at WM_NCDESTROY; true when the message was one of them.
    static bool createOrDrop(HWND hwnd, UINT message) {
        if (message == WM_CREATE) {
            states().Create(hwnd);
            return true;
        }
        if (message == WM_NCDESTROY) {
            states().Drop(hwnd);
            return true;
        }
        return false;
    }
};

} // namespace plat::ui
