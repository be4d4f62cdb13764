// Tests of the device store adapter: the own-notification calls reach the phone's notification database.
#include "foundation/DeviceNotificationStore.h"

#include <gtest/gtest.h>

#include "TempDeviceFolder.h"
#include "foundation/OwnNotifications.h"
#include "platform/core/Paths.h"
#include "platform/notify/UserNotifications.h"

namespace {

// Sets a timer, lists it and clears it through OwnNotifications, with the device store behind it.
TEST(DeviceNotificationStore, OwnTimersRoundTripThroughTheDeviceDatabase) {
    TempDeviceFolder device;
    // An empty hook, so that nothing is launched.
    plat::SetLauncherStartHook([] {});
    OwnNotifications::SetStore(std::make_shared<DeviceNotificationStore>());
    const plat::SystemTime start{2024, 1, 1, 1, 9, 30, 0, 0};

    // The expected arguments show the numbers padded to two digits: 3 and 1 become "03_01".
    ASSERT_NE(OwnNotifications::ReplaceTimer(3, 3, 1, start), 0u);
    const auto own = OwnNotifications::List();
    ASSERT_TRUE(own.has_value());
    ASSERT_EQ(own->size(), 1u);
    EXPECT_EQ((*own)[0].arguments, L"timer_notification_03_01");
    EXPECT_EQ((*own)[0].startTime, start);
    EXPECT_EQ(OwnNotifications::ClearTimers(3), 1);
    std::vector<plat::NotificationHandle> handles;
    // Asks the platform directly, so the check does not rely on the adapter under test.
    ASSERT_TRUE(plat::CeGetUserNotificationHandles(handles, 10));
    EXPECT_TRUE(handles.empty());

    // Store and hook are global and would otherwise reach later tests.
    OwnNotifications::SetStore(nullptr);
    plat::SetLauncherStartHook(nullptr);
}

} // namespace
