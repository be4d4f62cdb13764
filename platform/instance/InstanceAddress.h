// Where the single-instance socket of a window class lives: "<class>.sock" in the device folder,
// with a lock file beside it that serialises claiming and the recovery of a stale socket.
#pragma once

#include "platform/instance/InstanceFd.h"

#include <filesystem>
#include <optional>
#include <string>

struct sockaddr_un;

namespace plat {

class InstanceAddress {
public:
    // Empty (with error set) when the class name is not a plain file name or the folder cannot be opened.
    static std::optional<InstanceAddress> Make(const std::filesystem::path& folder,
                                               const std::string& className, std::string& error);

    static bool IsValidClassName(const std::string& className);

    const std::filesystem::path& socketFile() const { return m_socketFile; }
    // Fills addr with a path that reaches the socket even when the folder's path is longer than a
    // socket address can hold (through the folder descriptor kept open here).
    void fill(sockaddr_un& addr) const;
    int folderFd() const { return m_folder.get(); }
    const std::string& socketName() const { return m_socketName; }
    const std::string& lockName() const { return m_lockName; }

private:
    InstanceAddress() = default;

    InstanceFd m_folder;
    std::filesystem::path m_socketFile;
    std::string m_socketName;
    std::string m_lockName;
};

} // namespace plat
