// Named point-to-point message queues within the process: created for reading by their consumer,
// opened for writing by producers (the registry's change notifications); reads and writes time out.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/msgqueue/SystemErrors.h"

namespace plat {

// A write may go to a queue that has no reader, and a read may wait on a queue without writers.
constexpr uint32_t kMsgQueueAllowBroken = 0x2;
// Accepted for the phone's sake; memory is never reserved ahead here.
constexpr uint32_t kMsgQueueNoPrecommit = 0x1;

// A message flag the writer can set and the reader gets back.
constexpr uint32_t kMsgQueueMsgAlert = 0x1;

struct MsgQueueOptions {
    uint32_t flags = 0;
    uint32_t maxMessages = 0;    // 0: no limit
    uint32_t maxMessageSize = 0; // bytes; must be above 0
    bool readAccess = true;      // false: a writing handle
};

struct MsgQueueHandle {
    uint32_t value = 0;
    bool IsValid() const { return value != 0; }
    bool operator==(const MsgQueueHandle&) const = default;
};

// Opens the queue of that name, creating it on first use with these options (later opens keep the
// first ones). An empty name makes a queue of its own. Returns an error number, 0 on success.
uint32_t CreateMsgQueue(std::wstring_view name, const MsgQueueOptions& options, MsgQueueHandle& handle);

// Opens another handle on the queue of source (named or not), for reading or for writing: how a
// producer that was handed a consumer's queue writes into it.
uint32_t OpenMsgQueue(MsgQueueHandle source, bool readAccess, MsgQueueHandle& handle);

// Takes the oldest message into buffer, waiting at most timeoutMs (kInfinite: no limit).
// A message larger than buffer is taken off the queue and dropped: kErrorInsufficientBuffer, with its
// size in bytesRead. Time-out: kErrorTimeout. No writer and no allow-broken: kErrorPipeNotConnected.
// The handle closed while waiting: kErrorInvalidHandle. The thread cancelled: kErrorOperationAborted.
uint32_t ReadMsgQueue(MsgQueueHandle handle, std::span<uint8_t> buffer, uint32_t& bytesRead,
                      uint32_t timeoutMs, uint32_t* flags = nullptr);

// Appends a message, waiting at most timeoutMs for room in a full queue (kErrorTimeout).
// Larger than the queue's largest message: kErrorInsufficientBuffer. No reader and no allow-broken:
// kErrorPipeNotConnected.
uint32_t WriteMsgQueue(MsgQueueHandle handle, std::span<const uint8_t> message, uint32_t timeoutMs,
                       uint32_t flags = 0);

// Closes the handle; a thread blocked on it wakes with kErrorInvalidHandle. The queue ends with its last
// handle.
uint32_t CloseMsgQueue(MsgQueueHandle handle);

struct MsgQueueInfo {
    uint32_t flags = 0;
    uint32_t maxMessages = 0;
    uint32_t maxMessageSize = 0;
    uint32_t currentMessages = 0;
    uint32_t maxMessagesQueued = 0; // the most ever waiting at once
    uint32_t readers = 0;
    uint32_t writers = 0;
};

uint32_t GetMsgQueueInfo(MsgQueueHandle handle, MsgQueueInfo& info);

} // namespace plat
