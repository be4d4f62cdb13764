// Socket and lock file names of a window class, and the socket address that reaches them.
// Class names are restricted to a plain file name so that no caller can point the socket elsewhere.
#include "platform/instance/InstanceAddress.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace plat {

namespace {

constexpr std::size_t kMaxClassNameLength = 64;
constexpr const char* kSocketSuffix = ".sock";
constexpr const char* kLockSuffix = ".sock.lock";

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

} // namespace

bool InstanceAddress::IsValidClassName(const std::string& className) {
    if (className.empty() || className.size() > kMaxClassNameLength || className.front() == '.')
        return false;
    for (char c : className) {
        if (!isNameChar(c))
            return false;
    }
    return true;
}

std::optional<InstanceAddress> InstanceAddress::Make(const std::filesystem::path& folder,
                                                     const std::string& className, std::string& error) {
    if (!IsValidClassName(className)) {
        error = "invalid window class name for the instance socket: " + className;
        return std::nullopt;
    }
    int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open device folder " + folder.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    InstanceAddress address;
    address.m_folder.reset(fd);
    address.m_socketName = className + kSocketSuffix;
    address.m_lockName = className + kLockSuffix;
    address.m_socketFile = folder / address.m_socketName;
    return address;
}

void InstanceAddress::fill(sockaddr_un& addr) const {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::string path = m_socketFile.string();
    if (path.size() >= sizeof addr.sun_path)
        path = "/proc/self/fd/" + std::to_string(m_folder.get()) + "/" + m_socketName;
    // The fallback is at most ~100 characters: the class name is limited above.
    std::memcpy(addr.sun_path, path.data(), std::min(path.size(), sizeof addr.sun_path - 1));
}

} // namespace plat
