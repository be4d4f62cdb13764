// The process's one connection to "<device>/device.db" (SQLite, WAL): schema statements, prepared
// statements, transactions, and the notice of writes made by other processes (PRAGMA data_version).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Thread.h"
#include "platform/registry/DbStatement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

inline constexpr std::string_view kDeviceDbFileName = "device.db";

class DeviceDb : public std::enable_shared_from_this<DeviceDb> {
public:
    using SubscriptionId = uint64_t;
    // The watcher wakes when the database or its log is written (by any process), and looks at least this
    // often meanwhile, in case a notice was lost.
    static constexpr uint32_t kWatchSafetyMs = 10'000;
    // How often it looks when the system gives no notice of writes.
    static constexpr uint32_t kWatchIntervalMs = 250;

    // The connection for the current device folder (plat::DeviceFolder()), opened and given the
    // registry's schema on first use. When the device folder changes (tests), the next call opens the
    // new one; holders of the old one keep it alive. Null when the database cannot be opened.
    static std::shared_ptr<DeviceDb> Shared();
    // The same, throwing std::runtime_error with the reason when it cannot be opened. The connection
    // stays valid for the life of the process, even after the device folder changed.
    static DeviceDb& Get();
    // A separate connection to file (the device tool, tests playing another process). Null on failure;
    // the reason goes to *error when given.
    static std::shared_ptr<DeviceDb> Open(const std::filesystem::path& file, std::string* error = nullptr);

    // Whether Subscribe starts the watcher thread (default true). Tests on the virtual clock switch it
    // off and call CheckForChanges themselves, so the watcher never counts among their timed waiters.
    static void SetWatcherEnabled(bool enabled);

    ~DeviceDb();
    DeviceDb(const DeviceDb&) = delete;
    DeviceDb& operator=(const DeviceDb&) = delete;

    const std::filesystem::path& File() const { return m_file; }

    // Runs constant SQL, one or more statements (schema: CREATE TABLE IF NOT EXISTS ...). Never pass
    // text from outside: values go through Prepare and Bind.
    bool Exec(std::string_view sql, std::string* error = nullptr);
    // Prepares one statement; it holds this database's lock until it is destroyed. A statement of the same
    // text that was used before and is idle is taken again instead of being prepared anew.
    DbStatement Prepare(std::string_view sql);
    // Runs body in a transaction (a savepoint when nested): committed when body returns true, rolled
    // back when it returns false or throws (the exception goes on). True when committed.
    bool Transaction(const std::function<bool()>& body);
    // As Transaction, and on disk when it returns even against a power cut, which an ordinary commit is
    // not: for a write that other steps rely on having lasted (the install's settings before its folder).
    bool LastingTransaction(const std::function<bool()>& body);
    // The database's lock, for a caller's sequence of statements that must not be interleaved.
    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(m_mutex); }

    // Called, on the watcher's thread or the caller of CheckForChanges and outside every lock of this
    // class, after another connection committed a write. The first subscription starts the watcher.
    SubscriptionId Subscribe(std::function<void()> callback);
    void Unsubscribe(SubscriptionId id);
    // Looks at PRAGMA data_version once and calls the subscribers when it moved. True when it moved.
    bool CheckForChanges();

private:
    struct Subscriber {
        SubscriptionId id;
        std::function<void()> callback;
    };

    DeviceDb(sqlite3* connection, std::filesystem::path file);
    static std::shared_ptr<DeviceDb> OpenAt(const std::filesystem::path& file, std::string* error);
    bool Configure(std::string* error);
    bool ReadDataVersion(int64_t& version);
    void StartWatcherLocked();
    void StopWatcher();
    static void WatchLoop(std::weak_ptr<DeviceDb> db, std::shared_ptr<Event> stop);

    friend class DbStatement;
    std::string LastErrorMessage() const;
    // Takes back a statement whose holder is done with it (under m_mutex, which the holder still has).
    void Recycle(sqlite3_stmt* statement);

    sqlite3* m_connection;
    const std::filesystem::path m_file;
    std::recursive_mutex m_mutex; // guards m_connection's use, m_savepointDepth, m_dataVersion
    int m_savepointDepth = 0;
    int64_t m_dataVersion = 0;
    // Idle prepared statements by their text: the registry runs the same few statements over and over, and
    // preparing one costs more than running it. Guarded by m_mutex.
    std::map<std::string, sqlite3_stmt*, std::less<>> m_idleStatements;

    std::mutex m_subscribersMutex;
    std::vector<Subscriber> m_subscribers; // guarded by m_subscribersMutex
    SubscriptionId m_nextSubscription = 1; // guarded by m_subscribersMutex
    bool m_watcherStarted = false;         // guarded by m_subscribersMutex

    // Shared with the watcher's thread, which may outlive this object by a moment when it dropped the last
    // reference itself.
    std::shared_ptr<Event> m_stopWatcher = std::make_shared<Event>(true, false);
    Thread m_watcher; // started under m_subscribersMutex
};

} // namespace plat
