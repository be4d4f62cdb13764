// CWindowObjectMap: a process-wide map from a window handle to the object that answers its messages,
// with one lock, since dialogs run on the GUI thread and on threads of their own at the same time.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>

#include "platform/ui/WindowTypes.h"

template <class Object> class CWindowObjectMap {
public:
    // A handle entered again names the new object.
    void Enter(plat::ui::HWND hwnd, Object* object) {
        std::lock_guard lock(m_mutex);
        m_entries[hwnd] = object;
    }
    // Null for a handle that has no entry. The object is only safe to use on the window's own thread,
    // which is the one that erases it when the window goes.
    Object* Find(plat::ui::HWND hwnd) const {
        std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(hwnd);
        return found != m_entries.end() ? found->second : nullptr;
    }
    void Erase(plat::ui::HWND hwnd) {
        std::lock_guard lock(m_mutex);
        m_entries.erase(hwnd);
    }
    // Every entry that names the object: for an object that goes before its window.
    void EraseObject(const Object* object) {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [object](const auto& entry) { return entry.second == object; });
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }
    std::size_t Size() const {
        std::lock_guard lock(m_mutex);
        return m_entries.size();
    }

private:
    mutable std::mutex m_mutex;
    std::map<plat::ui::HWND, Object*> m_entries; // guarded by m_mutex
};
