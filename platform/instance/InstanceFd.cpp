// Closing of the single-instance module's owned descriptors.
// A failed close is not retried: on Linux the descriptor is gone either way.
#include "platform/instance/InstanceFd.h"

#include <unistd.h>

namespace plat {

void InstanceFd::reset(int fd) {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

} // namespace plat
