// The simulated phone's Bluetooth: the mode and its faults, and the stack events that every mode change,
// the program's own or another process's, writes into each registered queue.
#include <array>
#include <cstring>

#include "platform/core/Clock.h"
#include "platform/device/Bluetooth.h"
#include "platform/msgqueue/SystemErrors.h"
#include "tests/platform/device/PhoneFixture.h"

namespace plat::test {
namespace {

// Drives the simulated phone's radio through mode calls, state updates and writes from outside,
// then reads what arrives in message queues. MakeQueue and Request note their handles in the
// fixture, so TearDown can stop the requests and close the queues before the base class takes the
// phone away. TakeEvents first lets the phone finish its deliveries and then empties one queue, so
// a test makes its changes first and compares the whole list afterwards.
class BluetoothTest : public PhoneFixture {
protected:
    void TearDown() override {
        for (const BtNotifyHandle handle : m_requests)
            StopBluetoothNotifications(handle);
        for (const MsgQueueHandle queue : m_queues)
            CloseMsgQueue(queue);
        // Checked while the phone is still installed, so a request left behind fails the test that
        // made it.
        EXPECT_EQ(BluetoothNotificationCount(), 0u);
        PhoneFixture::TearDown();
    }

    MsgQueueHandle MakeQueue() {
        MsgQueueOptions options;
        options.maxMessageSize = 100;
        MsgQueueHandle queue;
        EXPECT_EQ(CreateMsgQueue(L"", options, queue), kErrorSuccess);
        m_queues.push_back(queue);
        return queue;
    }
    BtNotifyHandle Request(MsgQueueHandle queue) {
        const BtNotifyHandle handle = RequestBluetoothNotifications(kBtNotifyStackEvents, queue);
        // 0 means the request was refused; it is not kept, so a test can expect a refusal through
        // this helper.
        if (handle != 0)
            m_requests.push_back(handle);
        return handle;
    }
    // The modes of the events waiting in queue, oldest first.
    std::vector<int> TakeEvents(MsgQueueHandle queue) {
        // The reads below do not wait, so an event still on its way would be missed without this.
        Settle();
        std::vector<int> modes;
        std::array<uint8_t, 1000> buffer{};
        uint32_t bytes = 0;
        // With a timeout of 0 the loop ends at the first read that gives no message, whether the
        // queue is empty or has lost its writer.
        while (ReadMsgQueue(queue, buffer, bytes, 0) == kErrorSuccess) {
            BtEvent event;
            EXPECT_EQ(bytes, sizeof event);
            std::memcpy(&event, buffer.data(), sizeof event);
            EXPECT_EQ(event.eventId, kBtEventModeChange);
            modes.push_back(event.mode);
        }
        return modes;
    }

    std::vector<MsgQueueHandle> m_queues;
    std::vector<BtNotifyHandle> m_requests;
};

TEST_F(BluetoothTest, TheModeIsReadAndSet) {
    int mode = -1;
    ASSERT_EQ(BthGetMode(mode), kErrorSuccess);
    EXPECT_EQ(mode, kBthModeOff);
    for (const int wanted : {kBthModeDiscoverable, kBthModeConnectable, kBthModeOff}) {
        ASSERT_EQ(BthSetMode(wanted), kErrorSuccess);
        ASSERT_EQ(BthGetMode(mode), kErrorSuccess);
        EXPECT_EQ(mode, wanted);
    }
    // The refused value must leave the mode the loop set last, which is off.
    EXPECT_EQ(BthSetMode(3), kErrorInvalidParameter);
    EXPECT_EQ(Phone().State().btMode, kBthModeOff);
}

TEST_F(BluetoothTest, AReadFaultFailsThatManyReads) {
    Change([](PhoneState& s) {
        s.btMode = kBthModeConnectable;
        // Two reads fail and leave the caller's -1 untouched; the third gives the mode.
        s.failBtRead = 2;
    });
    int mode = -1;
    EXPECT_EQ(BthGetMode(mode), kBthErrorNotReady);
    EXPECT_EQ(BthGetMode(mode), kBthErrorNotReady);
    EXPECT_EQ(mode, -1);
    EXPECT_EQ(BthGetMode(mode), kErrorSuccess);
    EXPECT_EQ(mode, kBthModeConnectable);
}

TEST_F(BluetoothTest, EveryModeChangeWritesOneEventIntoEachQueue) {
    const MsgQueueHandle first = MakeQueue();
    const MsgQueueHandle second = MakeQueue();
    ASSERT_NE(Request(first), 0u);
    ASSERT_NE(Request(second), 0u);

    ASSERT_EQ(BthSetMode(kBthModeDiscoverable), kErrorSuccess);
    ASSERT_EQ(BthSetMode(kBthModeDiscoverable), kErrorSuccess); // no change, no event
    // Another process writing the state: what the device watcher delivers.
    PhoneState outside = Phone().State();
    // Starts from a copy of the current state, so the mode is the one field that differs.
    outside.btMode = kBthModeConnectable;
    m_storage->WriteFromOutside(outside);
    // Other fields change without an event.
    Change([](PhoneState& s) { s.soundType = 2; });

    // Three mode writes and a sound change make two events: the repeated mode and the sound add
    // none.
    const std::vector<int> expected{kBthModeDiscoverable, kBthModeConnectable};
    EXPECT_EQ(TakeEvents(first), expected);
    EXPECT_EQ(TakeEvents(second), expected);
}

TEST_F(BluetoothTest, AStoppedRequestClosesTheStacksEndOfTheQueue) {
    const MsgQueueHandle queue = MakeQueue();
    const BtNotifyHandle handle = Request(queue);
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(BthSetMode(kBthModeConnectable), kErrorSuccess);
    // The event has to be in the queue before the request is stopped, as the test reads it
    // afterwards.
    Settle();
    EXPECT_TRUE(StopBluetoothNotifications(handle));
    m_requests.clear();
    EXPECT_FALSE(StopBluetoothNotifications(handle));
    ASSERT_EQ(BthSetMode(kBthModeOff), kErrorSuccess);
    // The event sent before the stop is still read; then the reader has no writer left.
    EXPECT_EQ(TakeEvents(queue), std::vector<int>{kBthModeConnectable});
    std::array<uint8_t, 100> buffer{};
    uint32_t bytes = 0;
    // The endless timeout is deliberate: with no writer left the read must return at once, and an
    // end still open would hang here.
    EXPECT_EQ(ReadMsgQueue(queue, buffer, bytes, kInfinite), kErrorPipeNotConnected);
}

TEST_F(BluetoothTest, RequestsAreRefusedByTheFaultAnUnknownClassOrQueue) {
    const MsgQueueHandle queue = MakeQueue();
    EXPECT_EQ(RequestBluetoothNotifications(1, queue), 0u);
    EXPECT_EQ(RequestBluetoothNotifications(kBtNotifyStackEvents, MsgQueueHandle{999'999}), 0u);
    // Class and queue are both good this time, so the refusal can come from the fault alone.
    Change([](PhoneState& s) { s.failBtNotify = 1; });
    EXPECT_EQ(Request(queue), 0u);
    EXPECT_EQ(BluetoothNotificationCount(), 0u);
}

} // namespace
} // namespace plat::test
