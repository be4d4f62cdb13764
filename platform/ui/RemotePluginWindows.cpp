// One remote window per plug-in connection, made on first use and removed when the connection closes.
// The close can come on the server's reader thread at any time, so the table lives in shared state.
#include "platform/ui/RemotePluginWindows.h"

#include "platform/ui/RemoteWindows.h"

#include <map>
#include <mutex>
#include <vector>

namespace plat::ui {

struct RemotePluginWindows::State {
    std::mutex lock;
    std::map<std::uint64_t, HWND> handles; // guarded by lock: channel id to its window
    bool ended = false;                    // guarded by lock: the owner is gone, make nothing more

    // Removes the channel's handle from the table; the window itself is removed by the caller.
    HWND take(std::uint64_t id) {
        std::lock_guard guard(lock);
        auto found = handles.find(id);
        if (found == handles.end())
            return {};
        HWND hwnd = found->second;
        handles.erase(found);
        return hwnd;
    }
};

namespace {

RemotePoster posterFor(const std::shared_ptr<plat::InstanceReplyChannel>& channel) {
    // Weak: the window must not keep a closed connection's channel alive.
    return [weak = std::weak_ptr(channel)](UINT message, WPARAM wParam, LPARAM lParam) {
        auto channel = weak.lock();
        return channel && channel->post(message, static_cast<std::int64_t>(wParam), lParam);
    };
}

} // namespace

RemotePluginWindows::RemotePluginWindows() : m_state(std::make_shared<State>()) {}

RemotePluginWindows::~RemotePluginWindows() {
    std::map<std::uint64_t, HWND> handles;
    {
        std::lock_guard guard(m_state->lock);
        m_state->ended = true;
        handles.swap(m_state->handles);
    }
    for (const auto& [id, hwnd] : handles)
        RemoteWindows::Remove(hwnd);
}

HWND RemotePluginWindows::HandleFor(const std::shared_ptr<plat::InstanceReplyChannel>& channel) {
    if (!channel || !channel->isOpen())
        return {};
    const std::uint64_t id = channel->id();
    {
        std::lock_guard guard(m_state->lock);
        if (auto found = m_state->handles.find(id); found != m_state->handles.end())
            return found->second;
    }
    // Made outside the lock; a second thread that made one for the same channel meanwhile gives way.
    HWND made = RemoteWindows::Add(posterFor(channel));
    if (!made)
        return {};
    HWND kept;
    {
        std::lock_guard guard(m_state->lock);
        if (!m_state->ended) {
            kept = m_state->handles.try_emplace(id, made).first->second;
        }
    }
    if (kept != made) {
        RemoteWindows::Remove(made);
        return kept;
    }
    // Registered after the handle is in the table: a connection closed meanwhile removes it at once.
    channel->whenClosed([weak = std::weak_ptr(m_state), id] {
        if (auto state = weak.lock()) {
            if (HWND hwnd = state->take(id))
                RemoteWindows::Remove(hwnd);
        }
    });
    return made;
}

std::size_t RemotePluginWindows::Count() const {
    std::lock_guard guard(m_state->lock);
    return m_state->handles.size();
}

} // namespace plat::ui
