// The ras_entries table of device.db (made with the fresh device's GPRS entry and its provider key), the
// remote-access calls over it, and the connection service: pending connects and the status notice.
#include "platform/device/RemoteAccess.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/CancelToken.h"
#include "platform/core/Clock.h"
#include "platform/core/Waiter.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/registry/DeviceDb.h"
#include "platform/registry/Registry.h"

namespace plat {

namespace {

// The defaults make a new entry one that is down, with handle 0 and zero counters, which is why
// InsertEntry binds just the name and the network.
constexpr std::string_view kSchema = "CREATE TABLE ras_entries ("
                                     " name TEXT PRIMARY KEY NOT NULL,"
                                     " network TEXT NOT NULL,"
                                     " connected INTEGER NOT NULL DEFAULT 0,"
                                     " handle INTEGER NOT NULL DEFAULT 0,"
                                     " sent INTEGER NOT NULL DEFAULT 0,"
                                     " received INTEGER NOT NULL DEFAULT 0,"
                                     " fail_stats INTEGER NOT NULL DEFAULT 0)";
// Read picks the columns by position, so their order here and the indexes there must change
// together. The rowid order is the phonebook order, which decides the entry chosen when several
// share a network.
constexpr std::string_view kSelectAll =
    "SELECT name, network, connected, handle, sent, received, fail_stats FROM ras_entries ORDER BY rowid";

bool TableExists(DeviceDb& db) {
    DbStatement query =
        db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ras_entries'");
    return query.Step() == DbStep::Row;
}

bool InsertEntry(DeviceDb& db, std::wstring_view name, std::wstring_view network) {
    DbStatement insert = db.Prepare("INSERT INTO ras_entries (name, network) VALUES (?, ?)");
    insert.Bind(1, name);
    insert.Bind(2, network);
    return insert.Run();
}

// The last part of the path is the entry's own name. ConnMgrMapURL compares key names with
// phonebook names, so a provider key under another name would not make this entry a managed one.
bool WriteFreshProvider() {
    const std::wstring path =
        std::wstring(kConnMgrProvidersKey) + L"\\" + kFreshProviderNetworkKey + L"\\" + kFreshEntryName;
    return WriteConnMgrProvider(path, kFreshDestinationNetwork);
}

// The existence test runs inside the transaction, together with the creation it decides on. When
// the table is already there nothing is added, so a fresh entry that was removed later does not
// come back.
bool CreateTable(DeviceDb& db) {
    return db.Transaction([&] {
        if (TableExists(db))
            return true;
        return db.Exec(kSchema) && InsertEntry(db, kFreshEntryName, kFreshDestinationNetwork) &&
               WriteFreshProvider();
    });
}

std::mutex s_preparedLock;
// A weak pointer, so remembering the connection does not keep it open. Once it has expired, or
// DeviceDb::Shared gives another connection, the comparison in EntriesDb fails and the table is
// looked for again.
std::weak_ptr<DeviceDb> s_prepared; // guarded by s_preparedLock: the connection given the table

std::shared_ptr<DeviceDb> EntriesDb() {
    std::shared_ptr<DeviceDb> db = DeviceDb::Shared();
    if (!db)
        return nullptr;
    // Held through CreateTable, so a second thread of this process waits until the table is ready
    // instead of trying to make it too.
    std::lock_guard lock(s_preparedLock);
    if (s_prepared.lock() == db)
        return db;
    if (!CreateTable(*db))
        return nullptr;
    s_prepared = db;
    return db;
}

// The result is the whole table or nothing: an error in the middle of the rows gives nullopt and
// discards those read so far. An empty phonebook is an empty vector, which callers must tell apart
// from nullopt.
std::optional<std::vector<RasEntryState>> Read(DeviceDb& db) {
    std::vector<RasEntryState> entries;
    DbStatement select = db.Prepare(kSelectAll);
    for (;;) {
        const DbStep step = select.Step();
        if (step == DbStep::Done)
            return entries;
        if (step == DbStep::Error)
            return std::nullopt;
        entries.push_back({select.ColumnWide(0), select.ColumnWide(1), select.ColumnInt(2) != 0,
                           static_cast<RasHandle>(select.ColumnInt(3)),
                           static_cast<uint32_t>(select.ColumnInt(4)),
                           static_cast<uint32_t>(select.ColumnInt(5)), select.ColumnInt(6) != 0});
    }
}

bool RadioUp() {
    const PhoneState state = SimulatedPhone::Get().State();
    return state.RadioOn() && state.Registered();
}

// Folds just A to Z, so {5E1D and {5e1d match while other letters must be identical. Passing both
// ends to std::equal makes texts of different lengths unequal rather than reading past the shorter
// one.
bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
        return lower(x) == lower(y);
    });
}

// Brings an entry up with a fresh handle and fresh counters; handles are never reused, so a stale one
// held by a caller cannot reach a later connection.
bool BringUp(DeviceDb& db, std::wstring_view name) {
    // The new handle is one above the largest in the table: rows holding 0, 4 and 2 give 5. In a
    // table of zeros the first connection gets 1, which leaves 0 free to mean no connection.
    DbStatement update = db.Prepare("UPDATE ras_entries SET connected = 1, sent = 0, received = 0,"
                                    " handle = (SELECT COALESCE(MAX(handle), 0) + 1 FROM ras_entries)"
                                    " WHERE name = ?");
    update.Bind(1, name);
    return update.Run();
}

// The handle and the counters stay in the row. FindByHandle therefore has to test connected as
// well as the handle, or a closed connection would still be found.
bool SetDown(DeviceDb& db, std::wstring_view name) {
    DbStatement update = db.Prepare("UPDATE ras_entries SET connected = 0 WHERE name = ?");
    update.Bind(1, name);
    return update.Run();
}

// The connection service of the process: the requests waiting for their answer and the subscribers of
// the status notice.
class ConnectionService {
public:
    // Made on first use and never destroyed: the device watcher and the phone may call it until the
    // process ends.
    static ConnectionService& Get() {
        // Leaking the object also matters for m_thread: it is never joined, and destroying a
        // joinable std::thread terminates the process.
        static ConnectionService* service = new ConnectionService;
        return *service;
    }

    ConnRequest Queue(std::wstring network, uint32_t latencyMs) {
        ConnRequest request;
        {
            std::lock_guard lock(m_lock);
            request = m_nextRequest++;
            // The due time is fixed when the request is queued: at 1000 ms with a latency of 500
            // it is 1500. Whether the radio is up is looked at only when the answer is made.
            m_pending.push_back({request, std::move(network), Clock::Get().MonotonicMs() + latencyMs});
            // Tested and started under m_lock, so two first requests at once cannot start two
            // threads. The new thread waits for the lock before it reads m_pending.
            if (!m_thread.joinable())
                m_thread = std::thread([this] { AnswerLoop(); });
        }
        // The thread may be asleep until a later due time, or with no deadline, and must work out
        // its next wake-up again with this request included.
        m_waiter.Wake();
        return request;
    }

    // Removes only a request that still waits. One that AnswerLoop has already taken off the list
    // is answered all the same, and an unknown id matches nothing.
    void Release(ConnRequest request) {
        std::lock_guard lock(m_lock);
        std::erase_if(m_pending, [request](const Pending& pending) { return pending.request == request; });
    }

    uint64_t Subscribe(ConnStatusPoster poster) {
        std::lock_guard lock(m_lock);
        const uint64_t id = m_nextSubscription++;
        m_subscribers.emplace_back(id, std::move(poster));
        WatchLocked();
        return id;
    }

    // PostNotice calls copies of the posters outside the lock, so a notice already under way may
    // still call this one after the function returns.
    void Unsubscribe(uint64_t id) {
        std::lock_guard lock(m_lock);
        std::erase_if(m_subscribers, [id](const auto& subscriber) { return subscriber.first == id; });
    }

    // Compares the connected entries with the last ones seen and posts the notice when they moved.
    void CheckForChanges() {
        // Runs before the table is read, so connections lost with the radio are missing from the
        // list compared below and count as a change.
        DropIfRadioDown();
        std::shared_ptr<DeviceDb> db = EntriesDb();
        if (!db)
            return;
        std::optional<std::vector<RasEntryState>> entries = Read(*db);
        if (!entries)
            return;
        // Name and handle are compared together: an entry that dropped and came up again between
        // two checks has a new handle and is noticed. Traffic is not, as the counters are left
        // out.
        std::vector<std::pair<std::wstring, RasHandle>> up;
        for (const RasEntryState& entry : *entries)
            if (entry.connected)
                up.emplace_back(entry.name, entry.handle);
        {
            // Comparing and storing under one lock lets a single caller claim a change. When the
            // watcher and an edit check at the same time, the second finds the list equal and
            // posts nothing.
            std::lock_guard lock(m_lock);
            if (up == m_lastSeen)
                return;
            m_lastSeen = std::move(up);
        }
        PostNotice();
    }

    // Copies the posters first and calls them with m_lock released. A poster that came back into
    // this class under the lock would deadlock, since std::mutex is not recursive.
    void PostNotice() {
        std::vector<ConnStatusPoster> posters;
        {
            std::lock_guard lock(m_lock);
            for (const auto& subscriber : m_subscribers)
                posters.push_back(subscriber.second);
        }
        for (const ConnStatusPoster& poster : posters)
            poster();
    }

    // The radio going off or leaving the network drops every connection.
    void DropIfRadioDown() {
        if (RadioUp())
            return;
        std::shared_ptr<DeviceDb> db = EntriesDb();
        if (!db)
            return;
        // Touches only rows that are up, and posts no notice itself. m_lastSeen still holds the
        // old connections, so the next CheckForChanges finds the difference.
        DbStatement update = db->Prepare("UPDATE ras_entries SET connected = 0 WHERE connected = 1");
        update.Run();
    }

    // Blocks (real time) until the next answer or for at most slice.
    void WaitForAnswer(std::chrono::milliseconds slice) {
        // There is no condition on this wait: it can end early, for another request's answer or
        // for no reason. The caller has to look at the entries again and loop.
        std::unique_lock lock(m_lock);
        m_answered.wait_for(lock, slice);
    }

    bool WaitAnswered(uint32_t timeoutMs) {
        // The time is read once, so requests that fall due during the wait do not prolong it. With
        // now at 1000, one due at 900 is waited for and one due at 1200 is not.
        const uint64_t now = Clock::Get().MonotonicMs();
        std::unique_lock lock(m_lock);
        // An empty list is not enough: the request being answered has already left m_pending, and
        // m_answering stands for it until its change is written and the notice posted. The result
        // is false when the time runs out first.
        return m_answered.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return std::none_of(m_pending.begin(), m_pending.end(),
                                [now](const Pending& pending) { return pending.dueMs <= now; }) &&
                   !m_answering;
        });
    }

private:
    // dueMs is on the platform clock's monotonic time, the same scale that AnswerLoop and
    // WaitAnswered compare it with.
    struct Pending {
        ConnRequest request;
        std::wstring network;
        uint64_t dueMs;
    };

    ConnectionService() = default;

    // The device watcher tells of other processes' writes, the phone of its radio. Both are looked up
    // again on each subscription: tests change the device folder and the phone.
    void WatchLocked() {
        // The caller holds m_lock. The check against m_watchedDb keeps a second subscriber from
        // adding a second callback to the same connection, which would run each check twice.
        std::shared_ptr<DeviceDb> db = EntriesDb();
        if (db && m_watchedDb.lock() != db) {
            db->Subscribe([this] { CheckForChanges(); });
            m_watchedDb = db;
        }
        SimulatedPhone& phone = SimulatedPhone::Get();
        if (phone.Serial() == m_watchedPhone)
            return;
        m_watchedPhone = phone.Serial();
        phone.AddObserver([this](const PhoneState& before, const PhoneState& after) {
            const bool wasUp = before.RadioOn() && before.Registered();
            const bool isUp = after.RadioOn() && after.Registered();
            // Only the step from up to down matters. A radio that comes back restores no
            // connection, so there is nothing to compare then.
            if (wasUp && !isUp)
                CheckForChanges();
        });
    }

    void AnswerLoop() {
        for (;;) {
            // Comes before the list is read: a request queued after the scan then calls Wake after
            // Prepare, and the wait at the end of the loop can take account of it.
            m_waiter.Prepare();
            std::optional<Pending> due;
            uint64_t nextDue = kNoDeadline;
            {
                std::lock_guard lock(m_lock);
                const uint64_t now = Clock::Get().MonotonicMs();
                for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
                    // Takes the first request in queue order that is due, not the one due
                    // earliest, and one per round. The loop must end after erase, because the
                    // iterator is no longer valid; continue below then scans afresh.
                    if (it->dueMs <= now) {
                        due = *it;
                        m_pending.erase(it);
                        // Set in the same locked section as the erase, so WaitAnswered cannot see
                        // the request as neither pending nor being answered.
                        m_answering = true;
                        break;
                    }
                    nextDue = std::min(nextDue, it->dueMs);
                }
            }
            if (due) {
                // Called without m_lock, since Answer goes on to CheckForChanges, which takes it.
                Answer(*due);
                {
                    std::lock_guard lock(m_lock);
                    m_answering = false;
                }
                m_answered.notify_all();
                continue;
            }
            m_answered.notify_all();
            // The shared pointer keeps this clock alive for the whole wait, even if another one is
            // put in its place meanwhile.
            std::shared_ptr<Clock> clock = Clock::Shared();
            clock->WaitUntil(m_waiter, nextDue);
        }
    }

    void Answer(const Pending& pending) {
        // A request that falls due while the radio is down is used up, not kept for later, and
        // nobody is told. A synchronous caller learns of it by running into its deadline.
        if (!RadioUp())
            return;
        std::shared_ptr<DeviceDb> db = EntriesDb();
        if (!db)
            return;
        bool changed = false;
        db->Transaction([&] {
            std::optional<std::vector<RasEntryState>> entries = Read(*db);
            if (!entries)
                return false;
            for (const RasEntryState& entry : *entries) {
                // The first entry of the network settles the request, and later ones are not
                // tried. If it is already up, it keeps its handle and counters and no notice
                // follows.
                if (!EqualsIgnoringAsciiCase(entry.network, pending.network))
                    continue;
                if (entry.connected)
                    return true;
                changed = BringUp(*db, entry.name);
                return changed;
            }
            return true;
        });
        // Done after the transaction, so the check reads the finished change and the posters do
        // not run inside it.
        if (changed)
            CheckForChanges();
    }

    std::mutex m_lock;
    std::condition_variable m_answered;
    Waiter m_waiter;
    std::vector<Pending> m_pending;                                   // guarded by m_lock
    std::vector<std::pair<uint64_t, ConnStatusPoster>> m_subscribers; // guarded by m_lock
    // Names and handles of the connections at the last check that found a difference. It starts
    // empty, so a connection already up at the first check counts as a change.
    std::vector<std::pair<std::wstring, RasHandle>> m_lastSeen;       // guarded by m_lock
    ConnRequest m_nextRequest = 1;                                    // guarded by m_lock
    uint64_t m_nextSubscription = 1;                                  // guarded by m_lock
    std::weak_ptr<DeviceDb> m_watchedDb;                              // guarded by m_lock
    uint64_t m_watchedPhone = 0;                                      // guarded by m_lock
    bool m_answering = false;                                         // guarded by m_lock
    // Started under m_lock by the first request; it runs until the process ends.
    std::thread m_thread;
};

// The public calls read the table through here, so a radio that has gone down is reflected in the
// rows before they are judged.
std::optional<std::vector<RasEntryState>> ReadCurrent() {
    ConnectionService::Get().DropIfRadioDown();
    std::shared_ptr<DeviceDb> db = EntriesDb();
    if (!db)
        return std::nullopt;
    return Read(*db);
}

// Entries that were never up hold handle 0, hence the test for it. The pointer returned leads into
// entries and is valid only as long as that vector is neither changed nor destroyed.
const RasEntryState* FindByHandle(const std::vector<RasEntryState>& entries, RasHandle handle) {
    for (const RasEntryState& entry : entries)
        if (handle != 0 && entry.handle == handle && entry.connected)
            return &entry;
    return nullptr;
}

// One change to a named entry in a transaction; the notice follows when it changed what is up.
template <class Change> RasEdit EditEntry(std::wstring_view name, Change change) {
    std::shared_ptr<DeviceDb> db = EntriesDb();
    if (!db)
        return RasEdit::Failed;
    RasEdit result = RasEdit::Unknown;
    db->Transaction([&] {
        std::optional<std::vector<RasEntryState>> entries = Read(*db);
        if (!entries) {
            result = RasEdit::Failed;
            return false;
        }
        for (const RasEntryState& entry : *entries)
            if (entry.name == name) {
                result = change(*db, entry);
                return result == RasEdit::Done;
            }
        return false;
    });
    if (result == RasEdit::Done)
        ConnectionService::Get().CheckForChanges();
    return result;
}

} // namespace

bool WriteConnMgrProvider(std::wstring_view path, std::wstring_view network) {
    RegKey key;
    if (RegCreateKeyEx(RegRoot::HKLM, path, key) != 0)
        return false;
    RegCloseKey(key);
    // The chain stops at the first value that fails, leaving the key and the values before it in
    // place.
    return RegistrySetDWORD(RegRoot::HKLM, path, kProviderEnabledValue, 1) == 0 &&
           RegistrySetDWORD(RegRoot::HKLM, path, kProviderAlwaysOnValue, 0) == 0 &&
           RegistrySetString(RegRoot::HKLM, path, kProviderConnectionGuidValue, network) == 0;
}

uint32_t RasEnumEntries(std::vector<std::wstring>& names, size_t room) {
    names.clear();
    std::optional<std::vector<RasEntryState>> entries = ReadCurrent();
    if (!entries)
        return kRasErrorCannotRead;
    if (entries->size() > room)
        return kRasErrorBufferTooSmall;
    for (RasEntryState& entry : *entries)
        names.push_back(std::move(entry.name));
    return 0;
}

uint32_t RasEnumConnections(std::vector<RasConnection>& connections, size_t room) {
    connections.clear();
    std::optional<std::vector<RasEntryState>> entries = ReadCurrent();
    if (!entries)
        return kRasErrorCannotRead;
    std::vector<RasConnection> up;
    for (RasEntryState& entry : *entries)
        if (entry.connected)
            up.push_back({entry.handle, std::move(entry.name)});
    // The room is measured against connections that are up, not the phonebook: 12 entries with 3
    // up fit a room of 10. The caller's vector stays empty on an error because the list is built
    // apart.
    if (up.size() > room)
        return kRasErrorBufferTooSmall;
    connections = std::move(up);
    return 0;
}

uint32_t RasGetConnectStatus(RasHandle handle, uint32_t& state) {
    std::optional<std::vector<RasEntryState>> entries = ReadCurrent();
    if (!entries)
        return kRasErrorCannotRead;
    // A connection that went down is reported as an invalid handle, so kRasConnected is the one
    // state given out. On an error the caller's state is left as it was.
    if (FindByHandle(*entries, handle) == nullptr)
        return kRasErrorInvalidHandle;
    state = kRasConnected;
    return 0;
}

uint32_t RasGetLinkStatistics(RasHandle handle, uint32_t subEntry, RasLinkStatistics& statistics) {
    std::optional<std::vector<RasEntryState>> entries = ReadCurrent();
    if (!entries)
        return kRasErrorCannotRead;
    const RasEntryState* entry = FindByHandle(*entries, handle);
    if (entry == nullptr || subEntry != 1)
        return kRasErrorInvalidHandle;
    if (entry->statisticsFail)
        return kRasErrorCannotRead;
    statistics = {entry->bytesSent, entry->bytesReceived};
    return 0;
}

uint32_t RasHangUp(RasHandle handle) {
    if (handle == 0)
        return 0;
    std::optional<std::vector<RasEntryState>> entries = ReadCurrent();
    if (!entries)
        return kRasErrorCannotRead;
    const RasEntryState* entry = FindByHandle(*entries, handle);
    if (entry == nullptr)
        return 0;
    // The entry was found in an earlier read, and may have been hung up or reconnected since. The
    // handle is compared again inside the transaction, so that a newer connection of the same name
    // is not closed; that case gives Unknown, which counts as success below.
    const RasEdit result = EditEntry(entry->name, [handle](DeviceDb& db, const RasEntryState& current) {
        if (!current.connected || current.handle != handle)
            return RasEdit::Unknown;
        return SetDown(db, current.name) ? RasEdit::Done : RasEdit::Failed;
    });
    return result == RasEdit::Failed ? kRasErrorCannotRead : 0;
}

uint32_t ConnMgrEstablishConnection(const ConnMgrConnectionInfo& info, ConnRequest& request) {
    // Cleared first, so a refused call leaves 0, which ConnMgrReleaseConnection ignores; real ids
    // start at 1. A result of 0 from this function means only that the request is queued, not that
    // anything is connected.
    request = 0;
    const PhoneState state = SimulatedPhone::Get().State();
    if (state.failConnConnect != 0 || info.disabled)
        return kConnErrorRefused;
    request = ConnectionService::Get().Queue(info.destinationNetwork,
                                             static_cast<uint32_t>(std::max(0, state.connLatencyMs)));
    return 0;
}

uint32_t ConnMgrEstablishConnectionSync(const ConnMgrConnectionInfo& info, ConnRequest& request,
                                        uint32_t timeoutMs) {
    if (const uint32_t error = ConnMgrEstablishConnection(info, request); error != 0)
        return error;
    // The clock may be a test's: the deadline is on it, the wait in short real slices.
    constexpr std::chrono::milliseconds kSlice{20};
    // The latency counts against the timeout: with a latency of 3000 and a timeout of 2000 the
    // call times out. The request remains queued and may still bring the entry up, unless the
    // caller releases it by the id it was given.
    const uint64_t deadline = Clock::Get().DeadlineAfter(timeoutMs);
    const std::shared_ptr<CancelToken> cancel = CancelToken::Current();
    for (;;) {
        // The entries are looked at before the deadline, so a timeout of 0 still succeeds when the
        // network is already up. Any connected entry of that network will do, whichever request
        // raised it.
        if (const auto entries = ReadCurrent())
            for (const RasEntryState& entry : *entries)
                if (entry.connected && EqualsIgnoringAsciiCase(entry.network, info.destinationNetwork))
                    return 0;
        if (Clock::Get().MonotonicMs() >= deadline || (cancel && cancel->IsCancelled()))
            return kConnErrorTimedOut;
        // The slice bounds how long a cancellation, a moved clock or an answer given just before
        // the wait began can go unnoticed: about 20 ms.
        ConnectionService::Get().WaitForAnswer(kSlice);
    }
}

namespace {

// The names of the provider keys at any depth below path.
void CollectProviderNames(const std::wstring& path, std::vector<std::wstring>& names) {
    RegKey key;
    if (RegOpenKeyEx(RegRoot::HKLM, path, key) != 0)
        return;
    std::vector<std::wstring> children;
    std::wstring name;
    // The child names are gathered and the key closed before going deeper, so the recursion holds
    // no more than one key open at a time.
    for (uint32_t index = 0; RegEnumKeyEx(key, index, name) == 0; ++index)
        children.push_back(name);
    RegCloseKey(key);
    for (const std::wstring& child : children) {
        // Names from the levels in between are collected too. On a fresh device that gives the
        // network key's name and GPRS, and only the second matches a phonebook entry.
        names.push_back(child);
        CollectProviderNames(path + L"\\" + child, names);
    }
}

} // namespace

// The address has no influence on the result, so its parameter is unnamed. The phonebook order
// decides between several managed entries, and a provider counts by its key name alone; its values
// are not read.
uint32_t ConnMgrMapURL(std::wstring_view, std::wstring& network) {
    network.clear();
    if (SimulatedPhone::Get().State().failConnMap != 0)
        return kConnErrorRefused;
    std::vector<std::wstring> providers;
    CollectProviderNames(kConnMgrProvidersKey, providers);
    const auto entries = ReadCurrent();
    if (!entries)
        return kConnErrorRefused;
    for (const RasEntryState& entry : *entries)
        if (std::find(providers.begin(), providers.end(), entry.name) != providers.end()) {
            network = entry.network;
            return 0;
        }
    return kConnErrorRefused;
}

uint32_t ConnMgrReleaseConnection(ConnRequest request) {
    if (request != 0)
        ConnectionService::Get().Release(request);
    return 0;
}

uint64_t ConnMgrRegisterForStatusChange(ConnStatusPoster poster) {
    ConnectionService& service = ConnectionService::Get();
    const uint64_t id = service.Subscribe(std::move(poster));
    // Brings m_lastSeen up to date once the poster is in place. If a connection came up that no
    // check has seen yet, the new subscriber gets a notice at once, possibly before it has its id.
    service.CheckForChanges();
    return id;
}

void ConnMgrUnregisterStatusChange(uint64_t subscription) {
    ConnectionService::Get().Unsubscribe(subscription);
}

void ConnMgrCheckForChanges() {
    ConnectionService::Get().CheckForChanges();
}

bool ConnMgrWaitAnswered(uint32_t timeoutMs) {
    return ConnectionService::Get().WaitAnswered(timeoutMs);
}

std::optional<std::vector<RasEntryState>> ListRasEntries() {
    return ReadCurrent();
}

// Does not go through EditEntry, which needs an entry that exists. A new entry is down, so no
// notice is due, and it has no provider key until WriteConnMgrProvider makes one.
RasEdit AddRasEntry(std::wstring_view name, std::wstring_view network) {
    std::shared_ptr<DeviceDb> db = EntriesDb();
    if (!db)
        return RasEdit::Failed;
    RasEdit result = RasEdit::Failed;
    db->Transaction([&] {
        std::optional<std::vector<RasEntryState>> entries = Read(*db);
        if (!entries)
            return false;
        for (const RasEntryState& entry : *entries)
            if (entry.name == name) {
                result = RasEdit::Taken;
                return false;
            }
        if (!InsertEntry(*db, name, network))
            return false;
        result = RasEdit::Done;
        return true;
    });
    return result;
}

// Removing an entry that is up counts as a drop: it vanishes from the connected list, and the
// check in EditEntry posts the notice. Its provider key is left alone.
RasEdit RemoveRasEntry(std::wstring_view name) {
    return EditEntry(name, [](DeviceDb& db, const RasEntryState& entry) {
        DbStatement remove = db.Prepare("DELETE FROM ras_entries WHERE name = ?");
        remove.Bind(1, std::wstring_view(entry.name));
        return remove.Run() ? RasEdit::Done : RasEdit::Failed;
    });
}

RasEdit SetRasConnected(std::wstring_view name, bool up) {
    if (up && !RadioUp())
        return EditEntry(name, [](DeviceDb&, const RasEntryState&) { return RasEdit::RadioDown; });
    return EditEntry(name, [up](DeviceDb& db, const RasEntryState& entry) {
        // An entry already in the wanted state is not written, so asking twice for up keeps the
        // handle and counters of the running connection.
        if (entry.connected == up)
            return RasEdit::Done;
        const bool written = up ? BringUp(db, entry.name) : SetDown(db, entry.name);
        return written ? RasEdit::Done : RasEdit::Failed;
    });
}

RasEdit AddRasTraffic(std::wstring_view name, uint32_t bytes) {
    return EditEntry(name, [bytes](DeviceDb& db, const RasEntryState& entry) {
        // The counters wrap at 32 bits, as the link's own do.
        DbStatement update = db.Prepare("UPDATE ras_entries SET received = ? WHERE name = ?");
        // The sum is cut to 32 bits before it is widened for the database: 4294967290 plus 10 is
        // stored as 4. Only the received counter moves.
        update.Bind(1, int64_t{static_cast<uint32_t>(entry.bytesReceived + bytes)});
        update.Bind(2, std::wstring_view(entry.name));
        return update.Run() ? RasEdit::Done : RasEdit::Failed;
    });
}

// The flag makes RasGetLinkStatistics fail for this entry while the connection stays up. BringUp
// does not reset it, so it outlasts a reconnect.
RasEdit SetRasStatisticsFailure(std::wstring_view name, bool fail) {
    return EditEntry(name, [fail](DeviceDb& db, const RasEntryState& entry) {
        DbStatement update = db.Prepare("UPDATE ras_entries SET fail_stats = ? WHERE name = ?");
        update.Bind(1, int64_t{fail ? 1 : 0});
        update.Bind(2, std::wstring_view(entry.name));
        return update.Run() ? RasEdit::Done : RasEdit::Failed;
    });
}

} // namespace plat
