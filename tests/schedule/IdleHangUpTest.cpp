// Tests of the idle hang-up on the connections manager: the check on the virtual clock with simulated
// traffic, the one pending idle notification, what its removal leaves alone, and the refresh listeners.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "ScheduleTestFixture.h"
#include "foundation/OwnNotifications.h"
#include "foundation/Settings.h"
#include "platform/core/Event.h"
#include "platform/core/Paths.h"
#include "platform/device/RemoteAccess.h"
#include "schedule/ConnectionsMgr.h"

namespace schedule_test {
namespace {

constexpr int kIdleSeconds = 60;

class CountingListener : public INotify {
public:
    void Notify(int, int) override { ++calls; }
    std::atomic<int> calls{0};
};

class IdleHangUpTest : public ScheduleTestFixture {
protected:
    void SetUp() override {
        ScheduleTestFixture::SetUp();
        Change([](plat::PhoneState& state) { state.connLatencyMs = 0; });
        Settle();
        SetSetting(Settings::kActivateIdle, 1);
        SetSetting(Settings::kSecondsIdle, kIdleSeconds);
    }
    void TearDown() override {
        if (m_manager)
            m_manager->RemoveListener(&m_listener);
        m_manager.reset();
        ScheduleTestFixture::TearDown();
    }

    CConnectionsMgr& Make(bool connected = true) {
        if (connected) {
            EXPECT_EQ(plat::SetRasConnected(plat::kFreshEntryName, true), plat::RasEdit::Done);
        }
        m_manager = std::make_unique<CConnectionsMgr>();
        m_manager->Initialize();
        m_manager->AddListener(&m_listener);
        return *m_manager;
    }

    void AdvanceSeconds(int seconds) { m_hooks.Clock().AdvanceBy(uint64_t(seconds) * 1000); }

    static plat::SystemTime After(const plat::SystemTime& time, int seconds) {
        plat::SystemTime later;
        VornUtils::DT_AddDiff(later, VornUtils::kUnitSecond, seconds, time);
        return later;
    }

    // The start times of the pending idle notifications.
    static std::vector<plat::SystemTime> PendingIdle() {
        std::vector<plat::SystemTime> starts;
        const auto own = OwnNotifications::List();
        for (const OwnNotifications::Entry& entry : own.value())
            if (entry.arguments == CConnectionsMgr::kIdleNotificationArguments)
                starts.push_back(entry.startTime);
        return starts;
    }

    static bool Up() {
        const auto entries = plat::ListRasEntries();
        for (const plat::RasEntryState& entry : entries.value())
            if (entry.name == plat::kFreshEntryName)
                return entry.connected;
        return false;
    }

    CountingListener m_listener;
    std::unique_ptr<CConnectionsMgr> m_manager;
};

// ---- The idle check -------------------------------------------------------------------------------------

struct IdleCase {
    const char* name;
    bool connected;
    uint32_t activateIdle;
    uint32_t secondsIdle;
    // Seconds after the first check at which the second one comes; none: only the first check.
    std::optional<int> secondAfter;
    uint32_t trafficBytes; // between the checks
    bool rebuildBetween;   // a connection event's rebuild between the checks
    // Expected after the last check: the pending idle notification, seconds after the first check.
    std::optional<int> pendingAt;
    int trafficChecks;
    int hangUps;
    bool up;
    int listenerCalls;
};

class IdleHangUpCheckTest : public IdleHangUpTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleHangUpCheckTest, ChecksTrafficAndHangsUpWhenIdle) {
    const IdleCase& c = GetParam();
    SetSetting(Settings::kActivateIdle, c.activateIdle);
    SetSetting(Settings::kSecondsIdle, c.secondsIdle);
    CConnectionsMgr& manager = Make(c.connected);
    const plat::SystemTime first = plat::GetLocalTime();
    manager.OnIdleNotification();
    if (c.secondAfter) {
        ASSERT_EQ(plat::AddRasTraffic(plat::kFreshEntryName, c.trafficBytes), plat::RasEdit::Done);
        if (c.rebuildBetween)
            manager.NewEvent();
        AdvanceSeconds(*c.secondAfter);
        manager.OnIdleNotification();
    }
    const plat::SystemTime now = plat::GetLocalTime();
    std::vector<plat::SystemTime> expected;
    if (c.pendingAt)
        expected.push_back(After(first, *c.pendingAt));
    EXPECT_EQ(PendingIdle(), expected);
    EXPECT_EQ(manager.GetTrafficChecks(), c.trafficChecks);
    EXPECT_EQ(manager.GetIdleHangUps(), c.hangUps);
    EXPECT_EQ(Up(), c.up);
    EXPECT_EQ(m_listener.calls, c.listenerCalls);
    if (c.hangUps > 0) {
        EXPECT_EQ(manager.GetLastIdleHangUp(), now);
        EXPECT_EQ(manager.GetLastIdleCheck().year, 0);
    } else if (c.trafficChecks > 0) {
        // An early check leaves the last check where it was.
        EXPECT_EQ(manager.GetLastIdleCheck(), c.trafficChecks == 2 ? now : first);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, IdleHangUpCheckTest,
    ::testing::Values(
        IdleCase{"FirstCheckTakesTheBaseline", true, 1, 60, std::nullopt, 0, false, 60, 1, 0, true, 1},
        IdleCase{"DueWithTraffic", true, 1, 60, 60, 5000, false, 120, 2, 0, true, 2},
        IdleCase{"DueWithoutTraffic", true, 1, 60, 60, 1024, false, std::nullopt, 2, 1, false, 2},
        IdleCase{"NotDueWaitsForTheRest", true, 1, 60, 25, 0, false, 60, 1, 0, true, 2},
        // A fresh link reads 0 bytes: that is a baseline, and a rebuild between the checks keeps it.
        IdleCase{"BaselineOfZeroAcrossARebuild", true, 1, 60, 60, 5000, true, 120, 2, 0, true, 2},
        IdleCase{"ShortIdleTimeCountsAsTwenty", true, 1, 0, std::nullopt, 0, false, 20, 1, 0, true, 1},
        IdleCase{"NoConnection", false, 1, 60, 60, 0, false, std::nullopt, 0, 0, false, 0},
        IdleCase{"IdleHangUpOff", true, 0, 60, 60, 0, false, std::nullopt, 0, 0, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdleHangUpTest, AClockThatWentBackMakesTheCheckDue) {
    CConnectionsMgr& manager = Make();
    manager.OnIdleNotification();
    plat::SystemTime earlier;
    VornUtils::DT_AddDiff(earlier, VornUtils::kUnitSecond, -3600, plat::GetLocalTime());
    m_hooks.Clock().SetLocalTime(earlier);
    manager.OnIdleNotification();
    EXPECT_EQ(manager.GetTrafficChecks(), 2);
    EXPECT_EQ(manager.GetIdleHangUps(), 1);
}

// ---- The pending notification ---------------------------------------------------------------------------

TEST_F(IdleHangUpTest, ConnectionEventsLeaveOneIdleNotificationPending) {
    CConnectionsMgr& manager = Make();
    for (int event = 0; event < 5; ++event) {
        manager.NewEvent();
        AdvanceSeconds(1);
    }
    ASSERT_EQ(PendingIdle(), std::vector<plat::SystemTime>{After(plat::GetLocalTime(), 19)});
    // Every connection gone: none pending, and the idle time starts again with the next one.
    manager.OnIdleNotification();
    ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, false), plat::RasEdit::Done);
    manager.NewEvent();
    EXPECT_TRUE(PendingIdle().empty());
    EXPECT_EQ(manager.GetLastIdleCheck().year, 0);
}

TEST_F(IdleHangUpTest, SwitchingTheIdleHangUpOffRemovesTheNotification) {
    CConnectionsMgr& manager = Make();
    manager.OnIdleNotification();
    ASSERT_EQ(PendingIdle().size(), 1u);
    manager.ResetIdleCheck();
    EXPECT_TRUE(PendingIdle().empty());
    EXPECT_EQ(manager.GetLastIdleCheck().year, 0);
    SetSetting(Settings::kActivateIdle, 0);
    manager.UpdateIdleNotification();
    EXPECT_TRUE(PendingIdle().empty());
    SetSetting(Settings::kActivateIdle, 1);
    manager.UpdateIdleNotification();
    EXPECT_EQ(PendingIdle(), std::vector<plat::SystemTime>{After(plat::GetLocalTime(), 20)});
}

plat::NotificationTrigger Trigger(const std::wstring& application, std::optional<std::wstring> arguments) {
    plat::NotificationTrigger trigger;
    trigger.size = plat::kNotificationTriggerSize;
    trigger.type = plat::NotificationType::Time;
    trigger.application = application;
    trigger.arguments = std::move(arguments);
    trigger.startTime = plat::GetLocalTime();
    return trigger;
}

TEST_F(IdleHangUpTest, RemovingIdleNotificationsLeavesEveryOtherOneAlone) {
    CConnectionsMgr& manager = Make(false);
    const std::wstring own = plat::ModuleFileName();
    m_store->Add(Trigger(L"\\Windows\\other.exe", std::wstring(CConnectionsMgr::kIdleNotificationArguments)));
    m_store->Add(Trigger(own, OwnNotifications::TimerArguments(CMgr::kIdConnections, 1)));
    m_store->Add(Trigger(own, std::nullopt)); // the restart
    m_store->Add(Trigger(own, std::wstring(CConnectionsMgr::kIdleNotificationArguments)));
    m_store->Add(Trigger(own, std::wstring(CConnectionsMgr::kIdleNotificationArguments) + L"x"));
    manager.RemoveIddleNotifications();
    std::vector<std::optional<std::wstring>> left;
    for (const plat::UserNotificationInfo& info : m_store->All())
        left.push_back(info.trigger->arguments);
    EXPECT_EQ(left, (std::vector<std::optional<std::wstring>>{
                        std::wstring(CConnectionsMgr::kIdleNotificationArguments),
                        OwnNotifications::TimerArguments(CMgr::kIdConnections, 1), std::nullopt,
                        std::wstring(CConnectionsMgr::kIdleNotificationArguments) + L"x"}));
}

// A store whose listing waits on a gate, so that a test can hold the user-notification mutex.
class GatedStore : public INotificationStore {
public:
    explicit GatedStore(std::shared_ptr<MemoryNotificationStore> inner) : m_inner(std::move(inner)) {}
    plat::NotificationHandle Add(const std::optional<plat::NotificationTrigger>& trigger) override {
        return m_inner->Add(trigger);
    }
    bool GetHandles(std::vector<plat::NotificationHandle>& handles, std::uint32_t maxHandles) override {
        ++listings;
        entered.Set();
        gate.Wait();
        return m_inner->GetHandles(handles, maxHandles);
    }
    bool Read(plat::NotificationHandle handle, std::uint32_t bytes,
              plat::UserNotificationInfo& info) override {
        return m_inner->Read(handle, bytes, info);
    }
    bool Clear(plat::NotificationHandle handle) override { return m_inner->Clear(handle); }

    std::atomic<int> listings{0};
    plat::Event entered{true, false};
    plat::Event gate{true, false};

private:
    std::shared_ptr<MemoryNotificationStore> m_inner;
};

TEST_F(IdleHangUpTest, AMutexTimeOutRequestsARestartAndSkipsTheScan) {
    CConnectionsMgr& manager = Make();
    manager.OnIdleNotification();
    auto gated = std::make_shared<GatedStore>(m_store);
    OwnNotifications::SetStore(gated);
    std::thread holder([] { OwnNotifications::List(); });
    gated->entered.Wait();
    std::thread removing([&] { manager.RemoveIddleNotifications(); });
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
    m_hooks.Clock().AdvanceBy(OwnNotifications::kMutexWaitMs);
    removing.join();
    EXPECT_EQ(m_hooks.Restarts(), 1);
    EXPECT_EQ(gated->listings, 1);
    gated->gate.Set();
    holder.join();
    OwnNotifications::SetStore(m_store);
    EXPECT_EQ(PendingIdle().size(), 1u);
}

// ---- Refresh listeners ----------------------------------------------------------------------------------

class BlockingListener : public INotify {
public:
    void Notify(int, int) override {
        entered.Set();
        gate.Wait();
        removedDuringCall = removed.load();
    }
    plat::Event entered{true, false};
    plat::Event gate{true, false};
    std::atomic<bool> removed{false};
    std::atomic<bool> removedDuringCall{false};
};

TEST_F(IdleHangUpTest, RemovingAListenerWaitsForItsCallInProgress) {
    CConnectionsMgr& manager = Make();
    BlockingListener blocking;
    manager.AddListener(&blocking);
    std::thread check([&] { manager.OnIdleNotification(); });
    blocking.entered.Wait();
    std::thread remover([&] {
        manager.RemoveListener(&blocking);
        blocking.removed = true;
    });
    // Gives the remover the time to reach its wait; the result does not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    blocking.gate.Set();
    check.join();
    remover.join();
    EXPECT_FALSE(blocking.removedDuringCall);
    EXPECT_TRUE(blocking.removed);
}

class SelfRemovingListener : public INotify {
public:
    explicit SelfRemovingListener(CConnectionsMgr& manager) : m_manager(manager) {}
    void Notify(int, int) override {
        ++calls;
        m_manager.RemoveListener(this);
        throw std::runtime_error("a listener's fault");
    }
    int calls = 0;

private:
    CConnectionsMgr& m_manager;
};

TEST_F(IdleHangUpTest, AListenerMayRemoveItselfAndItsFaultIsIgnored) {
    CConnectionsMgr& manager = Make();
    SelfRemovingListener self(manager);
    manager.AddListener(&self);
    manager.OnIdleNotification();
    AdvanceSeconds(kIdleSeconds);
    ASSERT_EQ(plat::AddRasTraffic(plat::kFreshEntryName, 5000), plat::RasEdit::Done);
    manager.OnIdleNotification();
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(m_listener.calls, 2);
}

} // namespace
} // namespace schedule_test
