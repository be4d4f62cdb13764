// One message queue shared by the handles that opened it: its messages, its readers and writers, and the
// threads waiting to read or to write. Waits run on plat::Clock and end when their handle is closed.
#include "platform/msgqueue/MsgQueueChannel.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Clock.h"
#include "platform/core/Waiter.h"

namespace plat {

MsgQueueChannel::MsgQueueChannel(const MsgQueueOptions& options) : m_options(options) {}

// MsgQueueTable::Create calls this with the table's lock held, so locks are taken table first,
// then channel; code under m_mutex must not call into the table.
std::shared_ptr<MsgQueueChannel::Endpoint> MsgQueueChannel::Open(bool canRead) {
    auto endpoint = std::make_shared<Endpoint>();
    endpoint->canRead = canRead;
    std::lock_guard lock(m_mutex);
    ++(canRead ? m_readers : m_writers);
    WakeAllLocked();
    return endpoint;
}

void MsgQueueChannel::Close(Endpoint& endpoint) {
    std::lock_guard lock(m_mutex);
    // The count may fall only once per endpoint: a second decrement could wrap an unsigned 0 to
    // 4294967295 and hide that the last peer has gone.
    if (endpoint.closed)
        return;
    endpoint.closed = true;
    --(endpoint.canRead ? m_readers : m_writers);
    // Waiters re-check: the closed one leaves, the others may have lost their last peer.
    WakeAllLocked();
}

uint32_t MsgQueueChannel::Read(Endpoint& endpoint, std::span<uint8_t> buffer, uint32_t& bytesRead,
                               uint32_t timeoutMs, uint32_t* flags) {
    bytesRead = 0;
    if (!endpoint.canRead)
        return kErrorAccessDenied;
    return WaitUntilDone(endpoint, timeoutMs, [&]() -> std::optional<uint32_t> {
        // Messages are looked at before the writers, so what a closed last writer left behind is
        // still delivered.
        if (!m_messages.empty()) {
            Message message = std::move(m_messages.front());
            m_messages.pop_front();
            WakeAllLocked(); // a writer may wait for room
            // Set before the size check so the caller learns the real size: a 100-byte message
            // read into 64 bytes gives kErrorInsufficientBuffer with bytesRead 100.
            bytesRead = static_cast<uint32_t>(message.bytes.size());
            // Dropped rather than kept: a message no reader can take would block the queue for ever.
            if (message.bytes.size() > buffer.size())
                return kErrorInsufficientBuffer;
            std::copy(message.bytes.begin(), message.bytes.end(), buffer.begin());
            if (flags)
                *flags = message.flags;
            return kErrorSuccess;
        }
        if (m_writers == 0 && !AllowsBroken())
            return kErrorPipeNotConnected;
        return std::nullopt;
    });
}

uint32_t MsgQueueChannel::Write(Endpoint& endpoint, std::span<const uint8_t> message, uint32_t timeoutMs,
                                uint32_t flags) {
    if (endpoint.canRead)
        return kErrorAccessDenied;
    // No wait could make such a message fit, so it is refused at once. The options are const and
    // need no lock.
    if (message.size() > m_options.maxMessageSize)
        return kErrorInsufficientBuffer;
    return WaitUntilDone(endpoint, timeoutMs, [&]() -> std::optional<uint32_t> {
        // Checked on every try, so a writer waiting on a full queue fails when the last reader
        // closes instead of sitting out its time.
        if (m_readers == 0 && !AllowsBroken())
            return kErrorPipeNotConnected;
        if (IsFullLocked())
            return std::nullopt;
        m_messages.push_back({std::vector<uint8_t>(message.begin(), message.end()), flags});
        m_mostQueued = std::max(m_mostQueued, static_cast<uint32_t>(m_messages.size()));
        WakeAllLocked();
        return kErrorSuccess;
    });
}

MsgQueueInfo MsgQueueChannel::Info() const {
    std::lock_guard lock(m_mutex);
    MsgQueueInfo info;
    info.flags = m_options.flags;
    info.maxMessages = m_options.maxMessages;
    info.maxMessageSize = m_options.maxMessageSize;
    info.currentMessages = static_cast<uint32_t>(m_messages.size());
    info.maxMessagesQueued = m_mostQueued;
    info.readers = m_readers;
    info.writers = m_writers;
    return info;
}

// With maxMessages 2 the third write waits until a read takes a message; with 0 the queue is never
// full.
bool MsgQueueChannel::IsFullLocked() const {
    return m_options.maxMessages != 0 && m_messages.size() >= m_options.maxMessages;
}

// Needs m_mutex: the waiters live on the stacks of blocked threads, and the lock keeps them listed
// and alive during the loop.
void MsgQueueChannel::WakeAllLocked() {
    for (Waiter* waiter : m_waiters)
        waiter->Wake();
}

uint32_t MsgQueueChannel::WaitUntilDone(Endpoint& endpoint, uint32_t timeoutMs, const Attempt& attempt) {
    const std::shared_ptr<Clock> clock = Clock::Shared();
    // Worked out once, so wakes that bring nothing do not lengthen the wait.
    const uint64_t deadline = clock->DeadlineAfter(timeoutMs);
    Waiter waiter;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Tested before each try, so a handle closed during the wait takes or adds no further
        // message.
        if (endpoint.closed)
            return kErrorInvalidHandle;
        if (const std::optional<uint32_t> done = attempt())
            return *done;
        // Comes after the try, so even a timeout of 0 gets one attempt at the queue.
        if (deadline != kNoDeadline && clock->MonotonicMs() >= deadline)
            return kErrorTimeout;
        if (!WaitLocked(lock, waiter, *clock, deadline))
            return kErrorOperationAborted;
    }
}

bool MsgQueueChannel::WaitLocked(std::unique_lock<std::mutex>& lock, Waiter& waiter, Clock& clock,
                                 uint64_t deadlineMs) {
    // The waiter is prepared and listed before the lock is dropped; a change made right after the
    // unlock then finds it in the list.
    waiter.Prepare();
    m_waiters.push_back(&waiter);
    lock.unlock();
    const WaitResult result = BlockOn(waiter, deadlineMs, clock);
    lock.lock();
    // Waking does not unlist a waiter. It must go before WaitUntilDone returns, or the list would
    // point at a dead stack object.
    m_waiters.erase(std::find(m_waiters.begin(), m_waiters.end(), &waiter));
    // A time-out counts as true: the loop tries once more, and only then reports kErrorTimeout.
    return result != WaitResult::Cancelled;
}

} // namespace plat
