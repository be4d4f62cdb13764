// Writes single-instance records whole; a short write is continued, a broken peer is reported,
// never raised as a signal.
#include "platform/instance/InstanceClient.h"

#include <cerrno>
#include <sys/socket.h>

namespace plat {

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

} // namespace plat
