// DeviceNotificationStore: the program's timed notifications in the phone's notification database,
// where they fire through the launcher even while the program is not running.
#pragma once

#include "foundation/INotificationStore.h"

class DeviceNotificationStore final : public INotificationStore {
public:
    plat::NotificationHandle Add(const std::optional<plat::NotificationTrigger>& trigger) override;
    bool GetHandles(std::vector<plat::NotificationHandle>& handles, std::uint32_t maxHandles) override;
    bool Read(plat::NotificationHandle handle, std::uint32_t bufferBytes,
              plat::UserNotificationInfo& info) override;
    bool Clear(plat::NotificationHandle handle) override;
};
