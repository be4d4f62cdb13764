// The process's message queues by name and its open queue handles.
// Handles are small numbers that are never reused while the process runs (until they wrap).
#include "platform/msgqueue/MsgQueueTable.h"

namespace plat {

MsgQueueTable& MsgQueueTable::Instance() {
    // Never destroyed: queues may still be closed by threads that outlive static destruction.
    static MsgQueueTable* table = new MsgQueueTable;
    return *table;
}

uint32_t MsgQueueTable::Create(std::wstring_view name, const MsgQueueOptions& options,
                               MsgQueueHandle& handle) {
    handle = {};
    if (options.maxMessageSize == 0)
        return kErrorInvalidParameter;
    std::shared_ptr<MsgQueueChannel> channel;
    std::lock_guard lock(m_mutex);
    if (!name.empty()) {
        auto found = m_named.find(name);
        if (found != m_named.end())
            channel = found->second.lock();
    }
    if (!channel) {
        channel = std::make_shared<MsgQueueChannel>(options);
        if (!name.empty())
            m_named.insert_or_assign(std::wstring(name), channel);
    }
    // Names of queues whose last handle closed would otherwise pile up.
    std::erase_if(m_named, [](const auto& item) { return item.second.expired(); });
    handle.value = NextHandleLocked();
    m_handles.emplace(handle.value, Entry{channel, channel->Open(options.readAccess)});
    return kErrorSuccess;
}

uint32_t MsgQueueTable::Open(MsgQueueHandle source, bool readAccess, MsgQueueHandle& handle) {
    handle = {};
    std::lock_guard lock(m_mutex);
    auto found = m_handles.find(source.value);
    if (found == m_handles.end())
        return kErrorInvalidHandle;
    std::shared_ptr<MsgQueueChannel> channel = found->second.channel;
    handle.value = NextHandleLocked();
    m_handles.emplace(handle.value, Entry{channel, channel->Open(readAccess)});
    return kErrorSuccess;
}

std::optional<MsgQueueTable::Entry> MsgQueueTable::Find(MsgQueueHandle handle) const {
    std::lock_guard lock(m_mutex);
    auto found = m_handles.find(handle.value);
    if (found == m_handles.end())
        return std::nullopt;
    return found->second;
}

std::optional<MsgQueueTable::Entry> MsgQueueTable::Remove(MsgQueueHandle handle) {
    std::lock_guard lock(m_mutex);
    auto found = m_handles.find(handle.value);
    if (found == m_handles.end())
        return std::nullopt;
    Entry entry = std::move(found->second);
    m_handles.erase(found);
    return entry;
}

uint32_t MsgQueueTable::NextHandleLocked() {
    do {
        ++m_lastHandle;
    } while (m_lastHandle == 0 || m_handles.contains(m_lastHandle));
    return m_lastHandle;
}

} // namespace plat
