// Tests of the named message queues: delivery, time-outs on the virtual clock, oversized messages,
// full queues, missing peers and the wake-up of a blocked reader when its handle closes.
#include <gtest/gtest.h>

#include <array>
#include <future>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/msgqueue/MsgQueue.h"

namespace plat {
namespace {

// Drives the queues through their handle functions, with a reader and a writer handle opened on
// the same name. Time comes from a virtual clock that moves only when a test advances it, so
// time-outs are exact and take no real time. Tests of blocking run the blocking call on a second
// thread, wait until the clock reports it as a waiter, and only then do what should wake it. Calls
// with a time-out of 0 return at once and need no second thread.
constexpr uint32_t kMaxMessage = 16;

// By default a queue works without a peer at the other end. A maxMessages of 0 does not mean an
// empty queue: tests below write two messages before the first read.
MsgQueueOptions Options(bool read, uint32_t flags = kMsgQueueAllowBroken, uint32_t maxMessages = 0) {
    MsgQueueOptions options;
    options.flags = flags;
    options.maxMessages = maxMessages;
    options.maxMessageSize = kMaxMessage;
    options.readAccess = read;
    return options;
}

// On failure data stays empty, but bytes may still be set: a message too large for the buffer
// reports its size there.
struct ReadOutcome {
    uint32_t result = 0;
    uint32_t bytes = 0;
    std::vector<uint8_t> data;
};

ReadOutcome Read(MsgQueueHandle handle, uint32_t timeoutMs, size_t bufferSize = kMaxMessage) {
    ReadOutcome outcome;
    std::vector<uint8_t> buffer(bufferSize);
    outcome.result = ReadMsgQueue(handle, buffer, outcome.bytes, timeoutMs);
    // Only the first bytes of the buffer belong to the message; the rest is the zero filling and
    // would spoil comparisons.
    if (outcome.result == kErrorSuccess)
        outcome.data.assign(buffer.begin(), buffer.begin() + outcome.bytes);
    return outcome;
}

class MsgQueueTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateMsgQueue(m_name, Options(true), m_reader), kErrorSuccess);
        // The same name joins the writer to the queue the reader has just created.
        ASSERT_EQ(CreateMsgQueue(m_name, Options(false), m_writer), kErrorSuccess);
    }
    void TearDown() override {
        // Results are ignored because a test may have closed a handle itself, and closing it again
        // just gives an error.
        CloseMsgQueue(m_writer);
        CloseMsgQueue(m_reader);
    }

    uint32_t Write(std::vector<uint8_t> bytes, uint32_t timeoutMs = 0, uint32_t flags = 0) {
        return WriteMsgQueue(m_writer, bytes, timeoutMs, flags);
    }

    std::shared_ptr<VirtualClock> m_clock = std::make_shared<VirtualClock>();
    // Declared after m_clock, which it is initialised from, and so destroyed before it. The
    // handles are closed in TearDown, while this clock is still in place.
    ScopedClock m_scopedClock{m_clock};
    // The fixture's address makes the name differ between fixtures alive at the same time, so they
    // cannot share a queue by accident.
    std::wstring m_name = L"TEST_QUEUE_" + std::to_wstring(reinterpret_cast<uintptr_t>(this));
    MsgQueueHandle m_reader;
    MsgQueueHandle m_writer;
};

TEST_F(MsgQueueTest, DeliversMessagesInOrderWithTheirFlags) {
    ASSERT_EQ(Write({1, 2, 3}, 0, kMsgQueueMsgAlert), kErrorSuccess);
    ASSERT_EQ(Write({4}), kErrorSuccess);
    std::array<uint8_t, kMaxMessage> buffer{};
    uint32_t bytes = 0;
    uint32_t flags = 0;
    // Called directly because the Read helper does not hand back the message's flags.
    ASSERT_EQ(ReadMsgQueue(m_reader, buffer, bytes, 0, &flags), kErrorSuccess);
    EXPECT_EQ(bytes, 3u);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(flags, kMsgQueueMsgAlert);
    EXPECT_EQ(Read(m_reader, 0).data, std::vector<uint8_t>{4});
}

TEST(MsgQueueOpenTest, AnUnnamedQueueIsWrittenThroughAHandleOpenedOnItsReader) {
    MsgQueueHandle reader;
    ASSERT_EQ(CreateMsgQueue(L"", Options(true, 0), reader), kErrorSuccess);
    MsgQueueHandle writer;
    ASSERT_EQ(OpenMsgQueue(reader, false, writer), kErrorSuccess);
    EXPECT_NE(writer, reader);
    ASSERT_EQ(WriteMsgQueue(writer, std::vector<uint8_t>{7}, 0), kErrorSuccess);
    EXPECT_EQ(Read(reader, 0).data, std::vector<uint8_t>{7});
    // Once the opened writer goes, the reader has no peer left.
    EXPECT_EQ(CloseMsgQueue(writer), kErrorSuccess);
    EXPECT_EQ(Read(reader, 0).result, kErrorPipeNotConnected);
    EXPECT_EQ(CloseMsgQueue(reader), kErrorSuccess);
    EXPECT_EQ(OpenMsgQueue(reader, false, writer), kErrorInvalidHandle);
    EXPECT_FALSE(writer.IsValid());
}

TEST_F(MsgQueueTest, ReadTimesOutWhenTheClockPassesItsDeadline) {
    auto reader = std::async(std::launch::async, [&] { return Read(m_reader, 5000).result; });
    // The reader must have set its deadline before the clock moves. If it started after the first
    // advance, its 5000 ms would count from 4999 and the test would wait for ever.
    ASSERT_TRUE(m_clock->WaitForTimedWaiters(1));
    m_clock->AdvanceBy(4999);
    // At 4999 of 5000 ms the read must still be pending; the single millisecond that follows
    // brings it to its deadline.
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    m_clock->AdvanceBy(1);
    EXPECT_EQ(reader.get(), kErrorTimeout);
}

TEST_F(MsgQueueTest, BlockedReaderGetsTheNextMessage) {
    auto reader = std::async(std::launch::async, [&] { return Read(m_reader, kInfinite); });
    // An endless read has no deadline, so this waits for any waiter and not for a timed one. It
    // ensures the write wakes a blocked reader instead of being found ready.
    ASSERT_TRUE(m_clock->WaitForWaiters(1));
    ASSERT_EQ(Write({9, 8}), kErrorSuccess);
    ReadOutcome outcome = reader.get();
    EXPECT_EQ(outcome.result, kErrorSuccess);
    EXPECT_EQ(outcome.data, (std::vector<uint8_t>{9, 8}));
}

TEST_F(MsgQueueTest, MessageLargerThanTheReadersBufferIsDroppedAndTheQueueGoesOn) {
    ASSERT_EQ(Write(std::vector<uint8_t>(10, 7)), kErrorSuccess);
    ASSERT_EQ(Write({5}), kErrorSuccess);
    // A message of 10 bytes meets a buffer of 4: the read fails, reports 10 and removes the
    // message. If it stayed, the next read would fail on it again instead of getting the 5.
    ReadOutcome oversized = Read(m_reader, 0, 4);
    EXPECT_EQ(oversized.result, kErrorInsufficientBuffer);
    EXPECT_EQ(oversized.bytes, 10u);
    EXPECT_EQ(Read(m_reader, 0, 4).data, std::vector<uint8_t>{5});
}

TEST_F(MsgQueueTest, WriteLargerThanTheQueuesLargestMessageFails) {
    // The limit is inclusive: 17 bytes fail and 16 pass. The refused write reports an error at
    // once and does not wait.
    EXPECT_EQ(Write(std::vector<uint8_t>(kMaxMessage + 1)), kErrorInsufficientBuffer);
    EXPECT_EQ(Write(std::vector<uint8_t>(kMaxMessage)), kErrorSuccess);
}

TEST_F(MsgQueueTest, ClosingTheHandleWakesItsBlockedReader) {
    auto reader = std::async(std::launch::async, [&] { return Read(m_reader, kInfinite).result; });
    ASSERT_TRUE(m_clock->WaitForWaiters(1));
    ASSERT_EQ(CloseMsgQueue(m_reader), kErrorSuccess);
    // The blocked read ends with the error of a closed handle, not with a time-out or a missing
    // peer.
    EXPECT_EQ(reader.get(), kErrorInvalidHandle);
    EXPECT_EQ(CloseMsgQueue(m_reader), kErrorInvalidHandle);
}

TEST_F(MsgQueueTest, HandlesOfTheSameNameShareOneQueue) {
    MsgQueueHandle second;
    ASSERT_EQ(CreateMsgQueue(m_name, Options(false), second), kErrorSuccess);
    ASSERT_EQ(WriteMsgQueue(second, std::vector<uint8_t>{3}, 0), kErrorSuccess);
    EXPECT_EQ(Read(m_reader, 0).data, std::vector<uint8_t>{3});
    MsgQueueInfo info;
    ASSERT_EQ(GetMsgQueueInfo(m_reader, info), kErrorSuccess);
    // Handles are counted, not threads or names: the fixture's reader, and its writer plus the
    // second one opened here.
    EXPECT_EQ(info.readers, 1u);
    EXPECT_EQ(info.writers, 2u);
    CloseMsgQueue(second);
}

TEST_F(MsgQueueTest, UnnamedQueuesAreSeparate) {
    MsgQueueHandle reader;
    MsgQueueHandle writer;
    ASSERT_EQ(CreateMsgQueue(L"", Options(true), reader), kErrorSuccess);
    ASSERT_EQ(CreateMsgQueue(L"", Options(false), writer), kErrorSuccess);
    ASSERT_EQ(WriteMsgQueue(writer, std::vector<uint8_t>{1}, 0), kErrorSuccess);
    // The message went to the other unnamed queue. This one has no writer, but as it allows that,
    // the read times out instead of reporting a missing peer.
    EXPECT_EQ(Read(reader, 0).result, kErrorTimeout);
    CloseMsgQueue(writer);
    CloseMsgQueue(reader);
}

TEST_F(MsgQueueTest, WrongDirectionAndUnknownHandlesAreRefused) {
    EXPECT_EQ(Read(m_writer, 0).result, kErrorAccessDenied);
    EXPECT_EQ(WriteMsgQueue(m_reader, std::vector<uint8_t>{1}, 0), kErrorAccessDenied);
    EXPECT_EQ(Read(MsgQueueHandle{}, 0).result, kErrorInvalidHandle);
    EXPECT_EQ(WriteMsgQueue(MsgQueueHandle{0x7777777}, std::vector<uint8_t>{1}, 0), kErrorInvalidHandle);
    MsgQueueHandle handle;
    // Options left at their defaults are refused, and the output handle stays invalid.
    EXPECT_EQ(CreateMsgQueue(L"NO_SIZE", MsgQueueOptions{}, handle), kErrorInvalidParameter);
    EXPECT_FALSE(handle.IsValid());
}

TEST(MsgQueueBrokenTest, QueueWithoutAllowBrokenNeedsItsPeers) {
    MsgQueueHandle reader;
    ASSERT_EQ(CreateMsgQueue(L"STRICT_QUEUE", Options(true, 0), reader), kErrorSuccess);
    // With flags 0 a missing writer is an error of its own, reported instead of a time-out.
    EXPECT_EQ(Read(reader, 0).result, kErrorPipeNotConnected);
    MsgQueueHandle writer;
    ASSERT_EQ(CreateMsgQueue(L"STRICT_QUEUE", Options(false, 0), writer), kErrorSuccess);
    ASSERT_EQ(WriteMsgQueue(writer, std::vector<uint8_t>{1}, 0), kErrorSuccess);
    CloseMsgQueue(reader);
    // The first message was never read, yet without a reader a strict queue refuses the next
    // write.
    EXPECT_EQ(WriteMsgQueue(writer, std::vector<uint8_t>{1}, 0), kErrorPipeNotConnected);
    CloseMsgQueue(writer);
}

TEST(MsgQueueBrokenTest, LastWriterClosingWakesAStrictReader) {
    auto clock = std::make_shared<VirtualClock>();
    ScopedClock scoped(clock);
    MsgQueueHandle reader;
    MsgQueueHandle writer;
    ASSERT_EQ(CreateMsgQueue(L"STRICT_WAKE", Options(true, 0), reader), kErrorSuccess);
    ASSERT_EQ(CreateMsgQueue(L"STRICT_WAKE", Options(false, 0), writer), kErrorSuccess);
    auto read = std::async(std::launch::async, [&] { return Read(reader, kInfinite).result; });
    // Closing the writer before the read blocks would give the same error without testing the
    // wake-up.
    ASSERT_TRUE(clock->WaitForWaiters(1));
    CloseMsgQueue(writer);
    EXPECT_EQ(read.get(), kErrorPipeNotConnected);
    CloseMsgQueue(reader);
}

TEST(MsgQueueFullTest, FullQueueMakesAWriterWaitUntilAReadMakesRoom) {
    auto clock = std::make_shared<VirtualClock>();
    ScopedClock scoped(clock);
    MsgQueueHandle reader;
    MsgQueueHandle writer;
    ASSERT_EQ(CreateMsgQueue(L"FULL_QUEUE", Options(true, kMsgQueueAllowBroken, 1), reader), kErrorSuccess);
    ASSERT_EQ(CreateMsgQueue(L"FULL_QUEUE", Options(false, kMsgQueueAllowBroken, 1), writer), kErrorSuccess);
    ASSERT_EQ(WriteMsgQueue(writer, std::vector<uint8_t>{1}, 0), kErrorSuccess);
    // The queue holds one message, so the second finds no room. A write that times out leaves
    // nothing behind, which is why 3 and not 2 is read at the end.
    EXPECT_EQ(WriteMsgQueue(writer, std::vector<uint8_t>{2}, 0), kErrorTimeout);
    auto write = std::async(std::launch::async,
                            [&] { return WriteMsgQueue(writer, std::vector<uint8_t>{3}, kInfinite); });
    ASSERT_TRUE(clock->WaitForWaiters(1));
    EXPECT_EQ(Read(reader, 0).data, std::vector<uint8_t>{1});
    // The waiting write must have finished before the next read, which has a time-out of 0 and
    // would otherwise find the queue empty.
    EXPECT_EQ(write.get(), kErrorSuccess);
    EXPECT_EQ(Read(reader, 0).data, std::vector<uint8_t>{3});
    CloseMsgQueue(writer);
    CloseMsgQueue(reader);
}

} // namespace
} // namespace plat
