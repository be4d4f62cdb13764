// CEventLogMgr: the worker side of the event log (file line, rotation, bounded list, listener calls) and
// the producers' side, which only stamps an entry and posts it.
#include "foundation/EventLogMgr.h"

#include <array>
#include <system_error>

#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

namespace {

// Takes an event from the calling thread to the log file and the in-memory list. Post stamps an
// entry and queues it; on the worker HandleCommand unpacks it and AddEntry writes the line, stores
// the entry and tells the listeners. m_fileLock covers the stream and its byte count, m_lock the
// entries and the listener list. Neither is held while listeners run, so a listener may read the
// log from inside its call.
constexpr std::array<std::wstring_view, 6> kSeverityNames = {L"TRACE",   L"DEBUG", L"INFO",
                                                             L"WARNING", L"ERROR", L"FATAL"};
constexpr std::wstring_view kLineEnd = L"\r\n";
constexpr std::wstring_view kLineFormat = L"%04d-%02d-%02d %02d:%02d:%02d   %s. %s. %s.";
constexpr std::uint64_t kBytesPerKb = 1024;

// A setting above the int range turns negative here, and AddEntry treats a negative maximum as 0.
int ReadMaximum() {
    return static_cast<int>(CRegistrySettings::GetInstance()->GetDWORD(Settings::kEventsLogItemsScreen));
}

} // namespace

CEventLogMgr* CEventLogMgr::GetInstance() {
    // The static's initialiser runs once even when several threads arrive together. The worker
    // starts after the constructor has finished, so it cannot call HandleCommand on a half-built
    // log.
    static CEventLogMgr* const s_instance = [] {
        auto* log = new CEventLogMgr(plat::HostPath(VornUtils::GetCurrentDirectory()));
        log->Start();
        return log;
    }();
    return s_instance;
}

void CEventLogMgr::AddEvent(int category, int severity, const std::wstring& resume,
                            const std::wstring& description) {
    GetInstance()->Post(category, severity, resume, description);
}

CEventLogMgr::CEventLogMgr(std::filesystem::path folder)
    : WorkerThread(kStopDrain, 0), m_folder(std::move(folder)), m_maximum(ReadMaximum()) {
    std::lock_guard lock(m_fileLock);
    // Opened now so that the file exists from the first start, even while writing is off.
    OpenFile();
}

CEventLogMgr::~CEventLogMgr() {
    // Must happen here: the drained commands still need this class's HandleCommand, the file and
    // the list, which are gone once this destructor ends.
    Stop();
}

// Time and thread are taken on the caller's side, so a line shows when the event happened, however
// late the worker writes it.
void CEventLogMgr::Post(int category, int severity, const std::wstring& resume,
                        const std::wstring& description) {
    // std::any needs a copyable value; the queue and the command thread share the entry until it is added.
    auto entry = std::make_shared<CEventLogEntry>(category, plat::GetLocalTime(), severity, resume,
                                                  description, plat::CurrentThreadId());
    PostCommand(kCommandAddEntry, kAddEntryTimeoutMs, Param(std::move(entry)));
}

void CEventLogMgr::HandleCommand(int command, const Param& parameter) {
    if (command != kCommandAddEntry) {
        return;
    }
    const auto* shared = std::any_cast<std::shared_ptr<CEventLogEntry>>(&parameter);
    if (shared == nullptr || *shared == nullptr) {
        TraceLog(4, L"CEventLogMgr::HandleCommand: command without an entry");
        return;
    }
    // The list gets its own copy because the queue's side may still share the original.
    AddEntry(std::make_unique<CEventLogEntry>(**shared));
}

void CEventLogMgr::AddEntry(std::unique_ptr<CEventLogEntry> entry) {
    WriteToFile(*entry);
    int count = 0;
    {
        std::lock_guard lock(m_lock);
        m_entries.push_front(std::move(entry));
        // The list grows by one entry per call, so one removal is enough. With a maximum of 50,
        // the 51st entry pushes out the oldest at the back; with 0 the new entry itself goes and
        // the listeners are told 0.
        if (m_entries.size() > static_cast<std::size_t>(m_maximum < 0 ? 0 : m_maximum)) {
            m_entries.pop_back();
        }
        count = static_cast<int>(m_entries.size());
    }
    NotifyListeners(count);
}

void CEventLogMgr::AddListener(IEventLogListener* listener) {
    m_listeners.Add(listener);
}

void CEventLogMgr::RemoveListener(IEventLogListener* listener) {
    m_listeners.Remove(listener);
}

void CEventLogMgr::Clear() {
    {
        std::lock_guard lock(m_lock);
        m_entries.clear();
    }
    NotifyListeners(0);
}

int CEventLogMgr::GetCount() const {
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_entries.size());
}

// Returns a copy because the worker may drop the entry as soon as the lock is released. The list
// can also shrink after GetCount, so callers must expect an empty result.
std::optional<CEventLogEntry> CEventLogMgr::GetEntry(int index) const {
    std::lock_guard lock(m_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) {
        return std::nullopt;
    }
    return *m_entries[static_cast<std::size_t>(index)];
}

std::wstring CEventLogMgr::GetSeverityName(int severity) {
    if (severity < 0 || static_cast<std::size_t>(severity) >= kSeverityNames.size()) {
        return std::wstring();
    }
    return std::wstring(kSeverityNames[static_cast<std::size_t>(severity)]);
}

// Severity 4 at 9:07:02 with the texts "A" and "B" ends in "09:07:02   ERROR. A. B." before the
// line end. The formatter gets 999 - 2 = 997 characters, which leaves room for "\r\n".
std::wstring CEventLogMgr::FormatLine(const CEventLogEntry& entry) {
    const plat::SystemTime& t = entry.GetTime();
    // The texts are cut, never the line end, so every line stays a line.
    std::wstring line = plat::FormatN(kMaxLineChars - kLineEnd.size(), kLineFormat, t.year, t.month, t.day,
                                      t.hour, t.minute, t.second, GetSeverityName(entry.GetSeverity()),
                                      entry.GetResume(), entry.GetDescription());
    line += kLineEnd;
    return line;
}

void CEventLogMgr::NotifyListeners(int count) {
    m_listeners.ForEach([count](IEventLogListener* listener) { listener->OnEntryCount(count); });
}

void CEventLogMgr::WriteToFile(const CEventLogEntry& entry) {
    CRegistrySettings* settings = CRegistrySettings::GetInstance();
    if (settings->GetDWORD(Settings::kEventsLogWriteToFile) == 0) {
        return;
    }
    // Read as signed, so a huge stored value turns negative and also falls back to the default.
    auto maxSizeKb = static_cast<std::int32_t>(settings->GetDWORD(Settings::kEventsLogFileMaxSize));
    if (maxSizeKb <= 0) {
        // Never written (or nonsense): without this every line would rotate the file.
        maxSizeKb = kDefaultFileMaxSizeKb;
    }
    const std::vector<std::uint8_t> bytes = plat::WideToUtf16Le(FormatLine(entry));

    std::lock_guard lock(m_fileLock);
    // Tested before writing, so the line that would pass the limit opens the new file. With 100 KB
    // the limit is 102400 bytes: at 102300 a line of 100 bytes still fits, one of 102 rotates
    // first.
    if (static_cast<std::uint64_t>(maxSizeKb) * kBytesPerKb < m_fileSize + bytes.size()) {
        RotateFile();
    }
    if (!m_file.is_open()) {
        return; // a line that cannot be written is lost
    }
    m_file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    m_file.flush();
    if (!m_file) {
        TraceLog(4, L"CEventLogMgr::WriteToFile: write failed");
        // Without this the stream would stay in its failed state and refuse the lines that follow.
        m_file.clear();
        return;
    }
    m_fileSize += bytes.size();
}

void CEventLogMgr::OpenFile() {
    const std::filesystem::path path = m_folder / std::wstring(kLogFileName);
    // Append mode keeps the lines of earlier runs; binary mode keeps the UTF-16 bytes from being
    // translated.
    m_file.open(path, std::ios::binary | std::ios::app);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    m_fileSize = error ? 0 : static_cast<std::uint64_t>(size);
    if (!m_file.is_open()) {
        TraceLog(4, L"CEventLogMgr::OpenFile: cannot open %s", path.wstring());
    }
}

void CEventLogMgr::RotateFile() {
    m_file.close();
    const std::filesystem::path current = m_folder / std::wstring(kLogFileName);
    const std::filesystem::path backup = m_folder / std::wstring(kBackupFileName);
    std::error_code error;
    std::filesystem::remove(backup, error);
    // If the rename fails, OpenFile reopens the old file with its full size, so lines are still
    // appended and the next one tries to rotate again.
    std::filesystem::rename(current, backup, error);
    if (error) {
        TraceLog(4, L"CEventLogMgr::RotateFile: %s", plat::Utf8ToWide(error.message()));
    }
    OpenFile();
}
