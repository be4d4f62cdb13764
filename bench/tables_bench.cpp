// Benchmark of the actions table against the same work done directly on SQLite: insert, read all, seek by
// key and delete, each store in its own fresh file, one transaction per write in both. On disk (2,000 rows:
// each write waits for its fsync) and on tmpfs (10,000 rows: no fsync hides the cost). Each round swaps which
// side goes first, so that neither gains from a warm cache or a calm disk.
#include "data/DB.h"
#include "data/TableActions.h"
#include "platform/core/Clock.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kDiskActions = 2'000;
constexpr int kTmpfsActions = 10'000;
// Both round counts are even, so each store goes first equally often: once each on disk, three
// times each on tmpfs.
constexpr int kDiskRounds = 2;  // each fsync-bound round takes seconds
constexpr int kTmpfsRounds = 6; // quick rounds: more of them steady the ratio
constexpr const char* kTmpfs = "/dev/shm";

// The tick difference becomes a double before the division, so fractions of a millisecond survive:
// 2,500 ticks at 1,000,000 per second give 2.5.
double ElapsedMs(int64_t start) {
    return static_cast<double>(plat::QueryPerformanceCounter() - start) * 1000.0 /
           static_cast<double>(plat::QueryPerformanceFrequency());
}

// The random suffix keeps rounds and parallel runs from sharing a folder, so each store starts
// with a new file.
std::filesystem::path FreshFolder(bool onTmpfs) {
    std::random_device seed;
    const std::filesystem::path parent = onTmpfs ? kTmpfs : std::filesystem::temp_directory_path();
    auto folder = parent / ("tvx-bench-" + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    return folder;
}

// Derives a row from its index alone, so both stores can write the same data: 120 gives period 20,
// id 1, type 0 and first operand 120. DirectStore::insert repeats these formulas, and the two must
// be changed together.
CStrAction MakeAction(int i) {
    CStrAction action;
    action.SetIdPeriod(i % 50);
    action.SetId(i % 17);
    action.SetType(i % 2);
    action.SetIntOp1(i);
    action.SetSzOp1(L"operand text");
    return action;
}

// One decoded row. readAll fills the fields in the column order of CREATE TABLE, which is not the
// order in which the fields' formulas appear in insert.
struct DirectAction {
    int id = 0, kind = 0, period = 0, type = 0, op1 = 0, op2 = 0, op3 = 0;
    std::wstring sz1, sz2, sz3;
    int64_t st1 = 0, st2 = 0, st3 = 0;
};

// The same rows written straight to SQLite with prepared statements.
class DirectStore {
public:
    // The table must exist before the statements are prepared, since SQLite checks table and
    // column names when preparing. Any SQLite error on the way is thrown.
    explicit DirectStore(const std::filesystem::path& file) {
        check(sqlite3_open(file.c_str(), &m_db));
        // With synchronous FULL and a rollback journal, each commit waits for the disk. No BEGIN
        // is issued anywhere, so every insert and delete commits as a transaction of its own.
        exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
             "CREATE TABLE actions(id INTEGER PRIMARY KEY, kind INTEGER, period INTEGER, type INTEGER,"
             " op1 INTEGER, op2 INTEGER, op3 INTEGER, sz1 TEXT, sz2 TEXT, sz3 TEXT, st1 INTEGER, st2 INTEGER,"
             " st3 INTEGER)");
        // Only the five values that insert() binds are parameters; the other columns are fixed in
        // the SQL.
        prepare(m_insert,
                "INSERT INTO actions(kind, period, type, op1, op2, op3, sz1, sz2, sz3, st1, st2, st3)"
                " VALUES(?1, ?2, ?3, ?4, 0, -1, ?5, '', '', 0, 0, 0)");
        prepare(m_readAll, "SELECT * FROM actions ORDER BY id");
        prepare(m_seek, "SELECT rowid FROM actions WHERE id = ?1");
        prepare(m_delete, "DELETE FROM actions WHERE id = ?1");
    }
    ~DirectStore() {
        // The statements go before the connection, because sqlite3_close refuses to close while
        // any are left. Finalizing a null statement does nothing.
        for (sqlite3_stmt* statement : {m_insert, m_readAll, m_seek, m_delete}) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(m_db);
    }

    void insert(int i) {
        // The binding numbers follow the SQL's column list: kind first, then period, so 17 comes
        // before 50 here.
        sqlite3_bind_int(m_insert, 1, i % 17);
        sqlite3_bind_int(m_insert, 2, i % 50);
        sqlite3_bind_int(m_insert, 3, i % 2);
        sqlite3_bind_int(m_insert, 4, i);
        // SQLITE_STATIC lets SQLite use the literal without copying it, which holds because a
        // literal outlives the statement.
        sqlite3_bind_text(m_insert, 5, "operand text", -1, SQLITE_STATIC);
        stepDone(m_insert);
    }
    // Reads every row into records, as the table's cache does.
    std::size_t readAll() {
        std::vector<DirectAction> rows;
        while (sqlite3_step(m_readAll) == SQLITE_ROW) {
            DirectAction row;
            int column = 0;
            // The column counter runs on through all three loops, so their fields must stay in the
            // order that SELECT * returns.
            for (int* field : {&row.id, &row.kind, &row.period, &row.type, &row.op1, &row.op2, &row.op3}) {
                *field = sqlite3_column_int(m_readAll, column++);
            }
            for (std::wstring* field : {&row.sz1, &row.sz2, &row.sz3}) {
                // The text is fetched before its length, so that the byte count is that of the
                // UTF-16 form; half of it is the number of units. The pointer lasts only until the
                // next step or reset, so the text is copied at once, unit by unit, into the wider
                // characters.
                const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(m_readAll, column));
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
    // Returns 0 when there is no such key, which cannot be confused with a row here because SQLite
    // numbers these rows from 1.
    int64_t seek(int key) {
        sqlite3_bind_int(m_seek, 1, key);
        const int64_t row = sqlite3_step(m_seek) == SQLITE_ROW ? sqlite3_column_int64(m_seek, 0) : 0;
        // A found row leaves the SELECT unfinished; the reset ends that read and lets the
        // statement take the next key.
        sqlite3_reset(m_seek);
        return row;
    }
    // A key that is not there is no error: the DELETE still ends with SQLITE_DONE.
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
    // Takes the statement by reference so that the handle lands in the member the destructor
    // finalizes.
    void prepare(sqlite3_stmt*& statement, const char* sql) {
        check(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr));
    }
    void stepDone(sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        // Reset before the result is checked, so the statement can be used again even when this
        // step throws; the step's own code is kept in rc.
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
    // Members are initialized in the order they are declared, so folder must stay ahead of the two
    // stores whose paths are built from it.
    explicit Stores(bool onTmpfs)
        : folder(FreshFolder(onTmpfs)), db(folder / "tavren.db"), direct(folder / "direct.db") {
        db.OpenDB();
    }
    ~Stores() {
        db.CloseDB();
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, as a destructor
        // should not let an exception out.
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    CDB db;
    DirectStore direct;
};

// Each step's total time on both stores over the rounds.
class Totals {
public:
    // Times one step on both stores, the tables first on even rounds and SQLite first on odd ones.
    template <class Tables, class Direct>
    void Step(int round, const std::string& name, Tables tables, Direct direct) {
        if (round % 2 == 0) {
            m_tablesMs[name] += Timed(tables);
            m_sqliteMs[name] += Timed(direct);
        } else {
            m_sqliteMs[name] += Timed(direct);
            m_tablesMs[name] += Timed(tables);
        }
    }

    void Report(benchmark::State& state, int rounds) const {
        // Step adds every name to both maps, so at() finds its partner. With no rounds the map is
        // empty and nothing is divided by zero. A ratio above 1 means the tables took longer.
        for (const auto& [name, tablesMs] : m_tablesMs) {
            const double sqliteMs = m_sqliteMs.at(name);
            state.counters[name + "_tables_ms"] = tablesMs / rounds;
            state.counters[name + "_sqlite_ms"] = sqliteMs / rounds;
            state.counters[name + "_ratio"] = sqliteMs > 0 ? tablesMs / sqliteMs : 0;
        }
    }

private:
    template <class Work> static double Timed(Work work) {
        const int64_t start = plat::QueryPerformanceCounter();
        work();
        return ElapsedMs(start);
    }

    std::map<std::string, double> m_tablesMs;
    std::map<std::string, double> m_sqliteMs;
};

// Insert, read all, seek by key and delete, in that order, over the same rows. Arguments: rows, and 1 for
// tmpfs.
void BM_Actions(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const bool onTmpfs = state.range(1) != 0;
    Totals totals;
    int round = 0;
    for (auto _ : state) {
        // New stores each round, so every round inserts into empty files. Their set-up falls
        // inside the benchmark's own time, which also covers both stores; the counters from Totals
        // are what compares them.
        Stores stores(onTmpfs);
        CTableActions* actions = stores.db.GetActions();
        totals.Step(
            round, "insert",
            [&] {
                for (int i = 0; i < rows; ++i) {
                    CStrAction action = MakeAction(i);
                    actions->Insert(action);
                }
            },
            [&] {
                for (int i = 0; i < rows; ++i) {
                    stores.direct.insert(i);
                }
            });
        // Drops what the table holds in memory after the inserts, so that read_all measures
        // loading the rows and not just handing out a cached set.
        actions->InvalidateCache();
        totals.Step(
            round, "read_all", [&] { benchmark::DoNotOptimize(actions->GetAllRecords()->size()); },
            [&] { benchmark::DoNotOptimize(stores.direct.readAll()); });
        totals.Step(
            round, "seek",
            [&] {
                // The key ranges differ by one because SQLite's first row is 1 while the table is
                // asked from 0: with 2,000 rows, 0 to 1999 here and 1 to 2000 below.
                for (int key = 0; key < rows; ++key) {
                    CStrAction action;
                    action.SetKey(key);
                    benchmark::DoNotOptimize(actions->GetOid(action));
                }
            },
            [&] {
                for (int key = 1; key <= rows; ++key) {
                    benchmark::DoNotOptimize(stores.direct.seek(key));
                }
            });
        // Must stay the last step, since it removes the rows the others work on. The keys run over
        // the same ranges as in the seek.
        totals.Step(
            round, "delete",
            [&] {
                for (int key = 0; key < rows; ++key) {
                    CStrAction action;
                    action.SetKey(key);
                    actions->DeleteRecord(action);
                }
            },
            [&] {
                for (int key = 1; key <= rows; ++key) {
                    stores.direct.remove(key);
                }
            });
        // Counts the finished rounds: it decides which store goes first next time and is the
        // divisor for the averages in Report.
        ++round;
    }
    totals.Report(state, round);
}

// The fixed iteration count replaces the library's own choice, which would otherwise repeat the
// round until enough time had passed.
BENCHMARK(BM_Actions)
    ->ArgNames({"rows", "tmpfs"})
    ->Args({kDiskActions, 0})
    ->Iterations(kDiskRounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Actions)
    ->ArgNames({"rows", "tmpfs"})
    ->Args({kTmpfsActions, 1})
    ->Iterations(kTmpfsRounds)
    ->Unit(benchmark::kMillisecond);

} // namespace
