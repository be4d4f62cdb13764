// Processes: posix_spawn with an explicit path and argument vector (no shell, no PATH search), a
// double fork into a new session for programs that must outlive us, and bounded waits.
#include "platform/core/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts a program either as a direct child or as a detached grandchild, and reports failure as an
// empty optional plus a generic error code. A child from StartProcess stays ours to reap, so its
// id goes on to WaitForProcess, which turns the raw wait status into one number. The detached path
// gets the new id and any exec error back over two pipes and reaps its short-lived middle process
// itself.
extern char** environ;

namespace plat {
namespace {

// The argument vector as exec wants it; the strings stay owned by the caller's vector.
class ArgumentVector {
public:
    // The array points into m_program and into the caller's strings, so args must stay alive and
    // unchanged until the spawn or exec is done. Copying the object would leave the first pointer
    // aimed at the source's string.
    ArgumentVector(const std::string& program, const std::vector<std::string>& args) : m_program(program) {
        m_pointers.push_back(m_program.data());
        for (const std::string& arg : args)
            m_pointers.push_back(const_cast<char*>(arg.c_str()));
        // exec has no count parameter; it finds the end of the arguments by this null pointer.
        m_pointers.push_back(nullptr);
    }
    char* const* data() { return m_pointers.data(); }

private:
    std::string m_program;
    std::vector<char*> m_pointers;
};

void SetError(std::error_code* error, int code) {
    if (error)
        *error = std::error_code(code, std::generic_category());
}

// A pipe read may return fewer bytes than asked, so it loops until size is reached. End of file
// and errors both give false.
bool ReadFully(int fd, void* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, static_cast<char*>(buffer) + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// Runs in forked children, so it must stay limited to async-signal-safe calls. A failure is not
// reported here; the reader sees it as a short read.
void WriteFully(int fd, const void* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, static_cast<const char*>(buffer) + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        done += static_cast<size_t>(put);
    }
}

// Exit code 3 gives 3, and death by SIGKILL (9) gives 128 + 9 = 137.
std::optional<int> DecodeStatus(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return std::nullopt;
}

void ClosePipe(int fds[2]) {
    ::close(fds[0]);
    ::close(fds[1]);
}

} // namespace

std::optional<ProcessId> StartProcess(const std::filesystem::path& program,
                                      const std::vector<std::string>& args, std::error_code* error) {
    ArgumentVector argv(program.string(), args);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        SetError(error, ENOMEM);
        return std::nullopt;
    }
    // Our database and socket descriptors must not leak into the other program.
    int result = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno, so result can go to SetError
    // as it is.
    if (result == 0)
        result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        SetError(error, result);
        return std::nullopt;
    }
    if (error)
        error->clear();
    return pid;
}

std::optional<ProcessId> StartDetachedProcess(const std::filesystem::path& program,
                                              const std::vector<std::string>& args, std::error_code* error) {
    // Everything the children need is prepared here: after fork only async-signal-safe calls are made.
    ArgumentVector argv(program.string(), args);
    const std::string path = program.string();
    int pidPipe[2];
    int execPipe[2];
    if (::pipe2(pidPipe, O_CLOEXEC) != 0) {
        SetError(error, errno);
        return std::nullopt;
    }
    if (::pipe2(execPipe, O_CLOEXEC) != 0) {
        // The error is taken before ClosePipe, because close may change errno.
        SetError(error, errno);
        ClosePipe(pidPipe);
        return std::nullopt;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        SetError(error, errno);
        ClosePipe(pidPipe);
        ClosePipe(execPipe);
        return std::nullopt;
    }
    if (middle == 0) {
        ::setsid();
        // The second fork leaves the program without session leadership, so it cannot gain a
        // controlling terminal by opening one. When the middle process exits, the program gets a
        // new parent.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            ::execve(path.c_str(), argv.data(), environ);
            // Reached only when execve failed, since it does not return on success. The code is
            // saved before write can overwrite errno.
            const int code = errno;
            WriteFully(execPipe[1], &code, sizeof code);
            ::_exit(127);
        }
        // One int carries both outcomes: a positive process id, or a negated errno such as -11 for
        // error 11.
        const int reported = grandchild > 0 ? grandchild : -errno;
        WriteFully(pidPipe[1], &reported, sizeof reported);
        ::_exit(0);
    }
    ::close(pidPipe[1]);
    ::close(execPipe[1]);
    int status = 0;
    // The middle process exits right after reporting, so this wait is short and leaves no zombie.
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int reported = 0;
    // The parent must have closed its own write ends by now, or end of file would never arrive
    // here or on execPipe.
    const bool gotPid = ReadFully(pidPipe[0], &reported, sizeof reported);
    ::close(pidPipe[0]);
    int execError = 0;
    // End of file without data: the exec succeeded and closed the pipe.
    const bool execFailed = gotPid && reported > 0 && ReadFully(execPipe[0], &execError, sizeof execError);
    ::close(execPipe[0]);
    if (!gotPid || reported <= 0) {
        // ECHILD stands for a middle process that ended without reporting anything.
        SetError(error, gotPid ? -reported : ECHILD);
        return std::nullopt;
    }
    if (execFailed) {
        SetError(error, execError);
        return std::nullopt;
    }
    if (error)
        error->clear();
    return reported;
}

std::optional<int> WaitForProcess(ProcessId pid, uint32_t timeoutMs) {
    int status = 0;
    // The largest value means no limit, so the wait blocks instead of polling.
    if (timeoutMs == 0xFFFFFFFF) {
        for (;;) {
            const pid_t done = ::waitpid(pid, &status, 0);
            if (done == pid)
                return DecodeStatus(status);
            if (done < 0 && errno != EINTR)
                return std::nullopt;
        }
    }
    // Real time: the other program does not follow a test's virtual clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // WNOHANG returns 0 while the child runs. Polling before the deadline check means a
        // time-out of 0 still looks once. A successful wait reaps the child, so a second wait for
        // it fails.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return DecodeStatus(status);
        if (done < 0 && errno != EINTR)
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool IsProcessAlive(ProcessId pid) {
    // kill treats zero and negative ids as process groups, so they must not reach it.
    if (pid <= 0)
        return false;
    // Signal 0 only checks for existence and delivers nothing. EPERM means the process exists but
    // may not be signalled by us. An exited child that was not yet reaped still counts.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

ProcessId CurrentProcessId() {
    return ::getpid();
}

void ExitProcessNow(int code) {
    ::_exit(code);
}

std::uint64_t HeapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
}

struct StopSignals::Mask {
    sigset_t set;
};

namespace {

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

StopSignals::StopSignals() : m_previous(std::make_unique<Mask>()) {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, &m_previous->set);
}

StopSignals::~StopSignals() {
    pthread_sigmask(SIG_SETMASK, &m_previous->set, nullptr);
}

int StopSignals::Wait() {
    const sigset_t set = StopSet();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    return signal;
}

} // namespace plat
