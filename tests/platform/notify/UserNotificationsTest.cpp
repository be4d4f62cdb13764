// Tests of the notification calls: add, list, read, replace and clear on the device database, the
// phone's buffer rule, what must survive clearing another program's entry, and the launcher start.
#include "NotifyTestSupport.h"

#include "platform/notify/UserNotifications.h"

#include <gtest/gtest.h>

namespace {

using namespace plat;
using tvx_test::kOwnPath;
using tvx_test::kStart;
using tvx_test::minutesAfterStart;
using tvx_test::NotifyTest;
using tvx_test::timedTrigger;

// Adds, lists, reads, replaces and clears notifications through the Ce calls and compares what
// comes back with what was put in. The calls share state through the device database in the
// fixture's folder, so each test begins with no entries and its handles can be compared as whole
// lists. The last two tests watch the fixture's counter to see whether an added notification asks
// for the launcher.
constexpr std::uint32_t kBuffer = 1024;

UserNotificationInfo read(NotificationHandle handle) {
    UserNotificationInfo info;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
    // failure the caller gets whatever info then holds.
    EXPECT_TRUE(CeGetUserNotification(handle, kBuffer, info));
    return info;
}

std::vector<NotificationHandle> handles() {
    std::vector<NotificationHandle> result;
    // The limit of 500 is far above what a test adds, so the list is complete.
    EXPECT_TRUE(CeGetUserNotificationHandles(result, 500));
    return result;
}

class UserNotificationsTest : public NotifyTest {};

TEST_F(UserNotificationsTest, AddListReadAndClear) {
    auto first = timedTrigger(kOwnPath, L"timer_notification_05_01", minutesAfterStart(10));
    auto second = timedTrigger(kOwnPath, L"iddle_notification", minutesAfterStart(20));
    NotificationHandle a = CeSetUserNotificationEx(0, first);
    NotificationHandle b = CeSetUserNotificationEx(0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // Handles are listed in the order in which they were added.
    EXPECT_EQ(handles(), (std::vector{a, b}));
    EXPECT_EQ(read(a).trigger, first);
    EXPECT_EQ(read(b).trigger, second);

    EXPECT_TRUE(CeClearUserNotification(a));
    EXPECT_EQ(handles(), (std::vector{b}));
    UserNotificationInfo gone;
    EXPECT_FALSE(CeGetUserNotification(a, kBuffer, gone));
    // Clearing the same handle twice fails the second time.
    EXPECT_FALSE(CeClearUserNotification(a));
}

TEST_F(UserNotificationsTest, EveryShapeOfNotificationReadsBackAsStored) {
    // A missing command line and an empty one must stay distinct, and the application path must
    // keep its upper and lower case.
    const std::optional<NotificationTrigger> shapes[] = {
        std::nullopt,                                                  // no trigger at all
        timedTrigger(kOwnPath, std::nullopt, minutesAfterStart(1)),    // no command line (the restart)
        timedTrigger(kOwnPath, L"", minutesAfterStart(1)),             // an empty one
        timedTrigger(L"\\Windows\\other.exe", L"a \"b\" c;d", kStart), // another program's
        timedTrigger(L"\\program files\\tavrenolix\\TAVRENOLIX.EXE", L"x", minutesAfterStart(2)),
    };
    for (const auto& shape : shapes) {
        // Entries pile up over the loop, so each read also shows that the handle picks the right
        // one.
        NotificationHandle handle = CeSetUserNotificationEx(0, shape);
        ASSERT_NE(handle, 0u);
        auto info = read(handle);
        EXPECT_EQ(info.handle, handle);
        EXPECT_EQ(info.trigger, shape);
    }
}

TEST_F(UserNotificationsTest, ReplaceChangesTheNotificationInPlace) {
    NotificationHandle handle =
        CeSetUserNotificationEx(0, timedTrigger(kOwnPath, L"a", minutesAfterStart(1)));
    auto changed = timedTrigger(kOwnPath, L"b", minutesAfterStart(5));
    // A nonzero handle means replace: the same handle comes back and the count stays one.
    EXPECT_EQ(CeSetUserNotificationEx(handle, changed), handle);
    EXPECT_EQ(read(handle).trigger, changed);
    EXPECT_EQ(handles().size(), 1u);
}

TEST_F(UserNotificationsTest, ReplaceOfUnknownHandleFails) {
    // Nothing has been added, so 77 names no entry. The call must report 0 and not create one
    // under that number.
    EXPECT_EQ(CeSetUserNotificationEx(77, timedTrigger(kOwnPath, L"a", minutesAfterStart(1))), 0u);
    EXPECT_TRUE(handles().empty());
}

TEST_F(UserNotificationsTest, HandlesAreNeverGivenOutAgain) {
    NotificationHandle first = CeSetUserNotificationEx(0, std::nullopt);
    ASSERT_TRUE(CeClearUserNotification(first));
    // The database is empty again here, so the next handle cannot be derived from the entries
    // still present; it must be greater than the cleared one.
    EXPECT_GT(CeSetUserNotificationEx(0, std::nullopt), first);
}

TEST_F(UserNotificationsTest, ListingReturnsAtMostTheMaximumAndTellsTheTotal) {
    std::vector<NotificationHandle> added;
    for (int i = 0; i < 5; ++i)
        added.push_back(CeSetUserNotificationEx(0, std::nullopt));
    std::vector<NotificationHandle> listed;
    std::uint32_t total = 0;
    ASSERT_TRUE(CeGetUserNotificationHandles(listed, 3, &total));
    // With five entries and a limit of three, the first three by age are returned while the total
    // still says five.
    EXPECT_EQ(listed, std::vector(added.begin(), added.begin() + 3));
    EXPECT_EQ(total, 5u);
}

TEST_F(UserNotificationsTest, ReadFailsWhenTheNotificationDoesNotFitTheBuffer) {
    // Header 16 + trigger 52 + "\Windows\a.exe" and "xy" in UTF-16 with their terminators.
    NotificationHandle handle =
        CeSetUserNotificationEx(0, timedTrigger(L"\\Windows\\a.exe", L"xy", minutesAfterStart(1)));
    // 16 + 52 + 30 + 6 = 104 bytes. A buffer of 103 fails but still reports 104, which tells the
    // caller what to allocate; exactly 104 is enough.
    const std::uint32_t needed = 16 + 52 + 15 * 2 + 3 * 2;
    UserNotificationInfo info;
    std::uint32_t reported = 0;
    EXPECT_FALSE(CeGetUserNotification(handle, needed - 1, info, &reported));
    EXPECT_EQ(reported, needed);
    EXPECT_TRUE(CeGetUserNotification(handle, needed, info));
}

// What the program's own scan does when it clears its time limits: only its own timer entries go.
TEST_F(UserNotificationsTest, ClearingOwnTimersLeavesForeignAndArgumentlessOnesUntouched) {
    // Its handle is not compared later; it shows only by being absent from the final list.
    [[maybe_unused]] NotificationHandle own =
        CeSetUserNotificationEx(0, timedTrigger(kOwnPath, L"timer_notification_05_01", minutesAfterStart(5)));
    NotificationHandle foreign = CeSetUserNotificationEx(
        0, timedTrigger(L"\\Windows\\calendar.exe", L"timer_notification_05_01", minutesAfterStart(5)));
    NotificationHandle otherCase =
        CeSetUserNotificationEx(0, timedTrigger(L"\\program files\\tavrenolix\\tavrenolix.exe",
                                                L"timer_notification_05_01", minutesAfterStart(5)));
    NotificationHandle restart = CeSetUserNotificationEx(0, timedTrigger(kOwnPath, std::nullopt, kStart));
    NotificationHandle bare = CeSetUserNotificationEx(0, std::nullopt);

    // handles() returns its own list, so clearing entries inside the loop does not disturb the
    // walk.
    for (NotificationHandle handle : handles()) {
        UserNotificationInfo info;
        // Entries without a trigger or without arguments are passed over here, before the lines
        // below dereference both.
        if (!CeGetUserNotification(handle, kBuffer, info) || !info.trigger || !info.trigger->arguments)
            continue;
        // The path is compared exactly, so the entry with the lower-case path is left in place
        // although its arguments match.
        bool ownTimer = info.trigger->application == kOwnPath &&
                        info.trigger->arguments->find(L"timer_notification") != std::wstring::npos;
        if (ownTimer) {
            EXPECT_TRUE(CeClearUserNotification(handle));
        }
    }
    EXPECT_EQ(handles(), (std::vector{foreign, otherCase, restart, bare}));
}

TEST_F(UserNotificationsTest, AddingATimedNotificationStartsTheLauncher) {
    CeSetUserNotificationEx(0, timedTrigger(kOwnPath, L"a", minutesAfterStart(1)));
    EXPECT_EQ(m_launcherStarts.load(), 1);
}

TEST_F(UserNotificationsTest, NotificationThatCannotFireDoesNotStartTheLauncher) {
    CeSetUserNotificationEx(0, std::nullopt);
    // The start time lies in the future like that of a timed notification, so only the type can
    // keep the counter at 0.
    auto event = timedTrigger(kOwnPath, L"a", minutesAfterStart(1));
    event.type = NotificationType::Event;
    CeSetUserNotificationEx(0, event);
    EXPECT_EQ(m_launcherStarts.load(), 0);
}

} // namespace
