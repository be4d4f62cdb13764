// Tests of registry change notifications: the mask rule (in it, outside it, created, deleted), the
// message's content, closing, key deletion, and writes made through another connection or process.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/Process.h"
#include "platform/msgqueue/MsgQueue.h"
#include "platform/registry/DeviceDb.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryChangeMessage.h"
#include "platform/registry/RegistryStore.h"
#include "tests/platform/registry/TempDevice.h"

namespace plat {
namespace {

// Runs registry notifications end to end: a test registers a queue for one registry value, changes
// the registry and reads the messages back. Register keeps the handle in the fixture, SetStatus
// writes or deletes the value, and Next takes one message without blocking. A starting value has
// to be written before Register, or that write could put a message of its own in the queue. Writes
// through this process's registry functions are expected in the queue at once, while those of
// another connection or process arrive with CheckForChanges or through the watcher.
const std::wstring kKey = L"System\\State\\Phone";
constexpr wchar_t kValue[] = L"Status";
// The registration finds the queue by this name, not by the handle in m_queue, so both calls must
// use the same text.
constexpr wchar_t kQueue[] = L"REGISTRY_TEST_QUEUE";
constexpr uint32_t kBufferSize = 1000;

class RegistryNotifyTest : public testing::Test {
protected:
    void SetUp() override {
        DeviceDb::SetWatcherEnabled(false);
        MsgQueueOptions options;
        options.flags = kMsgQueueAllowBroken;
        options.maxMessageSize = 4112;
        ASSERT_EQ(CreateMsgQueue(kQueue, options, m_queue), kErrorSuccess);
        // The key must exist even for tests that start without the value, because SetStatus opens
        // it and asserts success before deleting.
        RegKey key;
        ASSERT_EQ(RegCreateKeyEx(RegRoot::HKLM, kKey, key), kErrorSuccess);
        RegCloseKey(key);
    }
    void TearDown() override {
        // Zero means that there is nothing to close. Tests that close the registration themselves
        // set the handle back to 0, since a second close fails with kErrorInvalidHandle.
        if (m_handle)
            RegistryCloseNotification(m_handle);
        CloseMsgQueue(m_queue);
    }

    // A failed ASSERT leaves only this helper, not the calling test; it also requires the helper
    // to return void.
    void Register(uint32_t mask, uint32_t userData = 0) {
        ASSERT_EQ(RegistryNotifyMsgQueue(RegRoot::HKLM, kKey, kValue, kQueue, userData, mask, m_handle),
                  kErrorSuccess);
        ASSERT_NE(m_handle, 0u);
    }
    // The next message already in the queue, without waiting.
    std::optional<RegistryChangeMessage> Next() {
        std::array<uint8_t, kBufferSize> buffer{};
        uint32_t bytes = 0;
        // Any result but success counts as no message, including the timeout of an empty queue.
        if (ReadMsgQueue(m_queue, buffer, bytes, 0) != kErrorSuccess)
            return std::nullopt;
        // Only the first bytes of the buffer belong to the message; the rest is zero filling.
        // Checking the handle here covers each message that a test reads through Next.
        EXPECT_EQ(RegistryChangeMessage::HandleOf(std::span(buffer).first(bytes)), m_handle);
        // A message that Decode refuses also comes back as nullopt, just like an empty queue.
        return RegistryChangeMessage::Decode(std::span(buffer).first(bytes));
    }
    static void SetStatus(std::optional<uint32_t> value) {
        if (value) {
            ASSERT_EQ(RegistrySetDWORD(RegRoot::HKLM, kKey, kValue, *value), kErrorSuccess);
            return;
        }
        RegKey key;
        ASSERT_EQ(RegOpenKeyEx(RegRoot::HKLM, kKey, key), kErrorSuccess);
        // The result is not checked, because the mask cases that start without a value call this
        // when there is nothing to delete.
        RegDeleteValue(key, kValue);
        RegCloseKey(key);
    }

    test::TempDevice m_device;
    MsgQueueHandle m_queue;
    RegNotifyHandle m_handle = 0;
};

// The cases follow one rule: a message is due when (before XOR after) AND mask is not zero, with a
// missing value counted as 0. In HighWordMask, 0x00010005 and 0x00020005 differ in 0x00030000,
// which lies inside 0xFFFF0000. In LowChangeUnderHighMask the difference is 0x00000003, which lies
// outside it.
struct MaskCase {
    const char* name;
    std::optional<uint32_t> before; // nullopt: the value does not exist
    std::optional<uint32_t> after;
    uint32_t mask;
    bool notified;
};

// Adds GetParam to the existing fixture, so each case gets a fresh device and queue.
class RegistryMaskTest : public RegistryNotifyTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(RegistryMaskTest, NotifiesWhenTheChangeTouchesTheMask) {
    const MaskCase& c = GetParam();
    SetStatus(c.before);
    Register(c.mask);
    SetStatus(c.after);
    std::optional<RegistryChangeMessage> message = Next();
    EXPECT_EQ(message.has_value(), c.notified);
    EXPECT_FALSE(Next()) << "one write, at most one message";
}

// The name field becomes part of the gtest name, so it must be unique and hold only letters,
// digits or underscores. CreatedAsZero shows the edge of the rule: the value comes into being, but
// no bit differs from 0, so even a full mask gives no message.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryMaskTest,
    testing::Values(MaskCase{"BitInMask", 0x00, 0x10, 0x10, true},
                    MaskCase{"BitOutsideMask", 0x01, 0x03, 0x10, false},
                    MaskCase{"SameValueAgain", 0x10, 0x10, 0xFFFFFFFF, false},
                    MaskCase{"HighWordMask", 0x00010005, 0x00020005, 0xFFFF0000, true},
                    MaskCase{"LowChangeUnderHighMask", 0x00010005, 0x00010006, 0xFFFF0000, false},
                    MaskCase{"CreatedInMask", std::nullopt, 0x10, 0x10, true},
                    MaskCase{"CreatedOutsideMask", std::nullopt, 0x01, 0x10, false},
                    MaskCase{"CreatedAsZero", std::nullopt, 0x00, 0xFFFFFFFF, false},
                    MaskCase{"DeletedInMask", 0x10, std::nullopt, 0x10, true},
                    MaskCase{"DeletedOutsideMask", 0x01, std::nullopt, 0x10, false}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST_F(RegistryNotifyTest, MessageCarriesHandleUserDataNameAndNewData) {
    Register(0xFFFFFFFF, 77);
    SetStatus(0x12345678);
    std::optional<RegistryChangeMessage> message = Next();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->handle, m_handle);
    EXPECT_EQ(message->userData, 77u);
    EXPECT_EQ(message->type, RegType::Dword);
    EXPECT_EQ(message->valueName, kValue);
    // The expected bytes come from RegistryValue::Number, so the test does not fix a byte order of
    // its own.
    EXPECT_EQ(message->data, RegistryValue::Number(0x12345678).data);
}

TEST_F(RegistryNotifyTest, EveryChangingWriteGivesItsOwnMessage) {
    Register(0xFFFFFFFF);
    // The value goes from missing to 1, 2 and 3, so each write is a change. All are written before
    // the first read, so merging them into one message would fail the test.
    for (uint32_t value : {1u, 2u, 3u})
        SetStatus(value);
    for (uint32_t value : {1u, 2u, 3u}) {
        std::optional<RegistryChangeMessage> message = Next();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->data, RegistryValue::Number(value).data);
    }
}

TEST_F(RegistryNotifyTest, ConcurrentWritersGiveMessagesInTheOrderOfTheirWrites) {
    Register(0xFFFFFFFF);
    constexpr uint32_t kThreads = 4;
    constexpr uint32_t kWrites = 25;
    std::vector<std::thread> writers;
    // Starting at 1 keeps 0 out of the written values; a 0 written first to the missing value
    // would give no message and spoil the count.
    for (uint32_t t = 1; t <= kThreads; ++t) {
        writers.emplace_back([t] {
            // Thread 1 writes 1000 to 1024 and thread 4 writes 4000 to 4024. No two writes share a
            // value, so each is a change whatever the interleaving, and 4 * 25 = 100 messages are
            // due.
            for (uint32_t i = 0; i < kWrites; ++i)
                EXPECT_EQ(RegistrySetDWORD(RegRoot::HKLM, kKey, kValue, t * 1000 + i), kErrorSuccess);
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    std::vector<std::vector<uint8_t>> seen;
    while (std::optional<RegistryChangeMessage> message = Next())
        seen.push_back(message->data);
    ASSERT_EQ(seen.size(), kThreads * kWrites) << "every write changed the value";
    uint32_t stored = 0;
    ASSERT_EQ(RegistryGetDWORD(RegRoot::HKLM, kKey, kValue, stored), kErrorSuccess);
    // The last message must hold the value that was stored last. If sending could overtake
    // writing, an older value might end the queue.
    EXPECT_EQ(seen.back(), RegistryValue::Number(stored).data);
}

TEST_F(RegistryNotifyTest, TextChangeNotifiesWhateverTheMask) {
    ASSERT_EQ(RegistrySetString(RegRoot::HKLM, kKey, kValue, L"off"), kErrorSuccess);
    // The mask applies to numbers only; going from "off" to "on" is notified although no bit of
    // 0x10 is involved.
    Register(0x10);
    ASSERT_EQ(RegistrySetString(RegRoot::HKLM, kKey, kValue, L"on"), kErrorSuccess);
    std::optional<RegistryChangeMessage> message = Next();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->type, RegType::Sz);
    // Text is still compared with what is stored, so writing "on" again gives no message.
    ASSERT_EQ(RegistrySetString(RegRoot::HKLM, kKey, kValue, L"on"), kErrorSuccess);
    EXPECT_FALSE(Next());
}

TEST_F(RegistryNotifyTest, WritesOfOtherValuesAndKeysAreIgnored) {
    Register(0xFFFFFFFF);
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKLM, kKey, L"Other", 1), kErrorSuccess);
    RegKey key;
    ASSERT_EQ(RegCreateKeyEx(RegRoot::HKLM, L"System\\State\\Battery", key), kErrorSuccess);
    RegCloseKey(key);
    // Same value name under a sibling key: a match needs both the key and the value name.
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKLM, L"System\\State\\Battery", kValue, 1), kErrorSuccess);
    EXPECT_FALSE(Next());
}

TEST_F(RegistryNotifyTest, ClosedRegistrationSendsNothingMore) {
    Register(0xFFFFFFFF);
    ASSERT_EQ(RegistryCloseNotification(m_handle), kErrorSuccess);
    EXPECT_EQ(RegistryCloseNotification(m_handle), kErrorInvalidHandle);
    m_handle = 0;
    SetStatus(5);
    // Reads the queue directly because Next turns every failure into nullopt. The timeout shows
    // that the queue still works and is merely empty.
    std::array<uint8_t, kBufferSize> buffer{};
    uint32_t bytes = 0;
    EXPECT_EQ(ReadMsgQueue(m_queue, buffer, bytes, 0), kErrorTimeout);
}

TEST_F(RegistryNotifyTest, DeletingTheKeyNotifiesItsValue) {
    SetStatus(0x10);
    Register(0x10);
    // Deletes the parent of the watched key, so the notice has to reach values in the keys below
    // it.
    ASSERT_EQ(RegDeleteKey(RegRoot::HKLM, L"System\\State"), kErrorSuccess);
    std::optional<RegistryChangeMessage> message = Next();
    ASSERT_TRUE(message);
    // A deleted value is reported as type None with no data, which sets it apart from a number set
    // to 0.
    EXPECT_EQ(message->type, RegType::None);
    EXPECT_TRUE(message->data.empty());
}

TEST_F(RegistryNotifyTest, RegistrationWorksBeforeTheKeyExists) {
    // Register is fixed to kKey and kValue, so this test calls the function itself. It still
    // stores the handle in m_handle, so TearDown closes it.
    ASSERT_EQ(RegistryNotifyMsgQueue(RegRoot::HKLM, L"System\\State\\Hardware", L"Wifi", kQueue, 0,
                                     0xFFFFFFFF, m_handle),
              kErrorSuccess);
    RegKey key;
    ASSERT_EQ(RegCreateKeyEx(RegRoot::HKLM, L"System\\State\\Hardware", key), kErrorSuccess);
    RegCloseKey(key);
    // Key and value names are spelled in another case than at registration and must still match.
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKLM, L"system\\state\\hardware", L"WIFI", 6), kErrorSuccess);
    EXPECT_TRUE(Next());
}

TEST_F(RegistryNotifyTest, WriteThroughAnotherConnectionIsNotifiedOnTheNextCheck) {
    Register(0x10);
    std::shared_ptr<DeviceDb> other = DeviceDb::Open(m_device.Folder() / "device.db");
    ASSERT_TRUE(other);
    ASSERT_EQ(RegistryStore(*other).SetValue(RegRoot::HKLM, *RegistryPath::Parse(kKey), kValue,
                                             RegistryValue::Number(0x10)),
              kErrorSuccess);
    // The write went past this process's own connection and the watcher is off, so nothing is
    // queued until CheckForChanges runs.
    EXPECT_FALSE(Next());
    EXPECT_TRUE(DeviceDb::Get().CheckForChanges());
    std::optional<RegistryChangeMessage> message = Next();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->data, RegistryValue::Number(0x10).data);
    EXPECT_FALSE(DeviceDb::Get().CheckForChanges()) << "nothing new";
}

TEST_F(RegistryNotifyTest, WriteByAnotherProcessIsNotified) {
    Register(0xFFFFFFFF);
    const std::filesystem::path writer =
        std::filesystem::path(TVX_BINARY_DIR) / "tests" / "tvx_registry_writer";
    std::optional<ProcessId> pid = StartProcess(writer, {"System\\State\\Phone", "Status", "42"});
    ASSERT_TRUE(pid);
    // The check below may only run once the writer has ended, or it could come before the write.
    ASSERT_EQ(WaitForProcess(*pid, 60'000), 0);
    ASSERT_TRUE(DeviceDb::Get().CheckForChanges());
    std::optional<RegistryChangeMessage> message = Next();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->data, RegistryValue::Number(42).data);
}

TEST_F(RegistryNotifyTest, ProcessDyingBeforeItsCommitChangesNothing) {
    SetStatus(1);
    Register(0xFFFFFFFF);
    const std::filesystem::path writer =
        std::filesystem::path(TVX_BINARY_DIR) / "tests" / "tvx_registry_writer";
    std::optional<ProcessId> pid = StartProcess(writer, {"--crash", "System\\State\\Phone", "Status", "2"});
    ASSERT_TRUE(pid);
    // Exit code 3 marks the intended death; a normal run of the writer ends with 0, as in the test
    // above.
    ASSERT_EQ(WaitForProcess(*pid, 60'000), 3);
    // The result is left open, since only the queue and the stored value matter here.
    DeviceDb::Get().CheckForChanges();
    EXPECT_FALSE(Next());
    uint32_t status = 0;
    EXPECT_EQ(RegistryGetDWORD(RegRoot::HKLM, kKey, kValue, status), kErrorSuccess);
    EXPECT_EQ(status, 1u);
    SetStatus(4); // the database took no harm
    EXPECT_TRUE(Next());
}

// The watcher sleeps until the database's files are written: a foreign write reaches the queue while the
// (virtual) clock stands still, so nothing polls.
TEST_F(RegistryNotifyTest, WatcherNoticesForeignWritesOnItsOwn) {
    auto clock = std::make_shared<VirtualClock>();
    ScopedClock scoped(clock);
    DeviceDb::SetWatcherEnabled(true);
    Register(0xFFFFFFFF); // the first registration on this device starts the watcher
    // Switching the setting off again does not stop the watcher already started; the rest of the
    // test depends on it still running.
    DeviceDb::SetWatcherEnabled(false);
    // Waits until a thread is in a timed wait on the virtual clock, so the foreign write comes
    // while the watcher sleeps.
    ASSERT_TRUE(clock->WaitForTimedWaiters(1));
    std::shared_ptr<DeviceDb> other = DeviceDb::Open(m_device.Folder() / "device.db");
    ASSERT_TRUE(other);
    ASSERT_EQ(RegistryStore(*other).SetValue(RegRoot::HKLM, *RegistryPath::Parse(kKey), kValue,
                                             RegistryValue::Number(9)),
              kErrorSuccess);
    // The kernel's notice takes real time to come; the bound only ends a failing run.
    std::optional<RegistryChangeMessage> message = Next();
    // sleep_for uses real time, not the virtual clock. 5000 tries of at least 1 ms allow about
    // five seconds or more.
    for (int tries = 0; !message && tries < 5000; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        message = Next();
    }
    ASSERT_TRUE(message);
    EXPECT_EQ(message->data, RegistryValue::Number(9).data);
    // Closed here and not in TearDown, because the scoped clock ends with the test body, before
    // TearDown runs.
    ASSERT_EQ(RegistryCloseNotification(m_handle), kErrorSuccess);
    m_handle = 0;
}

TEST(RegistryChangeMessageTest, DecodeRefusesTruncatedMessages) {
    RegistryChangeMessage message{7, 1, RegType::Binary, L"pin", {1, 2, 3}};
    std::vector<uint8_t> bytes = message.Encode();
    std::optional<RegistryChangeMessage> decoded = RegistryChangeMessage::Decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->valueName, L"pin");
    EXPECT_EQ(decoded->data, message.data);
    // The sizes are an empty input, one too short even for the handle, and one that lacks only its
    // last byte. The last one passes only if Decode checks the lengths of the contents too.
    for (size_t size : {size_t{0}, size_t{3}, bytes.size() - 1})
        EXPECT_FALSE(RegistryChangeMessage::Decode(std::span(bytes).first(size))) << size;
    // Too few bytes for a handle give 0, the value that Register never accepts as a handle.
    EXPECT_EQ(RegistryChangeMessage::HandleOf(std::span(bytes).first(3)), 0u);
}

} // namespace
} // namespace plat
