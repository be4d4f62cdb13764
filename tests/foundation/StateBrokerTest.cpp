// The state broker: watched registry changes reach the listeners through the queue and the reader,
// which survives bad reads and stops promptly.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "TempDeviceFolder.h"
#include "foundation/StateBroker.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/registry/DeviceDb.h"

namespace {

// Number writes to the simulated registry become messages in a named queue, which the broker's
// reader thread takes out and hands to the listeners. The tests register and write first, then let
// the reader go by moving a virtual clock, and finally compare the handles that a listener
// recorded. Pauses of the reader run on virtual time, while the wait for a delivery runs on real
// time, because the reader is a real thread. The fixture installs the clock before a test body
// builds its broker.
constexpr const wchar_t* kPhoneKey = L"System\\State\\Phone";
constexpr const wchar_t* kBatteryKey = L"System\\State\\Battery";

class RecordingListener : public IBrokerListener {
public:
    // The packet begins with the 32-bit handle of the registration. It is copied out with memcpy
    // because a byte pointer need not be aligned for a uint32_t.
    void OnBrokerEvent(const uint8_t* packet) override {
        uint32_t handle = 0;
        std::memcpy(&handle, packet, sizeof(handle));
        {
            std::lock_guard lock(m_lock);
            m_handles.push_back(handle);
        }
        // Set only after the handle is stored, so a test woken by WaitForOne finds it in Handles.
        m_received.Set();
    }
    std::vector<uint32_t> Handles() {
        std::lock_guard lock(m_lock);
        return m_handles;
    }
    // Real time: the reader runs on its own thread once the virtual clock let it go.
    bool WaitForOne() { return m_received.Wait(5000) == plat::WaitResult::Signaled; }

private:
    std::mutex m_lock;
    std::vector<uint32_t> m_handles; // guarded by m_lock
    plat::Event m_received{false, false};
};

class StateBrokerTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the device folder first, then the clock, then the
    // scope that installs it.
    StateBrokerTest() : m_clock(std::make_shared<plat::VirtualClock>()), m_scopedClock(m_clock) {
        plat::DeviceDb::SetWatcherEnabled(false);
        VornUtils::SetBoxHook([this](const std::wstring& text, const std::wstring&, unsigned) {
            m_boxes.push_back(text);
            return 1;
        });
        // Gives the watched value a known 0 before a broker exists, so later writes count as
        // changes from 0.
        SetNumber(kPhoneKey, L"Status", 0);
    }
    // The box hook captures this fixture and has to be removed before m_boxes is destroyed; the
    // watcher is switched on again for other tests in the process.
    ~StateBrokerTest() override {
        VornUtils::SetBoxHook(nullptr);
        plat::DeviceDb::SetWatcherEnabled(true);
    }
    // ASSERT macros need a function that returns void, and a failure leaves only this helper, not
    // the calling test.
    static void SetNumber(const wchar_t* subKey, const wchar_t* name, uint32_t value) {
        plat::RegKey key;
        ASSERT_EQ(0u, plat::RegCreateKeyEx(plat::RegRoot::HKLM, subKey, key));
        plat::RegCloseKey(key);
        ASSERT_EQ(0u, plat::RegistrySetDWORD(plat::RegRoot::HKLM, subKey, name, value));
    }
    // Lets the reader past its start-up pause.
    void PassStartDelay() {
        // The reader must already be waiting on the clock. If time moved first, its deadline would
        // be counted from the later time and would not be reached.
        ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
        m_clock->AdvanceBy(CStateBroker::kStartDelayMs);
    }

    TempDeviceFolder m_device;
    std::shared_ptr<plat::VirtualClock> m_clock;
    plat::ScopedClock m_scopedClock;
    std::vector<std::wstring> m_boxes;
};

TEST_F(StateBrokerTest, OnlyChangesInsideTheMaskAreDelivered) {
    CStateBroker broker;
    RecordingListener listener;
    broker.AddListener(&listener);

    SetNumber(kPhoneKey, L"Status", 0x01); // outside mask 16: no message
    // Under mask 16 the value goes from 0 to 16 here, whereas 0x01 left the masked part at 0; one
    // handle is therefore expected.
    SetNumber(kPhoneKey, L"Status", 0x11);
    PassStartDelay();
    ASSERT_TRUE(listener.WaitForOne());
    EXPECT_EQ(std::vector<uint32_t>{broker.GetPhoneRegistration()}, listener.Handles());
}

TEST_F(StateBrokerTest, EachMessageCarriesTheHandleOfItsRegistration) {
    CStateBroker broker;
    RecordingListener listener;
    broker.AddListener(&listener);
    plat::RegNotifyHandle battery = 0;
    SetNumber(kBatteryKey, L"Main", 0);
    ASSERT_EQ(0u, broker.Register(plat::RegRoot::HKLM, kBatteryKey, L"Main", 0xFFFF, battery));
    ASSERT_NE(battery, broker.GetPhoneRegistration());

    // Under mask 0xFFFF this is a change from 0 to 1; the upper half, 0x0050, lies outside the
    // mask.
    SetNumber(kBatteryKey, L"Main", 0x00500001);
    PassStartDelay();
    ASSERT_TRUE(listener.WaitForOne());
    EXPECT_EQ(std::vector<uint32_t>{battery}, listener.Handles());
}

// An idle reader waits for the next message without a time-out, so it never wakes an idle phone.
TEST_F(StateBrokerTest, AnIdleReaderSetsNoTimer) {
    CStateBroker broker;
    RecordingListener listener;
    broker.AddListener(&listener);
    SetNumber(kPhoneKey, L"Status", 0x10);
    PassStartDelay();
    ASSERT_TRUE(listener.WaitForOne());
    constexpr uint32_t kLongEnoughToEnterARead = 200; // real ms: the reader is back in its read well before
    EXPECT_FALSE(m_clock->WaitForTimedWaiters(1, kLongEnoughToEnterARead));
}

TEST_F(StateBrokerTest, TheReaderGoesOnAfterAnOversizedMessage) {
    CStateBroker broker;
    RecordingListener listener;
    broker.AddListener(&listener);

    plat::MsgQueueOptions writer;
    writer.maxMessageSize = CStateBroker::kLargestMessage;
    writer.readAccess = false;
    plat::MsgQueueHandle queue;
    ASSERT_EQ(0u, plat::CreateMsgQueue(CStateBroker::kQueueName, writer, queue));
    // One byte more than the reader takes in one read. It is written before the registry change,
    // so it stands ahead of the good message in the queue.
    std::vector<uint8_t> oversized(CStateBroker::kReadSize + 1, 0xAB);
    ASSERT_EQ(0u, plat::WriteMsgQueue(queue, oversized, 0));
    plat::CloseMsgQueue(queue);
    SetNumber(kPhoneKey, L"Status", 0x10);

    PassStartDelay();
    // The oversized message fails the read; the reader pauses a second, then reads the good one.
    ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
    m_clock->AdvanceBy(CStateBroker::kRetryDelayMs);
    ASSERT_TRUE(listener.WaitForOne());
    EXPECT_EQ(std::vector<uint32_t>{broker.GetPhoneRegistration()}, listener.Handles());
}

TEST_F(StateBrokerTest, ARemovedListenerHearsNothing) {
    CStateBroker broker;
    RecordingListener removed, kept;
    broker.AddListener(&removed);
    // The second listener proves that a message was delivered; without it, an empty list could
    // also mean that nothing had been sent.
    broker.AddListener(&kept);
    broker.RemoveListener(&removed);

    SetNumber(kPhoneKey, L"Status", 0x10);
    PassStartDelay();
    ASSERT_TRUE(kept.WaitForOne());
    EXPECT_TRUE(removed.Handles().empty());
}

TEST_F(StateBrokerTest, DestructionDoesNotWaitForTheReadersPauses) {
    for (bool pastStart : {false, true}) {
        SCOPED_TRACE(pastStart ? "while reading" : "during the start-up pause");
        auto broker = std::make_unique<CStateBroker>();
        RecordingListener listener;
        broker->AddListener(&listener);
        if (pastStart) {
            // A delivered message: the reader is on its way back into its untimed read.
            SetNumber(kPhoneKey, L"Status", 0x10);
            PassStartDelay();
            ASSERT_TRUE(listener.WaitForOne());
        } else {
            ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
        }
        broker.reset(); // the virtual clock never moves: only closing and cancelling end the reader
        EXPECT_EQ(nullptr, CStateBroker::GetInstance());
    }
}

TEST_F(StateBrokerTest, TheReaderGoesOnAfterAListenerThrowsAnything) {
    CStateBroker broker;
    class ThrowingListener : public IBrokerListener {
    public:
        void OnBrokerEvent(const uint8_t*) override { throw 42; }
    } throwing;
    RecordingListener listener;
    broker.AddListener(&throwing);
    broker.AddListener(&listener);
    SetNumber(kPhoneKey, L"Status", 0x10);
    PassStartDelay();
    ASSERT_TRUE(listener.WaitForOne());
    SetNumber(kPhoneKey, L"Status", 0);
    ASSERT_TRUE(listener.WaitForOne());
    EXPECT_EQ(2u, listener.Handles().size());
    EXPECT_EQ(2u, m_boxes.size()); // each fault is reported
    broker.RemoveListener(&throwing);
    broker.RemoveListener(&listener);
}

// A listener's call that never returns makes the destructor abandon the reader; the reader, let go
// later, must not touch the broker that is gone.
TEST_F(StateBrokerTest, AnAbandonedReaderOutlivesTheBrokerSafely) {
    class HeldListener : public IBrokerListener {
    public:
        void OnBrokerEvent(const uint8_t*) override {
            entered.Set();
            {
                std::unique_lock lock(m_lock);
                m_released.wait(lock, [this] { return m_release; });
            }
            // The last touch of this object: the test may destroy it once told.
            left.set_value();
        }
        void Release() {
            {
                std::lock_guard lock(m_lock);
                m_release = true;
            }
            m_released.notify_all();
        }
        plat::Event entered{true, false};
        std::promise<void> left;

    private:
        std::mutex m_lock;
        std::condition_variable m_released;
        bool m_release = false; // guarded by m_lock
    } held;
    auto broker = std::make_unique<CStateBroker>();
    broker->AddListener(&held);
    SetNumber(kPhoneKey, L"Status", 0x10);
    PassStartDelay();
    held.entered.Wait();
    std::thread destroying([&] { broker.reset(); });
    ASSERT_TRUE(m_clock->WaitForTimedWaiters(1)); // the destructor's wait for the reader
    m_clock->AdvanceBy(CStateBroker::kStopWaitMs);
    destroying.join();
    std::future<void> left = held.left.get_future();
    held.Release();
    left.wait();
}

} // namespace
