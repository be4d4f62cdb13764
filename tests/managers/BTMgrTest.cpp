// The Bluetooth manager over the simulated phone's Bluetooth: stack events reach the GUI thread as one
// refresh each, a failing read is retried from the manager's worker, a refused event request, the
// switch with its time limit, and a destruction that never waits for the blocked reader.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "managers/BTMgr.h"
#include "platform/core/Thread.h"
#include "platform/device/Bluetooth.h"
#include "tests/managers/ManagerFixture.h"

namespace {

using managertest::ManagerFixture;
using managertest::RecordingListener;
using plat::PhoneState;

constexpr auto kRealBound = std::chrono::seconds(10);

class BTMgrTest : public ManagerFixture<CBTMgr> {
protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        m_hooks.SetHasMainWindow(true);
    }

    // A manager whose reader has passed its start pause and reads the queue.
    CBTMgr& MakeInitialized() {
        CBTMgr& bluetooth = Make();
        bluetooth.Initialize();
        PassReaderPause();
        return bluetooth;
    }
    void PassReaderPause() {
        ASSERT_TRUE(Clock().WaitForTimedWaiters(1));
        Clock().AdvanceBy(CBTMgr::kReaderStartMs);
    }

    size_t Events() const { return m_hooks.Posts(CBTMgr::kMsgBluetoothEvent).size(); }

    // Runs work on a thread of its own and says whether it ended without the clock moving. Work that
    // waits on the clock is then let through, so the test fails instead of hanging.
    bool EndsWithoutTheClock(const std::function<void()>& work) {
        auto done = std::async(std::launch::async, work);
        if (done.wait_for(kRealBound) == std::future_status::ready)
            return true;
        while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            Clock().AdvanceBy(100);
        return false;
    }
};

TEST_F(BTMgrTest, InitializeReadsTheModeAndRequestsTheStackEvents) {
    Change([](PhoneState& s) { s.btMode = 2; });
    CBTMgr& bluetooth = Make();
    EXPECT_EQ(CBTMgr::GetInstance(), &bluetooth);
    bluetooth.Initialize();
    EXPECT_EQ(bluetooth.GetStatus(), CBTMgr::kStatusDiscoverable);
    EXPECT_EQ(plat::BluetoothNotificationCount(), 1u);
    ASSERT_EQ(m_listener.Calls().size(), 1u);
    EXPECT_EQ(m_listener.Calls()[0], (RecordingListener::Call{2, CMgr::kIdBluetooth, CMgr::kReasonRefresh}));
}

// Records the thread of every status call.
class ThreadListener : public IStatusListener {
public:
    void StatusChanged(int status, int, int) override {
        std::lock_guard lock(m_lock);
        m_calls.emplace_back(status, plat::CurrentThreadId());
    }
    const std::wstring& GetName() override { return m_name; }
    std::vector<std::pair<int, plat::ThreadId>> Calls() {
        std::lock_guard lock(m_lock);
        return m_calls;
    }

private:
    const std::wstring m_name = L"threads";
    std::mutex m_lock;
    std::vector<std::pair<int, plat::ThreadId>> m_calls; // guarded by m_lock
};

TEST_F(BTMgrTest, EachStackEventGivesOneRefreshOnTheGuiThread) {
    CBTMgr& bluetooth = MakeInitialized();
    ThreadListener listener;
    ASSERT_TRUE(bluetooth.AddStatusListener(&listener));
    // The main window's thread: it takes the posts in order and hands each to the manager.
    std::atomic<bool> closing{false};
    std::atomic<plat::ThreadId> guiThread{0};
    auto gui = std::async(std::launch::async, [&] {
        guiThread = plat::CurrentThreadId();
        size_t handled = 0;
        while (!closing) {
            if (Events() > handled) {
                ++handled;
                bluetooth.OnBluetoothEvent();
            }
            std::this_thread::yield();
        }
    });
    const auto waitForCalls = [&](size_t count) {
        const auto bound = std::chrono::steady_clock::now() + kRealBound;
        while (listener.Calls().size() < count && std::chrono::steady_clock::now() < bound)
            std::this_thread::yield();
        return listener.Calls().size() == count;
    };

    Change([](PhoneState& s) { s.btMode = 2; });
    EXPECT_TRUE(waitForCalls(1));
    Change([](PhoneState& s) { s.btMode = 1; });
    EXPECT_TRUE(waitForCalls(2));
    // A change that sets the mode it already had sends nothing.
    Change([](PhoneState& s) { s.btMode = 1; });
    Settle();
    closing = true;
    gui.wait();

    EXPECT_EQ(Events(), 2u);
    EXPECT_EQ(bluetooth.GetEventCounter(), 2);
    const auto calls = listener.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::pair(2, guiThread.load()));
    EXPECT_EQ(calls[1], std::pair(1, guiThread.load()));
    // Initialize's first read, then one entry per event.
    EXPECT_EQ(ChangeEntries(),
              (std::vector<std::wstring>{L"Bluetooth: unknown -> off", L"Bluetooth: off -> discoverable",
                                         L"Bluetooth: discoverable -> on"}));
    bluetooth.RemoveStatusListener(&listener);
}

TEST_F(BTMgrTest, AFailingReadIsRetriedFromTheWorkerFourteenTimesOneSecondApart) {
    Change([](PhoneState& s) {
        s.btMode = 1;
        s.failBtRead = 15;
    });
    CBTMgr& bluetooth = Make();
    std::vector<uint64_t> postTimes;
    for (int read = 1; read <= 15; ++read) {
        SCOPED_TRACE(testing::Message() << "read " << read);
        const uint64_t before = Clock().MonotonicMs();
        // The GUI thread's refresh returns at once: it never waits on the clock for the retry.
        ASSERT_TRUE(EndsWithoutTheClock([&] { bluetooth.OnBluetoothEvent(); }));
        EXPECT_EQ(Clock().MonotonicMs(), before);
        EXPECT_EQ(bluetooth.GetStatus(), CMgr::kStatusUnreadable);
        if (read == 15)
            break;
        PumpUntil([&] { return Events() == static_cast<size_t>(read); });
        postTimes.push_back(Clock().MonotonicMs());
        EXPECT_GE(postTimes.back() - before, static_cast<uint64_t>(CBTMgr::kRetryDelayMs));
        EXPECT_LT(postTimes.back() - before, static_cast<uint64_t>(CBTMgr::kRetryDelayMs) + 500);
    }
    // The fifteenth failure asks for nothing more.
    Settle();
    Clock().AdvanceBy(10 * CBTMgr::kRetryDelayMs);
    Settle();
    EXPECT_EQ(Events(), 14u);
    EXPECT_EQ(Phone().State().failBtRead, 0);
    EXPECT_EQ(bluetooth.GetStatus(), CMgr::kStatusUnreadable);

    // The next event reads again, and the count starts over.
    bluetooth.OnBluetoothEvent();
    EXPECT_EQ(bluetooth.GetStatus(), CBTMgr::kStatusConnectable);
    Change([](PhoneState& s) { s.failBtRead = 1; });
    bluetooth.OnBluetoothEvent();
    PumpUntil([&] { return Events() == 15u; });
    bluetooth.OnBluetoothEvent();
    EXPECT_EQ(bluetooth.GetStatus(), CBTMgr::kStatusConnectable);
}

TEST_F(BTMgrTest, NoRetryIsPostedWithoutAMainWindow) {
    m_hooks.SetHasMainWindow(false);
    Change([](PhoneState& s) { s.failBtRead = 2; });
    CBTMgr& bluetooth = Make();
    bluetooth.OnBluetoothEvent();
    PumpUntil([&] { return bluetooth.GetExecutedCount() == 1; });
    Settle();
    EXPECT_EQ(Events(), 0u);
    EXPECT_EQ(Phone().State().failBtRead, 1);
}

TEST_F(BTMgrTest, RefusedEventsGiveUnknownUntilTheRefreshReadsTheMode) {
    Change([](PhoneState& s) {
        s.btMode = 1;
        s.failBtNotify = 1;
    });
    CBTMgr& bluetooth = Make();
    bluetooth.SetStatusValue(CBTMgr::kStatusOff);
    bluetooth.Initialize();
    EXPECT_EQ(bluetooth.GetStatus(), CBTMgr::kStatusConnectable);
    EXPECT_EQ(ChangeEntries(), std::vector<std::wstring>{L"Bluetooth: unknown -> on"});
    EXPECT_EQ(plat::BluetoothNotificationCount(), 0u);
    // No stack writes into the queue: the reader ends at its first read and nothing arrives.
    PassReaderPause();
    Change([](PhoneState& s) { s.btMode = 2; });
    Settle();
    EXPECT_EQ(Events(), 0u);
    EXPECT_EQ(bluetooth.GetStatus(), CBTMgr::kStatusConnectable);
}

TEST_F(BTMgrTest, ASwitchWithATimeLimitComesBackToTheEarlierMode) {
    CBTMgr& bluetooth = MakeInitialized();
    bluetooth.ForceStatus(CBTMgr::kStatusConnectable, 30, CBTMgr::kStatusOff, 0);
    Settle();
    EXPECT_EQ(Phone().State().btMode, 1);
    EXPECT_EQ(OwnTimers(), std::vector<std::wstring>{L"timer_notification_01_00"});

    bluetooth.Notify(CMgr::kIdBluetooth, CBTMgr::kStatusOff);
    Settle();
    EXPECT_EQ(Phone().State().btMode, 0);
    EXPECT_EQ(bluetooth.GetStatus(), CBTMgr::kStatusOff);
    EXPECT_TRUE(OwnTimers().empty());
}

TEST_F(BTMgrTest, OnlyOffDropsAPendingBluetoothTimer) {
    struct Case {
        int request;
        int mode;
        bool timerLeft;
    };
    const Case cases[] = {{0, 0, false}, {1, 1, true}, {2, 2, true}, {3, 2 /* as it was */, true}};
    CBTMgr& bluetooth = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "request " << c.request);
        ArmTimer(CBTMgr::kStatusOff);
        bluetooth.ForceStatusChild(c.request, 0);
        EXPECT_EQ(Phone().State().btMode, c.mode);
        EXPECT_EQ(OwnTimers().size(), c.timerLeft ? 1u : 0u);
        bluetooth.ClearTimeLimitNotification();
    }
}

TEST_F(BTMgrTest, DestructionEndsTheReaderAtOnce) {
    for (const bool reading : {false, true}) {
        SCOPED_TRACE(reading ? "reader blocked on the queue" : "reader in its start pause");
        CBTMgr& bluetooth = Make();
        bluetooth.Initialize();
        if (reading)
            PassReaderPause();
        EXPECT_TRUE(EndsWithoutTheClock([&] { m_manager.reset(); }));
        EXPECT_EQ(plat::BluetoothNotificationCount(), 0u);
        EXPECT_EQ(CBTMgr::GetInstance(), nullptr);
    }
}

} // namespace
