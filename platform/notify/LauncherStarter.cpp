// Finding and starting the launcher. A launcher started here that loses the race for the lock to
// another one simply ends, so a probe followed by a start is safe without holding anything.
#include "platform/notify/LauncherStarter.h"

#include "platform/core/Process.h"
#include "platform/notify/LauncherLock.h"
#include "platform/notify/ProgramLocator.h"

namespace plat {

namespace {

constexpr const char* kToolVariable = "TAVRENOLIX_DEVICE_TOOL";
constexpr const char* kToolFileName = "tavrenolix-device";
constexpr const char* kLauncherCommand = "launcher";

} // namespace

std::optional<std::filesystem::path> LauncherStarter::FindTool() {
    return ProgramLocator::Find(kToolVariable, kToolFileName);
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
