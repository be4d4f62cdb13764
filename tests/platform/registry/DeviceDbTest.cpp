// Tests of the device database connection: creation in the device folder, WAL, transactions (commit,
// rollback, nesting, exceptions), statement errors and the notice of other connections' writes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/registry/DeviceDb.h"
#include "tests/platform/registry/TempDevice.h"

namespace plat {
namespace {

// Each test runs on a database file in a temporary device folder, through the shared connection
// that SetUp takes and gives a one-column table. Count and Insert use that connection, so a test
// that needs a foreign write opens a second DeviceDb on the same file. SetUp turns the watcher off
// before taking the connection, which leaves it to the tests to call CheckForChanges at a chosen
// moment.
class DeviceDbTest : public testing::Test {
protected:
    void SetUp() override {
        DeviceDb::SetWatcherEnabled(false);
        m_db = DeviceDb::Shared();
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies can use m_db
        // without checking it.
        ASSERT_TRUE(m_db);
        ASSERT_TRUE(m_db->Exec("CREATE TABLE IF NOT EXISTS items(n INTEGER)"));
    }

    int64_t Count() {
        DbStatement count = m_db->Prepare("SELECT count(*) FROM items");
        // count(*) without grouping gives a row even for an empty table, so 0 also arrives as a
        // Row.
        EXPECT_EQ(count.Step(), DbStep::Row);
        return count.ColumnInt(0);
    }
    // Returns the outcome of Run so that a transaction body can hand it on as its own verdict.
    bool Insert(int64_t n) {
        DbStatement insert = m_db->Prepare("INSERT INTO items(n) VALUES (?1)");
        insert.Bind(1, n);
        return insert.Run();
    }

    // Declared before m_db, so the device exists before SetUp asks for a connection and is
    // destroyed after the fixture's reference to it.
    test::TempDevice m_device;
    std::shared_ptr<DeviceDb> m_db;
};

TEST_F(DeviceDbTest, IsCreatedInTheDeviceFolderInWalMode) {
    EXPECT_EQ(m_db->File(), m_device.Folder() / "device.db");
    EXPECT_TRUE(std::filesystem::exists(m_db->File()));
    DbStatement mode = m_db->Prepare("PRAGMA journal_mode");
    ASSERT_EQ(mode.Step(), DbStep::Row);
    EXPECT_EQ(mode.ColumnText(0), "wal");
    EXPECT_EQ(DeviceDb::Shared(), m_db) << "one connection per device folder";
}

TEST_F(DeviceDbTest, TransactionCommitsOrRollsBackAsTheBodySays) {
    EXPECT_TRUE(m_db->Transaction([&] { return Insert(1); }));
    // Insert(2) comes first in the expression, so a row has really been written when the body
    // returns false. With the operands swapped, the insert would be skipped and there would be
    // nothing to roll back.
    EXPECT_FALSE(m_db->Transaction([&] { return Insert(2) && false; }));
    EXPECT_EQ(Count(), 1);
}

TEST_F(DeviceDbTest, NestedTransactionRollsBackOnlyItsOwnPart) {
    EXPECT_TRUE(m_db->Transaction([&] {
        Insert(1);
        EXPECT_FALSE(m_db->Transaction([&] { return Insert(2) && false; }));
        EXPECT_TRUE(m_db->Transaction([&] { return Insert(3); }));
        return true;
    }));
    // Rows 1 and 3 remain; only row 2 went with its inner transaction.
    EXPECT_EQ(Count(), 2);
}

TEST_F(DeviceDbTest, ExceptionInTheBodyRollsBackAndGoesOn) {
    // The lambda has no return statement, so without the explicit bool its return type would be
    // deduced as void.
    EXPECT_THROW(m_db->Transaction([&]() -> bool {
        Insert(1);
        throw std::runtime_error("body failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(m_db->Transaction([&] { return Insert(4); })) << "no transaction left open";
}

TEST_F(DeviceDbTest, StatementErrorsAreReportedNotThrown) {
    DbStatement bad = m_db->Prepare("SELECT * FROM no_such_table");
    EXPECT_FALSE(bad.IsValid());
    EXPECT_EQ(bad.Step(), DbStep::Error);
    EXPECT_NE(bad.Error().find("no_such_table"), std::string::npos);
    DbStatement badBind = m_db->Prepare("INSERT INTO items(n) VALUES (?1)");
    // The statement has only ?1, so index 2 is out of range. The mistake surfaces at Step, which
    // must not run the insert with ?1 unset.
    badBind.Bind(2, int64_t{1});
    EXPECT_EQ(badBind.Step(), DbStep::Error);
    std::string error;
    EXPECT_FALSE(m_db->Exec("NOT SQL", &error));
    EXPECT_FALSE(error.empty());
}

// Statements are kept for their next use: a reused one starts without the old bindings and with a fresh
// read of the database, and two of the same text can be open at once.
TEST_F(DeviceDbTest, ReusedStatementStartsAfresh) {
    constexpr const char* kFrom = "SELECT n FROM items WHERE n >= ?1 ORDER BY n";
    ASSERT_TRUE(Insert(1) && Insert(2));
    {
        DbStatement first = m_db->Prepare(kFrom);
        first.Bind(1, int64_t{2});
        ASSERT_EQ(first.Step(), DbStep::Row);
        EXPECT_EQ(first.ColumnInt(0), 2);
        DbStatement second = m_db->Prepare(kFrom); // the first is still open
        // The bounds 2 and 1 give different first rows, so a binding shared between the two open
        // statements would show.
        second.Bind(1, int64_t{1});
        ASSERT_EQ(second.Step(), DbStep::Row);
        EXPECT_EQ(second.ColumnInt(0), 1);
    } // both left mid-way
    std::shared_ptr<DeviceDb> other = DeviceDb::Open(m_db->File());
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->Exec("INSERT INTO items(n) VALUES (3)"));
    // A SELECT left mid-way holds its read snapshot in WAL mode. If the reused statement were not
    // reset, row 3 could stay hidden.
    DbStatement unbound = m_db->Prepare(kFrom);
    EXPECT_EQ(unbound.Step(), DbStep::Done) << "no binding left over: n >= NULL matches nothing";
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    unbound.Reset();
    unbound.Bind(1, int64_t{3});
    ASSERT_EQ(unbound.Step(), DbStep::Row) << "the other connection's row is seen";
    EXPECT_EQ(unbound.ColumnInt(0), 3);
}

TEST_F(DeviceDbTest, SubscribersHearOfOtherConnectionsWritesOnly) {
    int calls = 0;
    const DeviceDb::SubscriptionId id = m_db->Subscribe([&] { ++calls; });
    ASSERT_TRUE(Insert(1));
    EXPECT_FALSE(m_db->CheckForChanges()) << "our own write";
    std::shared_ptr<DeviceDb> other = DeviceDb::Open(m_db->File());
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->Exec("INSERT INTO items(n) VALUES (2)"));
    EXPECT_TRUE(m_db->CheckForChanges());
    EXPECT_EQ(calls, 1);
    // The callback refers to the local variable calls, so it is removed before the test ends. The
    // later check still returns true: the result does not depend on there being a subscriber.
    m_db->Unsubscribe(id);
    ASSERT_TRUE(other->Exec("INSERT INTO items(n) VALUES (3)"));
    EXPECT_TRUE(m_db->CheckForChanges());
    EXPECT_EQ(calls, 1);
}

TEST_F(DeviceDbTest, TwoConnectionsWritingAtOnceLoseNothing) {
    constexpr int kWrites = 50;
    std::vector<std::shared_ptr<DeviceDb>> connections = {m_db, DeviceDb::Open(m_db->File())};
    ASSERT_TRUE(connections[1]);
    std::vector<std::thread> writers;
    for (const std::shared_ptr<DeviceDb>& db : connections) {
        // Captures a copy of the shared_ptr, so each thread holds its own connection for as long
        // as it runs.
        writers.emplace_back([db] {
            for (int i = 0; i < kWrites; ++i) {
                EXPECT_TRUE(db->Transaction([&] {
                    DbStatement insert = db->Prepare("INSERT INTO items(n) VALUES (?1)");
                    insert.Bind(1, int64_t{i});
                    return insert.Run();
                }));
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    // Both threads write 0 to 49 and the column has no unique constraint, so 2 * 50 = 100 rows are
    // due. Counting waits for the joins.
    EXPECT_EQ(Count(), 2 * kWrites);
}

TEST_F(DeviceDbTest, NewDeviceFolderGetsItsOwnDatabase) {
    DeviceDb& before = DeviceDb::Get();
    // Constructing this object switches the current device: the same Get call then yields another
    // connection.
    test::TempDevice second;
    DeviceDb& after = DeviceDb::Get();
    EXPECT_NE(&before, &after);
    EXPECT_EQ(after.File(), second.Folder() / "device.db");
    EXPECT_EQ(before.File(), m_device.Folder() / "device.db") << "the old one stays usable";
}

TEST(DeviceDbOpenTest, UnopenableFileIsReportedWithItsReason) {
    std::string error;
    // Folders cannot be created under /proc on Linux, so opening fails even for root.
    EXPECT_FALSE(DeviceDb::Open("/proc/no-such-folder/device.db", &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace plat
