// The process's message queues by name and its open queue handles.
// Handles are small numbers that are never reused while the process runs (until they wrap).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/msgqueue/MsgQueueChannel.h"

namespace plat {

class MsgQueueTable {
public:
    struct Entry {
        std::shared_ptr<MsgQueueChannel> channel;
        std::shared_ptr<MsgQueueChannel::Endpoint> endpoint;
    };

    static MsgQueueTable& Instance();

    uint32_t Create(std::wstring_view name, const MsgQueueOptions& options, MsgQueueHandle& handle);
    // A further handle on the channel of source.
    uint32_t Open(MsgQueueHandle source, bool readAccess, MsgQueueHandle& handle);
    std::optional<Entry> Find(MsgQueueHandle handle) const;
    // Removes the handle; its entry is returned so the caller closes the endpoint outside the table's lock.
    std::optional<Entry> Remove(MsgQueueHandle handle);

private:
    uint32_t NextHandleLocked();

    mutable std::mutex m_mutex;
    std::map<std::wstring, std::weak_ptr<MsgQueueChannel>, std::less<>> m_named; // guarded by m_mutex
    std::map<uint32_t, Entry> m_handles;                                         // guarded by m_mutex
    uint32_t m_lastHandle = 0;                                                   // guarded by m_mutex
};

} // namespace plat
