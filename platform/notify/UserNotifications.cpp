// The phone's notification calls over the device's store; adding a timed one wakes the launcher.
// Sizes for CeGetUserNotification follow the phone's layout: a header, the trigger, then the strings.
#include "platform/notify/UserNotifications.h"

#include "platform/notify/LauncherStarter.h"
#include "platform/notify/NotificationStore.h"

#include <mutex>

namespace plat {

namespace {

// The phone's notification header (handle, status, two pointers) and its UTF-16 strings.
constexpr std::uint32_t kInfoHeaderBytes = 16;
constexpr std::uint32_t kCharBytes = 2;

std::mutex s_hookLock;
LauncherStartHook s_launcherStartHook; // guarded by s_hookLock

std::uint32_t bytesOf(const UserNotificationInfo& info) {
    std::uint32_t bytes = kInfoHeaderBytes;
    if (!info.trigger)
        return bytes;
    bytes += kNotificationTriggerSize;
    bytes += static_cast<std::uint32_t>(info.trigger->application.size() + 1) * kCharBytes;
    if (info.trigger->arguments)
        bytes += static_cast<std::uint32_t>(info.trigger->arguments->size() + 1) * kCharBytes;
    return bytes;
}

void startLauncher() {
    LauncherStartHook hook;
    {
        std::lock_guard lock(s_hookLock);
        hook = s_launcherStartHook;
    }
    if (hook)
        hook();
    else
        LauncherStarter::EnsureRunning();
}

} // namespace

NotificationHandle CeSetUserNotificationEx(NotificationHandle replace,
                                           const std::optional<NotificationTrigger>& trigger) {
    auto store = NotificationStore::Default();
    if (!store)
        return 0;
    NotificationHandle handle = replace;
    if (replace == 0) {
        auto added = store->Add(trigger);
        if (!added)
            return 0;
        handle = *added;
    } else if (!store->Replace(replace, trigger)) {
        return 0;
    }
    // Stored first, then the launcher: a launcher about to end looks at the store once more after
    // giving up its lock, so it either sees this one or we see the lock free.
    if (trigger && trigger->type == NotificationType::Time)
        startLauncher();
    return handle;
}

bool CeGetUserNotificationHandles(std::vector<NotificationHandle>& handles, std::uint32_t maxHandles,
                                  std::uint32_t* totalHandles) {
    handles.clear();
    auto store = NotificationStore::Default();
    if (!store)
        return false;
    auto all = store->Handles();
    if (!all)
        return false;
    if (totalHandles)
        *totalHandles = static_cast<std::uint32_t>(all->size());
    if (all->size() > maxHandles)
        all->resize(maxHandles);
    handles = std::move(*all);
    return true;
}

bool CeGetUserNotification(NotificationHandle handle, std::uint32_t bufferBytes, UserNotificationInfo& info,
                           std::uint32_t* bytesNeeded) {
    auto store = NotificationStore::Default();
    if (!store)
        return false;
    auto found = store->Read(handle);
    if (!found)
        return false;
    std::uint32_t needed = bytesOf(*found);
    if (bytesNeeded)
        *bytesNeeded = needed;
    if (needed > bufferBytes)
        return false;
    info = std::move(*found);
    return true;
}

bool CeClearUserNotification(NotificationHandle handle) {
    auto store = NotificationStore::Default();
    return store && store->Remove(handle);
}

void SetLauncherStartHook(LauncherStartHook hook) {
    std::lock_guard lock(s_hookLock);
    s_launcherStartHook = std::move(hook);
}

void EnsureLauncherRunning() {
    startLauncher();
}

} // namespace plat
