// Helpers of the single-instance tests: a temporary device folder, collectors of delivered records and
// their reply channels, a latch, and a peer process (a second copy) driven through its stdin and stdout.
#pragma once

#include "platform/instance/InstanceRecord.h"
#include "platform/instance/InstanceReplyChannel.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tvx_test {

class TempFolder {
public:
    explicit TempFolder(const std::string& suffix = "") {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvx-instance-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
        if (!suffix.empty()) {
            m_path /= suffix;
            std::filesystem::create_directories(m_path);
        }
        m_root = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_path;
};

// The safety bound only keeps a broken build from hanging; the records arrive in milliseconds.
constexpr auto kSafetyBound = std::chrono::seconds(20);

class RecordCollector {
public:
    void operator()(const plat::InstanceRecord& record) {
        std::lock_guard lock(m_lock);
        m_records.push_back(record);
        m_changed.notify_all();
    }
    std::vector<plat::InstanceRecord> waitFor(std::size_t count) {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, kSafetyBound, [&] { return m_records.size() >= count; });
        return m_records;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<plat::InstanceRecord> m_records; // guarded by m_lock
};

// Records with the channel each came with (null when the test does not keep it).
class ChannelKeeper {
public:
    void keep(const plat::InstanceRecord& record, std::shared_ptr<plat::InstanceReplyChannel> channel) {
        std::lock_guard lock(m_lock);
        m_records.push_back(record);
        m_channels.push_back(std::move(channel));
        m_changed.notify_all();
    }
    // Waits until count records came, then returns the channels of all that came.
    std::vector<std::shared_ptr<plat::InstanceReplyChannel>> waitFor(std::size_t count) {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, kSafetyBound, [&] { return m_records.size() >= count; });
        return m_channels;
    }
    std::vector<plat::InstanceRecord> records(std::size_t count) {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, kSafetyBound, [&] { return m_records.size() >= count; });
        return m_records;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<plat::InstanceRecord> m_records;                         // guarded by m_lock
    std::vector<std::shared_ptr<plat::InstanceReplyChannel>> m_channels; // guarded by m_lock
};

// Opened once by any thread; wait() says whether it was opened within the safety bound.
class Latch {
public:
    void open() {
        std::lock_guard lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    bool wait() {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, kSafetyBound, [&] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false; // guarded by m_lock
};

class PeerProcess {
public:
    PeerProcess(const std::filesystem::path& folder, const std::string& className, std::uint32_t message,
                std::int64_t wParam, std::int64_t lParam) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> args{
            TVX_INSTANCE_PEER,       folder.string(),        className,
            std::to_string(message), std::to_string(wParam), std::to_string(lParam)};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, TVX_INSTANCE_PEER, &actions, nullptr, argv.data(), environ) != 0)
            std::abort();
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_stdin = in[1];
        m_stdout = out[0];
    }
    ~PeerProcess() {
        release();
        wait();
        ::close(m_stdout);
    }
    void go() {
        char byte = 1;
        if (::write(m_stdin, &byte, 1) != 1)
            std::abort();
    }
    std::string readLine() {
        std::string line;
        char c = 0;
        while (::read(m_stdout, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    void release() {
        if (m_stdin >= 0)
            ::close(m_stdin);
        m_stdin = -1;
    }
    int wait() {
        if (m_pid <= 0)
            return m_status;
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
    int m_stdin = -1;
    int m_stdout = -1;
};

} // namespace tvx_test
