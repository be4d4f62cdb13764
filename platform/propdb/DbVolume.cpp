// Database volumes over SQLite: one file per volume, a catalogue of databases and their properties, and
// one table of rows (key and property blob). Rollback journal, so the closed file is the whole volume.
// A caller's transaction wraps many writes: a row's write inside it is one statement, a delete a savepoint of
// its own, and the next autonumbers it moved are written at its commit.
#include "platform/propdb/DbVolume.h"

#include "platform/propdb/RowCodec.h"
#include "platform/propdb/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>

namespace plat::db {

namespace {

// Belongs to the calling thread, so threads working at the same time do not overwrite each other's
// error. It is not kept per volume: a thread using two volumes sees the result of its latest call.
thread_local std::uint32_t t_lastError = kErrorSuccess;

// Handles are unique in the process, so a handle of a closed or unmounted volume never names a new one.
std::atomic<Handle> s_nextHandle{1};

constexpr std::int64_t kApplicationId = 0x54565844; // marks our volume files
constexpr std::int64_t kMaxAutoNumber = std::numeric_limits<std::int32_t>::max();
constexpr int kBusyTimeoutMs = 5000; // how long a write waits for another connection

// One tvx_rows table serves the databases of a volume, so an oid is unique across them.
// AUTOINCREMENT keeps the oid of a deleted row from going to a later one, where a remembered oid
// would name the wrong row. sort_key repeats the key held in the blob so SQLite can order by it;
// UNIQUE(db, sort_key) refuses duplicate keys and gives the seeks their index. IF NOT EXISTS lets
// the same text run at every mount.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS tvx_databases(
    id INTEGER PRIMARY KEY, name BLOB NOT NULL UNIQUE, type INTEGER NOT NULL,
    sort_prop INTEGER NOT NULL, next_auto INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tvx_properties(
    db INTEGER NOT NULL, prop INTEGER NOT NULL, name BLOB NOT NULL, not_null INTEGER NOT NULL,
    PRIMARY KEY(db, prop)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS tvx_rows(
    oid INTEGER PRIMARY KEY AUTOINCREMENT, db INTEGER NOT NULL, sort_key INTEGER NOT NULL,
    data BLOB NOT NULL, UNIQUE(db, sort_key));
)sql";

// Returns false so a bool method can end with it; methods that answer with an oid, a handle or a
// pointer call it and then return their own empty value.
bool fail(std::uint32_t error) {
    t_lastError = error;
    return false;
}

// Clears what an earlier call left, so a success is not followed by an old error number.
bool succeed() {
    t_lastError = kErrorSuccess;
    return true;
}

// The mask reduces an extended SQLite code to its primary one: 2067, a broken UNIQUE, & 0xFF gives
// 19, SQLITE_CONSTRAINT, and so kErrorAlreadyExists. Codes not listed, SQLITE_ERROR among them,
// come out as kErrorIoDevice.
std::uint32_t errorOfSqlite(int code) {
    switch (code & 0xFF) {
    case SQLITE_CONSTRAINT:
        return kErrorAlreadyExists;
    case SQLITE_FULL:
        return kErrorDiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return kErrorSharingViolation;
    case SQLITE_NOMEM:
        return kErrorNotEnoughMemory;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return kErrorAccessDenied;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return kErrorBadFormat;
    case SQLITE_CANTOPEN:
        return kErrorPathNotFound;
    default:
        return kErrorIoDevice;
    }
}

struct DatabaseInfo {
    std::int64_t id = 0;
    PropId sortKey = 0;
    std::int64_t nextAuto = 0; // every autonumber present is below it, so it is free and never reused
    // What the file's catalogue holds. It may lag behind nextAuto where the rows tell the rest: a database
    // keyed by its autonumber reads it back as one past its highest key, so most inserts need not write it.
    std::int64_t storedNextAuto = 0;
    std::map<PropId, PropSpec> properties;
};

// The cursor behind one handle. current is 0 until a seek lands and again after a seek that finds
// nothing, which readProps answers with kErrorNoData.
struct OpenDatabase {
    std::int64_t dbId = 0;
    Oid current = 0;
    std::int32_t currentKey = 0;
    // Where the last seek by index landed, so that walking 0, 1, 2, ... steps instead of re-counting.
    bool indexKnown = false;
    // Has a meaning only while indexKnown is set; a seek by oid or key clears that flag, since it
    // does not learn the row's rank.
    std::uint32_t currentIndex = 0;
    // The volume's generation when the index was found. Once the two differ, a row was added,
    // changed or removed, and the same index may belong to another row.
    std::uint64_t generation = 0;
    // Rows read ahead by a walk in key order, so that each step and each read of the walk costs no query.
    // Valid while generation is the volume's; the current row is ahead[aheadPosition] when fromAhead.
    struct AheadRow {
        Oid oid = 0;
        std::int32_t key = 0;
        std::string data;
    };
    std::vector<AheadRow> ahead;
    std::size_t aheadPosition = 0;
    bool fromAhead = false;
};

constexpr std::int64_t kReadAheadRows = 256;
// Rows per statement of a bulk insert: a statement of a few rows costs about as much again as their writing,
// one of some hundreds next to nothing.
constexpr std::size_t kInsertChunkRows = 256;
// Each statement of a bulk insert holds a power of two of rows, so that a few statements, each prepared once
// per mount, serve every count: a prepare of the longest costs about as much as writing two hundred rows.
constexpr std::size_t kInsertStatements = std::bit_width(kInsertChunkRows);

// One statement's worth of new rows, encoded; the buffers are reused from one chunk to the next.
struct NewRowChunk {
    std::array<std::string, kInsertChunkRows> blobs;
    std::array<std::int32_t, kInsertChunkRows> keys{};
};

// What a new row of a database must get, worked out once for all the rows of a bulk insert.
struct NewRowPlan {
    struct Property {
        PropId id = 0;
        bool autoNumber = false; // numbered when the row leaves it out
        bool required = false;   // not null, or the sort key
    };
    std::vector<Property> properties; // in id order
    PropId sortKey = 0;
    std::size_t autoNumbers = 0;
};

NewRowPlan PlanOf(const DatabaseInfo& info) {
    NewRowPlan plan;
    plan.sortKey = info.sortKey;
    plan.properties.reserve(info.properties.size());
    for (const auto& [id, spec] : info.properties) {
        const bool autoNumber = PropTypeOf(id) == PropType::AutoNumber;
        plan.properties.push_back({id, autoNumber, spec.notNull || id == info.sortKey});
        plan.autoNumbers += autoNumber ? 1 : 0;
    }
    return plan;
}

// What encoding a new row works in, kept from one row to the next.
struct NewRowScratch {
    RowBuilder builder;
    std::vector<const RowCell*> given; // the row's values, then in id order
    std::vector<const RowCell*> row;   // what the row stores, in id order
    std::vector<RowCell> numbered;     // room for the autonumbers a row may be given
};

// Orders the values by id; of equal ids the last given stays, as writes of them one after another would
// leave it. Rows are short and mostly in order already: an insertion sort, which allocates nothing.
void SortKeepingLast(std::vector<const RowCell*>& values) {
    for (std::size_t i = 1; i < values.size(); ++i) {
        const RowCell* value = values[i];
        std::size_t j = i;
        for (; j > 0 && values[j - 1]->id > value->id; --j) {
            values[j] = values[j - 1];
        }
        values[j] = value;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i + 1 < values.size() && values[i + 1]->id == values[i]->id) {
            continue;
        }
        values[kept++] = values[i];
    }
    values.resize(kept);
}

constexpr int kInsertColumns = 3; // db, sort_key, data

// "INSERT ... VALUES(?,?,?),(?,?,?)...": the row ids are SQLite's own next ones, which are known in advance
// (nextOid) and, unlike ids given, cost no look-up each. OR FAIL: a refused row stops the statement but
// leaves the rows before it to the write's own savepoint or transaction, which undoes them all anyway; so no
// statement keeps a journal of the pages it changes (written to a temporary file past 64 KiB).
std::string InsertRowsSql(std::size_t rows) {
    std::string sql = "INSERT OR FAIL INTO tvx_rows(db, sort_key, data) VALUES";
    for (std::size_t i = 0; i < rows; ++i) {
        sql += i == 0 ? "(?,?,?)" : ",(?,?,?)";
    }
    return sql;
}

} // namespace

struct DbVolume::Impl {
    std::mutex lock;
    // Everything below is guarded by lock.
    sqlite3* connection = nullptr;
    std::filesystem::path file;
    std::map<std::wstring, DatabaseInfo> databases;
    std::map<Handle, OpenDatabase> handles;
    std::uint64_t generation = 0; // bumped by every change of a row
    bool transactionOpen = false; // a caller's transaction is open: writes nest as savepoints

    SqliteStatement begin, commit, rollback;
    SqliteStatement savepoint, release, rollbackTo;
    SqliteStatement insertDatabase, insertProperty, updateNextAuto;
    SqliteStatement seekIndex, seekAfter, seekOid, seekKey;
    SqliteStatement readRow, insertRow, updateRow, deleteRow, walkRows;
    SqliteStatement nextOid;
    // insertChunks[n]: an insert of 2^n rows, prepared when first needed.
    std::array<SqliteStatement, kInsertStatements> insertChunks;

    // Read-only: the file must be a volume already, and nothing is ever written to it.
    // keepMaking: a volume this open makes is left inside its first transaction (transactionOpen).
    bool open(const std::filesystem::path& path, bool readOnly, bool keepMaking = false);
    void close();
    bool prepareAll();
    bool loadCatalogue();
    bool execute(const char* sql);
    int stepOnce(SqliteStatement& statement);
    int beginWrite();
    int finishWrite(int rc, bool begun);
    bool endTransaction(bool keep);

    DatabaseInfo* infoOf(std::int64_t dbId);
    OpenDatabase* handleOf(Handle handle);

    bool createDatabase(const DatabaseSpec& spec);
    bool insertCatalogue(const DatabaseSpec& spec, std::int64_t& dbId);
    Oid landOn(OpenDatabase& open, SqliteStatement& statement);
    // Lands on the row a seek statement (?1 the database, ?2 the value sought) finds.
    Oid landOnMatch(OpenDatabase& open, SqliteStatement& statement, std::int64_t value);
    Oid seekToIndex(OpenDatabase& open, std::uint32_t index);
    bool readAhead(OpenDatabase& open, SqliteStatement& statement);
    std::optional<std::string> loadBlob(std::int64_t dbId, Oid oid, std::uint32_t& error);
    std::optional<RowValues> loadRow(std::int64_t dbId, Oid oid, std::uint32_t& error);
    Oid writeProps(OpenDatabase& open, Oid oid, const std::vector<PropValue>& values, std::int32_t* sortKey);
    bool mergeValues(const DatabaseInfo& info, const std::vector<PropValue>& values, RowValues& row,
                     std::int64_t& nextAuto, bool newRow);
    Oid storeRow(const DatabaseInfo& info, Oid oid, const RowValues& row, std::int64_t nextAuto,
                 bool storeNext);
    int writeRow(const DatabaseInfo& info, Oid oid, const RowValues& row, Oid& written);
    int storeNextAuto(std::int64_t dbId, std::int64_t nextAuto);
    bool encodeNewRow(const NewRowPlan& plan, std::span<const RowCell> values, std::int64_t& nextAuto,
                      NewRowScratch& scratch, std::string& blob, std::int32_t& sortKey);
    bool insertRows(OpenDatabase& open, std::size_t count, const RowFiller& fillRow, std::vector<Oid>& oids,
                    std::vector<std::int32_t>& sortKeys);
    int insertChunkRows(std::int64_t dbId, std::int64_t firstOid, const NewRowChunk& chunk,
                        std::size_t count);
    int storeNextAutos();
    bool deriveNextAutos();
};

bool DbVolume::Impl::execute(const char* sql) {
    const int rc = sqlite3_exec(connection, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || fail(errorOfSqlite(rc));
}

bool DbVolume::Impl::open(const std::filesystem::path& path, bool readOnly, bool keepMaking) {
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.c_str(), &connection, flags, nullptr);
    if (rc != SQLITE_OK) {
        close();
        return fail(errorOfSqlite(rc));
    }
    sqlite3_extended_result_codes(connection, 0);
    // Another connection on the file (the device tool listing the places, say) holds its lock only for a
    // moment: wait for it rather than fail the write.
    if (const int busy = sqlite3_busy_timeout(connection, kBusyTimeoutMs); busy != SQLITE_OK) {
        close();
        return fail(errorOfSqlite(busy));
    }
    if (!readOnly && !execute("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;")) {
        close();
        return false;
    }
    sqlite3_stmt* query = nullptr;
    std::int64_t applicationId = -1;
    std::int64_t tableCount = -1;
    if (sqlite3_prepare_v2(connection,
                           "SELECT (SELECT application_id FROM pragma_application_id), "
                           "(SELECT count(*) FROM sqlite_schema)",
                           -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
        applicationId = sqlite3_column_int64(query, 0);
        tableCount = sqlite3_column_int64(query, 1);
    }
    const int queryRc = sqlite3_finalize(query);
    if (applicationId < 0) {
        close();
        return fail(errorOfSqlite(queryRc == SQLITE_OK ? SQLITE_NOTADB : queryRc));
    }
    // An SQLite file of some other program is not a volume: refuse it rather than write into it.
    if (applicationId != kApplicationId && (tableCount != 0 || readOnly)) {
        close();
        return fail(kErrorBadFormat);
    }
    // The mark is written once, when the volume is made: writing it again would make every mount a change
    // of the file, with its syncs. A volume's missing tables cost nothing to look for.
    const std::string markVolume = "PRAGMA application_id=" + std::to_string(kApplicationId);
    const bool marked = applicationId == kApplicationId;
    const bool making = !readOnly && !marked;
    const bool commitNow = !making || !keepMaking;
    if (!readOnly && (!execute("BEGIN IMMEDIATE") || !execute(kSchema) ||
                      (making && !execute(markVolume.c_str())) || (commitNow && !execute("COMMIT")))) {
        const std::uint32_t error = t_lastError;
        close();
        return fail(error);
    }
    if (!prepareAll() || !loadCatalogue()) {
        const std::uint32_t error = t_lastError;
        close();
        return fail(error);
    }
    file = path;
    transactionOpen = !commitNow;
    return succeed();
}

bool DbVolume::Impl::prepareAll() {
    struct Entry {
        SqliteStatement& statement;
        const char* sql;
    };
    const Entry entries[] = {
        {begin, "BEGIN IMMEDIATE"},
        {commit, "COMMIT"},
        {rollback, "ROLLBACK"},
        {savepoint, "SAVEPOINT tvx_write"},
        {release, "RELEASE tvx_write"},
        {rollbackTo, "ROLLBACK TO tvx_write"},
        {insertDatabase, "INSERT INTO tvx_databases(name, type, sort_prop, next_auto) VALUES(?1, ?2, ?3, 0)"},
        {insertProperty, "INSERT INTO tvx_properties(db, prop, name, not_null) VALUES(?1, ?2, ?3, ?4)"},
        {updateNextAuto, "UPDATE tvx_databases SET next_auto = ?2 WHERE id = ?1"},
        {seekIndex,
         "SELECT oid, sort_key, data FROM tvx_rows WHERE db = ?1 ORDER BY sort_key LIMIT ?3 OFFSET ?2"},
        {seekAfter, "SELECT oid, sort_key, data FROM tvx_rows WHERE db = ?1 AND sort_key > ?2 ORDER BY "
                    "sort_key LIMIT ?3"},
        {seekOid, "SELECT oid, sort_key FROM tvx_rows WHERE oid = ?2 AND db = ?1"},
        {seekKey, "SELECT oid, sort_key FROM tvx_rows WHERE db = ?1 AND sort_key = ?2"},
        {readRow, "SELECT data FROM tvx_rows WHERE oid = ?2 AND db = ?1"},
        {insertRow, "INSERT INTO tvx_rows(db, sort_key, data) VALUES(?1, ?2, ?3)"},
        {updateRow, "UPDATE tvx_rows SET sort_key = ?2, data = ?3 WHERE oid = ?1"},
        {deleteRow, "DELETE FROM tvx_rows WHERE oid = ?2 AND db = ?1"},
        // The id the next new row gets: above every row there is and every one there was.
        {nextOid, "SELECT max(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'tvx_rows'), 0), "
                  "COALESCE((SELECT max(oid) FROM tvx_rows), 0)) + 1"},
        {walkRows, "SELECT oid, data FROM tvx_rows WHERE db = ?1 ORDER BY sort_key"},
    };
    for (const Entry& entry : entries) {
        const int rc = entry.statement.prepare(connection, entry.sql);
        if (rc != SQLITE_OK) {
            return fail(errorOfSqlite(rc));
        }
    }
    return true;
}

bool DbVolume::Impl::loadCatalogue() {
    databases.clear();
    SqliteStatement list;
    int rc = list.prepare(connection, "SELECT id, name, sort_prop, next_auto FROM tvx_databases");
    if (rc != SQLITE_OK) {
        return fail(errorOfSqlite(rc));
    }
    std::map<std::int64_t, DatabaseInfo*> byId;
    while ((rc = list.step()) == SQLITE_ROW) {
        DatabaseInfo& info = databases[list.columnText(1)];
        info.id = list.columnInt(0);
        info.sortKey = static_cast<PropId>(list.columnInt(2));
        info.nextAuto = list.columnInt(3);
        info.storedNextAuto = info.nextAuto;
        byId[info.id] = &info;
    }
    if (rc != SQLITE_DONE) {
        return fail(errorOfSqlite(rc));
    }
    if (!deriveNextAutos()) {
        return false;
    }
    SqliteStatement properties;
    rc = properties.prepare(connection, "SELECT db, prop, name, not_null FROM tvx_properties");
    if (rc != SQLITE_OK) {
        return fail(errorOfSqlite(rc));
    }
    while ((rc = properties.step()) == SQLITE_ROW) {
        const auto found = byId.find(properties.columnInt(0));
        if (found == byId.end()) {
            return fail(kErrorBadFormat);
        }
        PropSpec spec{static_cast<PropId>(properties.columnInt(1)), properties.columnText(2),
                      properties.columnInt(3) != 0};
        found->second->properties[spec.id] = spec;
    }
    return rc == SQLITE_DONE || fail(errorOfSqlite(rc));
}

void DbVolume::Impl::close() {
    for (SqliteStatement* statement :
         {&begin, &commit, &rollback, &savepoint, &release, &rollbackTo, &insertDatabase, &insertProperty,
          &updateNextAuto, &seekIndex, &seekAfter, &seekOid, &seekKey, &readRow, &insertRow, &updateRow,
          &deleteRow, &walkRows, &nextOid}) {
        statement->finalize();
    }
    for (SqliteStatement& statement : insertChunks) {
        statement.finalize();
    }
    sqlite3_close(connection); // nothing is left prepared, so the close cannot be refused
    connection = nullptr;
    databases.clear();
    handles.clear();
    file.clear();
    transactionOpen = false; // closing the connection rolled it back
}

// For statements that return no rows, such as BEGIN or RELEASE. Success is therefore SQLITE_DONE,
// not SQLITE_OK, and callers compare with that.
int DbVolume::Impl::stepOnce(SqliteStatement& statement) {
    SqliteStatement::Scope scope(statement);
    return statement.step();
}

// One write's own all-or-nothing: a transaction of its own, or a savepoint in the caller's.
int DbVolume::Impl::beginWrite() {
    // SQLite does not nest BEGIN: a second one inside the caller's transaction would fail, while a
    // savepoint may be opened there.
    return stepOnce(transactionOpen ? savepoint : begin);
}

// Keeps the write when rc says it went through, else undoes it; returns the final result.
int DbVolume::Impl::finishWrite(int rc, bool begun) {
    // The commit or release can fail too, so its result replaces rc and a failure goes on to the
    // undo below.
    if (rc == SQLITE_DONE) {
        rc = stepOnce(transactionOpen ? release : commit);
    }
    if (rc == SQLITE_DONE || !begun) {
        return rc;
    }
    if (transactionOpen) {
        // Only this write goes; the caller's transaction stays open for its own decision.
        stepOnce(rollbackTo);
        // ROLLBACK TO undoes the changes but leaves the savepoint itself open; the release takes
        // it away.
        stepOnce(release);
    } else if (!sqlite3_get_autocommit(connection)) {
        // After some errors, a full disk for example, SQLite has rolled back by itself. Autocommit
        // is then on again and another ROLLBACK would fail, hence the test. Its result is dropped
        // so that rc still tells the first error.
        stepOnce(rollback);
    }
    return rc;
}

bool DbVolume::Impl::endTransaction(bool keep) {
    int rc = keep ? storeNextAutos() : SQLITE_DONE;
    if (keep && rc == SQLITE_DONE) {
        rc = stepOnce(commit);
    }
    const bool committed = keep && rc == SQLITE_DONE;
    if (committed) {
        for (auto& [name, info] : databases) {
            info.storedNextAuto = info.nextAuto;
        }
    }
    if (!committed) {
        // A commit that failed is rolled back too: the caller asked for all or nothing.
        const int rolledBack = sqlite3_get_autocommit(connection) ? SQLITE_DONE : stepOnce(rollback);
        rc = keep ? rc : rolledBack;
        // Next numbers and databases created meanwhile are read back as the file holds them again.
        ++generation;
        if (!loadCatalogue()) {
            transactionOpen = false;
            return false;
        }
    }
    transactionOpen = false;
    return rc == SQLITE_DONE ? succeed() : fail(errorOfSqlite(rc));
}

// The catalogue is keyed by name while handles keep the id, hence the scan. Null is a real case: a
// rollback can take away a database whose handle is still open.
DatabaseInfo* DbVolume::Impl::infoOf(std::int64_t dbId) {
    for (auto& [name, info] : databases) {
        if (info.id == dbId) {
            return &info;
        }
    }
    return nullptr;
}

// Sets the error itself, so callers just return their empty value. After an unmount the map is
// empty and the handles issued before end up here too.
OpenDatabase* DbVolume::Impl::handleOf(Handle handle) {
    const auto found = handles.find(handle);
    if (found == handles.end()) {
        fail(kErrorInvalidHandle);
        return nullptr;
    }
    return &found->second;
}

// The checks run before anything is written, and the map is changed after the file. A refused or
// failed creation thus leaves both as they were.
bool DbVolume::Impl::createDatabase(const DatabaseSpec& spec) {
    if (spec.name.empty() || spec.name.size() > kMaxDatabaseName) {
        return fail(kErrorBadLength);
    }
    std::set<PropId> seen;
    const PropSpec* sortSpec = nullptr;
    for (const PropSpec& property : spec.properties) {
        // Refusing property number 0 also keeps 0 free to mean no sort key: a definition whose
        // sortKey was left at 0 matches no property and fails below.
        if (!IsKnownType(PropTypeOf(property.id)) || (property.id >> 16) == 0) {
            return fail(kErrorInvalidParameter);
        }
        // The whole id counts, type included: property 5 is 0x50003 as Int32 and 0x5001F as Text,
        // so one database may hold both.
        if (!seen.insert(property.id).second) {
            return fail(kErrorAlreadyExists);
        }
        if (property.id == spec.sortKey) {
            sortSpec = &property;
        }
    }
    if (sortSpec == nullptr) {
        return fail(kErrorInvalidParameter);
    }
    if (!IsIntegerType(PropTypeOf(sortSpec->id))) {
        return fail(kErrorNotSupported);
    }
    if (databases.count(spec.name) != 0) {
        return fail(kErrorDupName);
    }
    std::int64_t dbId = 0;
    if (!insertCatalogue(spec, dbId)) {
        return false;
    }
    // Inside a caller's transaction the new database can be opened at once; if that transaction is
    // rolled back, loadCatalogue drops the entry again.
    DatabaseInfo& info = databases[spec.name];
    info.id = dbId;
    info.sortKey = spec.sortKey;
    info.nextAuto = 0;
    for (const PropSpec& property : spec.properties) {
        info.properties[property.id] = property;
    }
    return succeed();
}

bool DbVolume::Impl::insertCatalogue(const DatabaseSpec& spec, std::int64_t& dbId) {
    int rc = beginWrite();
    if (rc != SQLITE_DONE) {
        return fail(errorOfSqlite(rc));
    }
    {
        SqliteStatement::Scope scope(insertDatabase);
        insertDatabase.bind(1, spec.name);
        insertDatabase.bind(2, static_cast<std::int64_t>(spec.type));
        insertDatabase.bind(3, static_cast<std::int64_t>(spec.sortKey));
        rc = insertDatabase.step();
        // Taken right after the insert, since the property rows need it. If the insert failed the
        // number means nothing, but then the method returns false and the caller does not use it.
        dbId = sqlite3_last_insert_rowid(connection);
    }
    for (const PropSpec& property : spec.properties) {
        // The first failure skips the remaining inserts and its code goes to finishWrite, which
        // removes the database row along with the properties written so far.
        if (rc != SQLITE_DONE) {
            break;
        }
        SqliteStatement::Scope scope(insertProperty);
        insertProperty.bind(1, dbId);
        insertProperty.bind(2, static_cast<std::int64_t>(property.id));
        insertProperty.bind(3, property.name);
        insertProperty.bind(4, static_cast<std::int64_t>(property.notNull ? 1 : 0));
        rc = insertProperty.step();
    }
    rc = finishWrite(rc, true);
    return rc == SQLITE_DONE || fail(errorOfSqlite(rc));
}

// The common end of the seeks by oid and by key. Such a landing says nothing about the row's
// index, so index and read-ahead are dropped: the next readProps queries the row and the next seek
// by index counts from the start.
Oid DbVolume::Impl::landOn(OpenDatabase& open, SqliteStatement& statement) {
    const int rc = statement.step();
    open.indexKnown = false;
    open.fromAhead = false;
    open.ahead.clear();
    if (rc == SQLITE_ROW) {
        open.current = static_cast<Oid>(statement.columnInt(0));
        open.currentKey = static_cast<std::int32_t>(statement.columnInt(1));
        succeed();
        return open.current;
    }
    open.current = 0;
    fail(rc == SQLITE_DONE ? kErrorNoMoreItems : errorOfSqlite(rc));
    return 0;
}

// Both statements also match the database, so an oid from another database of the same volume is
// not found and ends as kErrorNoMoreItems.
Oid DbVolume::Impl::landOnMatch(OpenDatabase& open, SqliteStatement& statement, std::int64_t value) {
    SqliteStatement::Scope scope(statement);
    statement.bind(1, open.dbId);
    statement.bind(2, value);
    return landOn(open, statement);
}

// Tries the cheapest way first: stay on the row, step within the rows read ahead, fetch the rows
// after the current key, and last count from the start with OFFSET, whose cost grows with the
// index. After a jump to 40, which reads one row, 41 counts as the next step and fetches up to 256
// rows.
Oid DbVolume::Impl::seekToIndex(OpenDatabase& open, std::uint32_t index) {
    const bool sameState = open.indexKnown && open.generation == generation && open.current != 0;
    if (sameState && index == open.currentIndex) {
        succeed();
        return open.current;
    }
    const bool nextInWalk = sameState && index == open.currentIndex + 1;
    if (nextInWalk && open.fromAhead && open.aheadPosition + 1 < open.ahead.size()) {
        ++open.aheadPosition;
    } else if (nextInWalk) {
        SqliteStatement::Scope scope(seekAfter);
        seekAfter.bind(1, open.dbId);
        // Keys are unique within a database, so greater than the current key begins exactly at the
        // next row, with none skipped or repeated.
        seekAfter.bind(2, static_cast<std::int64_t>(open.currentKey));
        seekAfter.bind(3, kReadAheadRows);
        if (!readAhead(open, seekAfter)) {
            return 0;
        }
    } else {
        // A walk starts at row 0; any other index is a single jump, not worth reading ahead for.
        SqliteStatement::Scope scope(seekIndex);
        seekIndex.bind(1, open.dbId);
        seekIndex.bind(2, static_cast<std::int64_t>(index));
        seekIndex.bind(3, index == 0 ? kReadAheadRows : 1);
        if (!readAhead(open, seekIndex)) {
            return 0;
        }
    }
    // readAhead leaves the position at 0, so this is either the first row just fetched or the one
    // stepped to above.
    const OpenDatabase::AheadRow& row = open.ahead[open.aheadPosition];
    open.current = row.oid;
    open.currentKey = row.key;
    open.indexKnown = true;
    open.currentIndex = index;
    open.generation = generation;
    succeed();
    return open.current;
}

// Replaces the handle's rows with what the statement yields. An error halfway throws away the rows
// already read, so a short batch is not taken for the end of the database. On failure the handle
// has no current row.
bool DbVolume::Impl::readAhead(OpenDatabase& open, SqliteStatement& statement) {
    open.ahead.clear();
    open.aheadPosition = 0;
    open.fromAhead = false;
    int rc = SQLITE_ROW;
    while ((rc = statement.step()) == SQLITE_ROW) {
        open.ahead.push_back({static_cast<Oid>(statement.columnInt(0)),
                              static_cast<std::int32_t>(statement.columnInt(1)), statement.columnBlob(2)});
    }
    if (rc != SQLITE_DONE || open.ahead.empty()) {
        open.ahead.clear();
        open.current = 0;
        open.indexKnown = false;
        return fail(rc == SQLITE_DONE ? kErrorNoMoreItems : errorOfSqlite(rc));
    }
    open.fromAhead = true;
    return true;
}

// Fills error on failure and leaves the last error to the caller. No row means it was deleted or
// belongs to another database; both give kErrorKeyDeleted.
std::optional<std::string> DbVolume::Impl::loadBlob(std::int64_t dbId, Oid oid, std::uint32_t& error) {
    SqliteStatement::Scope scope(readRow);
    readRow.bind(1, dbId);
    readRow.bind(2, static_cast<std::int64_t>(oid));
    const int rc = readRow.step();
    if (rc != SQLITE_ROW) {
        error = rc == SQLITE_DONE ? kErrorKeyDeleted : errorOfSqlite(rc);
        return std::nullopt;
    }
    return readRow.columnBlob(0);
}

std::optional<RowValues> DbVolume::Impl::loadRow(std::int64_t dbId, Oid oid, std::uint32_t& error) {
    const std::optional<std::string> blob = loadBlob(dbId, oid, error);
    if (!blob) {
        return std::nullopt;
    }
    std::optional<RowValues> row = DecodeRow(*blob);
    if (!row) {
        error = kErrorBadFormat;
    }
    return row;
}

// Lays the values over the row in order, so of two values for one property the later wins.
// nextAuto is the caller's working copy: a refusal halfway leaves the catalogue's own counter
// alone.
bool DbVolume::Impl::mergeValues(const DatabaseInfo& info, const std::vector<PropValue>& values,
                                 RowValues& row, std::int64_t& nextAuto, bool newRow) {
    for (const PropValue& value : values) {
        if (info.properties.count(value.id) == 0) {
            return fail(kErrorInvalidParameter);
        }
        PropValue stored = value;
        // A value handed in is stored as present whatever its flag says, so a write cannot take a
        // property out of a row.
        stored.found = true;
        // Keeps the counter above numbers the caller chose: with nextAuto 5, a given 9 raises it
        // to 10, while a given 3 leaves it at 5.
        if (PropTypeOf(value.id) == PropType::AutoNumber && value.intValue >= nextAuto) {
            nextAuto = static_cast<std::int64_t>(value.intValue) + 1;
        }
        row[value.id] = std::move(stored);
    }
    // An update does not number anything. The autonumber properties of a database share one
    // counter: a new row lacking two of them at nextAuto 5 gets 5 and 6 and leaves 7.
    if (newRow) {
        for (const auto& [id, spec] : info.properties) {
            if (PropTypeOf(id) != PropType::AutoNumber || row.count(id) != 0) {
                continue;
            }
            // Reached once 2147483647 has been used, also when a caller gave that number itself.
            // Checking before the cast keeps the number from wrapping to a negative one.
            if (nextAuto > kMaxAutoNumber) {
                return fail(kErrorDiskFull);
            }
            row[id] = PropValue::ofInt(id, static_cast<std::int32_t>(nextAuto++));
        }
    }
    // Tests the merged row, so an update may leave out a not-null property the stored row has, and
    // a new row may leave out an autonumber sort key, which was filled in above.
    for (const auto& [id, spec] : info.properties) {
        if ((spec.notNull || id == info.sortKey) && row.count(id) == 0) {
            return fail(kErrorInvalidParameter);
        }
    }
    return true;
}

// Inserts (oid 0) or rewrites the row; `written` gets its row id.
int DbVolume::Impl::writeRow(const DatabaseInfo& info, Oid oid, const RowValues& row, Oid& written) {
    const std::string blob = EncodeRow(row);
    SqliteStatement& statement = oid == 0 ? insertRow : updateRow;
    SqliteStatement::Scope scope(statement);
    statement.bind(1, oid == 0 ? info.id : static_cast<std::int64_t>(oid));
    statement.bind(2, static_cast<std::int64_t>(row.at(info.sortKey).intValue));
    statement.bind(3, std::string_view(blob));
    int rc = statement.step();
    written = oid;
    if (oid == 0 && rc == SQLITE_DONE) {
        const std::int64_t rowId = sqlite3_last_insert_rowid(connection);
        written = rowId > 0 && rowId <= std::numeric_limits<Oid>::max() ? static_cast<Oid>(rowId) : 0;
        rc = written != 0 ? rc : SQLITE_FULL;
    }
    return rc;
}

int DbVolume::Impl::storeNextAuto(std::int64_t dbId, std::int64_t nextAuto) {
    SqliteStatement::Scope scope(updateNextAuto);
    updateNextAuto.bind(1, dbId);
    updateNextAuto.bind(2, nextAuto);
    return updateNextAuto.step();
}

// A database keyed by its autonumber takes, as next number, one past its highest key when that is beyond
// what the catalogue says.
bool DbVolume::Impl::deriveNextAutos() {
    SqliteStatement highest;
    int rc = highest.prepare(connection, "SELECT COALESCE(MAX(sort_key) + 1, 0) FROM tvx_rows WHERE db = ?1");
    if (rc != SQLITE_OK) {
        return fail(errorOfSqlite(rc));
    }
    for (auto& [name, info] : databases) {
        if (PropTypeOf(info.sortKey) != PropType::AutoNumber) {
            continue;
        }
        SqliteStatement::Scope scope(highest);
        highest.bind(1, info.id);
        rc = highest.step();
        if (rc != SQLITE_ROW) {
            return fail(errorOfSqlite(rc));
        }
        info.nextAuto = std::max(info.nextAuto, highest.columnInt(0));
    }
    return true;
}

// The next numbers a transaction moved, written just before its commit.
int DbVolume::Impl::storeNextAutos() {
    for (const auto& [name, info] : databases) {
        if (info.nextAuto != info.storedNextAuto) {
            const int rc = storeNextAuto(info.id, info.nextAuto);
            if (rc != SQLITE_DONE) {
                return rc;
            }
        }
    }
    return SQLITE_DONE;
}

Oid DbVolume::Impl::storeRow(const DatabaseInfo& info, Oid oid, const RowValues& row, std::int64_t nextAuto,
                             bool storeNext) {
    Oid written = 0;
    if (transactionOpen || !storeNext) {
        // One statement is all or nothing by itself. In a caller's transaction the next number waits for the
        // commit, so a bulk change costs no savepoint and no catalogue write per row.
        const int rc = writeRow(info, oid, row, written);
        if (rc != SQLITE_DONE) {
            fail(errorOfSqlite(rc));
            return 0;
        }
        return written;
    }
    int rc = beginWrite();
    const bool begun = rc == SQLITE_DONE;
    if (begun) {
        rc = writeRow(info, oid, row, written);
    }
    if (rc == SQLITE_DONE && storeNext) {
        rc = storeNextAuto(info.id, nextAuto);
    }
    rc = finishWrite(rc, begun);
    if (rc != SQLITE_DONE) {
        fail(errorOfSqlite(rc));
        return 0;
    }
    return written;
}

Oid DbVolume::Impl::writeProps(OpenDatabase& open, Oid oid, const std::vector<PropValue>& values,
                               std::int32_t* sortKey) {
    DatabaseInfo* info = infoOf(open.dbId);
    if (info == nullptr) {
        fail(kErrorInvalidHandle);
        return 0;
    }
    RowValues row;
    if (oid != 0) {
        std::uint32_t error = kErrorSuccess;
        std::optional<RowValues> existing = loadRow(open.dbId, oid, error);
        if (!existing) {
            fail(error);
            return 0;
        }
        row = std::move(*existing);
    }
    std::int64_t nextAuto = info->nextAuto;
    if (!mergeValues(*info, values, row, nextAuto, oid == 0)) {
        return 0;
    }
    // A new row that holds the highest key of an autonumber-keyed database tells the next number itself.
    const bool toldByRow = oid == 0 && PropTypeOf(info->sortKey) == PropType::AutoNumber &&
                           row.at(info->sortKey).intValue + std::int64_t{1} == nextAuto;
    const bool storeNext = nextAuto != info->storedNextAuto && !toldByRow;
    const Oid written = storeRow(*info, oid, row, nextAuto, storeNext);
    if (written == 0) {
        return 0;
    }
    info->nextAuto = nextAuto;
    if (!transactionOpen && storeNext) {
        info->storedNextAuto = nextAuto;
    }
    ++generation;
    if (sortKey != nullptr) {
        *sortKey = row.at(info->sortKey).intValue;
    }
    succeed();
    return written;
}

// The stored form of a new row as mergeValues and EncodeRow would give it, without building the row: the
// values in id order (the last of an id given twice), the autonumbers left out numbered on from nextAuto.
bool DbVolume::Impl::encodeNewRow(const NewRowPlan& plan, std::span<const RowCell> values,
                                  std::int64_t& nextAuto, NewRowScratch& scratch, std::string& blob,
                                  std::int32_t& sortKey) {
    std::vector<const RowCell*>& given = scratch.given;
    given.clear();
    bool inOrder = true;
    for (const RowCell& value : values) {
        if (PropTypeOf(value.id) == PropType::AutoNumber && value.intValue >= nextAuto) {
            nextAuto = static_cast<std::int64_t>(value.intValue) + 1;
        }
        inOrder = inOrder && (given.empty() || given.back()->id < value.id);
        given.push_back(&value);
    }
    if (!inOrder) {
        SortKeepingLast(given);
    }
    // One walk of the properties and the values, both in id order: each property takes its value, or a
    // number, or is missing. Of the faults a row may have, an unknown property is told first, then running
    // out of numbers, then a required value missing, as the writes one by one tell them.
    std::vector<const RowCell*>& row = scratch.row;
    row.clear();
    auto next = given.begin();
    std::size_t numbered = 0;
    const RowCell* key = nullptr;
    bool unknown = false;
    bool outOfNumbers = false;
    bool missing = false;
    for (const NewRowPlan::Property& property : plan.properties) {
        for (; next != given.end() && (*next)->id < property.id; ++next) {
            unknown = true;
        }
        const RowCell* value = nullptr;
        if (next != given.end() && (*next)->id == property.id) {
            value = *next++;
        } else if (property.autoNumber && nextAuto <= kMaxAutoNumber) {
            RowCell& number = scratch.numbered[numbered++];
            number.id = property.id;
            number.intValue = static_cast<std::int32_t>(nextAuto++);
            value = &number;
        } else {
            outOfNumbers = outOfNumbers || property.autoNumber;
            missing = missing || property.required;
            continue;
        }
        if (property.id == plan.sortKey) {
            key = value;
        }
        row.push_back(value);
    }
    if (unknown || next != given.end()) {
        return fail(kErrorInvalidParameter);
    }
    if (outOfNumbers) {
        return fail(kErrorDiskFull);
    }
    if (missing || key == nullptr) {
        return fail(kErrorInvalidParameter);
    }
    sortKey = key->intValue;
    EncodeRowTo(row, blob);
    return true;
}

// Writes rows [0, count) of the chunk as rows numbered on from firstOid, in one statement.
// `count` is a power of two, at most kInsertChunkRows.
int DbVolume::Impl::insertChunkRows(std::int64_t dbId, std::int64_t firstOid, const NewRowChunk& chunk,
                                    std::size_t count) {
    SqliteStatement& statement = insertChunks[static_cast<std::size_t>(std::bit_width(count)) - 1];
    if (!statement.isPrepared()) {
        const int rc = statement.prepare(connection, InsertRowsSql(count).c_str());
        if (rc != SQLITE_OK) {
            return rc;
        }
    }
    SqliteStatement::Scope scope(statement);
    for (std::size_t i = 0; i < count; ++i) {
        const int column = static_cast<int>(i) * kInsertColumns;
        statement.bind(column + 1, dbId);
        statement.bind(column + 2, static_cast<std::int64_t>(chunk.keys[i]));
        statement.bindUntilReset(column + 3, chunk.blobs[i]);
    }
    const int rc = statement.step();
    // The ids handed back are the ones foreseen: a row that got another one fails the whole insert.
    const std::int64_t lastOid = firstOid + static_cast<std::int64_t>(count) - 1;
    return rc == SQLITE_DONE && sqlite3_last_insert_rowid(connection) != lastOid ? SQLITE_INTERNAL : rc;
}

bool DbVolume::Impl::insertRows(OpenDatabase& open, std::size_t count, const RowFiller& fillRow,
                                std::vector<Oid>& oids, std::vector<std::int32_t>& sortKeys) {
    DatabaseInfo* info = infoOf(open.dbId);
    if (info == nullptr) {
        return fail(kErrorInvalidHandle);
    }
    int rc = beginWrite();
    const bool begun = rc == SQLITE_DONE;
    std::int64_t firstOid = 0;
    if (begun) {
        SqliteStatement::Scope scope(nextOid);
        rc = nextOid.step();
        firstOid = nextOid.columnInt(0);
        rc = rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }
    if (rc == SQLITE_DONE && firstOid + static_cast<std::int64_t>(count) - 1 >
                                 static_cast<std::int64_t>(std::numeric_limits<Oid>::max())) {
        rc = SQLITE_FULL;
    }
    // A row refused by its values undoes the rows before it, like a refused statement does.
    std::uint32_t refused = kErrorSuccess;
    std::int64_t nextAuto = info->nextAuto;
    sortKeys.resize(count);
    const NewRowPlan plan = PlanOf(*info);
    NewRowChunk chunk;
    NewRowScratch scratch;
    scratch.numbered.resize(plan.autoNumbers);
    try {
        for (std::size_t first = 0, rows = 0; rc == SQLITE_DONE && first < count; first += rows) {
            rows = std::bit_floor(std::min(kInsertChunkRows, count - first));
            for (std::size_t i = 0; i < rows && rc == SQLITE_DONE; ++i) {
                scratch.builder.clear();
                fillRow(first + i, scratch.builder);
                if (!encodeNewRow(plan, scratch.builder.cells(), nextAuto, scratch, chunk.blobs[i],
                                  chunk.keys[i])) {
                    refused = t_lastError;
                    rc = SQLITE_ERROR;
                }
                sortKeys[first + i] = chunk.keys[i];
            }
            if (rc == SQLITE_DONE) {
                rc = insertChunkRows(info->id, firstOid + static_cast<std::int64_t>(first), chunk, rows);
            }
        }
    } catch (...) {
        // A row source that throws undoes the rows before it too; nothing stays open.
        finishWrite(SQLITE_ERROR, begun);
        sortKeys.clear();
        throw;
    }
    // Outside a caller's transaction the next number is kept with the rows; inside, its commit keeps it.
    const bool storeNext = !transactionOpen && nextAuto != info->storedNextAuto;
    if (rc == SQLITE_DONE && storeNext) {
        rc = storeNextAuto(info->id, nextAuto);
    }
    rc = finishWrite(rc, begun);
    if (rc != SQLITE_DONE) {
        sortKeys.clear();
        return fail(refused != kErrorSuccess ? refused : errorOfSqlite(rc));
    }
    info->nextAuto = nextAuto;
    if (storeNext) {
        info->storedNextAuto = nextAuto;
    }
    ++generation;
    oids.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        oids[i] = static_cast<Oid>(firstOid + static_cast<std::int64_t>(i));
    }
    return succeed();
}

DbVolume::DbVolume() : m_impl(std::make_unique<Impl>()) {}

// A transaction still open is rolled back with the connection, so what it wrote is lost unless it
// was committed before.
DbVolume::~DbVolume() {
    std::lock_guard guard(m_impl->lock);
    if (m_impl->connection != nullptr) {
        m_impl->close();
    }
}

bool DbVolume::mount(const std::filesystem::path& file) {
    std::lock_guard guard(m_impl->lock);
    if (m_impl->connection != nullptr) {
        return m_impl->file == file ? succeed() : fail(kErrorInvalidParameter);
    }
    return m_impl->open(file, false);
}

bool DbVolume::mount(const std::filesystem::path& file, const std::function<bool()>& whenMade) {
    {
        std::lock_guard guard(m_impl->lock);
        if (m_impl->connection != nullptr) {
            return m_impl->file == file ? succeed() : fail(kErrorInvalidParameter);
        }
        if (!m_impl->open(file, false, true)) {
            return false;
        }
        if (!m_impl->transactionOpen) {
            return succeed(); // the volume was there already
        }
    }
    bool made = false;
    try {
        made = whenMade();
    } catch (...) {
        std::lock_guard guard(m_impl->lock);
        m_impl->close(); // rolls the making back: the next mount makes the volume again
        throw;
    }
    std::lock_guard guard(m_impl->lock);
    if (m_impl->connection == nullptr) {
        return fail(kErrorVolumeNotFound);
    }
    if (!made || !m_impl->endTransaction(true)) {
        const std::uint32_t error = t_lastError != kErrorSuccess ? t_lastError : kErrorInvalidParameter;
        m_impl->close();
        return fail(error);
    }
    return succeed();
}

bool DbVolume::mountReadOnly(const std::filesystem::path& file) {
    std::lock_guard guard(m_impl->lock);
    if (m_impl->connection != nullptr) {
        return fail(kErrorInvalidParameter);
    }
    return m_impl->open(file, true);
}

bool DbVolume::unmount() {
    std::lock_guard guard(m_impl->lock);
    if (m_impl->connection == nullptr) {
        return fail(kErrorVolumeNotFound);
    }
    m_impl->close();
    return succeed();
}

// Has nothing to write out: with synchronous=FULL SQLite syncs at each commit. Writes of an open
// transaction stay uncommitted.
bool DbVolume::flush() {
    std::lock_guard guard(m_impl->lock);
    return m_impl->connection != nullptr ? succeed() : fail(kErrorVolumeNotFound);
}

bool DbVolume::isMounted() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->connection != nullptr;
}

// Takes SQLite's write lock now instead of at the first write, so a conflict with another process
// shows here as kErrorSharingViolation. kErrorBusy means this volume already has a transaction
// open.
bool DbVolume::beginTransaction() {
    std::lock_guard guard(m_impl->lock);
    if (m_impl->connection == nullptr) {
        return fail(kErrorVolumeNotFound);
    }
    if (m_impl->transactionOpen) {
        return fail(kErrorBusy);
    }
    const int rc = m_impl->stepOnce(m_impl->begin);
    if (rc != SQLITE_DONE) {
        return fail(errorOfSqlite(rc));
    }
    m_impl->transactionOpen = true;
    return succeed();
}

bool DbVolume::commitTransaction() {
    std::lock_guard guard(m_impl->lock);
    if (m_impl->connection == nullptr) {
        return fail(kErrorVolumeNotFound);
    }
    return m_impl->transactionOpen ? m_impl->endTransaction(true) : fail(kErrorInvalidParameter);
}

bool DbVolume::rollbackTransaction() {
    std::lock_guard guard(m_impl->lock);
    if (m_impl->connection == nullptr) {
        return fail(kErrorVolumeNotFound);
    }
    return m_impl->transactionOpen ? m_impl->endTransaction(false) : fail(kErrorInvalidParameter);
}

bool DbVolume::inTransaction() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->transactionOpen;
}

bool DbVolume::createDatabase(const DatabaseSpec& spec) {
    std::lock_guard guard(m_impl->lock);
    if (m_impl->connection == nullptr) {
        return fail(kErrorVolumeNotFound);
    }
    return m_impl->createDatabase(spec);
}

// A sortKey of 0 accepts the database's own order; any other value must equal it, as there is just
// the one. The new handle stands on no row, so a seek has to come before readProps.
Handle DbVolume::openDatabase(const std::wstring& name, PropId sortKey) {
    std::lock_guard guard(m_impl->lock);
    if (m_impl->connection == nullptr) {
        fail(kErrorVolumeNotFound);
        return 0;
    }
    const auto found = m_impl->databases.find(name);
    if (found == m_impl->databases.end()) {
        fail(kErrorNotFound);
        return 0;
    }
    if (sortKey != 0 && sortKey != found->second.sortKey) {
        fail(kErrorInvalidParameter);
        return 0;
    }
    const Handle handle = s_nextHandle.fetch_add(1);
    m_impl->handles[handle].dbId = found->second.id;
    succeed();
    return handle;
}

// Needs no check for a mounted volume: unmounting empties the handle map, so a late close gives
// kErrorInvalidHandle.
bool DbVolume::closeDatabase(Handle handle) {
    std::lock_guard guard(m_impl->lock);
    return m_impl->handles.erase(handle) != 0 ? succeed() : fail(kErrorInvalidHandle);
}

Oid DbVolume::seekToIndex(Handle handle, std::uint32_t index) {
    std::lock_guard guard(m_impl->lock);
    OpenDatabase* open = m_impl->handleOf(handle);
    return open != nullptr ? m_impl->seekToIndex(*open, index) : 0;
}

Oid DbVolume::seekToOid(Handle handle, Oid oid) {
    std::lock_guard guard(m_impl->lock);
    OpenDatabase* open = m_impl->handleOf(handle);
    return open != nullptr ? m_impl->landOnMatch(*open, m_impl->seekOid, static_cast<std::int64_t>(oid)) : 0;
}

Oid DbVolume::seekToKey(Handle handle, std::int32_t key) {
    std::lock_guard guard(m_impl->lock);
    OpenDatabase* open = m_impl->handleOf(handle);
    return open != nullptr ? m_impl->landOnMatch(*open, m_impl->seekKey, static_cast<std::int64_t>(key)) : 0;
}

// Answers in the order asked, with found = false for what the row lacks; an empty list gives the
// whole row in id order. A property the database does not define is also just marked as not found.
std::optional<std::vector<PropValue>> DbVolume::readProps(Handle handle, const std::vector<PropId>& props) {
    std::lock_guard guard(m_impl->lock);
    OpenDatabase* open = m_impl->handleOf(handle);
    if (open == nullptr) {
        return std::nullopt;
    }
    if (open->current == 0) {
        fail(kErrorNoData);
        return std::nullopt;
    }
    std::optional<std::vector<PropValue>> row;
    // The generation test makes a read after a write, through this handle or another, fetch the
    // row again instead of showing the bytes from before it.
    if (open->fromAhead && open->generation == m_impl->generation) {
        row = DecodeRowList(open->ahead[open->aheadPosition].data);
    } else {
        std::uint32_t error = kErrorSuccess;
        const std::optional<std::string> blob = m_impl->loadBlob(open->dbId, open->current, error);
        if (!blob) {
            fail(error);
            return std::nullopt;
        }
        row = DecodeRowList(*blob);
    }
    if (!row) {
        fail(kErrorBadFormat);
        return std::nullopt;
    }
    succeed();
    if (props.empty()) {
        return row;
    }
    // The row lists its properties in id order.
    std::vector<PropValue> values;
    values.reserve(props.size());
    for (auto wanted = props.begin(); wanted != props.end(); ++wanted) {
        const PropId id = *wanted;
        const auto found = std::lower_bound(
            row->begin(), row->end(), id, [](const PropValue& value, PropId key) { return value.id < key; });
        // Moving avoids copying long texts, but an id asked for twice must still find its value
        // the second time, so it is moved only at its last mention. The search goes on working
        // because a move leaves the ids in place.
        const bool askedAgain = std::find(wanted + 1, props.end(), id) != props.end();
        if (found != row->end() && found->id == id) {
            values.push_back(askedAgain ? *found : std::move(*found));
        } else {
            PropValue missing;
            missing.id = id;
            missing.found = false;
            values.push_back(std::move(missing));
        }
    }
    return values;
}

std::optional<std::vector<std::pair<Oid, std::int32_t>>>
DbVolume::readIntOfEveryRow(Handle handle, PropId prop, std::int32_t missing) {
    std::lock_guard guard(m_impl->lock);
    OpenDatabase* open = m_impl->handleOf(handle);
    if (open == nullptr) {
        return std::nullopt;
    }
    if (!IsIntegerType(PropTypeOf(prop))) {
        fail(kErrorInvalidParameter);
        return std::nullopt;
    }
    SqliteStatement& walk = m_impl->walkRows;
    SqliteStatement::Scope scope(walk);
    walk.bind(1, open->dbId);
    std::vector<std::pair<Oid, std::int32_t>> rows;
    int rc = SQLITE_ROW;
    while ((rc = walk.step()) == SQLITE_ROW) {
        std::int32_t value = missing;
        if (PeekInt(walk.columnBlobView(1), prop, value) == PeekResult::Damaged) {
            fail(kErrorBadFormat);
            return std::nullopt;
        }
        rows.emplace_back(static_cast<Oid>(walk.columnInt(0)), value);
    }
    if (rc != SQLITE_DONE) {
        fail(errorOfSqlite(rc));
        return std::nullopt;
    }
    succeed();
    return rows;
}

Oid DbVolume::writeProps(Handle handle, Oid oid, const std::vector<PropValue>& values,
                         std::int32_t* sortKey) {
    std::lock_guard guard(m_impl->lock);
    OpenDatabase* open = m_impl->handleOf(handle);
    return open != nullptr ? m_impl->writeProps(*open, oid, values, sortKey) : 0;
}

bool DbVolume::deleteRecord(Handle handle, Oid oid) {
    std::lock_guard guard(m_impl->lock);
    OpenDatabase* open = m_impl->handleOf(handle);
    if (open == nullptr) {
        return false;
    }
    DatabaseInfo* info = m_impl->infoOf(open->dbId);
    if (info == nullptr) {
        return fail(kErrorInvalidHandle);
    }
    // The row may be the one that tells the next number: the catalogue learns it first, in the same change.
    // Inside a caller's transaction the commit writes it.
    const bool storeNext = !m_impl->transactionOpen && info->nextAuto != info->storedNextAuto;
    int rc = storeNext ? m_impl->beginWrite() : SQLITE_DONE;
    const bool begun = storeNext && rc == SQLITE_DONE;
    if (begun) {
        rc = m_impl->storeNextAuto(info->id, info->nextAuto);
    }
    int changes = 0;
    if (rc == SQLITE_DONE) {
        SqliteStatement::Scope scope(m_impl->deleteRow);
        m_impl->deleteRow.bind(1, open->dbId);
        m_impl->deleteRow.bind(2, static_cast<std::int64_t>(oid));
        rc = m_impl->deleteRow.step();
        changes = sqlite3_changes(m_impl->connection);
    }
    if (storeNext) {
        rc = m_impl->finishWrite(rc, begun);
    }
    if (rc != SQLITE_DONE) {
        return fail(errorOfSqlite(rc));
    }
    if (storeNext) {
        info->storedNextAuto = info->nextAuto;
    }
    if (changes == 0) {
        return fail(kErrorKeyDeleted);
    }
    ++m_impl->generation;
    if (open->current == oid) {
        open->current = 0;
    }
    return succeed();
}

bool DbVolume::insertRows(Handle handle, std::size_t count, const RowFiller& fillRow, std::vector<Oid>& oids,
                          std::vector<std::int32_t>& sortKeys) {
    std::lock_guard guard(m_impl->lock);
    oids.clear();
    sortKeys.clear();
    OpenDatabase* open = m_impl->handleOf(handle);
    if (open == nullptr) {
        return false;
    }
    return count == 0 ? succeed() : m_impl->insertRows(*open, count, fillRow, oids, sortKeys);
}

bool DbVolume::insertRows(Handle handle, std::size_t count, const RowSource& rowAt, std::vector<Oid>& oids,
                          std::vector<std::int32_t>& sortKeys) {
    const RowFiller fillRow = [&rowAt](std::size_t i, RowBuilder& row) { row.assign(rowAt(i)); };
    return insertRows(handle, count, fillRow, oids, sortKeys);
}

// Needs no lock, as the value belongs to the calling thread. Read it right after the failed call,
// since the next success on this thread resets it.
std::uint32_t DbVolume::lastError() {
    return t_lastError;
}

std::optional<std::vector<std::pair<std::wstring, std::uint32_t>>> DbVolume::countRows() {
    std::lock_guard guard(m_impl->lock);
    if (m_impl->connection == nullptr) {
        fail(kErrorVolumeNotFound);
        return std::nullopt;
    }
    SqliteStatement count;
    int rc = count.prepare(m_impl->connection,
                           "SELECT d.name, (SELECT count(*) FROM tvx_rows r WHERE r.db = d.id) "
                           "FROM tvx_databases d");
    if (rc != SQLITE_OK) {
        fail(errorOfSqlite(rc));
        return std::nullopt;
    }
    std::vector<std::pair<std::wstring, std::uint32_t>> rows;
    while ((rc = count.step()) == SQLITE_ROW) {
        rows.emplace_back(count.columnText(0), static_cast<std::uint32_t>(count.columnInt(1)));
    }
    if (rc != SQLITE_DONE) {
        fail(errorOfSqlite(rc));
        return std::nullopt;
    }
    std::sort(rows.begin(), rows.end());
    succeed();
    return rows;
}

std::optional<std::vector<VolumeDatabase>> InspectVolume(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        fail(kErrorNotFound);
        return std::nullopt;
    }
    DbVolume volume;
    if (!volume.mountReadOnly(file)) {
        // Whatever kept it from opening as a volume, it is not one this program can use.
        fail(kErrorBadFormat);
        return std::nullopt;
    }
    const auto counts = volume.countRows();
    if (!counts) {
        fail(kErrorBadFormat);
        return std::nullopt;
    }
    std::vector<VolumeDatabase> databases;
    for (const auto& [name, rows] : *counts) {
        databases.push_back({name, rows});
    }
    volume.unmount();
    succeed();
    return databases;
}

} // namespace plat::db
