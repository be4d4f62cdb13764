// Claiming the single-instance socket. bind() fails when the name exists, so only one copy can own it;
// a name left by a dead copy (nobody accepts on it) is removed and bound again, under a file lock so
// that two copies recovering it at once cannot both win.
#include "platform/instance/SingleInstance.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat {

namespace {

// Room for the copies that connect while the running one is still starting.
constexpr int kListenBacklog = 64;
// A running copy that stopped reading must not hang a forwarding copy for ever.
constexpr int kSendTimeoutSeconds = 2;

std::string lastError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

InstanceFd newSocket() {
    return InstanceFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

// Connects a new socket; ECONNREFUSED in errno says nobody listens on the name.
InstanceFd connectTo(const InstanceAddress& address) {
    InstanceFd fd = newSocket();
    if (!fd.valid())
        return fd;
    timeval timeout{kSendTimeoutSeconds, 0};
    if (::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0)
        return InstanceFd();
    sockaddr_un addr{};
    address.fill(addr);
    while (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EINTR)
            return InstanceFd();
    }
    return fd;
}

// Binds and listens; errno tells why not.
InstanceFd bindTo(const InstanceAddress& address) {
    InstanceFd fd = newSocket();
    if (!fd.valid())
        return fd;
    sockaddr_un addr{};
    address.fill(addr);
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return InstanceFd();
    if (::listen(fd.get(), kListenBacklog) != 0) {
        int saved = errno;
        ::unlinkat(address.folderFd(), address.socketName().c_str(), 0);
        errno = saved;
        return InstanceFd();
    }
    return fd;
}

SingleInstance::Claim serverClaim(InstanceAddress address, InstanceFd listening) {
    SingleInstance::Claim claim;
    // Only this user may post to the running copy.
    if (::fchmodat(address.folderFd(), address.socketName().c_str(), 0600, 0) != 0) {
        claim.error = lastError("cannot restrict the instance socket");
        ::unlinkat(address.folderFd(), address.socketName().c_str(), 0);
        return claim;
    }
    struct stat st {};
    if (::fstatat(address.folderFd(), address.socketName().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        claim.error = lastError("cannot read the instance socket");
        return claim;
    }
    claim.server =
        std::make_unique<InstanceServer>(std::move(address), std::move(listening), st.st_dev, st.st_ino);
    return claim;
}

SingleInstance::Claim claimLocked(InstanceAddress address) {
    SingleInstance::Claim claim;
    if (InstanceFd listening = bindTo(address); listening.valid())
        return serverClaim(std::move(address), std::move(listening));
    if (errno != EADDRINUSE) {
        claim.error = lastError("cannot bind the instance socket");
        return claim;
    }
    if (InstanceFd connected = connectTo(address); connected.valid()) {
        claim.client = std::make_unique<InstanceClient>(std::move(connected));
        return claim;
    }
    if (errno != ECONNREFUSED) {
        claim.error = lastError("cannot reach the running copy");
        return claim;
    }
    // Nobody accepts on the name: its owner died without removing it.
    if (::unlinkat(address.folderFd(), address.socketName().c_str(), 0) != 0 && errno != ENOENT) {
        claim.error = lastError("cannot remove a stale instance socket");
        return claim;
    }
    if (InstanceFd listening = bindTo(address); listening.valid())
        return serverClaim(std::move(address), std::move(listening));
    claim.error = lastError("cannot bind the instance socket");
    return claim;
}

} // namespace

SingleInstance::Claim SingleInstance::ClaimOrConnect(const std::filesystem::path& folder,
                                                     const std::string& className) {
    Claim claim;
    auto address = InstanceAddress::Make(folder, className, claim.error);
    if (!address)
        return claim;
    InstanceFd lock(
        ::openat(address->folderFd(), address->lockName().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.valid()) {
        claim.error = lastError("cannot open the instance lock");
        return claim;
    }
    // Holders only bind, connect or unlink: the wait is short. The kernel drops the lock of a dead holder.
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            claim.error = lastError("cannot take the instance lock");
            return claim;
        }
    }
    return claimLocked(std::move(*address));
}

SingleInstance::Claim SingleInstance::ClaimOrConnect(const std::string& className) {
    auto folder = DeviceFolder();
    std::error_code error;
    if (!MakeDirectories(folder, &error)) {
        Claim claim;
        claim.error = "cannot create device folder " + folder.string() + ": " + error.message();
        return claim;
    }
    return ClaimOrConnect(folder, className);
}

std::unique_ptr<InstanceClient> SingleInstance::Connect(const std::string& className) {
    return Connect(DeviceFolder(), className);
}

std::unique_ptr<InstanceClient> SingleInstance::Connect(const std::filesystem::path& folder,
                                                        const std::string& className) {
    std::string error;
    auto address = InstanceAddress::Make(folder, className, error);
    if (!address)
        return nullptr;
    InstanceFd connected = connectTo(*address);
    if (!connected.valid())
        return nullptr;
    return std::make_unique<InstanceClient>(std::move(connected));
}

} // namespace plat
