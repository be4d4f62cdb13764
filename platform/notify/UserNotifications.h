// The phone's timed user notifications: register, list, read and clear, stored in the device's
// database so that they fire (through the launcher) even when the program is not running.
#pragma once

#include "platform/notify/UserNotificationInfo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace plat {

// Registers a notification (replace = 0) or replaces the one with that handle. Returns its handle, 0 on
// failure (a replace of an unknown handle included). Adding a Time notification starts the launcher
// when none runs. The phone's user-notification part (a dialog or sound) is not supported: the program
// never uses it.
NotificationHandle CeSetUserNotificationEx(NotificationHandle replace,
                                           const std::optional<NotificationTrigger>& trigger);

// Fills handles with at most maxHandles handles, oldest first; totalHandles (when given) receives how
// many exist. False when the store cannot be read.
bool CeGetUserNotificationHandles(std::vector<NotificationHandle>& handles, std::uint32_t maxHandles,
                                  std::uint32_t* totalHandles = nullptr);

// Reads one notification. It fails when the handle is unknown or when the notification would not fit
// in a buffer of bufferBytes as the phone lays it out (bytesNeeded, when given, receives the size).
bool CeGetUserNotification(NotificationHandle handle, std::uint32_t bufferBytes, UserNotificationInfo& info,
                           std::uint32_t* bytesNeeded = nullptr);

// Removes one notification; false when there is no such handle.
bool CeClearUserNotification(NotificationHandle handle);

// How the platform starts the launcher after a Time notification was added. Tests install their own
// (or a no-op); nullptr restores the real one, which starts "tavrenolix-device launcher" when none runs.
using LauncherStartHook = std::function<void()>;
void SetLauncherStartHook(LauncherStartHook hook);
// Starts the launcher (through the hook above) when none runs: a resident program's run guard needs it.
void EnsureLauncherRunning();

} // namespace plat
