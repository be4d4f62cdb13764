// Benchmark of the actions table against the same work done directly on SQLite: insert, read all, seek by
// key and delete of 10,000 actions, each store in its own fresh file, one transaction per write in both.
#include "data/DB.h"
#include "data/TableActions.h"
#include "platform/core/Clock.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kActions = 10'000;

// Converts to double and multiplies before dividing, so fractions of a millisecond survive: 2,500
// ticks at 1,000,000 per second give 2.5.
double ElapsedMs(int64_t start) {
    return static_cast<double>(plat::QueryPerformanceCounter() - start) * 1000.0 /
           static_cast<double>(plat::QueryPerformanceFrequency());
}

// The random suffix keeps runs apart. create_directories accepts a folder that already exists, so
// a repeated number would reuse the old one.
std::filesystem::path FreshFolder() {
    std::random_device seed;
    auto folder = std::filesystem::temp_directory_path() / ("tvx-bench-" + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    return folder;
}

// Must stay in step with DirectStore::insert, which binds the same values, or the two stores would
// hold different rows. For i = 120 both get period 20, id or kind 1, type 0 and first operand 120.
CStrAction MakeAction(int i) {
    CStrAction action;
    action.SetIdPeriod(i % 50);
    action.SetId(i % 17);
    action.SetType(i % 2);
    action.SetIntOp1(i);
    action.SetSzOp1(L"operand text");
    return action;
}

// readAll fills the fields by walking the columns in order, so their grouping follows the column
// order of the CREATE TABLE statement.
struct DirectAction {
    int id = 0, kind = 0, period = 0, type = 0, op1 = 0, op2 = 0, op3 = 0;
    std::wstring sz1, sz2, sz3;
    int64_t st1 = 0, st2 = 0, st3 = 0;
};

// The same rows written straight to SQLite with prepared statements.
class DirectStore {
public:
    explicit DirectStore(const std::filesystem::path& file) {
        check(sqlite3_open(file.c_str(), &m_db));
        // No transaction is opened anywhere in this class, so each insert and delete commits by
        // itself, with a rollback journal and full syncing. CREATE TABLE fails on a file that
        // already has the table, so the file must be new.
        exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
             "CREATE TABLE actions(id INTEGER PRIMARY KEY, kind INTEGER, period INTEGER, type INTEGER,"
             " op1 INTEGER, op2 INTEGER, op3 INTEGER, sz1 TEXT, sz2 TEXT, sz3 TEXT, st1 INTEGER, st2 INTEGER,"
             " st3 INTEGER)");
        // The id is left out, so SQLite numbers the rows itself, from 1 in an empty table.
        prepare(m_insert,
                "INSERT INTO actions(kind, period, type, op1, op2, op3, sz1, sz2, sz3, st1, st2, st3)"
                " VALUES(?1, ?2, ?3, ?4, 0, -1, ?5, '', '', 0, 0, 0)");
        prepare(m_readAll, "SELECT * FROM actions ORDER BY id");
        // An INTEGER PRIMARY KEY is an alias of the rowid, so this is a direct lookup by key
        // without a separate index.
        prepare(m_seek, "SELECT rowid FROM actions WHERE id = ?1");
        prepare(m_delete, "DELETE FROM actions WHERE id = ?1");
    }
    ~DirectStore() {
        // Statements are finalized before the close, because sqlite3_close refuses a connection
        // that still has some open.
        for (sqlite3_stmt* statement : {m_insert, m_readAll, m_seek, m_delete}) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(m_db);
    }

    void insert(int i) {
        sqlite3_bind_int(m_insert, 1, i % 17);
        sqlite3_bind_int(m_insert, 2, i % 50);
        sqlite3_bind_int(m_insert, 3, i % 2);
        sqlite3_bind_int(m_insert, 4, i);
        // SQLITE_STATIC lets SQLite use the literal without copying it, which is valid because a
        // literal lives as long as the program.
        sqlite3_bind_text(m_insert, 5, "operand text", -1, SQLITE_STATIC);
        stepDone(m_insert);
    }
    // Reads every row into records, as the table's cache does.
    std::size_t readAll() {
        std::vector<DirectAction> rows;
        while (sqlite3_step(m_readAll) == SQLITE_ROW) {
            DirectAction row;
            // One counter runs through all three loops: columns 0 to 6 are ints, 7 to 9 texts and
            // 10 to 12 64-bit values.
            int column = 0;
            for (int* field : {&row.id, &row.kind, &row.period, &row.type, &row.op1, &row.op2, &row.op3}) {
                *field = sqlite3_column_int(m_readAll, column++);
            }
            for (std::wstring* field : {&row.sz1, &row.sz2, &row.sz3}) {
                const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(m_readAll, column));
                // The size is asked for after the UTF-16 conversion above, so it describes that
                // form: "operand text" is 24 bytes, hence 12 units. The increment belongs here
                // because both calls need the same column.
                const int units = sqlite3_column_bytes16(m_readAll, column++) / 2;
                field->assign(text, text + units);
            }
            for (int64_t* field : {&row.st1, &row.st2, &row.st3}) {
                *field = sqlite3_column_int64(m_readAll, column++);
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(m_readAll);
        return rows.size();
    }
    int64_t seek(int key) {
        sqlite3_bind_int(m_seek, 1, key);
        // The value is read before the reset, which ends the row. 0 stands for "not found" and
        // cannot be mistaken for a row here, as the ids start at 1.
        const int64_t row = sqlite3_step(m_seek) == SQLITE_ROW ? sqlite3_column_int64(m_seek, 0) : 0;
        sqlite3_reset(m_seek);
        return row;
    }
    void remove(int key) {
        sqlite3_bind_int(m_delete, 1, key);
        stepDone(m_delete);
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errstr(rc));
        }
    }
    void exec(const char* sql) { check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr)); }
    void prepare(sqlite3_stmt*& statement, const char* sql) {
        check(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr));
    }
    void stepDone(sqlite3_stmt* statement) {
        // The result is saved and the statement reset before the test, so the statement can be
        // used again even when this throws. Deleting a key that is absent also ends in SQLITE_DONE
        // and is no error.
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errstr(rc));
        }
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_readAll = nullptr;
    sqlite3_stmt* m_seek = nullptr;
    sqlite3_stmt* m_delete = nullptr;
};

// Both stores, empty, in a folder removed at the end.
struct Stores {
    Stores() : folder(FreshFolder()), db(folder / "tavren.db"), direct(folder / "direct.db") { db.OpenDB(); }
    ~Stores() {
        // The volume is closed before its folder is removed. The error code overload keeps a
        // failed removal from throwing out of the destructor.
        db.CloseDB();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Members are built in declaration order, and both stores take their path from folder, so it
    // has to stay first.
    std::filesystem::path folder;
    CDB db;
    DirectStore direct;
};

// Times one step on both stores and reports both times and their ratio.
template <class Tables, class Direct>
void Step(benchmark::State& state, const std::string& name, Tables tables, Direct direct) {
    int64_t start = plat::QueryPerformanceCounter();
    tables();
    const double tablesMs = ElapsedMs(start);
    start = plat::QueryPerformanceCounter();
    direct();
    const double sqliteMs = ElapsedMs(start);
    state.counters[name + "_tables_ms"] = tablesMs;
    state.counters[name + "_sqlite_ms"] = sqliteMs;
    // Above 1 the table was slower: 300 ms against 200 ms gives 1.5. A direct time of zero reports
    // 0 instead of dividing by it.
    state.counters[name + "_ratio"] = sqliteMs > 0 ? tablesMs / sqliteMs : 0;
}

// Insert, read all, seek by key and delete, in that order, over the same 10,000 rows.
void BM_Actions(benchmark::State& state) {
    for (auto _ : state) {
        // New stores for each pass mean that every insert step starts from empty tables. Their
        // setup falls inside the benchmark's own time, so the counters set by Step are the figures
        // to compare.
        Stores stores;
        CTableActions* actions = stores.db.GetActions();
        Step(
            state, "insert",
            [&] {
                for (int i = 0; i < kActions; ++i) {
                    CStrAction action = MakeAction(i);
                    actions->Insert(action);
                }
            },
            [&] {
                for (int i = 0; i < kActions; ++i) {
                    stores.direct.insert(i);
                }
            });
        // Without this, the read below could be served from records cached during the inserts,
        // while readAll fetches its rows from SQLite.
        actions->InvalidateCache();
        Step(
            state, "read_all", [&] { benchmark::DoNotOptimize(actions->GetAllRecords()->size()); },
            [&] { benchmark::DoNotOptimize(stores.direct.readAll()); });
        Step(
            state, "seek",
            [&] {
                // The table is asked for keys 0 to 9,999 and SQLite for 1 to 10,000, the same
                // number of lookups on both sides; the delete step uses the same two ranges.
                for (int key = 0; key < kActions; ++key) {
                    CStrAction action;
                    action.SetKey(key);
                    benchmark::DoNotOptimize(actions->GetOid(action));
                }
            },
            [&] {
                for (int key = 1; key <= kActions; ++key) {
                    benchmark::DoNotOptimize(stores.direct.seek(key));
                }
            });
        Step(
            state, "delete",
            [&] {
                for (int key = 0; key < kActions; ++key) {
                    CStrAction action;
                    action.SetKey(key);
                    actions->DeleteRecord(action);
                }
            },
            [&] {
                for (int key = 1; key <= kActions; ++key) {
                    stores.direct.remove(key);
                }
            });
    }
}

BENCHMARK(BM_Actions)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
