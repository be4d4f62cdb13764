// flock on the launcher's lock file: taken without waiting, so a second launcher simply gives way.
// Each lock object opens its own descriptor, so a probe conflicts even with a holder in this process.
#include "platform/notify/LauncherLock.h"

#include "platform/core/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr const char* kLockFileName = "launcher.lock";

} // namespace

LauncherLock::LauncherLock(std::filesystem::path file) : m_file(std::move(file)) {}

LauncherLock::~LauncherLock() {
    Release();
}

std::filesystem::path LauncherLock::DefaultFile() {
    return DeviceFolder() / kLockFileName;
}

bool LauncherLock::IsHeld(const std::filesystem::path& file) {
    LauncherLock probe(file);
    if (probe.TryAcquire())
        return false;
    // A lock file that cannot even be opened means no launcher could run on this folder either.
    return std::filesystem::exists(file);
}

bool LauncherLock::TryAcquire() {
    if (m_fd >= 0)
        return true;
    int fd = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return false;
        }
    }
    m_fd = fd;
    return true;
}

bool LauncherLock::StillGuardsFile() const {
    if (m_fd < 0)
        return false;
    struct stat held {};
    struct stat named {};
    if (::fstat(m_fd, &held) != 0 || ::stat(m_file.c_str(), &named) != 0)
        return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void LauncherLock::Release() {
    if (m_fd < 0)
        return;
    // Closing the descriptor drops the flock.
    ::close(m_fd);
    m_fd = -1;
}

} // namespace plat
