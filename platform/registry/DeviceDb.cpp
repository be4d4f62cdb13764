// The process's one connection to "<device>/device.db" (SQLite, WAL): schema statements, prepared
// statements, transactions, and the notice of writes made by other processes (PRAGMA data_version).
#include "platform/registry/DeviceDb.h"

#include <sqlite3.h>

#include <atomic>
#include <stdexcept>

#include "platform/core/FileWatch.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/registry/RegistryStore.h"

namespace plat {
namespace {

// How long a statement waits for another process's write lock before it fails.
constexpr int kBusyTimeoutMs = 5000;
// More than the registry and the device state use: statements built at run time cannot grow it without end.
constexpr std::size_t kMaxIdleStatements = 64;

std::atomic<bool> s_watcherEnabled{true};

struct ProcessDb {
    std::mutex mutex;
    std::shared_ptr<DeviceDb> current;            // guarded by mutex
    std::vector<std::shared_ptr<DeviceDb>> older; // guarded by mutex: kept so Get() references stay valid
    std::string lastError;                        // guarded by mutex
};

ProcessDb& TheProcessDb() {
    // Never destroyed: threads that end after static destruction may still hold the database.
    static ProcessDb* processDb = new ProcessDb;
    return *processDb;
}

} // namespace

std::shared_ptr<DeviceDb> DeviceDb::Shared() {
    const std::filesystem::path folder = DeviceFolder();
    const std::filesystem::path file = folder / kDeviceDbFileName;
    ProcessDb& processDb = TheProcessDb();
    {
        std::lock_guard lock(processDb.mutex);
        if (processDb.current && processDb.current->File() == file)
            return processDb.current;
    }
    // Opened outside the lock: a caller holding another database's lock may ask for the current one.
    std::string error;
    std::error_code folderError;
    std::shared_ptr<DeviceDb> opened;
    if (!MakeDirectories(folder, &folderError))
        error = "cannot create the device folder " + folder.string() + ": " + folderError.message();
    else
        opened = OpenAt(file, &error);
    std::shared_ptr<DeviceDb> retired;
    std::shared_ptr<DeviceDb> current;
    {
        std::lock_guard lock(processDb.mutex);
        if (!opened) {
            processDb.lastError = error;
            return nullptr;
        }
        if (processDb.current && processDb.current->File() == file)
            return processDb.current; // another thread was quicker; ours closes unused
        retired = processDb.current;
        if (retired)
            processDb.older.push_back(retired);
        processDb.current = std::move(opened);
        current = processDb.current;
    }
    // Outside the lock: the watcher may be calling a subscriber that asks for the database.
    if (retired)
        retired->StopWatcher();
    return current;
}

DeviceDb& DeviceDb::Get() {
    std::shared_ptr<DeviceDb> db = Shared();
    if (!db) {
        ProcessDb& processDb = TheProcessDb();
        std::lock_guard lock(processDb.mutex);
        throw std::runtime_error("device database: " + processDb.lastError);
    }
    return *db;
}

std::shared_ptr<DeviceDb> DeviceDb::Open(const std::filesystem::path& file, std::string* error) {
    std::string reason;
    std::shared_ptr<DeviceDb> db = OpenAt(file, &reason);
    if (!db && error)
        *error = reason;
    return db;
}

void DeviceDb::SetWatcherEnabled(bool enabled) {
    s_watcherEnabled = enabled;
}

std::shared_ptr<DeviceDb> DeviceDb::OpenAt(const std::filesystem::path& file, std::string* error) {
    sqlite3* connection = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int code = sqlite3_open_v2(file.c_str(), &connection, flags, nullptr);
    if (code != SQLITE_OK) {
        *error = file.string() + ": " + (connection ? sqlite3_errmsg(connection) : sqlite3_errstr(code));
        sqlite3_close(connection);
        return nullptr;
    }
    std::shared_ptr<DeviceDb> db(new DeviceDb(connection, file));
    if (!db->Configure(error))
        return nullptr;
    return db;
}

DeviceDb::DeviceDb(sqlite3* connection, std::filesystem::path file)
    : m_connection(connection), m_file(std::move(file)) {}

DeviceDb::~DeviceDb() {
    StopWatcher();
    for (const auto& [sql, statement] : m_idleStatements)
        sqlite3_finalize(statement);
    if (sqlite3_close(m_connection) != SQLITE_OK)
        sqlite3_close_v2(m_connection); // a statement still open: closed when it is finalized
}

bool DeviceDb::Configure(std::string* error) {
    auto fail = [&](const std::string& what) {
        *error = m_file.string() + ": " + what + ": " + LastErrorMessage();
        return false;
    };
    if (sqlite3_busy_timeout(m_connection, kBusyTimeoutMs) != SQLITE_OK)
        return fail("busy timeout");
    {
        // A new, empty file only needs its first page to say WAL: no journal file for that, as there is
        // nothing yet to lose. The page is still synced: SQLite drops the log of an empty database file.
        bool empty = false;
        {
            DbStatement pages = Prepare("PRAGMA page_count");
            empty = pages.Step() == DbStep::Row && pages.ColumnInt(0) == 0;
        }
        if (empty && !Exec("PRAGMA journal_mode=MEMORY", error))
            return false;
    }
    {
        // WAL lets the program read while the device tool writes; the mode is kept in the file.
        DbStatement journal = Prepare("PRAGMA journal_mode=WAL");
        if (journal.Step() != DbStep::Row || journal.ColumnText(0) != "wal")
            return fail("journal mode");
    }
    // NORMAL in WAL mode: a commit survives a crash of any process and the file is never damaged; a power
    // cut can take back the last commits before a checkpoint. A commit then costs no sync.
    if (!Exec("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON", error))
        return false;
    if (!Transaction([&] { return RegistryStore::CreateSchema(*this, error); }))
        return error->empty() ? fail("schema") : false;
    std::lock_guard lock(m_mutex);
    if (!ReadDataVersion(m_dataVersion))
        return fail("data version");
    return true;
}

std::string DeviceDb::LastErrorMessage() const {
    return sqlite3_errmsg(m_connection);
}

bool DeviceDb::Exec(std::string_view sql, std::string* error) {
    std::lock_guard lock(m_mutex);
    const std::string text(sql);
    char* message = nullptr;
    const int code = sqlite3_exec(m_connection, text.c_str(), nullptr, nullptr, &message);
    if (code != SQLITE_OK && error)
        *error = message ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    return code == SQLITE_OK;
}

DbStatement DeviceDb::Prepare(std::string_view sql) {
    std::unique_lock lock(m_mutex);
    if (const auto idle = m_idleStatements.find(sql); idle != m_idleStatements.end()) {
        sqlite3_stmt* statement = idle->second;
        m_idleStatements.erase(idle);
        return DbStatement(*this, statement, std::move(lock));
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_connection, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    return DbStatement(*this, statement, std::move(lock));
}

void DeviceDb::Recycle(sqlite3_stmt* statement) {
    // Reset at once: a statement left mid-way would hold its read of the database open.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const char* sql = sqlite3_sql(statement);
    if (sql == nullptr || m_idleStatements.size() >= kMaxIdleStatements ||
        !m_idleStatements.emplace(sql, statement).second)
        sqlite3_finalize(statement); // one of the same text is idle already (two were open at once)
}

bool DeviceDb::LastingTransaction(const std::function<bool()>& body) {
    std::lock_guard lock(m_mutex);
    // FULL syncs the log at this commit; NORMAL again afterwards, even when the body throws.
    Exec("PRAGMA synchronous=FULL");
    struct Restore {
        DeviceDb& db;
        ~Restore() { db.Exec("PRAGMA synchronous=NORMAL"); }
    } restore{*this};
    return Transaction(body);
}

bool DeviceDb::Transaction(const std::function<bool()>& body) {
    std::lock_guard lock(m_mutex);
    const bool outermost = m_savepointDepth == 0;
    const std::string savepoint = "tvx_" + std::to_string(m_savepointDepth);
    // IMMEDIATE takes the write lock up front, so two processes never deadlock upgrading a read.
    if (!Exec(outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT " + savepoint))
        return false;
    auto rollBack = [&] {
        if (outermost)
            Exec("ROLLBACK");
        else
            Exec("ROLLBACK TO " + savepoint + "; RELEASE " + savepoint);
    };
    ++m_savepointDepth;
    bool commit = false;
    try {
        commit = body();
    } catch (...) {
        --m_savepointDepth;
        rollBack();
        throw;
    }
    --m_savepointDepth;
    if (commit && Exec(outermost ? "COMMIT" : "RELEASE " + savepoint))
        return true;
    rollBack();
    return false;
}

bool DeviceDb::ReadDataVersion(int64_t& version) {
    DbStatement statement = Prepare("PRAGMA data_version");
    if (statement.Step() != DbStep::Row)
        return false;
    version = statement.ColumnInt(0);
    return true;
}

DeviceDb::SubscriptionId DeviceDb::Subscribe(std::function<void()> callback) {
    std::lock_guard lock(m_subscribersMutex);
    const SubscriptionId id = m_nextSubscription++;
    m_subscribers.push_back({id, std::move(callback)});
    if (!m_watcherStarted && s_watcherEnabled)
        StartWatcherLocked();
    return id;
}

void DeviceDb::Unsubscribe(SubscriptionId id) {
    std::lock_guard lock(m_subscribersMutex);
    std::erase_if(m_subscribers, [id](const Subscriber& subscriber) { return subscriber.id == id; });
}

bool DeviceDb::CheckForChanges() {
    {
        std::lock_guard lock(m_mutex);
        int64_t version = 0;
        if (!ReadDataVersion(version) || version == m_dataVersion)
            return false;
        m_dataVersion = version;
    }
    std::vector<Subscriber> subscribers;
    {
        std::lock_guard lock(m_subscribersMutex);
        subscribers = m_subscribers;
    }
    for (const Subscriber& subscriber : subscribers)
        subscriber.callback();
    return true;
}

void DeviceDb::StartWatcherLocked() {
    m_watcherStarted = true;
    // Started once; a refused thread leaves the program without notice of foreign writes, not broken.
    if (!m_watcher.Start([weak = weak_from_this(), stop = m_stopWatcher] { WatchLoop(weak, stop); }))
        m_watcherStarted = false;
}

void DeviceDb::StopWatcher() {
    m_stopWatcher->Set();
    if (!m_watcher.IsStarted())
        return;
    if (m_watcher.Id() == CurrentThreadId()) {
        // The watcher dropped the last reference itself: it returns as soon as this call is over.
        m_watcher.Abandon();
        return;
    }
    m_watcher.Join();
}

void DeviceDb::WatchLoop(std::weak_ptr<DeviceDb> weak, std::shared_ptr<Event> stop) {
    std::filesystem::path file;
    if (std::shared_ptr<DeviceDb> db = weak.lock())
        file = db->m_file;
    else
        return;
    // Another process's commit lands in the write-ahead log, a checkpoint in the database itself.
    Event written(false, false);
    const FileWatch watch(file.parent_path(), {file.filename().string(), file.filename().string() + "-wal"},
                          written);
    Event* const events[] = {stop.get(), &written};
    for (;;) {
        const WaitAnyResult woken = WaitAny(events, watch.IsWatching() ? kWatchSafetyMs : kWatchIntervalMs);
        if (woken.result == WaitResult::Cancelled ||
            (woken.result == WaitResult::Signaled && woken.index == 0))
            return;
        std::shared_ptr<DeviceDb> db = weak.lock();
        if (!db)
            return;
        db->CheckForChanges();
    }
}

} // namespace plat
