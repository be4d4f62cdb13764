// Notice of writes to chosen files of one folder: a thread sleeps in the kernel until one of them is written,
// created, replaced or removed, then sets the caller's event, at once and again a few times as the writes
// settle. Nothing polls while the files stay as they are.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Event.h"

namespace plat {

class FileWatch {
public:
    // Watches `names` (plain file names) in `folder`; `changed` must outlive the watch. A file that is not
    // there yet is noticed when it comes.
    FileWatch(const std::filesystem::path& folder, std::vector<std::string> names, Event& changed);
    // Wakes the thread and joins it; it leaves its wait at once.
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // False when the system refused the watch or the folder went away: the caller must look by itself.
    bool IsWatching() const { return m_watching; }

private:
    void Run();
    // Reads every queued notice; false when the watch has ended.
    bool Drain(bool& concerned);
    bool Concerns(const char* name) const;

    const std::vector<std::string> m_names;
    Event& m_changed;
    int m_notify = -1; // the inotify descriptor
    int m_wake = -1;   // an eventfd that ends the thread's wait
    std::atomic<bool> m_watching{false};
    std::thread m_thread;
};

} // namespace plat
