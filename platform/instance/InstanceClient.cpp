// Writes single-instance records whole and reads the program's replies: a short write is continued,
// a broken peer is reported, never raised as a signal; a wait for replies is one poll on the socket.
#include "platform/instance/InstanceClient.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/socket.h>

namespace plat {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Milliseconds left for poll: -1 waits for ever, and a part of a millisecond still waits one.
int pollTimeout(bool forever, SteadyClock::time_point deadline) {
    if (forever)
        return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

} // namespace

bool InstanceClient::send(const InstanceRecord& record) {
    if (!m_socket.valid())
        return false;
    auto bytes = record.encode();
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(m_socket.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

InstanceClient::Reply InstanceClient::receive(std::chrono::milliseconds timeout) {
    const bool forever = timeout < std::chrono::milliseconds::zero();
    const auto deadline = forever ? SteadyClock::time_point::max() : SteadyClock::now() + timeout;
    while (m_socket.valid()) {
        ssize_t n =
            ::recv(m_socket.get(), m_buffer.data() + m_filled, m_buffer.size() - m_filled, MSG_DONTWAIT);
        if (n > 0) {
            m_filled += static_cast<std::size_t>(n);
            if (m_filled < m_buffer.size())
                continue;
            m_filled = 0;
            auto record = InstanceRecord::decode(m_buffer);
            if (!record)
                break;
            return Reply{Reply::Status::Record, *record};
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            break;
        int wait = pollTimeout(forever, deadline);
        if (wait == 0)
            return Reply{Reply::Status::TimedOut, {}};
        pollfd entry{m_socket.get(), POLLIN, 0};
        if (::poll(&entry, 1, wait) < 0 && errno != EINTR)
            break;
    }
    m_socket.reset();
    return Reply{Reply::Status::Closed, {}};
}

} // namespace plat
