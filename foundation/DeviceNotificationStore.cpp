// DeviceNotificationStore: each call forwards to the platform's user-notification calls.
#include "foundation/DeviceNotificationStore.h"

#include "platform/notify/UserNotifications.h"

// Passes each store operation straight to its platform call and returns the result unchanged,
// keeping no state of its own. Add yields the handle that Read and Clear take later, and
// GetHandles finds such handles again.
plat::NotificationHandle
DeviceNotificationStore::Add(const std::optional<plat::NotificationTrigger>& trigger) {
    // The zero handle asks for a new notification instead of changing an existing one.
    return plat::CeSetUserNotificationEx(0, trigger);
}

bool DeviceNotificationStore::GetHandles(std::vector<plat::NotificationHandle>& handles,
                                         std::uint32_t maxHandles) {
    return plat::CeGetUserNotificationHandles(handles, maxHandles);
}

bool DeviceNotificationStore::Read(plat::NotificationHandle handle, std::uint32_t bufferBytes,
                                   plat::UserNotificationInfo& info) {
    return plat::CeGetUserNotification(handle, bufferBytes, info);
}

bool DeviceNotificationStore::Clear(plat::NotificationHandle handle) {
    return plat::CeClearUserNotification(handle);
}
