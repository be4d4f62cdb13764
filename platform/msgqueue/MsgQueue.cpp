// Named point-to-point message queues within the process: created for reading by their consumer,
// opened for writing by producers (the registry's change notifications); reads and writes time out.
#include "platform/msgqueue/MsgQueue.h"

#include "platform/msgqueue/MsgQueueTable.h"

namespace plat {

// The table clears handle before it checks the options, so a failed create leaves an invalid
// handle. When the name is already in use, only readAccess of these options takes effect, though
// maxMessageSize must still be above 0.
uint32_t CreateMsgQueue(std::wstring_view name, const MsgQueueOptions& options, MsgQueueHandle& handle) {
    return MsgQueueTable::Instance().Create(name, options, handle);
}

uint32_t OpenMsgQueue(MsgQueueHandle source, bool readAccess, MsgQueueHandle& handle) {
    return MsgQueueTable::Instance().Open(source, readAccess, handle);
}

uint32_t ReadMsgQueue(MsgQueueHandle handle, std::span<uint8_t> buffer, uint32_t& bytesRead,
                      uint32_t timeoutMs, uint32_t* flags) {
    bytesRead = 0;
    // The copied entry shares ownership of channel and endpoint, so both outlive a CloseMsgQueue
    // made by another thread during the wait, and the table's lock is not held while this one
    // blocks.
    auto entry = MsgQueueTable::Instance().Find(handle);
    if (!entry)
        return kErrorInvalidHandle;
    return entry->channel->Read(*entry->endpoint, buffer, bytesRead, timeoutMs, flags);
}

uint32_t WriteMsgQueue(MsgQueueHandle handle, std::span<const uint8_t> message, uint32_t timeoutMs,
                       uint32_t flags) {
    auto entry = MsgQueueTable::Instance().Find(handle);
    if (!entry)
        return kErrorInvalidHandle;
    return entry->channel->Write(*entry->endpoint, message, timeoutMs, flags);
}

uint32_t CloseMsgQueue(MsgQueueHandle handle) {
    // Only one of two racing closes gets the entry; the other returns kErrorInvalidHandle.
    auto entry = MsgQueueTable::Instance().Remove(handle);
    if (!entry)
        return kErrorInvalidHandle;
    entry->channel->Close(*entry->endpoint);
    return kErrorSuccess;
}

uint32_t GetMsgQueueInfo(MsgQueueHandle handle, MsgQueueInfo& info) {
    // Cleared first, so a bad handle leaves zeros.
    info = {};
    auto entry = MsgQueueTable::Instance().Find(handle);
    if (!entry)
        return kErrorInvalidHandle;
    info = entry->channel->Info();
    return kErrorSuccess;
}

} // namespace plat
