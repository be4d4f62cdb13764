// One message queue shared by the handles that opened it: its messages, its readers and writers, and the
// threads waiting to read or to write. Waits run on plat::Clock and end when their handle is closed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/msgqueue/MsgQueue.h"

namespace plat {

class Clock;
class Waiter;

class MsgQueueChannel {
public:
    // One handle's end of the queue.
    struct Endpoint {
        bool canRead = false;
        bool closed = false; // guarded by the channel's m_mutex
    };

    explicit MsgQueueChannel(const MsgQueueOptions& options);
    MsgQueueChannel(const MsgQueueChannel&) = delete;
    MsgQueueChannel& operator=(const MsgQueueChannel&) = delete;

    std::shared_ptr<Endpoint> Open(bool canRead);
    // Marks the endpoint closed and wakes every waiter, so a reader on it returns at once.
    void Close(Endpoint& endpoint);

    uint32_t Read(Endpoint& endpoint, std::span<uint8_t> buffer, uint32_t& bytesRead, uint32_t timeoutMs,
                  uint32_t* flags);
    uint32_t Write(Endpoint& endpoint, std::span<const uint8_t> message, uint32_t timeoutMs, uint32_t flags);
    MsgQueueInfo Info() const;

private:
    struct Message {
        std::vector<uint8_t> bytes;
        uint32_t flags;
    };

    // One try at a read or a write, under m_mutex: its result, or nothing to wait and try again.
    using Attempt = std::function<std::optional<uint32_t>()>;

    bool AllowsBroken() const { return (m_options.flags & kMsgQueueAllowBroken) != 0; }
    bool IsFullLocked() const;
    void WakeAllLocked();
    // Tries until the attempt gives a result, the endpoint is closed, the time is up or the thread is
    // cancelled; every wake (a message, room, a peer gone) means another try.
    uint32_t WaitUntilDone(Endpoint& endpoint, uint32_t timeoutMs, const Attempt& attempt);
    // Blocks until woken or the deadline; false when the thread was cancelled.
    bool WaitLocked(std::unique_lock<std::mutex>& lock, Waiter& waiter, Clock& clock, uint64_t deadlineMs);

    const MsgQueueOptions m_options;
    mutable std::mutex m_mutex;
    std::deque<Message> m_messages; // guarded by m_mutex
    std::vector<Waiter*> m_waiters; // guarded by m_mutex (readers and writers alike)
    uint32_t m_readers = 0;         // guarded by m_mutex
    uint32_t m_writers = 0;         // guarded by m_mutex
    uint32_t m_mostQueued = 0;      // guarded by m_mutex
};

} // namespace plat
