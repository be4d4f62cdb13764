// The run guard. Its text holds "state=running" (armed) or "state=restarted" (the launcher started the
// program again), the program's path and its process id. The lock is an flock, which the kernel drops
// when its holder dies, however it dies.
#include "platform/notify/ProgramGuard.h"

#include "platform/core/Paths.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {

constexpr const char* kGuardFileName = "program.guard";
constexpr const char* kStateRunning = "running";
constexpr const char* kStateRestarted = "restarted";
// A run that dies sooner than this after it armed is started again only this long after its start, so
// that a program dying at once is not restarted in a tight loop.
constexpr auto kShortestRun = std::chrono::seconds(10);
// How long a program started again is waited for to take the guard.
constexpr auto kRestartWatch = std::chrono::seconds(60);
// The launcher holds the lock only for a look at the file: an arming program waits that long at most.
constexpr auto kArmWait = std::chrono::seconds(2);
constexpr auto kArmRetry = std::chrono::milliseconds(5);
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct Contents {
    std::string state;
    std::string program;
};

// The armed guard's path for the signal handlers and DisarmForExit, which may not allocate.
char s_armedPath[4096];
std::mutex s_armLock;
struct sigaction s_previous[std::size(kEndSignals)];

bool SameFile(int fd, const std::filesystem::path& file) {
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || ::stat(file.c_str(), &named) != 0)
        return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

Contents Parse(const std::string& text) {
    Contents contents;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("state="))
            contents.state = line.substr(6);
        else if (line.starts_with("program="))
            contents.program = line.substr(8);
    }
    return contents;
}

bool WriteAll(int fd, const std::string& text) {
    if (::ftruncate(fd, 0) != 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::string Text(const char* state, const std::string& program, long pid) {
    return std::string("state=") + state + "\nprogram=" + program + "\npid=" + std::to_string(pid) + "\n";
}

std::chrono::system_clock::duration AgeOf(const struct stat& st) {
    const auto written = std::chrono::system_clock::time_point(std::chrono::seconds(st.st_mtim.tv_sec) +
                                                               std::chrono::nanoseconds(st.st_mtim.tv_nsec));
    return std::chrono::system_clock::now() - written;
}

// An end asked for from outside is a clean end: the file goes first, then what would have happened.
void OnEndSignal(int signal) {
    const int saved = errno;
    if (s_armedPath[0] != '\0')
        ::unlink(s_armedPath);
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        if (kEndSignals[i] != signal)
            continue;
        const struct sigaction& previous = s_previous[i];
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL &&
            previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
            errno = saved;
            return;
        }
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) {
            errno = saved;
            return;
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void InstallEndHandlers() {
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(kEndSignals[i], &action, &s_previous[i]);
    }
}

void RestoreEndHandlers() {
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
        ::sigaction(kEndSignals[i], &s_previous[i], nullptr);
}

// The guard open and locked, the path still naming it; -1 when it could not be had in time.
int OpenLocked(const std::filesystem::path& file, std::string& error) {
    const auto deadline = std::chrono::steady_clock::now() + kArmWait;
    for (;;) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = "cannot open " + file.string() + ": " + std::strerror(errno);
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // A clean end may have removed the file between the open and the lock.
            if (SameFile(fd, file))
                return fd;
        } else if (errno != EWOULDBLOCK && errno != EINTR) {
            error = "cannot lock " + file.string() + ": " + std::strerror(errno);
            ::close(fd);
            return -1;
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline) {
            error = file.string() + " is held by another run";
            return -1;
        }
        std::this_thread::sleep_for(kArmRetry);
    }
}

} // namespace

std::filesystem::path ProgramGuard::DefaultFile() {
    return DeviceFolder() / kGuardFileName;
}

ProgramGuard::ProgramGuard(std::filesystem::path file, int fd) : m_file(std::move(file)), m_fd(fd) {}

std::unique_ptr<ProgramGuard> ProgramGuard::Arm(LastRun& lastRun, std::string& error,
                                                const std::filesystem::path& file) {
    lastRun = LastRun::Clean;
    std::lock_guard lock(s_armLock);
    if (s_armedPath[0] != '\0') {
        error = "a run guard is already armed";
        return nullptr;
    }
    if (file.native().size() >= sizeof s_armedPath) {
        error = "the run guard's path is too long";
        return nullptr;
    }
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    const int fd = OpenLocked(file, error);
    if (fd < 0)
        return nullptr;
    // Whatever the last run left (running, or started again by the launcher), it did not end cleanly.
    if (!Parse(ReadAll(fd)).state.empty())
        lastRun = LastRun::Died;
    if (!WriteAll(fd, Text(kStateRunning, program.string(), static_cast<long>(::getpid())))) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        ::unlink(file.c_str());
        ::close(fd);
        return nullptr;
    }
    std::memcpy(s_armedPath, file.c_str(), file.native().size() + 1);
    InstallEndHandlers();
    return std::unique_ptr<ProgramGuard>(new ProgramGuard(file, fd));
}

ProgramGuard::~ProgramGuard() {
    std::lock_guard lock(s_armLock);
    RestoreEndHandlers();
    // Removed while still locked, so the launcher never finds it unlocked.
    if (SameFile(m_fd, m_file))
        ::unlink(m_file.c_str());
    ::close(m_fd);
    s_armedPath[0] = '\0';
}

void ProgramGuard::DisarmForExit() {
    if (s_armedPath[0] != '\0')
        ::unlink(s_armedPath);
}

bool ProgramGuard::IsWatched(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool readable = ::fstat(fd, &st) == 0;
    const Contents contents = Parse(ReadAll(fd));
    ::close(fd);
    if (!readable)
        return false;
    if (contents.state == kStateRunning)
        return true;
    return contents.state == kStateRestarted && AgeOf(st) < kRestartWatch;
}

std::optional<std::filesystem::path> ProgramGuard::TakeDiedProgram(const std::filesystem::path& file) {
    // Looked at read-only: the launcher watches the file for writes (a dying program's close is one), and a
    // look must not wake it again.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::filesystem::path> program;
    struct stat st {};
    // Held: its program runs. Not the named file any more: that run ended cleanly meanwhile.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, file) && ::fstat(fd, &st) == 0) {
        const Contents contents = Parse(ReadAll(fd));
        if (contents.state == kStateRunning && !contents.program.empty() && AgeOf(st) >= kShortestRun) {
            // Written under the lock the read-only descriptor holds.
            const int writer = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
            if (writer >= 0 && WriteAll(writer, Text(kStateRestarted, contents.program, 0)))
                program = std::filesystem::path(contents.program);
            if (writer >= 0)
                ::close(writer);
        }
    }
    ::close(fd);
    return program;
}

} // namespace plat
