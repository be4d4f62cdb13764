// The way back to the program that wrote a record on the single-instance socket: records posted here
// travel over that program's own connection, until it closes it.
#pragma once

#include "platform/instance/InstanceRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

class InstanceServer;

class InstanceReplyChannel {
public:
    using ClosedCallback = std::function<void()>;

    ~InstanceReplyChannel();
    InstanceReplyChannel(const InstanceReplyChannel&) = delete;
    InstanceReplyChannel& operator=(const InstanceReplyChannel&) = delete;

    // Writes the record on the connection from any thread. False, without blocking for more than a moment
    // and without a signal, when the peer closed it, stopped reading, or the server dropped it.
    bool send(const InstanceRecord& record);
    bool post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
        return send(InstanceRecord::Post(message, wParam, lParam));
    }
    bool isOpen() const;
    // Calls callback once, on the server's reader thread, when the connection is closed; when it is
    // closed already, at once on this thread (or on the closing thread, if that one is still telling
    // earlier callbacks). Callbacks run in the order given, each after the ones before it returned,
    // never under a lock of this channel. A callback must not call into the server.
    void whenClosed(ClosedCallback callback);
    // Unique among the channels of this process: stays the same while the channel lives.
    std::uint64_t id() const { return m_id; }

private:
    friend class InstanceServer;

    explicit InstanceReplyChannel(int fd);
    static std::shared_ptr<InstanceReplyChannel> Adopt(int fd);
    // The reader thread's side: only it reads from the descriptor and only it closes it.
    int fd() const { return m_fd; }
    void close();
    bool writeAll(const InstanceRecord::Bytes& bytes); // m_lock held

    const int m_fd;
    const std::uint64_t m_id;
    mutable std::mutex m_lock;
    bool m_closed = false;                         // guarded by m_lock: the descriptor is gone
    bool m_told = false;                           // guarded by m_lock: the close callbacks have run
    bool m_broken = false;                         // guarded by m_lock: writes failed, the reader will close
    std::vector<ClosedCallback> m_closedCallbacks; // guarded by m_lock
};

} // namespace plat
