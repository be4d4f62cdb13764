// Reader thread of the single-instance socket: one poll over the wake pipe, the listening socket and
// the connected programs; each complete record goes to the handler, anything malformed drops its sender.
#include "platform/instance/InstanceServer.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

struct InstanceServer::Connection {
    explicit Connection(int fd, std::uint64_t now)
        : channel(InstanceReplyChannel::Adopt(fd)), lastActive(now) {}
    Connection(Connection&&) = default;
    // Dropping a connection, also by moving another over it, closes it: whoever keeps its channel hears.
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            drop();
            channel = std::move(other.channel);
            buffer = other.buffer;
            filled = other.filled;
            lastActive = other.lastActive;
        }
        return *this;
    }
    ~Connection() { drop(); }
    void drop() {
        if (channel)
            channel->close();
        channel.reset();
    }

    std::shared_ptr<InstanceReplyChannel> channel;
    InstanceRecord::Bytes buffer{};
    std::size_t filled = 0;
    std::uint64_t lastActive = 0; // the reader's activity count when it last took a record
};

// Reads what is there; false when the connection is finished (closed, failed or malformed).
bool InstanceServer::readRecords(Connection& connection, std::uint64_t& activity) const {
    while (true) {
        ssize_t n = ::recv(connection.channel->fd(), connection.buffer.data() + connection.filled,
                           connection.buffer.size() - connection.filled, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0)
            return false;
        connection.filled += static_cast<std::size_t>(n);
        if (connection.filled < connection.buffer.size())
            continue;
        connection.filled = 0;
        auto record = InstanceRecord::decode(connection.buffer);
        if (!record)
            return false;
        connection.lastActive = ++activity;
        if (m_handler)
            m_handler(*record, connection.channel);
    }
}

// Makes room for one more connection: false when every kept connection's channel is held elsewhere.
bool InstanceServer::makeRoom(std::vector<Connection>& connections) {
    if (connections.size() < kMaxConnections)
        return true;
    auto idle = connections.end();
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        // Only the reader holds the channel: nobody waits for replies on this connection.
        if (it->channel.use_count() == 1 && (idle == connections.end() || it->lastActive < idle->lastActive))
            idle = it;
    }
    if (idle == connections.end())
        return false;
    connections.erase(idle);
    return true;
}

InstanceServer::InstanceServer(InstanceAddress address, InstanceFd listening, dev_t device, ino_t inode)
    : m_address(std::move(address)), m_listening(std::move(listening)), m_device(device), m_inode(inode) {}

InstanceServer::~InstanceServer() {
    stop();
    m_listening.reset();
    removeSocketFile();
}

bool InstanceServer::start(Handler handler) {
    if (!handler)
        return startThread(nullptr);
    return startThread(
        [handler = std::move(handler)](const InstanceRecord& record,
                                       const std::shared_ptr<InstanceReplyChannel>&) { handler(record); });
}

bool InstanceServer::startWithReplies(ReplyHandler handler) {
    return startThread(std::move(handler));
}

bool InstanceServer::startThread(ReplyHandler handler) {
    std::lock_guard lock(m_lifecycleLock);
    if (m_thread.joinable() || !m_listening.valid())
        return false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_wakeRead.reset(fds[0]);
    m_wakeWrite.reset(fds[1]);
    m_handler = std::move(handler);
    m_thread = std::thread([this] { run(); });
    return true;
}

void InstanceServer::stop() {
    std::lock_guard lock(m_lifecycleLock);
    if (!m_thread.joinable())
        return;
    char wake = 1;
    while (::write(m_wakeWrite.get(), &wake, 1) < 0 && errno == EINTR) {
    }
    m_thread.join();
    m_wakeRead.reset();
    m_wakeWrite.reset();
}

bool InstanceServer::isRunning() const {
    std::lock_guard lock(m_lifecycleLock);
    return m_thread.joinable();
}

void InstanceServer::run() {
    std::vector<Connection> connections;
    std::uint64_t activity = 0;
    while (true) {
        std::vector<pollfd> fds{{m_wakeRead.get(), POLLIN, 0}, {m_listening.get(), POLLIN, 0}};
        for (const auto& connection : connections)
            fds.push_back({connection.channel->fd(), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents != 0)
            return;
        // Connections first: fds[2 + i] matches connections[i] only until the vector changes.
        for (std::size_t i = connections.size(); i-- > 0;) {
            if (fds[2 + i].revents != 0 && !readRecords(connections[i], activity))
                connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (fds[1].revents & (POLLERR | POLLNVAL))
            return;
        if (fds[1].revents & POLLIN) {
            int fd = ::accept4(m_listening.get(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                if (makeRoom(connections))
                    connections.emplace_back(fd, ++activity);
                else
                    ::close(fd);
            }
        }
    }
}

void InstanceServer::removeSocketFile() {
    // Under the claim lock, and only while the file is still the one bound here: a successor that
    // recovered the name after us must keep its socket.
    InstanceFd lockFd(
        ::openat(m_address.folderFd(), m_address.lockName().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lockFd.valid() || ::flock(lockFd.get(), LOCK_EX) != 0)
        return;
    struct stat st {};
    if (::fstatat(m_address.folderFd(), m_address.socketName().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == m_device && st.st_ino == m_inode)
        ::unlinkat(m_address.folderFd(), m_address.socketName().c_str(), 0);
}

} // namespace plat
