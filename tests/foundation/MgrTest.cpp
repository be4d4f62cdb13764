// Tests of CMgr: change requests with their time limits, refreshes with their log entries and fired
// reasons, listener delivery and removal, plug-in posts, timer receivers and the manager registry.
#include "foundation/Mgr.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

#include "RecordingHooks.h"
#include "foundation/MemoryNotificationStore.h"
#include "foundation/OwnNotifications.h"
#include "foundation/VornUtils.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Sync.h"

namespace {

// TestMgr::HandleCommand blocks on this number until the test sets gate. Other numbers, such as
// the 7 posted further down, are recorded and return at once.
constexpr int kGateCommand = 20;
// GetStatusName gives an empty name for this status, which is how the tests reach the "unknown
// status" text.
constexpr int kNamelessStatus = 5;

// Texts handed to RecordingHooks by key. The expected log lines are built from them: name "Test"
// and a change from 0 to 1 turn "%s: %s -> %s" into "Test: S0 -> S1". A changed format here needs
// the expectations changed too.
const std::map<std::wstring, std::wstring> kTexts{
    {L"EVENT_LOG_MGR_CHANGED_STATUS_RESUME", L"%s: %s"},
    {L"EVENT_LOG_MGR_CHANGED_STATUS_DESCRIPTION", L"%s: %s -> %s"},
    {L"EVENT_LOG_MGR_CHANGING_STATUS_RESUME", L"%s to %s"},
    {L"EVENT_LOG_MGR_CHANGING_STATUS_DESCRIPTION", L"%s changing to %s"},
    {L"EVENT_LOG_MGR_UNKNOWN_STATUS", L"unknown status"},
};

// A manager over a simulated device. ForceStatusChild writes device and RefreshStatusChild copies
// it into the status, so a forced value is what the next refresh reads. The overrides record their
// arguments under m_lock, because the worker may call them while the test thread reads the lists.
class TestMgr : public CMgr {
public:
    explicit TestMgr(int id = kIdPhone) : CMgr(id), m_testId(id) {}
    // Stop has to run here, while the overrides and the recorded lists still exist. Once the base
    // destructor starts, they are gone, and a call from the worker would reach destroyed members.
    ~TestMgr() override { Stop(); }

    void Initialize() override {}
    int GetId() const override { return m_testId; }
    void RefreshStatusChild() override {
        // The throw comes before SetStatusValue, so a failed refresh leaves the status as it was.
        // RefreshAllGoesOnAfterAManagerThrows relies on this when it expects kStatusNotRead.
        if (throwOnRefresh)
            throw std::runtime_error("device unreadable");
        SetStatusValue(device.load());
    }
    void ForceStatusChild(int newStatus, int timeLimitMin) override {
        Record(m_applied, {newStatus, timeLimitMin});
        device = newStatus;
    }
    void SwitchOn() override {}
    void HandleCommand(int command, int value) override {
        Record(m_commands, {command, value});
        // The command is recorded first, then gateEntered tells the test that the worker is held
        // here. Requests made from then on stay queued until gate is set. A test that posts this
        // command must set gate, or the worker stays blocked.
        if (command == kGateCommand) {
            gateEntered.Set();
            gate.Wait();
        }
    }
    void ProcessTimerNotification(int value) override { Record(m_timerValues, value); }
    std::wstring GetName() override { return name; }
    std::wstring GetStatusName(int status) override {
        return status == kNamelessStatus ? L"" : plat::Format(L"S%d", status);
    }

    std::vector<std::pair<int, int>> Applied() const { return Copy(m_applied); }
    std::vector<std::pair<int, int>> Commands() const { return Copy(m_commands); }
    std::vector<int> TimerValues() const { return Copy(m_timerValues); }

    // Atomic because the worker writes it in ForceStatusChild while the test thread may set or
    // read it.
    std::atomic<int> device{0};
    std::atomic<bool> throwOnRefresh{false};
    // Not guarded by a lock, so change it only before starting work that may read it on another
    // thread.
    std::wstring name = L"Test";
    plat::Event gateEntered{true, false};
    plat::Event gate{true, false};

private:
    // T is deduced from the list alone, which lets callers pass a braced pair such as {command,
    // value}.
    template <class T> void Record(std::vector<T>& list, T value) {
        std::lock_guard lock(m_lock);
        list.push_back(value);
    }
    template <class T> std::vector<T> Copy(const std::vector<T>& list) const {
        // The returned copy is made before the lock is released, so callers get a consistent
        // snapshot even while the worker appends.
        std::lock_guard lock(m_lock);
        return list;
    }

    // Initialized after the CMgr base, so GetId can't supply it while the base constructor runs.
    // Being const, it can be read from any thread without the lock.
    const int m_testId;
    mutable std::mutex m_lock;
    std::vector<std::pair<int, int>> m_applied;  // guarded by m_lock
    std::vector<std::pair<int, int>> m_commands; // guarded by m_lock
    std::vector<int> m_timerValues;              // guarded by m_lock
};

// Records each delivery as status, manager id and reason, then runs an optional hook with which a
// test can throw, block or call back into the manager from inside the delivery.
class RecordingListener : public IStatusListener {
public:
    void StatusChanged(int status, int managerId, int reason) override {
        {
            std::lock_guard lock(m_lock);
            m_calls.emplace_back(status, managerId, reason);
        }
        // Runs after m_lock is released, so the hook may block or read Calls() without a deadlock.
        // The call is already recorded, even if the hook throws.
        if (onCall)
            onCall();
    }
    const std::wstring& GetName() override { return m_name; }

    std::vector<std::tuple<int, int, int>> Calls() const {
        std::lock_guard lock(m_lock);
        return m_calls;
    }

    // Runs on the delivering thread and has no lock, so set it before the listener is added to a
    // manager.
    std::function<void()> onCall;

private:
    const std::wstring m_name = L"listener";
    mutable std::mutex m_lock;
    std::vector<std::tuple<int, int, int>> m_calls; // guarded by m_lock
};

class MgrTest : public ::testing::Test {
protected:
    // The store is set through a static function and so is shared by the whole process. Members
    // are initialized before this body runs, so m_store already exists although it is declared
    // further down.
    MgrTest() { OwnNotifications::SetStore(m_store); }
    ~MgrTest() override { OwnNotifications::SetStore(nullptr); }

    // Waits until the manager reports idle. Tests call it after queuing work and before checking
    // results that the worker produces.
    void Drain(const CMgr& manager) {
        m_hooks.PumpUntil([&] { return manager.IsIdle(); });
    }
    // Every own notification's arguments, oldest first.
    std::vector<std::wstring> OwnArguments() const {
        std::vector<std::wstring> arguments;
        for (const auto& info : m_store->All())
            if (info.trigger && info.trigger->application == plat::ModuleFileName())
                arguments.push_back(info.trigger->arguments.value_or(L"<none>"));
        return arguments;
    }

    RecordingHooks m_hooks{kTexts};
    std::shared_ptr<MemoryNotificationStore> m_store = std::make_shared<MemoryNotificationStore>();
};

struct ForceCase {
    const char* name;
    int newStatus;
    int timeLimitMin;
    // Becomes the last number of the timer's arguments: for the phone manager, 1 gives
    // "timer_notification_03_01" and 0 gives "timer_notification_03_00".
    int restoreStatus;
    // False for kStatusNoChange: the request must then leave no log entry, no pending limit and no
    // change to the timers.
    bool applied;
    // The manager's own timers afterwards: an earlier one is cleared by any real request.
    std::vector<std::wstring> timers;
};

class ForceStatusTest : public MgrTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceStatusTest, AppliesTheRequestOnTheWorker) {
    const ForceCase& c = GetParam();
    TestMgr manager;
    // A timer left from an earlier request, with a value of 7 that no case uses as its restore
    // status. It must survive NoChange and be gone after the three real requests.
    OwnNotifications::Add(L"timer_notification_03_07", plat::GetLocalTime());
    // Read before the request because the due time is compared for exact equality below. With a
    // limit of 30 minutes, the trigger must start exactly 30 minutes after this moment.
    const plat::SystemTime requested = plat::GetLocalTime();
    manager.ForceStatus(c.newStatus, c.timeLimitMin, c.restoreStatus, 0);
    Drain(manager);

    EXPECT_EQ(OwnArguments(), c.timers);
    if (!c.applied) {
        EXPECT_TRUE(manager.Applied().empty());
        EXPECT_TRUE(m_hooks.Events().empty());
        // A refused request must not leave its 5 minutes and restore status 1 behind as the
        // pending limit.
        EXPECT_EQ(manager.GetPendingTimeLimit(), (std::pair{0, 0}));
        return;
    }
    EXPECT_EQ(manager.Applied(), (std::vector<std::pair<int, int>>{{c.newStatus, c.timeLimitMin}}));
    EXPECT_EQ(manager.GetStatus(), c.newStatus);
    const auto events = m_hooks.Events();
    ASSERT_EQ(events.size(), 2u); // the request, then the change from "not read"
    EXPECT_EQ(events[0].category, CMgr::kIdPhone);
    EXPECT_EQ(events[0].severity, kSeverityInfo);
    EXPECT_EQ(events[0].resume, plat::Format(L"Test to S%d", c.newStatus));
    EXPECT_EQ(events[0].description, plat::Format(L"Test changing to S%d", c.newStatus));
    if (c.timeLimitMin > 0) {
        const auto all = m_store->All();
        // An assertion that ends the test, since the next line reads the first entry. It also
        // shows that the earlier timer was replaced, not joined by a second one.
        ASSERT_EQ(all.size(), 1u);
        const plat::NotificationTrigger& trigger = *all[0].trigger;
        plat::SystemTime due;
        VornUtils::DT_AddDiff(due, VornUtils::kUnitMinute, c.timeLimitMin, requested);
        EXPECT_EQ(trigger.startTime, due);
        EXPECT_EQ(trigger.type, plat::NotificationType::Time);
        EXPECT_EQ(trigger.size, 52u);
        EXPECT_EQ(trigger.event, 0u);
        EXPECT_EQ(trigger.endTime, plat::SystemTime{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ForceStatusTest,
    ::testing::Values(
        ForceCase{"NoChange", CMgr::kStatusNoChange, 5, 1, false, {L"timer_notification_03_07"}},
        ForceCase{"NoLimit", 1, 0, 0, true, {}},
        ForceCase{"LimitRestoringZero", 1, 5, 0, true, {L"timer_notification_03_00"}},
        ForceCase{"LimitRestoringOne", 0, 30, 1, true, {L"timer_notification_03_01"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MgrTest, QueuedRequestsKeepTheirOwnTimeLimits) {
    TestMgr manager;
    // Holds the worker inside HandleCommand, so both requests below are queued before either is
    // applied.
    manager.PostMgrCommand(kGateCommand, 0);
    manager.gateEntered.Wait();
    manager.ForceStatus(1, 5, 0, 0);
    manager.ForceStatus(0, 0, 0, 0);
    // The pending limit is already that of the newest request, although the one with 5 minutes has
    // not run yet. Each queued request must therefore carry its own limit, which the {1, 5} and
    // {0, 0} below confirm.
    EXPECT_EQ(manager.GetPendingTimeLimit(), (std::pair{0, 0}));
    manager.gate.Set();
    Drain(manager);
    EXPECT_EQ(manager.Applied(), (std::vector<std::pair<int, int>>{{1, 5}, {0, 0}}));
    // The last request had no limit: the first one's limit must not fire later and undo it.
    EXPECT_TRUE(OwnArguments().empty());
}

TEST_F(MgrTest, RequestWaitsItsDelayOnTheWorker) {
    TestMgr manager;
    manager.ForceStatus(1, 0, 0, 300);
    // The clock may only be advanced once the worker is waiting on it. Otherwise the 299 could
    // pass before the wait begins, and the delay would be counted from a later start.
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
    m_hooks.Clock().AdvanceBy(299);
    EXPECT_TRUE(manager.Applied().empty());
    // Completes the delay of 300: 299 was one short, so nothing was applied until now.
    m_hooks.Clock().AdvanceBy(1);
    Drain(manager);
    EXPECT_EQ(manager.Applied(), (std::vector<std::pair<int, int>>{{1, 0}}));
}

TEST_F(MgrTest, OwnCommandsReachHandleCommandWithTheirValue) {
    TestMgr manager;
    manager.PostMgrCommand(7, 42);
    Drain(manager);
    EXPECT_EQ(manager.Commands(), (std::vector<std::pair<int, int>>{{7, 42}}));
    EXPECT_TRUE(manager.Applied().empty());
}

// One refresh from status before to device value after. Firing and logging are separate: a forced
// refresh without a change fires the listeners but logs nothing, which is the case where fired is
// true and logged is empty.
struct RefreshCase {
    const char* name;
    bool force;
    int before;
    int after;
    bool fired;
    std::optional<std::pair<std::wstring, std::wstring>> logged; // resume, description
};

class RefreshStatusTest : public MgrTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshStatusTest, FiresAndLogsByForceAndChange) {
    const RefreshCase& c = GetParam();
    TestMgr manager;
    RecordingListener listener;
    manager.AddStatusListener(&listener);
    // Sets the starting point. The listener is already registered, so the Unchanged case also
    // shows that SetStatusValue by itself neither fires nor logs.
    manager.SetStatusValue(c.before);
    manager.device = c.after;
    // Works on the calling thread: the results are checked straight afterwards, without Drain.
    manager.RefreshStatus(c.force);

    std::vector<std::tuple<int, int, int>> expected;
    if (c.fired)
        expected.emplace_back(c.after, CMgr::kIdPhone, CMgr::kReasonRefresh);
    EXPECT_EQ(listener.Calls(), expected);
    const auto events = m_hooks.Events();
    ASSERT_EQ(events.size(), c.logged ? 1u : 0u);
    if (c.logged) {
        EXPECT_EQ(events[0].category, CMgr::kIdPhone);
        EXPECT_EQ(events[0].severity, kSeverityDebug);
        EXPECT_EQ(events[0].resume, c.logged->first);
        EXPECT_EQ(events[0].description, c.logged->second);
    }
    // The listener is declared after the manager and so is destroyed first. Without this call the
    // manager would be left with a dangling pointer.
    manager.RemoveStatusListener(&listener);
}

INSTANTIATE_TEST_SUITE_P(
    Refreshes, RefreshStatusTest,
    ::testing::Values(RefreshCase{"Unchanged", false, 1, 1, false, std::nullopt},
                      RefreshCase{"ForcedUnchanged", true, 1, 1, true, std::nullopt},
                      RefreshCase{"Changed", false, 0, 1, true, std::pair{L"Test: S1", L"Test: S0 -> S1"}},
                      RefreshCase{"ForcedChanged", true, 0, 1, true,
                                  std::pair{L"Test: S1", L"Test: S0 -> S1"}},
                      RefreshCase{"NamelessStatus", false, 0, kNamelessStatus, true,
                                  std::pair{L"Test: unknown status", L"Test: S0 -> unknown status"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MgrTest, LogTextsAreCutTo99And299Characters) {
    TestMgr manager;
    // At 400 characters the name alone exceeds both limits, so the resume and the description must
    // both be cut.
    manager.name = std::wstring(400, L'n');
    manager.device = 1;
    manager.RefreshStatus(false);
    const auto events = m_hooks.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].resume.size(), CMgr::kShortTextMaxChars);
    EXPECT_EQ(events[0].description.size(), CMgr::kLongTextMaxChars);
}

TEST_F(MgrTest, ThrowingListenerDoesNotStopTheOthers) {
    TestMgr manager;
    RecordingListener throwing;
    RecordingListener second;
    // This listener is registered ahead of the second one, so a delivery in order of registration
    // meets the exception before it reaches the other.
    throwing.onCall = [] { throw std::runtime_error("listener fault"); };
    manager.AddStatusListener(&throwing);
    manager.AddStatusListener(&second);
    manager.SetStatusValue(4);
    manager.FireStatusChanged(CMgr::kReasonOther);
    EXPECT_EQ(second.Calls(),
              (std::vector<std::tuple<int, int, int>>{{4, CMgr::kIdPhone, CMgr::kReasonOther}}));
    manager.RemoveStatusListener(&throwing);
    manager.RemoveStatusListener(&second);
}

// Duplicates are kept: two registrations mean two calls for one event, and each removal takes away
// one entry, so the listener is gone only after the second.
TEST_F(MgrTest, ListenerAddedTwiceIsCalledTwiceAndRemovedOnce) {
    TestMgr manager;
    RecordingListener listener;
    manager.AddStatusListener(&listener);
    manager.AddStatusListener(&listener);
    manager.FireStatusChanged(CMgr::kReasonOther);
    EXPECT_EQ(listener.Calls().size(), 2u);
    manager.RemoveStatusListener(&listener);
    EXPECT_TRUE(manager.HasStatusListener(&listener));
    manager.RemoveStatusListener(&listener);
    EXPECT_FALSE(manager.HasStatusListener(&listener));
}

TEST_F(MgrTest, ListenerRemovedDuringADeliveryIsNotCalled) {
    TestMgr manager;
    RecordingListener first;
    RecordingListener removed;
    // The second listener is still registered when the delivery starts and is taken out by the
    // first one's call. The manager has to check the registration again before each call, not just
    // once at the start.
    first.onCall = [&] { manager.RemoveStatusListener(&removed); };
    manager.AddStatusListener(&first);
    manager.AddStatusListener(&removed);
    manager.FireStatusChanged(CMgr::kReasonOther);
    EXPECT_EQ(first.Calls().size(), 1u);
    EXPECT_TRUE(removed.Calls().empty());
    manager.RemoveStatusListener(&first);
}

TEST_F(MgrTest, ListenerMayRemoveItselfDuringItsCall) {
    TestMgr manager;
    RecordingListener listener;
    // The removal is made from inside the delivery, on the same thread. If it waited for that
    // delivery to end, as a removal from another thread does in the next test, it would wait for
    // itself forever.
    listener.onCall = [&] { manager.RemoveStatusListener(&listener); };
    manager.AddStatusListener(&listener);
    manager.FireStatusChanged(CMgr::kReasonOther);
    EXPECT_FALSE(manager.HasStatusListener(&listener));
}

TEST_F(MgrTest, RemoveStatusListenerWaitsForADeliveryInFlight) {
    TestMgr manager;
    RecordingListener listener;
    plat::Event entered(true, false);
    plat::Event release(true, false);
    std::atomic<bool> deliveryEnded{false};
    listener.onCall = [&] {
        entered.Set();
        release.Wait();
        // Set as the last step of the callback, so a true value read after the removal shows that
        // the call had finished by then.
        deliveryEnded = true;
    };
    manager.AddStatusListener(&listener);
    std::thread firing([&] { manager.FireStatusChanged(CMgr::kReasonOther); });
    entered.Wait();

    std::atomic<bool> removed{false};
    std::atomic<bool> endedWhenRemoved{false};
    std::thread removing([&] {
        manager.RemoveStatusListener(&listener);
        // Read as soon as the removal returns. If RemoveStatusListener came back early, this would
        // capture false and the last check would fail.
        endedWhenRemoved = deliveryEnded.load();
        removed = true;
    });
    // Once the listener is out of the list, the removal can only be waiting for the delivery.
    while (manager.HasStatusListener(&listener))
        std::this_thread::yield();
    // The delivery is still held by release, so the removal can't have returned yet.
    EXPECT_FALSE(removed);
    release.Set();
    removing.join();
    firing.join();
    EXPECT_TRUE(endedWhenRemoved);
}

struct PluginCase {
    const char* name;
    int id;
    bool mainWindow;
    std::vector<std::pair<int, int>> status;
    std::vector<std::pair<int, int>> location;
};

class PluginPostTest : public MgrTest, public ::testing::WithParamInterface<PluginCase> {};

TEST_P(PluginPostTest, FireStatusChangedTellsThePluginFirst) {
    const PluginCase& c = GetParam();
    m_hooks.SetHasMainWindow(c.mainWindow);
    TestMgr manager(c.id);
    RecordingListener listener;
    bool pluginToldBefore = false;
    // Looks at the recorded posts from inside the listener's call, which shows the order: a post
    // made only after the listeners would leave the flag false.
    listener.onCall = [&] {
        pluginToldBefore = !m_hooks.PluginStatus().empty() || !m_hooks.PluginLocation().empty();
    };
    manager.AddStatusListener(&listener);
    manager.SetStatusValue(1);
    manager.FireStatusChanged(CMgr::kReasonOther);
    EXPECT_EQ(m_hooks.PluginStatus(), c.status);
    EXPECT_EQ(m_hooks.PluginLocation(), c.location);
    // Without a main window nothing is posted, so the flag stays false and equals mainWindow in
    // all three cases.
    EXPECT_EQ(pluginToldBefore, c.mainWindow);
    manager.RemoveStatusListener(&listener);
}

// The location manager posts through its own channel: its case expects one location entry and no
// status entry, although its status is 1 like the others.
INSTANTIATE_TEST_SUITE_P(
    Managers, PluginPostTest,
    ::testing::Values(PluginCase{"Phone", CMgr::kIdPhone, true, {{CMgr::kIdPhone, 1}}, {}},
                      PluginCase{"Location", CMgr::kIdLocation, true, {}, {{1234, 56}}},
                      PluginCase{"NoMainWindow", CMgr::kIdPhone, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MgrTest, SendStatusToPluginSendsEveryManager) {
    m_hooks.SetHasMainWindow(true);
    TestMgr phone(CMgr::kIdPhone);
    TestMgr location(CMgr::kIdLocation);
    phone.SetStatusValue(2);
    CMgr::SendStatusToPlugin();
    EXPECT_EQ(m_hooks.PluginStatus(), (std::vector<std::pair<int, int>>{{CMgr::kIdPhone, 2}}));
    EXPECT_EQ(m_hooks.PluginLocation(), (std::vector<std::pair<int, int>>{{1234, 56}}));
}

// A manager handles only timers addressed to its own id: the place lock's value 1 is dropped and
// the phone's 7 reaches ProcessTimerNotification.
TEST_F(MgrTest, NotifyActsOnlyOnItsOwnReceiver) {
    TestMgr manager;
    manager.Notify(CMgr::kReceiverPlaceLock, 1);
    manager.Notify(CMgr::kIdPhone, 7);
    EXPECT_EQ(manager.TimerValues(), std::vector<int>{7});
}

TEST_F(MgrTest, RegistryFindsManagersByIdWhileTheyLive) {
    EXPECT_EQ(CMgr::GetMgr(CMgr::kIdBeam), nullptr);
    {
        // Construction alone registers the manager and the end of this block removes it, so the
        // lookup gives null again afterwards.
        TestMgr beam(CMgr::kIdBeam);
        EXPECT_EQ(CMgr::GetMgr(CMgr::kIdBeam), &beam);
        EXPECT_EQ(CMgr::GetMgr(CMgr::kIdBacklight), nullptr);
    }
    EXPECT_EQ(CMgr::GetMgr(CMgr::kIdBeam), nullptr);
}

TEST_F(MgrTest, RefreshAllGoesOnAfterAManagerThrows) {
    TestMgr failing(CMgr::kIdBeam);
    TestMgr next(CMgr::kIdBacklight);
    failing.throwOnRefresh = true;
    next.device = 3;
    CMgr::RefreshAll();
    EXPECT_EQ(next.GetStatus(), 3);
    EXPECT_EQ(failing.GetStatus(), CMgr::kStatusNotRead);
}

} // namespace
