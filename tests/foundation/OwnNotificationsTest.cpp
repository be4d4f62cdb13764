// Tests of the program's own timed notifications: the timer protocol, the scan's rules on what is ours,
// the managers' time limits over it, and the bounded user-notification mutex.
#include "foundation/OwnNotifications.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "RecordingHooks.h"
#include "foundation/MemoryNotificationStore.h"
#include "foundation/Mgr.h"
#include "platform/core/Paths.h"
#include "platform/core/Sync.h"

namespace {

// The receiver and value are compared only when parsed is true. The zeros in the failing rows are
// placeholders.
struct ParseCase {
    const wchar_t* arguments;
    bool parsed;
    int receiver;
    int value;
};

TEST(OwnNotificationsParse, ReadsTimerArgumentsFromTheirStart) {
    // The prefix must stand at the very start, and two is the most characters read per number, not
    // a required count. So "3_1" is accepted, "-1" fits with its sign, and "999" yields 99.
    const ParseCase cases[] = {
        {L"timer_notification_03_01", true, 3, 1},
        {L"timer_notification_08_999", true, 8, 99}, // "%02d" reads two digits
        {L"timer_notification_03_-1", true, 3, -1},
        {L"timer_notification_52_00", true, 52, 0},
        {L"timer_notification_3_1", true, 3, 1},
        {L"xtimer_notification_03_01", false, 0, 0},
        {L"timer_notification_03_xx", false, 0, 0},
        {L"timer_notification_", false, 0, 0},
        {L"", false, 0, 0},
    };
    for (const ParseCase& c : cases) {
        int receiver = 0;
        int value = 0;
        EXPECT_EQ(OwnNotifications::ParseTimerArguments(c.arguments, receiver, value), c.parsed)
            << c.arguments;
        if (c.parsed) {
            EXPECT_EQ(receiver, c.receiver) << c.arguments;
            EXPECT_EQ(value, c.value) << c.arguments;
        }
    }
}

// When writing, two digits are a minimum: 1 is padded to "01", while 999 and -1 are written whole.
// Writing and reading are therefore not symmetric for values of more than two characters.
TEST(OwnNotificationsParse, WritesValuesInFull) {
    EXPECT_EQ(OwnNotifications::TimerArguments(8, 999), L"timer_notification_08_999");
    EXPECT_EQ(OwnNotifications::TimerArguments(3, -1), L"timer_notification_03_-1");
    EXPECT_EQ(OwnNotifications::TimerArguments(0, 1), L"timer_notification_00_01");
}

// A manager with empty overrides, because these tests use only the time limit methods inherited
// from CMgr. The id can be chosen so that two managers can share one store.
class PhoneMgr : public CMgr {
public:
    explicit PhoneMgr(int id = kIdPhone) : CMgr(id), m_testId(id) {}
    // Called here and not left to the base, so that it runs while the overrides can still be
    // called.
    ~PhoneMgr() override { Stop(); }
    void Initialize() override {}
    int GetId() const override { return m_testId; }
    void RefreshStatusChild() override {}
    void ForceStatusChild(int, int) override {}
    void SwitchOn() override {}
    void HandleCommand(int, int) override {}

private:
    const int m_testId;
};

class OwnNotificationsTest : public ::testing::Test {
protected:
    OwnNotificationsTest() { OwnNotifications::SetStore(m_store); }
    ~OwnNotificationsTest() override { OwnNotifications::SetStore(nullptr); }

    // Registers a trigger directly in the store, past OwnNotifications, so a test can create
    // entries that the program itself would not write. An empty optional gives a trigger without
    // arguments.
    plat::NotificationHandle AddRaw(const std::wstring& application, std::optional<std::wstring> arguments) {
        plat::NotificationTrigger trigger;
        trigger.application = application;
        trigger.arguments = std::move(arguments);
        return m_store->Add(trigger);
    }
    plat::NotificationHandle AddOwn(std::optional<std::wstring> arguments) {
        return AddRaw(plat::ModuleFileName(), std::move(arguments));
    }
    std::vector<plat::NotificationHandle> Handles() const {
        std::vector<plat::NotificationHandle> handles;
        for (const auto& info : m_store->All())
            handles.push_back(info.handle);
        return handles;
    }
    std::vector<std::wstring> OwnTimers() const {
        std::vector<std::wstring> timers;
        // Held in a variable because the loop needs the list to outlive the range expression.
        // Dereferencing a temporary there would leave the loop reading a destroyed list.
        const auto own = OwnNotifications::List();
        for (const auto& entry : *own)
            if (entry.isTimer)
                timers.push_back(*entry.arguments);
        return timers;
    }

    RecordingHooks m_hooks{{{L"ERROR TIMEOUT MUTEX", L"mutex timeout"}}};
    std::shared_ptr<MemoryNotificationStore> m_store = std::make_shared<MemoryNotificationStore>();
};

// Each entry that must stay misses one condition for being the phone manager's own timer: the
// application, the exact case of its path, a trigger, arguments, the prefix at the start, the
// receiver or the size.
TEST_F(OwnNotificationsTest, ClearTimeLimitLeavesEverythingButTheManagersOwnTimers) {
    std::wstring upperPath = plat::ModuleFileName();
    std::transform(upperPath.begin(), upperPath.end(), upperPath.begin(), ::towupper);
    const auto foreign = AddRaw(L"\\Windows\\other.exe", L"timer_notification_03_01");
    const auto otherCase = AddRaw(upperPath, L"timer_notification_03_01");
    const auto noTrigger = m_store->Add(std::nullopt);
    const auto restart = AddOwn(std::nullopt);
    const auto idle = AddOwn(L"iddle_notification");
    const auto malformed = AddOwn(L"run timer_notification_03_01");
    const auto otherManager = AddOwn(L"timer_notification_00_01");
    // Its first 24 characters are a valid phone timer, but the padding brings it to 624. Such an
    // entry has to be left alone, not matched by its beginning.
    const auto tooLarge = AddOwn(L"timer_notification_03_01" + std::wstring(600, L' '));
    // These two are the phone's own, with different values. Both must go, since clearing goes by
    // receiver and not by value.
    AddOwn(L"timer_notification_03_01");
    AddOwn(L"timer_notification_03_00");

    PhoneMgr phone;
    phone.ClearTimeLimitNotification();
    EXPECT_EQ(Handles(), (std::vector<plat::NotificationHandle>{foreign, otherCase, noTrigger, restart, idle,
                                                                malformed, otherManager, tooLarge}));
    EXPECT_GE(m_hooks.DebugLineUpdates(), 1);
}

TEST_F(OwnNotificationsTest, ValuesReadBackThroughTwoDigits) {
    PhoneMgr phone;
    phone.SetTimeLimitNotification(CMgr::kReceiverPlaceLock, 10, 999);
    PhoneMgr wifi(CMgr::kIdWifi);
    wifi.SetTimeLimitNotification(CMgr::kIdWifi, 10, -1);
    // Takes the list out of the returned object, so the entries stay valid for the checks below.
    const auto own = *OwnNotifications::List();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(*own[0].arguments, L"timer_notification_08_999");
    // The arguments hold 999 in full, but the parsed value is 99, so code that compares values
    // after a scan must expect the shortened number.
    EXPECT_EQ(std::pair(own[0].receiver, own[0].value), std::pair(8, 99));
    EXPECT_EQ(std::pair(own[1].receiver, own[1].value), std::pair(0, -1));
}

TEST_F(OwnNotificationsTest, ANewLimitReplacesOnlyTheManagersOwn) {
    PhoneMgr phone;
    PhoneMgr wifi(CMgr::kIdWifi);
    phone.SetTimeLimitNotification(CMgr::kIdPhone, 10, 1);
    wifi.SetTimeLimitNotification(CMgr::kIdWifi, 10, 1);
    // Replaces the phone's earlier timer even though the restore value changes from 1 to 0. The
    // Wi-Fi manager's timer, with receiver 00, is not touched.
    phone.SetTimeLimitNotification(CMgr::kIdPhone, 20, 0);
    EXPECT_EQ(OwnTimers(),
              (std::vector<std::wstring>{L"timer_notification_00_01", L"timer_notification_03_00"}));
    // The place lock's limit rides on the phone manager and first clears the phone's own.
    phone.SetTimeLimitNotification(CMgr::kReceiverPlaceLock, 30, 999);
    EXPECT_EQ(OwnTimers(),
              (std::vector<std::wstring>{L"timer_notification_00_01", L"timer_notification_08_999"}));
}

TEST_F(OwnNotificationsTest, LimitBelowOneMinuteRegistersNothing) {
    PhoneMgr phone;
    phone.SetTimeLimitNotification(CMgr::kIdPhone, 0, 1);
    EXPECT_EQ(m_store->Count(), 0u);
}

TEST_F(OwnNotificationsTest, EnsureAddsOnlyWhenTheTimerIsMissing) {
    PhoneMgr phone;
    phone.EnsureTimeLimitNotification(CMgr::kIdPhone, 10, 1);
    // The same receiver and value are already registered, so no second timer appears. The call
    // with value 0 below finds no match and replaces the old timer.
    phone.EnsureTimeLimitNotification(CMgr::kIdPhone, 10, 1);
    EXPECT_EQ(OwnTimers(), std::vector<std::wstring>{L"timer_notification_03_01"});
    phone.EnsureTimeLimitNotification(CMgr::kIdPhone, 10, 0);
    EXPECT_EQ(OwnTimers(), std::vector<std::wstring>{L"timer_notification_03_00"});
}

TEST_F(OwnNotificationsTest, ScanExaminesAtMostFiveHundred) {
    // The bound is inclusive, so this adds 501 entries, one more than a scan examines. One
    // clearing removes 500 and leaves one.
    for (uint32_t i = 0; i <= OwnNotifications::kMaxHandles; ++i)
        AddOwn(L"timer_notification_03_01");
    EXPECT_EQ(OwnNotifications::ClearTimers(CMgr::kIdPhone), 500);
    EXPECT_EQ(m_store->Count(), 1u);
}

TEST_F(OwnNotificationsTest, UnreadableStoreGivesAnEmptyScan) {
    AddOwn(L"timer_notification_03_01");
    m_store->SetBroken(true);
    // An unreadable store gives a list that is present but empty, and a cleared count of 0. That
    // differs from a mutex timeout, where ClearTimers returns no value at all.
    EXPECT_TRUE(OwnNotifications::List()->empty());
    EXPECT_EQ(OwnNotifications::ClearTimers(CMgr::kIdPhone), 0);
}

// A store whose listing waits on a gate, so a test can hold the user-notification mutex.
class GatedStore : public INotificationStore {
public:
    explicit GatedStore(std::shared_ptr<MemoryNotificationStore> inner) : m_inner(std::move(inner)) {}
    plat::NotificationHandle Add(const std::optional<plat::NotificationTrigger>& trigger) override {
        ++calls;
        return m_inner->Add(trigger);
    }
    bool GetHandles(std::vector<plat::NotificationHandle>& handles, std::uint32_t maxHandles) override {
        // Counted before the wait, so a listing still held at the gate is already included. Add
        // and Clear count too, but Read does not.
        ++calls;
        entered.Set();
        gate.Wait();
        return m_inner->GetHandles(handles, maxHandles);
    }
    bool Read(plat::NotificationHandle handle, std::uint32_t bytes,
              plat::UserNotificationInfo& info) override {
        return m_inner->Read(handle, bytes, info);
    }
    bool Clear(plat::NotificationHandle handle) override {
        ++calls;
        return m_inner->Clear(handle);
    }

    // Atomic because the thread held in the listing and the one that tries to clear may both use
    // the store.
    std::atomic<int> calls{0};
    plat::Event entered{true, false};
    plat::Event gate{true, false};

private:
    std::shared_ptr<MemoryNotificationStore> m_inner;
};

TEST_F(OwnNotificationsTest, MutexTimeoutRequestsARestartAndTouchesNothing) {
    AddOwn(L"timer_notification_03_01");
    auto gated = std::make_shared<GatedStore>(m_store);
    OwnNotifications::SetStore(gated);
    m_hooks.SetDebug(true);
    // Enters the listing and stays at the gate, holding the user-notification mutex for the rest
    // of the test.
    std::thread holder([] { OwnNotifications::List(); });
    gated->entered.Wait();

    // Starts with a value, so the empty result checked below can only have come from ClearTimers.
    std::optional<int> cleared = 0;
    std::thread clearing([&] { cleared = OwnNotifications::ClearTimers(CMgr::kIdPhone); });
    // Makes sure the clearing thread is already in its timed wait. Advancing the clock by
    // kMutexWaitMs then ends that wait without real time passing.
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
    m_hooks.Clock().AdvanceBy(OwnNotifications::kMutexWaitMs);
    clearing.join();
    EXPECT_EQ(cleared, std::nullopt);
    EXPECT_EQ(m_hooks.Restarts(), 1);
    EXPECT_EQ(m_hooks.Boxes(), std::vector<std::wstring>{L"mutex timeout"});
    // The one call is the holder's own listing: after the timeout, the clearing thread must not
    // reach the store.
    EXPECT_EQ(gated->calls, 1);
    EXPECT_EQ(m_store->Count(), 1u);
    // Opened only after the checks, so that the mutex stayed held throughout. The holder can then
    // finish and be joined, which a std::thread needs before it is destroyed.
    gated->gate.Set();
    holder.join();
}

} // namespace
