// Finding and starting the launcher. A launcher started here that loses the race for the lock to
// another one simply ends, so a probe followed by a start is safe without holding anything.
#include "platform/notify/LauncherStarter.h"

#include "platform/core/Process.h"
#include "platform/notify/LauncherLock.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace plat {

namespace {

constexpr const char* kToolVariable = "TAVRENOLIX_DEVICE_TOOL";
constexpr const char* kToolFileName = "tavrenolix-device";
constexpr const char* kLauncherCommand = "launcher";

bool isExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::optional<std::filesystem::path> LauncherStarter::FindTool() {
    if (const char* configured = std::getenv(kToolVariable); configured && *configured) {
        if (isExecutableFile(configured))
            return std::filesystem::path(configured);
        return std::nullopt;
    }
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    // Programs land at the top of the build folder; test binaries one folder below it.
    for (const auto& folder : {self.parent_path(), self.parent_path().parent_path()}) {
        if (isExecutableFile(folder / kToolFileName))
            return folder / kToolFileName;
    }
    return std::nullopt;
}

bool LauncherStarter::EnsureRunning() {
    if (LauncherLock::IsHeld())
        return true;
    auto tool = FindTool();
    if (!tool)
        return false;
    return StartDetachedProcess(*tool, {kLauncherCommand}).has_value();
}

} // namespace plat
