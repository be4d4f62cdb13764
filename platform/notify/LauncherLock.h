// The lock file that lets only one notification launcher run per device ("launcher.lock" in the device
// folder). The kernel releases it when its holder dies, so a crashed launcher never blocks the next.
#pragma once

#include <filesystem>

namespace plat {

class LauncherLock {
public:
    explicit LauncherLock(std::filesystem::path file = DefaultFile());
    ~LauncherLock();
    LauncherLock(const LauncherLock&) = delete;
    LauncherLock& operator=(const LauncherLock&) = delete;

    static std::filesystem::path DefaultFile();
    // True when some launcher (another process, or another lock object here) holds the file.
    static bool IsHeld(const std::filesystem::path& file = DefaultFile());

    // Takes the lock without waiting; false when another holder has it or the file cannot be opened.
    bool TryAcquire();
    void Release();
    bool IsAcquired() const { return m_fd >= 0; }
    // True while acquired and the file at the lock's path is still the one locked: a device reset
    // deletes it, and a launcher holding a deleted file no longer keeps others out.
    bool StillGuardsFile() const;
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
    int m_fd = -1;
};

} // namespace plat
