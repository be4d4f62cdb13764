// CEventLogMgr: the user's event log. Any thread adds entries; the log's own worker writes each as a line
// of "log.txt" beside the program (UTF-16LE, rotated to "log.bak") and keeps the newest in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/EventLogEntry.h"
#include "foundation/IEventLogListener.h"
#include "foundation/ListenerList.h"
#include "foundation/WorkerThread.h"

class CEventLogMgr : public WorkerThread {
public:
    static constexpr int kCommandAddEntry = 0;
    static constexpr std::uint32_t kAddEntryTimeoutMs = 10'000;
    // A line holds at most this many characters, its "\r\n" included.
    static constexpr std::size_t kMaxLineChars = 999;
    // Used when "events_log_file_max_size" is 0 or less: the smallest size the options offer.
    static constexpr std::int32_t kDefaultFileMaxSizeKb = 100;
    static constexpr std::wstring_view kLogFileName = L"log.txt";
    static constexpr std::wstring_view kBackupFileName = L"log.bak";

    // The process-wide log in the program folder, made and started on the first call; never destroyed.
    static CEventLogMgr* GetInstance();
    // Hands a new entry, stamped with the local time and the calling thread, to the log's worker. Any
    // thread; returns at once. An entry the worker refuses is dropped.
    static void AddEvent(int category, int severity, const std::wstring& resume,
                         const std::wstring& description);

    // A log whose files live in the host folder `folder`; "events_log_items_screen" is read now. The worker
    // is not started (GetInstance starts the process-wide one).
    explicit CEventLogMgr(std::filesystem::path folder);
    // Writes what is still queued, then ends the worker.
    ~CEventLogMgr() override;

    // AddEvent on this log.
    void Post(int category, int severity, const std::wstring& resume, const std::wstring& description);

    void AddListener(IEventLogListener* listener);
    // Erases the first equal pointer; once it returns the listener is not being told anything.
    void RemoveListener(IEventLogListener* listener);
    // Empties the list (the file is kept) and tells the listeners 0, on the calling thread.
    void Clear();
    int GetCount() const;
    // A copy of the entry at index (0 = newest), or nothing beyond the list.
    std::optional<CEventLogEntry> GetEntry(int index) const;
    int GetMaximum() const { return m_maximum; }

    // "TRACE" ... "FATAL"; empty outside 0 to 5.
    static std::wstring GetSeverityName(int severity);
    // The file line of an entry, "\r\n" included, at most kMaxLineChars characters.
    static std::wstring FormatLine(const CEventLogEntry& entry);

protected:
    void HandleCommand(int command, const Param& parameter) override;
    // Writes the entry, puts it first in the list and tells the listeners (the worker's command).
    void AddEntry(std::unique_ptr<CEventLogEntry> entry);

private:
    void WriteToFile(const CEventLogEntry& entry);
    void OpenFile();
    void RotateFile();
    void NotifyListeners(int count);

    const std::filesystem::path m_folder;
    const int m_maximum;

    mutable std::mutex m_lock;
    CListenerList<IEventLogListener> m_listeners;
    std::deque<std::unique_ptr<CEventLogEntry>> m_entries; // guarded by m_lock; front is the newest

    // The file is the worker's; the lock only keeps an abandoned command from racing the next one.
    std::mutex m_fileLock;
    std::ofstream m_file;         // guarded by m_fileLock
    std::uint64_t m_fileSize = 0; // guarded by m_fileLock; bytes in "log.txt"
};
