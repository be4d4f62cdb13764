// FileWatch over inotify on the folder (so that files deleted and made again stay watched) and an eventfd
// that ends the wait when the owner goes.
#include "platform/core/FileWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace plat {
namespace {

// Writes, closes after writing, and files appearing or going under a name.
constexpr uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM;

} // namespace

FileWatch::FileWatch(const std::filesystem::path& folder, std::vector<std::string> names, Event& changed)
    : m_names(std::move(names)), m_changed(changed) {
    m_notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_notify < 0 || m_wake < 0 || ::inotify_add_watch(m_notify, folder.c_str(), kEvents) < 0)
        return;
    m_watching = true;
    try {
        m_thread = std::thread([this] {
            Run();
            m_watching = false;
        });
    } catch (const std::system_error&) {
        m_watching = false; // no thread: the owner looks by itself
    }
}

FileWatch::~FileWatch() {
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        // An eventfd write of 8 bytes only fails when the counter would overflow, and then it is set anyway.
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    for (int fd : {m_notify, m_wake})
        if (fd >= 0)
            ::close(fd);
}

bool FileWatch::Concerns(const char* name) const {
    return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

// Everything queued is read at once, so a burst of writes wakes the owner once.
bool FileWatch::Drain(bool& concerned) {
    alignas(inotify_event) char buffer[4096];
    ssize_t size = 0;
    while ((size = ::read(m_notify, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && Concerns(event->name))
                concerned = true;
            // The folder itself went: nothing more will come.
            if ((event->mask & IN_IGNORED) != 0)
                return false;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return size == 0 || errno == EAGAIN || errno == EINTR;
}

void FileWatch::Run() {
    // A writer's last write is not the end of its change: a database publishes its commit in shared memory
    // (which gives no notice) after the write and its sync. So the owner is told again after these pauses
    // without a write, real ones, as they wait for another process.
    constexpr int kSettleMs[] = {10, 50, 250, 1000};
    std::size_t settled = std::size(kSettleMs); // none pending
    for (;;) {
        pollfd fds[] = {{m_notify, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int timeout = settled < std::size(kSettleMs) ? kSettleMs[settled] : -1;
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || fds[1].revents != 0)
            return;
        if (ready == 0) {
            ++settled;
            m_changed.Set();
            continue;
        }
        bool concerned = false;
        const bool going = Drain(concerned);
        if (concerned) {
            settled = 0;
            m_changed.Set();
        }
        if (!going) {
            m_watching = false;
            m_changed.Set(); // so that the owner looks once more, and by itself from now on
            return;
        }
    }
}

} // namespace plat
