// Tests of the event log: the exact UTF-16LE line, rotation, the bounded newest-first list, listeners,
// and entries posted from several threads through the log's worker on the virtual clock.
#include "foundation/EventLogMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TempDeviceFolder.h"
#include "foundation/Settings.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/core/Text.h"
#include "platform/registry/Registry.h"

namespace {

namespace fs = std::filesystem;

// Runs the worker's command directly, so that most tests need no worker thread at all.
class DirectEventLog : public CEventLogMgr {
public:
    using CEventLogMgr::AddEntry;
    using CEventLogMgr::CEventLogMgr;

    // AddEntry runs on the calling thread, so the list, the file and the listeners can be checked
    // as soon as this returns. The default time is 5 March 2007, 09:04:07: the third number, 1, is
    // the day of the week and the 5 after it the day of the month.
    void Add(int severity, const std::wstring& resume, const std::wstring& description = L"d",
             plat::SystemTime time = {2007, 3, 1, 5, 9, 4, 7, 0}) {
        AddEntry(std::make_unique<CEventLogEntry>(6, time, severity, resume, description, 1));
    }
};

// Keeps each count it is told, in order, so that a test can check the whole sequence and not just
// the last value. The lock is needed because the log's worker may call it while the test's thread
// reads.
class CountListener : public IEventLogListener {
public:
    void OnEntryCount(int count) override {
        std::lock_guard lock(m_mutex);
        m_counts.push_back(count);
    }
    std::vector<int> Counts() const {
        std::lock_guard lock(m_mutex);
        return m_counts;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_counts;
};

// The tests call this before they build the log that is to use the value. A failed ASSERT here
// leaves only this helper; the test itself goes on with the failure recorded.
void SetSetting(std::wstring_view name, std::uint32_t value) {
    ASSERT_EQ(plat::RegistrySetDWORD(plat::RegRoot::HKLM, Settings::kKeyPath, name, value),
              plat::kErrorSuccess);
}

// Binary mode keeps the line ends as they were written. A file that cannot be opened gives an
// empty vector, not an error.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring ReadText(const fs::path& path) {
    return plat::Utf16LeToWide(ReadBytes(path));
}

// Right for ASCII only: each character becomes its own byte followed by a zero high byte. No byte
// order mark is put in front, so a comparison with the whole file also proves that the log writes
// none.
std::vector<std::uint8_t> Utf16Le(const std::string& ascii) {
    std::vector<std::uint8_t> bytes;
    for (char c : ascii) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

class EventLogMgrTest : public testing::Test {
protected:
    fs::path LogFile() const { return m_device.Path() / "log.txt"; }
    fs::path BackupFile() const { return m_device.Path() / "log.bak"; }

    // A member of the fixture, so the folder outlives the logs that the test bodies create in it.
    TempDeviceFolder m_device;
};

TEST_F(EventLogMgrTest, WritesTheExactUtf16Line) {
    SetSetting(Settings::kEventsLogWriteToFile, 1);
    SetSetting(Settings::kEventsLogItemsScreen, 10);
    DirectEventLog log(m_device.Path());
    log.Add(CEventLogEntry::kInfo, L"A", L"B", {2007, 3, 1, 5, 9, 4, 7, 250});
    // Single-digit fields are padded with a zero, and the 250 milliseconds do not appear.
    EXPECT_EQ(ReadBytes(LogFile()), Utf16Le("2007-03-05 09:04:07   INFO. A. B.\r\n"));
}

TEST_F(EventLogMgrTest, CutLineKeepsItsLineEnd) {
    // Resume and description have 600 characters each, enough to pass the limit, so the text must
    // be cut while the two characters of the line end stay within kMaxLineChars.
    const CEventLogEntry entry(6, {2007, 3, 1, 5, 9, 4, 7, 0}, CEventLogEntry::kWarning,
                               std::wstring(600, L'r'), std::wstring(600, L'd'), 1);
    const std::wstring line = CEventLogMgr::FormatLine(entry);
    EXPECT_EQ(line.size(), CEventLogMgr::kMaxLineChars);
    EXPECT_EQ(line.substr(line.size() - 2), L"\r\n");
    // The first carriage return is also the one at the end, so the line holds no second line end.
    EXPECT_EQ(line.find(L'\r'), line.size() - 2);
}

TEST_F(EventLogMgrTest, FileExistsFromTheStartEvenWhileWritingIsOff) {
    // No setting is written here: an unset write switch counts as off, yet the constructor alone
    // must create the file.
    DirectEventLog log(m_device.Path());
    EXPECT_TRUE(fs::exists(LogFile()));
    log.Add(CEventLogEntry::kInfo, L"not written");
    EXPECT_EQ(fs::file_size(LogFile()), 0u);
}

TEST_F(EventLogMgrTest, WritingOffStillFillsTheListAndTellsListeners) {
    SetSetting(Settings::kEventsLogWriteToFile, 0);
    SetSetting(Settings::kEventsLogItemsScreen, 50);
    DirectEventLog log(m_device.Path());
    CountListener listener;
    log.AddListener(&listener);
    for (int i = 0; i < 3; ++i) {
        log.Add(CEventLogEntry::kDebug, L"entry");
    }
    EXPECT_EQ(log.GetCount(), 3);
    // Listeners hear the new count after each entry, whether or not the entry goes to the file.
    EXPECT_EQ(listener.Counts(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fs::file_size(LogFile()), 0u);
    EXPECT_FALSE(fs::exists(BackupFile()));
}

TEST_F(EventLogMgrTest, RotatesAtOneKilobyteReplacingAnOldBackup) {
    SetSetting(Settings::kEventsLogWriteToFile, 1);
    SetSetting(Settings::kEventsLogFileMaxSize, 1);
    // Planted so that the test can tell apart a backup left alone, which must last through the
    // first ten lines, and one replaced by the rotation.
    std::ofstream(BackupFile(), std::ios::binary) << "older backup";
    DirectEventLog log(m_device.Path());
    // Each line is 2 x 50 bytes: ten fill 1000 bytes, the eleventh would pass 1024.
    const std::wstring resume(50 - std::wstring(L"2007-03-05 09:04:07   INFO. . d.\r\n").size(), L'x');
    for (int i = 0; i < 10; ++i) {
        log.Add(CEventLogEntry::kInfo, resume);
    }
    ASSERT_EQ(fs::file_size(LogFile()), 1000u);
    const std::string older = "older backup";
    EXPECT_EQ(ReadBytes(BackupFile()), std::vector<std::uint8_t>(older.begin(), older.end()));
    // The eleventh line would bring the file to 1100 bytes, so the full file becomes the backup
    // first and this line starts a new one. Its description "e" sets it apart from the ten before
    // it.
    log.Add(CEventLogEntry::kInfo, resume, L"e");
    // Exactly 1000 bytes: the old 12-byte backup was replaced, not appended to.
    EXPECT_EQ(fs::file_size(BackupFile()), 1000u);
    EXPECT_EQ(ReadText(LogFile()), L"2007-03-05 09:04:07   INFO. " + resume + L". e.\r\n");
}

TEST_F(EventLogMgrTest, UnsetOrZeroMaximumSizeMeansOneHundredKilobytes) {
    SetSetting(Settings::kEventsLogWriteToFile, 1);
    // The first round leaves the size unset, the second sets it to 0. A round writes 20 lines of
    // 38 characters, 1520 bytes, so a limit of zero bytes taken literally would have rotated the
    // file.
    for (bool written : {false, true}) {
        if (written) {
            SetSetting(Settings::kEventsLogFileMaxSize, 0);
        }
        DirectEventLog log(m_device.Path());
        for (int i = 0; i < 20; ++i) {
            log.Add(CEventLogEntry::kInfo, L"line");
        }
        EXPECT_FALSE(fs::exists(BackupFile())) << written;
    }
    const std::wstring text = ReadText(LogFile());
    // Forty, not twenty: the second log appends to the file the first one left.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 40);
}

TEST_F(EventLogMgrTest, MaximumKeepsTheNewestFirst) {
    SetSetting(Settings::kEventsLogItemsScreen, 3);
    DirectEventLog log(m_device.Path());
    CountListener listener;
    log.AddListener(&listener);
    for (int i = 1; i <= 5; ++i) {
        log.Add(CEventLogEntry::kInfo, std::to_wstring(i));
    }
    ASSERT_EQ(log.GetCount(), 3);
    EXPECT_EQ(log.GetEntry(0)->GetResume(), L"5");
    EXPECT_EQ(log.GetEntry(1)->GetResume(), L"4");
    EXPECT_EQ(log.GetEntry(2)->GetResume(), L"3");
    // An index past the end or below zero gives an empty optional.
    EXPECT_FALSE(log.GetEntry(3).has_value());
    EXPECT_FALSE(log.GetEntry(-1).has_value());
    // Once the list is full the count stays at 3, but listeners are still told of each new entry.
    EXPECT_EQ(listener.Counts(), (std::vector<int>{1, 2, 3, 3, 3}));
}

TEST_F(EventLogMgrTest, MaximumZeroKeepsNothing) {
    // The list's maximum is not set in this test, and unset it counts as 0. The entry is dropped,
    // yet the listener is still told, with a count of 0.
    DirectEventLog log(m_device.Path());
    CountListener listener;
    log.AddListener(&listener);
    log.Add(CEventLogEntry::kInfo, L"gone");
    EXPECT_EQ(log.GetCount(), 0);
    EXPECT_EQ(listener.Counts(), std::vector<int>{0});
}

TEST_F(EventLogMgrTest, ClearEmptiesTheListAndTellsZero) {
    SetSetting(Settings::kEventsLogItemsScreen, 10);
    DirectEventLog log(m_device.Path());
    CountListener listener;
    log.Add(CEventLogEntry::kInfo, L"a");
    log.Add(CEventLogEntry::kInfo, L"b");
    // Added after the first two entries, so the first count it hears is the 0 from Clear.
    log.AddListener(&listener);
    log.Clear();
    EXPECT_EQ(log.GetCount(), 0);
    log.Add(CEventLogEntry::kInfo, L"c");
    EXPECT_EQ(log.GetCount(), 1);
    EXPECT_EQ(listener.Counts(), (std::vector<int>{0, 1}));
}

TEST_F(EventLogMgrTest, RemovedListenerIsNotToldAgain) {
    SetSetting(Settings::kEventsLogItemsScreen, 10);
    DirectEventLog log(m_device.Path());
    CountListener first;
    CountListener second;
    log.AddListener(&first);
    log.AddListener(&second);
    log.Add(CEventLogEntry::kInfo, L"a");
    log.RemoveListener(&first);
    log.Add(CEventLogEntry::kInfo, L"b");
    EXPECT_EQ(first.Counts(), std::vector<int>{1});
    EXPECT_EQ(second.Counts(), (std::vector<int>{1, 2}));
}

// A listener may be destroyed as soon as RemoveListener has returned, so the removal must not
// return while another thread is still inside that listener's OnEntryCount.
TEST_F(EventLogMgrTest, RemoveListenerWaitsForACallInProgress) {
    SetSetting(Settings::kEventsLogItemsScreen, 10);
    DirectEventLog log(m_device.Path());
    // Held in its call until the test lets it go, as a page's listener can be while the page closes.
    class HeldListener : public IEventLogListener {
    public:
        void OnEntryCount(int) override {
            entered.Set();
            release.Wait();
            // Set as the last step of the call, so true means that the call has nothing left to
            // do.
            ended = true;
        }
        plat::Event entered{true, false};
        plat::Event release{true, false};
        std::atomic<bool> ended{false};
    } listener;
    log.AddListener(&listener);
    std::thread adding([&] { log.Add(CEventLogEntry::kInfo, L"a"); });
    // Makes sure the call is under way before the removal starts; otherwise the listener might be
    // removed before it was ever called.
    listener.entered.Wait();

    std::atomic<bool> endedWhenRemoved{false};
    std::thread removing([&] {
        log.RemoveListener(&listener);
        // Read straight after RemoveListener returns: a removal that did not wait would find false
        // here, as the listener is still held.
        endedWhenRemoved = listener.ended.load();
    });
    // Room for a removal that does not wait to return while the call is still held.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Has to come before the joins: the adding thread waits for this event and the removing thread
    // waits for the adding one's call, so joining first would never end.
    listener.release.Set();
    removing.join();
    adding.join();
    EXPECT_TRUE(endedWhenRemoved);
}

TEST_F(EventLogMgrTest, SeverityNames) {
    // The numbers just outside the range, -1 and 6, must give an empty name.
    const std::map<int, std::wstring> names = {{-1, L""},       {0, L"TRACE"}, {1, L"DEBUG"}, {2, L"INFO"},
                                               {3, L"WARNING"}, {4, L"ERROR"}, {5, L"FATAL"}, {6, L""}};
    for (const auto& [severity, name] : names) {
        EXPECT_EQ(CEventLogMgr::GetSeverityName(severity), name) << severity;
    }
}

// Advances the virtual clock past the worker's pauses until done() holds. Advancing is paced by real time
// only to let the worker reach its next wait; the result never depends on that pace.
void PumpUntil(plat::VirtualClock& clock, const std::function<bool()>& done) {
    // Measured on the real clock, as the virtual one moves only by this loop; a worker that hangs
    // then fails the test after a minute.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        // The ASSERT leaves only PumpUntil, so the caller carries on after a timeout.
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the event log's worker did not finish";
        // Time moves only while somebody is in a timed wait. Advancing earlier would be lost on a
        // worker that has yet to begin its pause, since that pause counts from the later time.
        if (clock.TimedWaiterCount() > 0) {
            clock.AdvanceBy(WorkerThread::kPauseAfterCommandMs);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(EventLogMgrTest, EntriesFromSeveralThreadsAreEachWrittenOnce) {
    SetSetting(Settings::kEventsLogWriteToFile, 1);
    SetSetting(Settings::kEventsLogItemsScreen, 100);
    auto clock = std::make_shared<plat::VirtualClock>(plat::SystemTime{2007, 3, 1, 5, 9, 4, 7, 0});
    // The virtual clock is put in place before the log and its worker exist, so that the worker's
    // pauses run on it from the start.
    plat::ScopedClock scoped(clock);
    // Held by pointer so that the test can destroy the log at a chosen moment, and from another
    // thread.
    auto log = std::make_unique<CEventLogMgr>(m_device.Path());
    CountListener listener;
    log->AddListener(&listener);
    log->Start();

    constexpr int kThreads = 4;
    constexpr int kPerThread = 5;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, because the loop changes t while the producers
        // run.
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                log->Post(3, CEventLogEntry::kInfo, L"t" + std::to_wstring(t) + L"e" + std::to_wstring(i),
                          L"d");
            }
        });
    }
    // The producers are done before the clock moves, so no post waits out its time limit.
    for (std::thread& producer : producers) {
        producer.join();
    }
    PumpUntil(*clock, [&] { return log->GetCount() == kThreads * kPerThread; });

    std::atomic<bool> stopped{false};
    // Destroying the log may have to wait for its worker, which can be pausing on the virtual
    // clock. Only this thread moves that clock, so the destruction runs in a thread of its own
    // while PumpUntil advances the time.
    std::thread stopper([&] {
        log.reset();
        stopped = true;
    });
    PumpUntil(*clock, [&] { return stopped.load(); });
    stopper.join();

    // Read after the log is gone, so no write can still be pending.
    const std::wstring text = ReadText(LogFile());
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), kThreads * kPerThread);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            // All entries were posted before the clock moved, so each line must carry the starting
            // time, however late the worker wrote it. The order among the threads is not fixed,
            // hence a search for each line instead of one comparison of the whole file.
            const std::wstring line = L"2007-03-05 09:04:07   INFO. t" + std::to_wstring(t) + L"e" +
                                      std::to_wstring(i) + L". d.\r\n";
            const std::size_t first = text.find(line);
            ASSERT_NE(first, std::wstring::npos) << t << " " << i;
            // Searching again from just behind the first match finds a second copy, which would
            // mean that an entry was written twice.
            EXPECT_EQ(text.find(line, first + 1), std::wstring::npos) << t << " " << i;
        }
    }
    EXPECT_EQ(listener.Counts().back(), kThreads * kPerThread);
}

} // namespace
