// Starts the notification launcher ("tavrenolix-device launcher") detached when a timed notification
// was added and no launcher holds the device's lock file.
#pragma once

#include <filesystem>
#include <optional>

namespace plat {

class LauncherStarter {
public:
    // $TAVRENOLIX_DEVICE_TOOL, else "tavrenolix-device" beside this executable or one folder up.
    static std::optional<std::filesystem::path> FindTool();
    // False when no launcher runs and none could be started.
    static bool EnsureRunning();
};

} // namespace plat
