// Writes of the reply channel: whole records or nothing, never a signal, never more than a short stall;
// and its closing, which only the server's reader thread does, so the descriptor is never reused early.
#include "platform/instance/InstanceReplyChannel.h"

#include <atomic>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

namespace {

// A record half written must be finished or the stream is lost; a peer that takes no more in this
// time is dropped rather than holding the poster (often the GUI thread).
constexpr int kStallMilliseconds = 100;

std::atomic<std::uint64_t> s_nextId{1};

bool waitWritable(int fd) {
    pollfd entry{fd, POLLOUT, 0};
    while (true) {
        int ready = ::poll(&entry, 1, kStallMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (entry.revents & POLLOUT) != 0;
    }
}

} // namespace

InstanceReplyChannel::InstanceReplyChannel(int fd) : m_fd(fd), m_id(s_nextId.fetch_add(1)) {}

std::shared_ptr<InstanceReplyChannel> InstanceReplyChannel::Adopt(int fd) {
    return std::shared_ptr<InstanceReplyChannel>(new InstanceReplyChannel(fd));
}

InstanceReplyChannel::~InstanceReplyChannel() {
    std::lock_guard lock(m_lock);
    if (!m_closed)
        ::close(m_fd);
}

bool InstanceReplyChannel::send(const InstanceRecord& record) {
    const auto bytes = record.encode();
    std::lock_guard lock(m_lock);
    if (m_closed || m_broken)
        return false;
    return writeAll(bytes);
}

bool InstanceReplyChannel::writeAll(const InstanceRecord::Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Nothing written: the peer is behind, this record is dropped and the stream stays whole.
            if (done == 0)
                return false;
            if (waitWritable(m_fd))
                continue;
        }
        if (n <= 0) {
            // The reader thread sees the shutdown as an end of stream and closes the connection.
            m_broken = true;
            ::shutdown(m_fd, SHUT_RDWR);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool InstanceReplyChannel::isOpen() const {
    std::lock_guard lock(m_lock);
    return !m_closed && !m_broken;
}

void InstanceReplyChannel::whenClosed(ClosedCallback callback) {
    if (!callback)
        return;
    {
        std::lock_guard lock(m_lock);
        if (!m_told) {
            m_closedCallbacks.push_back(std::move(callback));
            return;
        }
    }
    callback();
}

void InstanceReplyChannel::close() {
    std::unique_lock lock(m_lock);
    if (m_closed)
        return;
    m_closed = true;
    ::close(m_fd);
    // Callbacks added while earlier ones run are told here too, so that every callback runs after
    // those added before it.
    while (!m_closedCallbacks.empty()) {
        std::vector<ClosedCallback> callbacks;
        callbacks.swap(m_closedCallbacks);
        lock.unlock();
        for (auto& callback : callbacks)
            callback();
        lock.lock();
    }
    m_told = true;
}

} // namespace plat
