// Tests of the database volumes: definitions and their errors, autonumbers, keys, seeks, reads, writes,
// handles and persistence. Real SQLite files in a private temporary folder.
#include "platform/propdb/DbVolume.h"
#include "platform/propdb/RowCodec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

namespace plat::db {
namespace {

// This id and kAuto share the number 1 and differ only in type. An id is made of both, so one row
// can hold the two side by side, and autoSpec lists both.
constexpr PropId kKind = MakePropId(1, PropType::Int32);
constexpr PropId kAuto = MakePropId(1, PropType::AutoNumber);
constexpr PropId kName = MakePropId(2, PropType::Text);
constexpr PropId kWhen = MakePropId(3, PropType::FileTime);
constexpr PropId kPlace = MakePropId(4, PropType::Int32);

// Sorted by its autonumber, the only required property. A write may leave that number out, since
// the volume then supplies it, so even an empty property list makes a valid row. The third field
// of each property marks it as required.
DatabaseSpec autoSpec(const std::wstring& name = L"actions") {
    return DatabaseSpec{name,
                        1911,
                        kAuto,
                        {{kKind, L"Id", false},
                         {kName, L"SYM", false},
                         {kWhen, L"StOp1", false},
                         {kAuto, L"IdAutonumeric", true}}};
}

// Has no autonumber: the caller gives the key in kKind, and both properties are required. Tests
// use it where a write has to fail, by repeating a key or by leaving one of the two out.
DatabaseSpec keySpec(const std::wstring& name = L"cells") {
    return DatabaseSpec{name, 0, kKind, {{kKind, L"ID_LAC", true}, {kPlace, L"ID_PLACE", true}}};
}

// Gives each test a freshly made, mounted volume in a folder of its own. The helpers work through
// the handle's current row, so calling them also moves or depends on the position of the handle
// passed in.
class DbVolumeTest : public ::testing::Test {
protected:
    // The random part of the folder name keeps test processes that run at the same time from
    // mounting each other's file. The mount finds no file there and makes the volume.
    void SetUp() override {
        std::random_device seed;
        m_folder = std::filesystem::temp_directory_path() / ("tvx-propdb-" + std::to_string(seed()));
        std::filesystem::create_directories(m_folder);
        ASSERT_TRUE(m_volume.mount(file()));
    }
    // Unmounting comes first so that the file is closed before its folder is removed. The result
    // is ignored because some tests end with the volume already unmounted, where unmount() returns
    // false.
    void TearDown() override {
        m_volume.unmount();
        std::filesystem::remove_all(m_folder);
    }

    // Gives the same path on each call within a test, so an unmount followed by mount(file())
    // comes back to the same data.
    std::filesystem::path file() const { return m_folder / "tavren.db"; }

    // Creates the database and opens it by its own sort key. The checks are EXPECT and not ASSERT
    // because a gtest ASSERT returns without a value, which a function returning a Handle can't
    // do. After a failure the test goes on with handle 0.
    Handle create(const DatabaseSpec& spec) {
        EXPECT_TRUE(m_volume.createDatabase(spec)) << DbVolume::lastError();
        const Handle handle = m_volume.openDatabase(spec.name, spec.sortKey);
        EXPECT_NE(handle, 0u);
        return handle;
    }

    // Reads from the handle's current row, so the caller must have made a successful seek first. A
    // failed read gives -999, a value that no test here writes, so the comparison in the caller
    // fails too. A property the row lacks isn't told apart, as found isn't looked at.
    std::int32_t readInt(Handle handle, PropId id) {
        const auto values = m_volume.readProps(handle, {id});
        EXPECT_TRUE(values.has_value());
        return values && !values->empty() ? values->front().intValue : -999;
    }

    // Walks the indexes 0, 1, 2 and so on until a seek returns 0, collecting one integer of each
    // row. The key argument is just the property to read; the order comes from the database's sort
    // key. A bad handle also ends the loop at once and gives an empty list. The handle's former
    // position is lost.
    std::vector<std::int32_t> keysInOrder(Handle handle, PropId key) {
        std::vector<std::int32_t> keys;
        for (std::uint32_t n = 0; m_volume.seekToIndex(handle, n) != 0; ++n) {
            keys.push_back(readInt(handle, key));
        }
        return keys;
    }

    std::filesystem::path m_folder;
    DbVolume m_volume;
};

// The rows get 0 and 1; the one with 1 is deleted, and the third row still gets 2. Its row id is
// new as well, so an id kept from a deleted row can't come to mean another row.
TEST_F(DbVolumeTest, AutonumbersStartAtZeroAndAreNotReused) {
    const Handle handle = create(autoSpec());
    const Oid first = m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 2)});
    const Oid second = m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 3)});
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    // A seek returns the id it landed on, or 0. Comparing it with the id asked for proves that the
    // handle now stands on that row before readInt reads it.
    ASSERT_EQ(m_volume.seekToOid(handle, first), first);
    EXPECT_EQ(readInt(handle, kAuto), 0);
    ASSERT_TRUE(m_volume.deleteRecord(handle, second));
    const Oid third = m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 4)});
    ASSERT_EQ(m_volume.seekToOid(handle, third), third);
    EXPECT_EQ(readInt(handle, kAuto), 2);
    EXPECT_NE(third, second);
}

// A number given by the caller is stored as it is and moves the counter: after a 5 the next row
// gets 6, not 0. The autonumber is also the sort key here, so seekToKey finds the row by it.
TEST_F(DbVolumeTest, WrittenAutonumberStaysAndLaterNumbersPassIt) {
    const Handle handle = create(autoSpec());
    const Oid written = m_volume.writeProps(handle, 0, {PropValue::ofInt(kAuto, 5)});
    ASSERT_EQ(m_volume.seekToOid(handle, written), written);
    EXPECT_EQ(readInt(handle, kAuto), 5);
    const Oid next = m_volume.writeProps(handle, 0, {});
    ASSERT_EQ(m_volume.seekToOid(handle, next), next);
    EXPECT_EQ(readInt(handle, kAuto), 6);
    EXPECT_EQ(m_volume.seekToKey(handle, 6), next);
}

// Inside a transaction the next number is kept in memory and written at the commit: it must still be in the
// file after the commit, and gone with a rollback. The write hands back each new row's key.
TEST_F(DbVolumeTest, TransactionKeepsItsAutonumbersOnlyWhenCommitted) {
    Handle handle = create(autoSpec());
    // Inserts one row and returns its autonumber as the write reported it. The starting -1 can't
    // be mistaken for a given number, since numbering starts at 0.
    const auto insert = [&] {
        std::int32_t key = -1;
        EXPECT_NE(m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 1)}, &key), 0u);
        return key;
    };
    ASSERT_TRUE(m_volume.beginTransaction());
    EXPECT_EQ(insert(), 0);
    EXPECT_EQ(insert(), 1);
    ASSERT_TRUE(m_volume.commitTransaction());
    // The remount throws away what the volume held in memory, so the 2 expected next can only come
    // from what the commit left in the file.
    ASSERT_TRUE(m_volume.unmount());
    ASSERT_TRUE(m_volume.mount(file()));
    handle = m_volume.openDatabase(L"actions", kAuto);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(insert(), 2);

    ASSERT_TRUE(m_volume.beginTransaction());
    EXPECT_EQ(insert(), 3);
    ASSERT_TRUE(m_volume.rollbackTransaction());
    // The rolled-back row had taken 3, and 3 is given again. Numbers of deleted rows are not
    // reused, but a rollback undoes the counter along with the row.
    EXPECT_EQ(insert(), 3);
    EXPECT_EQ(keysInOrder(handle, kAuto), (std::vector<std::int32_t>{0, 1, 2, 3}));
}

// The catalogue is not written for every insert: a database keyed by its autonumber reads the next number
// back from its highest key. Deleting that row, or numbering another property, must not lose it.
TEST_F(DbVolumeTest, NextAutonumberSurvivesRemountAndDeletes) {
    // Here the autonumber is an ordinary property and the sort key is kKind, so the highest key
    // says nothing about the next number. It has to be kept in some other way.
    const DatabaseSpec byKind{L"kinds", 0, kKind, {{kKind, L"Kind", true}, {kAuto, L"Number", false}}};
    Handle keyed = create(autoSpec());
    Handle other = create(byKind);
    std::vector<Oid> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(m_volume.writeProps(keyed, 0, {}));
        ASSERT_NE(m_volume.writeProps(other, 0, {PropValue::ofInt(kKind, i)}), 0u);
    }
    // The rows hold 0, 1 and 2. With 2 deleted the highest key left is 1, and counting on from
    // that alone would give 2 again after the remount. The test expects 3.
    ASSERT_TRUE(m_volume.deleteRecord(keyed, rows.back())); // the row with the highest key
    // Handles don't outlive an unmount, so both databases are opened again and the captured
    // variables replaced. A failing ASSERT in here leaves only the lambda, not the test.
    const auto remount = [&] {
        ASSERT_TRUE(m_volume.unmount());
        ASSERT_TRUE(m_volume.mount(file()));
        keyed = m_volume.openDatabase(L"actions", kAuto);
        other = m_volume.openDatabase(L"kinds", kKind);
        ASSERT_NE(keyed, 0u);
        ASSERT_NE(other, 0u);
    };
    remount();
    std::int32_t key = -1;
    ASSERT_NE(m_volume.writeProps(keyed, 0, {}, &key), 0u);
    EXPECT_EQ(key, 3) << "2 was given once and is not reused";
    const Oid more = m_volume.writeProps(other, 0, {PropValue::ofInt(kKind, 9)});
    ASSERT_EQ(m_volume.seekToOid(other, more), more);
    EXPECT_EQ(readInt(other, kAuto), 3);
    // This time nothing was deleted: the highest key is the 3 just written, and the next number is
    // 4.
    remount();
    ASSERT_NE(m_volume.writeProps(keyed, 0, {}, &key), 0u);
    EXPECT_EQ(key, 4);
}

// A refused row inside a transaction goes alone: the rows before it stay for the caller's commit.
TEST_F(DbVolumeTest, RefusedWriteInsideATransactionLeavesTheOthers) {
    const Handle handle = create(keySpec());
    ASSERT_TRUE(m_volume.beginTransaction());
    ASSERT_NE(m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 7), PropValue::ofInt(kPlace, 1)}), 0u);
    // Repeats key 7 with another place. The write returns 0 and the transaction stays open, so the
    // row with key 8 can follow and the commit keeps 7 and 8.
    EXPECT_EQ(m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 7), PropValue::ofInt(kPlace, 2)}), 0u);
    EXPECT_EQ(DbVolume::lastError(), kErrorAlreadyExists);
    ASSERT_NE(m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 8), PropValue::ofInt(kPlace, 3)}), 0u);
    ASSERT_TRUE(m_volume.commitTransaction());
    EXPECT_EQ(keysInOrder(handle, kKind), (std::vector<std::int32_t>{7, 8}));
}

// Rows written together read back as rows written one by one would: same stored form, numbers on from the
// last one, row ids new; beyond one statement's worth of rows too.
TEST_F(DbVolumeTest, RowsWrittenTogetherReadBackAsWrittenOneByOne) {
    const Handle together = create(autoSpec(L"together"));
    const Handle single = create(autoSpec(L"single"));
    // One row beforehand takes number 0 in both databases, so the bulk insert has to go on from an
    // existing counter instead of starting from nothing. That is why keys[0] is 1 below.
    ASSERT_NE(m_volume.writeProps(together, 0, {PropValue::ofInt(kKind, -1)}), 0u);
    ASSERT_NE(m_volume.writeProps(single, 0, {PropValue::ofInt(kKind, -1)}), 0u);
    // Builds row i the same way for both databases. The name comes before the kind, so the values
    // are not in the order in which rows are read back, and rows 3 and 5 carry the special cases.
    const auto rowAt = [](std::size_t i) {
        const auto n = static_cast<std::int32_t>(i);
        std::vector<PropValue> values{PropValue::ofText(kName, L"row " + std::to_wstring(i)),
                                      PropValue::ofInt(kKind, n), PropValue::ofFileTime(kWhen, 1000u + i)};
        if (i == 3) {
            values.push_back(PropValue::ofInt(kKind, 33)); // the later of two values of a property stays
        }
        if (i == 5) {
            values.push_back(PropValue::ofInt(kAuto, 50)); // a number given moves the next ones past it
        }
        return values;
    };
    constexpr std::size_t kRows = 300;
    std::vector<Oid> oids;
    std::vector<std::int32_t> keys;
    ASSERT_TRUE(m_volume.insertRows(together, kRows, rowAt, oids, keys)) << DbVolume::lastError();
    ASSERT_EQ(oids.size(), kRows);
    ASSERT_EQ(keys.size(), kRows);
    // A set drops duplicates, so a size of kRows means that no two rows share an id.
    EXPECT_EQ(std::set<Oid>(oids.begin(), oids.end()).size(), kRows);
    EXPECT_EQ(keys[0], 1);
    // Rows 0 to 4 get the numbers 1 to 5, row 5 brings its own 50, and row 6 goes on with 51. From
    // there on the key of row i is i + 45, so the last row, 299, has 344.
    EXPECT_EQ(keys[5], 50);
    EXPECT_EQ(keys[6], 51);
    for (std::size_t i = 0; i < kRows; ++i) {
        ASSERT_NE(m_volume.writeProps(single, 0, rowAt(i)), 0u);
    }
    ASSERT_EQ(m_volume.seekToOid(together, oids[3]), oids[3]);
    EXPECT_EQ(readInt(together, kKind), 33);
    ASSERT_EQ(m_volume.seekToOid(together, oids[kRows - 1]), oids[kRows - 1]);
    EXPECT_EQ(readInt(together, kAuto), keys[kRows - 1]);
    std::vector<std::vector<PropValue>> rowsTogether;
    std::vector<std::vector<PropValue>> rowsSingle;
    // Walks both databases in step. Both are sorted by autonumber and were given the same rows in
    // the same order, so the same index must give equal rows.
    for (std::uint32_t n = 0; m_volume.seekToIndex(together, n) != 0; ++n) {
        ASSERT_NE(m_volume.seekToIndex(single, n), 0u);
        // An empty id list asks for every property the row has. Comparing the sizes first shows
        // that neither row has a property the other lacks, and keeps the index p valid for both.
        const auto a = m_volume.readProps(together, {});
        const auto b = m_volume.readProps(single, {});
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->size(), b->size()) << n;
        for (std::size_t p = 0; p < a->size(); ++p) {
            EXPECT_EQ((*a)[p].id, (*b)[p].id);
            EXPECT_EQ((*a)[p].intValue, (*b)[p].intValue);
            EXPECT_EQ((*a)[p].text, (*b)[p].text);
            EXPECT_EQ((*a)[p].fileTime, (*b)[p].fileTime);
        }
    }
    std::int32_t next = 0;
    ASSERT_NE(m_volume.writeProps(together, 0, {PropValue::ofInt(kKind, 0)}, &next), 0u);
    // The last bulk row has 344, so this one gets 345, which is 300 + 50 - 5. A single write thus
    // goes on from the counter the bulk insert left.
    EXPECT_EQ(next, static_cast<std::int32_t>(kRows) + 50 - 5);
}

// One refused row refuses them all, in a transaction or not, wherever in the rows it is; the caller's
// transaction keeps what it wrote before.
TEST_F(DbVolumeTest, RowsWrittenTogetherGoAllOrNothing) {
    const Handle handle = create(keySpec());
    std::vector<Oid> oids;
    std::vector<std::int32_t> keys;
    // Makes a row source with one faulty row. With duplicate set, row bad repeats 100, the key of
    // row 0; otherwise it leaves out the required kPlace. The other rows are valid, with keys 100
    // + i. The duplicate case needs bad to be at least 1, or there would be no earlier row to
    // collide with.
    const auto rowsWith = [](std::size_t bad, bool duplicate) {
        return [bad, duplicate](std::size_t i) {
            const auto key = static_cast<std::int32_t>(duplicate && i == bad ? 100 : 100 + i);
            std::vector<PropValue> values{PropValue::ofInt(kKind, key)};
            if (duplicate || i != bad) {
                values.push_back(PropValue::ofInt(kPlace, 1)); // not null
            }
            return values;
        };
    };
    for (const bool inTransaction : {false, true}) {
        // Position 1 fails almost at once. At 270 many good rows come before the fault, and those
        // must be taken back too.
        for (const std::size_t bad : {std::size_t{1}, std::size_t{270}}) {
            for (const bool duplicate : {false, true}) {
                SCOPED_TRACE(testing::Message() << inTransaction << " " << bad << " " << duplicate);
                if (inTransaction) {
                    // Row 7 is written before the failing insert in the caller's own transaction.
                    // It shows that only the bulk insert is undone, not the whole transaction.
                    ASSERT_TRUE(m_volume.beginTransaction());
                    ASSERT_NE(m_volume.writeProps(handle, 0,
                                                  {PropValue::ofInt(kKind, 7), PropValue::ofInt(kPlace, 1)}),
                              0u);
                }
                EXPECT_FALSE(m_volume.insertRows(handle, 300, rowsWith(bad, duplicate), oids, keys));
                EXPECT_EQ(DbVolume::lastError(), duplicate ? kErrorAlreadyExists : kErrorInvalidParameter);
                // After a refusal the caller gets no ids at all, not those of the rows before the
                // faulty one.
                EXPECT_TRUE(oids.empty());
                if (inTransaction) {
                    ASSERT_TRUE(m_volume.commitTransaction());
                    EXPECT_EQ(keysInOrder(handle, kKind), std::vector<std::int32_t>{7});
                    ASSERT_TRUE(m_volume.seekToKey(handle, 7));
                    // Removes row 7 so that the next round starts from an empty database;
                    // otherwise its key would collide when the next round writes it again. The
                    // check below relies on this as well.
                    m_volume.deleteRecord(handle, m_volume.seekToKey(handle, 7));
                }
                EXPECT_EQ(m_volume.seekToIndex(handle, 0), 0u);
            }
        }
    }
}

// A row source that throws leaves nothing written and nothing open: the volume takes the next write.
TEST_F(DbVolumeTest, RowSourceThatThrowsLeavesTheVolumeUsable) {
    const Handle handle = create(keySpec());
    std::vector<Oid> oids;
    std::vector<std::int32_t> keys;
    // Gives 270 valid rows, 0 to 269, before it throws, so the insert is well under way when it
    // has to be given up.
    const auto throwsLate = [](std::size_t i) -> std::vector<PropValue> {
        if (i == 270) {
            throw std::runtime_error("no row");
        }
        return {PropValue::ofInt(kKind, static_cast<std::int32_t>(i)), PropValue::ofInt(kPlace, 1)};
    };
    for (const bool inTransaction : {false, true}) {
        if (inTransaction) {
            ASSERT_TRUE(m_volume.beginTransaction());
        }
        // The exception comes out of insertRows unchanged; it isn't turned into a false result
        // with an error code.
        EXPECT_THROW(m_volume.insertRows(handle, 300, throwsLate, oids, keys), std::runtime_error);
        // Without a caller's transaction none may be left open by the insert. Inside one, that
        // transaction must still be open, so that the caller can decide about it.
        EXPECT_EQ(m_volume.inTransaction(), inTransaction);
        // Key 500 lies outside the keys 0 to 299 of the row source, so finding it alone afterwards
        // proves that none of the 270 rows stayed.
        ASSERT_NE(m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 500), PropValue::ofInt(kPlace, 1)}),
                  0u);
        if (inTransaction) {
            ASSERT_TRUE(m_volume.commitTransaction());
        }
        EXPECT_EQ(keysInOrder(handle, kKind), std::vector<std::int32_t>{500});
        // Empties the database for the second pass, which writes key 500 again.
        ASSERT_TRUE(m_volume.deleteRecord(handle, m_volume.seekToKey(handle, 500)));
    }
}

// Bulk inserts of many lengths, one after another and after a remount, each through the statements kept for
// their chunks: every row lands with the id and number foreseen and reads back as it was given. Ids go on
// past a deleted last row, and a row source that throws in a late short chunk leaves the next insert whole.
TEST_F(DbVolumeTest, BulkInsertsOfEveryLengthGetTheIdsAndNumbersForeseen) {
    Handle handle = create(autoSpec());
    std::int32_t given = 0; // kKind of the next row, over all the inserts
    // Together with lastKey this foresees the first row: id 1 and number 0. Both are moved on only
    // at the end of a successful insert.
    Oid lastOid = 0;
    std::int32_t lastKey = -1;
    const auto insert = [&](std::size_t count) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        // The filler takes this copy by value, so the rows count on from the same start however
        // often they are filled, and the checks below can use it after the insert.
        const std::int32_t start = given;
        // This form of insertRows fills a RowBuilder in place, where other tests return a vector
        // of values for each row.
        const DbVolume::RowFiller fill = [start](std::size_t i, RowBuilder& row) {
            row.integer(kKind, start + static_cast<std::int32_t>(i));
        };
        std::vector<Oid> oids;
        std::vector<std::int32_t> keys;
        ASSERT_TRUE(m_volume.insertRows(handle, count, fill, oids, keys)) << DbVolume::lastError();
        ASSERT_EQ(oids.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            // Ids and numbers must be consecutive within the insert and follow on directly from
            // the previous one. For example, after the first insert of one row, the three rows of
            // the second get the ids 2 to 4 and the numbers 1 to 3.
            EXPECT_EQ(oids[i], lastOid + 1 + i);
            EXPECT_EQ(keys[i], lastKey + 1 + static_cast<std::int32_t>(i));
            ASSERT_EQ(m_volume.seekToOid(handle, oids[i]), oids[i]);
            EXPECT_EQ(readInt(handle, kKind), start + static_cast<std::int32_t>(i));
            EXPECT_EQ(readInt(handle, kAuto), keys[i]);
        }
        given += static_cast<std::int32_t>(count);
        lastOid = oids.back();
        lastKey = keys.back();
    };
    // These lengths add up to 825 rows, so the last one has id 825 and number 824. Short and long
    // inserts alternate so that what is kept from one length would show if it spoilt the next.
    for (const std::size_t count : {1, 3, 256, 7, 300, 2, 1, 255}) {
        insert(count);
    }
    // The last row's id and number are never handed out again.
    ASSERT_TRUE(m_volume.deleteRecord(handle, lastOid));
    // Row 825 is gone, but the new rows must still get the ids 826 to 830 and the numbers 825 to
    // 829, because the lambda counts on from the deleted row.
    insert(5);
    // Fails at row 261 of 263. The rows before it carry -1, a kind that no successful insert here
    // uses, so a leftover value would show up in the next check.
    const auto throwsLate = [](std::size_t i, RowBuilder& row) {
        if (i == 261) {
            throw std::runtime_error("no row");
        }
        row.integer(kKind, -1);
    };
    std::vector<Oid> oids;
    std::vector<std::int32_t> keys;
    EXPECT_THROW(m_volume.insertRows(handle, 263, throwsLate, oids, keys), std::runtime_error);
    // Same length as the failed insert, and lastOid and lastKey haven't moved. The failed one must
    // therefore have used up neither ids nor numbers.
    insert(263);
    ASSERT_TRUE(m_volume.unmount());
    ASSERT_TRUE(m_volume.mount(file()));
    handle = m_volume.openDatabase(L"actions", kAuto);
    ASSERT_NE(handle, 0u);
    insert(6);
    insert(256);
    // given counts every row inserted successfully, 1355 in all, and exactly one of them was
    // deleted, which leaves 1354.
    EXPECT_EQ(m_volume.countRows()->front().second, static_cast<std::uint32_t>(given - 1));
}

// A refused row of a bulk insert fails it with the error its write alone would get, the first fault told
// first: an unknown property, then running out of numbers, then a required value missing.
TEST_F(DbVolumeTest, BulkInsertRefusesARowWithTheErrorOfItsSingleWrite) {
    // No database in this test lists this id, so a row that carries it must be refused.
    constexpr PropId kUnknown = MakePropId(9, PropType::Int32);
    // The highest number an autonumber can hold. A row that brings it leaves no number for the row
    // after it, which then fails with kErrorDiskFull.
    constexpr std::int32_t kLastNumber = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        std::vector<std::vector<PropValue>> rows;
        std::uint32_t error;
    };
    const PropValue place = PropValue::ofInt(kPlace, 1); // required below
    const PropValue lastNumber = PropValue::ofInt(kAuto, kLastNumber);
    // In each case row 0 is valid and row 1 is the one refused. Two cases give row 1 two faults at
    // once to pin down which is reported: an unknown property wins over running out of numbers,
    // and that wins over a missing required value.
    const std::vector<Case> cases = {
        {"unknown", {{place}, {place, PropValue::ofInt(kUnknown, 1)}}, kErrorInvalidParameter},
        {"unknown and out of numbers",
         {{place, lastNumber}, {place, PropValue::ofInt(kUnknown, 1)}},
         kErrorInvalidParameter},
        {"out of numbers", {{place, lastNumber}, {place}}, kErrorDiskFull},
        {"out of numbers and missing", {{place, lastNumber}, {}}, kErrorDiskFull},
        {"missing", {{place}, {PropValue::ofInt(kKind, 2)}}, kErrorInvalidParameter},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Every case gets databases of its own, because a row with the highest number would leave
        // the counter used up for the cases after it.
        DatabaseSpec spec = autoSpec(L"bulk" + std::to_wstring(n));
        spec.properties.push_back({kPlace, L"ID_PLACE", true});
        const Handle bulk = create(spec);
        spec.name = L"single" + std::to_wstring(n);
        const Handle single = create(spec);
        std::vector<Oid> oids;
        std::vector<std::int32_t> keys;
        EXPECT_FALSE(m_volume.insertRows(
            bulk, c.rows.size(), [&c](std::size_t i) { return c.rows[i]; }, oids, keys));
        EXPECT_EQ(DbVolume::lastError(), c.error);
        // Row 0 was valid, but it must not remain once row 1 is refused.
        EXPECT_EQ(m_volume.seekToIndex(bulk, 0), 0u);
        // The same two rows written singly: the first is accepted, the second refused with the
        // same error code as the bulk insert gave.
        ASSERT_NE(m_volume.writeProps(single, 0, c.rows[0]), 0u);
        EXPECT_EQ(m_volume.writeProps(single, 0, c.rows[1]), 0u);
        EXPECT_EQ(DbVolume::lastError(), c.error);
    }
}

// Each row filled into the builder is that row alone: nothing of a longer row before it stays in it.
TEST_F(DbVolumeTest, FilledRowsKeepNothingOfTheRowBefore) {
    const Handle handle = create(autoSpec());
    // Even rows set a long name and a time; odd rows set only a short name. If the builder weren't
    // emptied between rows, an odd row would show the time of the row before it. The order of the
    // calls also differs, and must not matter.
    const auto fill = [](std::size_t i, RowBuilder& row) {
        if (i % 2 == 0) {
            row.text(kName, L"a long name for an even row, longer than any small-string buffer");
            row.fileTime(kWhen, 1000u + i);
        }
        row.integer(kKind, static_cast<std::int32_t>(i));
        if (i % 2 == 1) {
            row.text(kName, L"odd");
        }
    };
    std::vector<Oid> oids;
    std::vector<std::int32_t> keys;
    ASSERT_TRUE(m_volume.insertRows(handle, 6, fill, oids, keys)) << DbVolume::lastError();
    for (std::size_t i = 0; i < oids.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(m_volume.seekToOid(handle, oids[i]), oids[i]);
        const auto row = m_volume.readProps(handle, {});
        ASSERT_TRUE(row);
        const bool even = i % 2 == 0;
        // An even row has kind, autonumber, name and time; an odd one lacks the time. The
        // autonumber at position 1 was added by the insert, not by the filler. The properties come
        // back in this order whichever was filled first.
        ASSERT_EQ(row->size(), even ? 4u : 3u);
        EXPECT_EQ((*row)[0].id, kKind);
        EXPECT_EQ((*row)[0].intValue, static_cast<std::int32_t>(i));
        EXPECT_EQ((*row)[2].id, kName);
        EXPECT_EQ((*row)[2].text,
                  even ? L"a long name for an even row, longer than any small-string buffer" : L"odd");
        if (even) {
            EXPECT_EQ((*row)[3].id, kWhen);
            EXPECT_EQ((*row)[3].fileTime, 1000u + i);
        }
    }
}

TEST_F(DbVolumeTest, RewriteKeepsAutonumberAndOtherProperties) {
    const Handle handle = create(autoSpec());
    const Oid oid =
        m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 2), PropValue::ofText(kName, L"a")});
    // A row id other than 0 rewrites that row and returns the same id. Only the properties given
    // change: the name becomes b, while the kind 2 and the number 0 stay.
    ASSERT_EQ(m_volume.writeProps(handle, oid, {PropValue::ofText(kName, L"b")}), oid);
    ASSERT_EQ(m_volume.seekToOid(handle, oid), oid);
    const auto values = m_volume.readProps(handle, {kAuto, kKind, kName});
    ASSERT_TRUE(values);
    EXPECT_EQ((*values)[0].intValue, 0);
    EXPECT_EQ((*values)[1].intValue, 2);
    EXPECT_EQ((*values)[2].text, L"b");
}

TEST_F(DbVolumeTest, DuplicateKeyFailsWithAlreadyExists) {
    const Handle handle = create(keySpec());
    ASSERT_NE(m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 7), PropValue::ofInt(kPlace, 1)}), 0u);
    EXPECT_EQ(m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 7), PropValue::ofInt(kPlace, 2)}), 0u);
    EXPECT_EQ(DbVolume::lastError(), kErrorAlreadyExists);
    // The place is still 1, so the refused write didn't overwrite the row that already had the
    // key.
    EXPECT_EQ(keysInOrder(handle, kPlace), std::vector<std::int32_t>{1});
}

TEST_F(DbVolumeTest, MissingNotNullPropertyIsRefused) {
    const Handle handle = create(keySpec());
    EXPECT_EQ(m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 7)}), 0u);
    EXPECT_EQ(DbVolume::lastError(), kErrorInvalidParameter);
    // Here the missing property is the sort key itself. It is refused like the missing kPlace
    // above, and neither attempt leaves a row.
    EXPECT_EQ(m_volume.writeProps(handle, 0, {PropValue::ofInt(kPlace, 7)}), 0u);
    EXPECT_EQ(m_volume.seekToIndex(handle, 0), 0u);
}

TEST_F(DbVolumeTest, UnknownPropertyOrWrongRowIsRefused) {
    const Handle handle = create(keySpec());
    EXPECT_EQ(m_volume.writeProps(
                  handle, 0,
                  {PropValue::ofInt(kKind, 1), PropValue::ofInt(kPlace, 1), PropValue::ofText(kName, L"x")}),
              0u);
    EXPECT_EQ(DbVolume::lastError(), kErrorInvalidParameter);
    // No row has this id. The rewrite fails with kErrorKeyDeleted, the same error as for a deleted
    // row, and doesn't create a row.
    EXPECT_EQ(m_volume.writeProps(handle, 12345, {PropValue::ofInt(kPlace, 1)}), 0u);
    EXPECT_EQ(DbVolume::lastError(), kErrorKeyDeleted);
}

// A row id works only through a handle of the row's own database. Seek, delete and rewrite through
// the other one all fail, and the last line shows that the row came through untouched.
TEST_F(DbVolumeTest, RowOfAnotherDatabaseIsNotReachable) {
    const Handle cells = create(keySpec(L"cells"));
    const Handle lacs = create(keySpec(L"lacs"));
    const Oid cell = m_volume.writeProps(cells, 0, {PropValue::ofInt(kKind, 1), PropValue::ofInt(kPlace, 1)});
    EXPECT_EQ(m_volume.seekToOid(lacs, cell), 0u);
    EXPECT_FALSE(m_volume.deleteRecord(lacs, cell));
    EXPECT_EQ(m_volume.writeProps(lacs, cell, {PropValue::ofInt(kPlace, 9)}), 0u);
    EXPECT_EQ(m_volume.seekToKey(lacs, 1), 0u);
    EXPECT_EQ(m_volume.seekToKey(cells, 1), cell);
}

TEST_F(DbVolumeTest, SeeksFollowKeyOrderIncludingNegativeKeys) {
    const Handle handle = create(keySpec());
    // The keys go in unsorted and include both ends of the 32-bit range. The lowest is written as
    // a subtraction because 2147483648 doesn't fit an int, so its negation wouldn't be an int
    // either.
    for (std::int32_t key : {5, -3, 0, 100, -2147483647 - 1, 2147483647}) {
        ASSERT_NE(m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, key), PropValue::ofInt(kPlace, 0)}),
                  0u);
    }
    // Signed order. Comparing the keys as unsigned numbers or raw bytes could put the negative
    // ones last.
    const std::vector<std::int32_t> expected{-2147483647 - 1, -3, 0, 5, 100, 2147483647};
    EXPECT_EQ(keysInOrder(handle, kKind), expected);
    // Out of order and repeated indexes give the same rows as a plain walk.
    for (std::uint32_t n : {4u, 1u, 1u, 2u, 5u, 0u}) {
        // The indexes jump forwards, stay and go back, so a seek may not assume that it follows
        // the one before.
        ASSERT_NE(m_volume.seekToIndex(handle, n), 0u);
        EXPECT_EQ(readInt(handle, kKind), expected[n]);
    }
    // Six rows have the indexes 0 to 5, so 6 is the first past the end. It fails with
    // kErrorNoMoreItems, and this is how a walk ends.
    EXPECT_EQ(m_volume.seekToIndex(handle, 6), 0u);
    EXPECT_EQ(DbVolume::lastError(), kErrorNoMoreItems);
    EXPECT_NE(m_volume.seekToKey(handle, -3), 0u);
    EXPECT_EQ(readInt(handle, kKind), -3);
    // A key seek needs an exact match: 6 lies between the stored keys 5 and 100 and finds neither.
    EXPECT_EQ(m_volume.seekToKey(handle, 6), 0u);
}

TEST_F(DbVolumeTest, WalkSeesChangesMadeBetweenSteps) {
    const Handle handle = create(keySpec());
    for (std::int32_t key : {1, 2, 3}) {
        m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, key), PropValue::ofInt(kPlace, 0)});
    }
    const Oid first = m_volume.seekToIndex(handle, 0);
    ASSERT_TRUE(m_volume.deleteRecord(handle, first));
    // An index counts the rows as they are now. With key 1 deleted, index 0 is key 2 and index 1
    // is key 3; a position remembered from before the delete would give key 2.
    ASSERT_NE(m_volume.seekToIndex(handle, 1), 0u);
    EXPECT_EQ(readInt(handle, kKind), 3);
}

TEST_F(DbVolumeTest, LongWalkSeesRewritesByAnotherHandle) {
    const Handle walker = create(keySpec());
    // A second handle on the same database has its own current row, so seeking and writing through
    // it doesn't move the walker.
    const Handle writer = m_volume.openDatabase(L"cells", kKind);
    constexpr std::int32_t kRows = 300; // more than one read-ahead batch
    for (std::int32_t key = 0; key < kRows; ++key) {
        ASSERT_NE(m_volume.writeProps(writer, 0, {PropValue::ofInt(kKind, key), PropValue::ofInt(kPlace, 0)}),
                  0u);
    }
    // Key 101 is the row right after the point where the rewrite happens, so it may already have
    // been read ahead; key 280 lies far beyond it. The walk must show the new value for both.
    const std::set<std::int32_t> rewritten{101, 280};
    std::uint32_t n = 0;
    for (; m_volume.seekToIndex(walker, n) != 0; ++n) {
        const std::int32_t key = readInt(walker, kKind);
        EXPECT_EQ(key, static_cast<std::int32_t>(n));
        EXPECT_EQ(readInt(walker, kPlace), rewritten.count(key) != 0 ? 1 : 0) << key;
        // The rewrite happens once, after row 100 has been checked. Rows 0 to 100 are thus seen
        // with place 0, and the two targets are still ahead of the walker.
        if (n == 100) {
            for (std::int32_t target : rewritten) {
                ASSERT_NE(m_volume.writeProps(writer, m_volume.seekToKey(writer, target),
                                              {PropValue::ofInt(kPlace, 1)}),
                          0u);
            }
        }
    }
    // The rewrites left the keys alone, so the walk must meet each of the 300 rows once, with none
    // skipped or repeated.
    EXPECT_EQ(n, static_cast<std::uint32_t>(kRows));
}

TEST_F(DbVolumeTest, ReadMarksMissingPropertiesAndKeepsAllTypes) {
    const Handle handle = create(autoSpec());
    // Holds an accented letter, a character outside the 16-bit range, and a quote followed by SQL.
    // All of it must come back as plain text, which fails if the value is ever pasted into a
    // statement or cut in conversion.
    const std::wstring text = L"Caf\u00e9 \U0001F600 '; DROP TABLE tvx_rows; --";
    const Oid oid = m_volume.writeProps(
        handle, 0, {PropValue::ofText(kName, text), PropValue::ofFileTime(kWhen, 0x01D9'0000'1234'5678ull)});
    ASSERT_EQ(m_volume.seekToOid(handle, oid), oid);
    const auto values = m_volume.readProps(handle, {kKind, kName, kWhen, kAuto});
    ASSERT_TRUE(values);
    // When ids are named there is one result for each, in the order asked. The kind was never
    // written, so its entry keeps the id but has found set to false.
    ASSERT_EQ(values->size(), 4u);
    EXPECT_FALSE((*values)[0].found);
    EXPECT_EQ((*values)[0].id, kKind);
    EXPECT_EQ((*values)[1].text, text);
    EXPECT_EQ((*values)[2].fileTime, 0x01D9'0000'1234'5678ull);
    EXPECT_TRUE((*values)[3].found);
    const auto all = m_volume.readProps(handle, {});
    ASSERT_TRUE(all);
    // With an empty list only what the row holds comes back: name, time and autonumber, with no
    // entry for the missing kind.
    EXPECT_EQ(all->size(), 3u);
}

// The lean walk that the tables' indexes by parent are built from: every row in key order, a row without the
// property standing for the caller's value, and only integer properties asked for.
TEST_F(DbVolumeTest, ReadOfOneIntegerOfEveryRowFollowsKeyOrder) {
    constexpr PropId kOwner = MakePropId(5, PropType::Int32);
    const Handle handle = create(DatabaseSpec{
        L"owned",
        0,
        kAuto,
        {{kName, L"SYM", false}, {kWhen, L"When", false}, {kOwner, L"Owner", false}, {kAuto, L"Id", true}}});
    // This row has a text and a time as well as the owner, so the walk has to get past values of
    // other types to reach it. Its number, 9, also puts it last in key order although it is
    // written first.
    const Oid first = m_volume.writeProps(handle, 0,
                                          {PropValue::ofInt(kAuto, 9), PropValue::ofText(kName, L"later"),
                                           PropValue::ofFileTime(kWhen, 77), PropValue::ofInt(kOwner, -3)});
    const Oid second =
        m_volume.writeProps(handle, 0, {PropValue::ofInt(kAuto, 2), PropValue::ofText(kName, L"")});
    const Oid third =
        m_volume.writeProps(handle, 0, {PropValue::ofInt(kAuto, 5), PropValue::ofInt(kOwner, 4)});
    const auto rows = m_volume.readIntOfEveryRow(handle, kOwner, -1);
    ASSERT_TRUE(rows) << DbVolume::lastError();
    using Row = std::pair<Oid, std::int32_t>;
    // Key order is 2, 5, 9, so the rows come as second, third, first. The second has no owner and
    // gets the -1 passed in by the caller.
    EXPECT_EQ(*rows, (std::vector<Row>{{second, -1}, {third, 4}, {first, -3}}));
    EXPECT_FALSE(m_volume.readIntOfEveryRow(handle, kName, -1));
    EXPECT_EQ(DbVolume::lastError(), kErrorInvalidParameter);
}

// A damaged blob is never read beyond its end: a cut anywhere either still holds the whole property or is
// refused as damage.
TEST(RowCodecTest, PeekReadsOneIntegerPastOtherTypesAndRefusesDamage) {
    constexpr PropId kOwner = MakePropId(5, PropType::Int32);
    constexpr PropId kAfter = MakePropId(6, PropType::Int32);
    // The owner is the last of three properties, behind a text and a time. PeekInt has to step
    // over both, and any cut takes away at least part of the owner.
    const std::string blob = EncodeRow({{kName, PropValue::ofText(kName, L"abc")},
                                        {kWhen, PropValue::ofFileTime(kWhen, 123)},
                                        {kOwner, PropValue::ofInt(kOwner, 42)}});
    std::int32_t value = 0;
    ASSERT_EQ(PeekInt(blob, kOwner, value), PeekResult::Found);
    EXPECT_EQ(value, 42);
    value = -1;
    // kAfter has a higher number than everything in the blob and kKind a lower one, so the search
    // misses at either end. A miss leaves the output as it was, here -1.
    EXPECT_EQ(PeekInt(blob, kAfter, value), PeekResult::Missing);
    EXPECT_EQ(PeekInt(blob, kKind, value), PeekResult::Missing);
    EXPECT_EQ(value, -1);
    // Tries every shorter length, from the empty blob to one byte short. Even a cut that falls
    // exactly between two properties must count as Damaged and not as Missing, or a lost value
    // would pass for one never set.
    for (std::size_t cut = 0; cut < blob.size(); ++cut) {
        value = 0;
        const PeekResult result = PeekInt(std::string_view(blob).substr(0, cut), kOwner, value);
        EXPECT_EQ(result, PeekResult::Damaged) << "cut at " << cut;
    }
    std::string huge = blob;
    // The text is stepped over on the way to the owner, so its stored length decides where reading
    // goes on. A huge one must be checked against the end of the blob before it is used.
    huge[4 + 4] = '\xff'; // the text's length now runs far past the end
    huge[4 + 4 + 3] = '\x7f';
    EXPECT_EQ(PeekInt(huge, kOwner, value), PeekResult::Damaged);
}

TEST_F(DbVolumeTest, ReadOfDeletedOrNoCurrentRowFails) {
    const Handle handle = create(autoSpec());
    // A newly opened handle has no current row, so a read fails with kErrorNoData. This differs
    // from the kErrorKeyDeleted below, where the handle had a row and lost it.
    EXPECT_FALSE(m_volume.readProps(handle, {kAuto}));
    EXPECT_EQ(DbVolume::lastError(), kErrorNoData);
    const Oid oid = m_volume.writeProps(handle, 0, {});
    // Passing 0 as the sort key opens the database without naming one.
    const Handle other = m_volume.openDatabase(L"actions", 0);
    ASSERT_EQ(m_volume.seekToOid(other, oid), oid);
    // The delete goes through the first handle while the second stands on the row. The second then
    // finds its row gone and doesn't slip on to another.
    ASSERT_TRUE(m_volume.deleteRecord(handle, oid));
    EXPECT_FALSE(m_volume.readProps(other, {kAuto}));
    EXPECT_EQ(DbVolume::lastError(), kErrorKeyDeleted);
    EXPECT_FALSE(m_volume.deleteRecord(handle, oid));
    EXPECT_EQ(DbVolume::lastError(), kErrorKeyDeleted);
}

TEST_F(DbVolumeTest, ClosedOrStaleHandleFailsWithInvalidHandle) {
    const Handle handle = create(autoSpec());
    ASSERT_TRUE(m_volume.closeDatabase(handle));
    EXPECT_EQ(m_volume.seekToIndex(handle, 0), 0u);
    EXPECT_EQ(DbVolume::lastError(), kErrorInvalidHandle);
    EXPECT_FALSE(m_volume.closeDatabase(handle));
    const Handle again = m_volume.openDatabase(L"actions", kAuto);
    // A closed handle's value isn't given out again straight away, so a caller still holding it
    // gets an error instead of reaching the new one. The same is checked across a remount below.
    EXPECT_NE(again, handle);
    ASSERT_TRUE(m_volume.unmount());
    ASSERT_TRUE(m_volume.mount(file()));
    const Handle fresh = m_volume.openDatabase(L"actions", kAuto);
    EXPECT_NE(fresh, again);
    EXPECT_EQ(m_volume.writeProps(again, 0, {}), 0u);
    EXPECT_EQ(DbVolume::lastError(), kErrorInvalidHandle);
    EXPECT_FALSE(m_volume.readProps(0, {}));
    EXPECT_EQ(DbVolume::lastError(), kErrorInvalidHandle);
}

TEST_F(DbVolumeTest, OpenOfMissingDatabaseFailsWithNotFound) {
    EXPECT_EQ(m_volume.openDatabase(L"places", 0), 0u);
    EXPECT_EQ(DbVolume::lastError(), kErrorNotFound);
    create(keySpec());
    // The cells database has kPlace, but is sorted by kKind. Naming another property than its sort
    // key is refused; the order can't be chosen when opening.
    EXPECT_EQ(m_volume.openDatabase(L"cells", kPlace), 0u);
    EXPECT_EQ(DbVolume::lastError(), kErrorInvalidParameter);
}

TEST_F(DbVolumeTest, CreateRefusesMalformedDefinitions) {
    struct Case {
        const char* what;
        DatabaseSpec spec;
        std::uint32_t error;
    };
    // Each definition has one fault and its own expected error. The first is faulty only because a
    // database called cells is made before the loop.
    const Case cases[] = {
        {"exists", keySpec(L"cells"), kErrorDupName},
        {"empty name", keySpec(L""), kErrorBadLength},
        {"long name", keySpec(std::wstring(32, L'x')), kErrorBadLength},
        {"sort key not listed", DatabaseSpec{L"a", 0, kPlace, {{kKind, L"k", true}}}, kErrorInvalidParameter},
        {"text sort key", DatabaseSpec{L"b", 0, kName, {{kName, L"n", true}}}, kErrorNotSupported},
        {"property twice", DatabaseSpec{L"c", 0, kKind, {{kKind, L"k", true}, {kKind, L"k2", false}}},
         kErrorAlreadyExists},
        {"unknown type", DatabaseSpec{L"d", 0, kKind, {{kKind, L"k", true}, {0x00020007, L"x", false}}},
         kErrorInvalidParameter},
    };
    ASSERT_TRUE(m_volume.createDatabase(keySpec(L"cells")));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_FALSE(m_volume.createDatabase(test.spec));
        EXPECT_EQ(DbVolume::lastError(), test.error);
    }
    // With the refused name of 32 characters this fixes the limit: 31 is the longest name allowed.
    EXPECT_TRUE(m_volume.createDatabase(keySpec(std::wstring(31, L'x'))));
}

TEST_F(DbVolumeTest, SamePropertyNumberWithAnotherTypeIsAnotherProperty) {
    const Handle handle = create(autoSpec());
    const Oid oid = m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 42)});
    ASSERT_EQ(m_volume.seekToOid(handle, oid), oid);
    // Both ids have the number 1. The kind returns the 42 written and the autonumber its own 0, so
    // neither value hides or overwrites the other.
    const auto values = m_volume.readProps(handle, {kKind, kAuto});
    ASSERT_TRUE(values);
    EXPECT_EQ((*values)[0].intValue, 42);
    EXPECT_EQ((*values)[1].intValue, 0);
}

TEST_F(DbVolumeTest, VolumeSurvivesUnmountAndMountWithEveryRow) {
    Handle handle = create(autoSpec());
    for (int i = 0; i < 3; ++i) {
        m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, i), PropValue::ofText(kName, L"n")});
    }
    ASSERT_TRUE(m_volume.flush());
    ASSERT_TRUE(m_volume.unmount());
    // Nothing is mounted any more, so a second unmount and a flush fail instead of quietly
    // succeeding.
    EXPECT_FALSE(m_volume.unmount());
    EXPECT_EQ(DbVolume::lastError(), kErrorVolumeNotFound);
    EXPECT_FALSE(m_volume.flush());
    // The closed file is the whole volume: a copy of it mounts with every row.
    const std::filesystem::path copy = m_folder / "backup.db";
    // Copied only after the unmount, when the file is closed and holds everything. A copy taken
    // while it is mounted could miss changes not yet in it.
    std::filesystem::copy_file(file(), copy);
    ASSERT_TRUE(m_volume.mount(copy)) << DbVolume::lastError();
    handle = m_volume.openDatabase(L"actions", kAuto);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(keysInOrder(handle, kKind), (std::vector<std::int32_t>{0, 1, 2}));
    const Oid next = m_volume.writeProps(handle, 0, {});
    ASSERT_EQ(m_volume.seekToOid(handle, next), next);
    // The counter travels with the copy: three rows took 0 to 2, so the next gets 3.
    EXPECT_EQ(readInt(handle, kAuto), 3);
    EXPECT_TRUE(m_volume.unmount());
    EXPECT_TRUE(m_volume.mount(file()));
}

TEST_F(DbVolumeTest, CallsOnUnmountedVolumeFail) {
    ASSERT_TRUE(m_volume.unmount());
    EXPECT_FALSE(m_volume.createDatabase(keySpec()));
    EXPECT_EQ(DbVolume::lastError(), kErrorVolumeNotFound);
    EXPECT_EQ(m_volume.openDatabase(L"cells", 0), 0u);
    EXPECT_EQ(DbVolume::lastError(), kErrorVolumeNotFound);
    EXPECT_TRUE(m_volume.mount(file()));
}

TEST_F(DbVolumeTest, MountRefusesFilesThatAreNotVolumes) {
    ASSERT_TRUE(m_volume.unmount());
    // The stream is a temporary that is closed at the end of this statement, so the text is in the
    // file before the mount looks at it.
    std::ofstream(m_folder / "text.db")
        << "this is not a database, just some text long enough to be looked at";
    EXPECT_FALSE(m_volume.mount(m_folder / "text.db"));
    EXPECT_EQ(DbVolume::lastError(), kErrorBadFormat);
    // The folder itself doesn't exist. The mount reports this as its own error,
    // kErrorPathNotFound, and doesn't create the folder.
    EXPECT_FALSE(m_volume.mount(m_folder / "missing" / "tavren.db"));
    EXPECT_EQ(DbVolume::lastError(), kErrorPathNotFound);
    EXPECT_FALSE(m_volume.isMounted());
}

// A second connection on the file (the device tool reading) holds its lock a moment: the write waits
// for it instead of failing.
TEST_F(DbVolumeTest, AWriteWaitsForAnotherConnectionsLock) {
    const Handle handle = create(keySpec());
    // A second volume object on the same file stands in for another program. Its open transaction
    // holds the lock that the write below runs into.
    DbVolume other;
    ASSERT_TRUE(other.mount(file()));
    ASSERT_TRUE(other.beginTransaction());
    // Lets go of the lock after 50 milliseconds, from a thread of its own, because the test's
    // thread is by then waiting inside writeProps.
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        other.commitTransaction();
    });

    const Oid written =
        m_volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 1), PropValue::ofInt(kPlace, 2)});

    // The join comes before any check. Leaving the test with the thread still joinable would end
    // the whole program, and the thread also uses the local volume by reference.
    release.join();
    EXPECT_NE(written, 0u) << DbVolume::lastError();
    EXPECT_EQ(keysInOrder(handle, kKind), std::vector<std::int32_t>{1});
}

// Reads the whole file in binary mode, so that comparing two results compares every byte.
std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Mounting a volume that exists changes nothing in it: a start costs the file no write and no sync.
TEST_F(DbVolumeTest, MountOfAnExistingVolumeWritesNothing) {
    const Handle written = create(keySpec());
    ASSERT_NE(m_volume.writeProps(written, 0, {PropValue::ofInt(kKind, 7), PropValue::ofInt(kPlace, 1)}), 0u);
    ASSERT_TRUE(m_volume.unmount());
    // Taken after the unmount, when the volume has finished writing. The second reading below is
    // also made with the file closed, so only the mount and unmount in between could make a
    // difference.
    const std::string before = FileBytes(file());
    ASSERT_TRUE(m_volume.mount(file()));
    ASSERT_TRUE(m_volume.unmount());
    EXPECT_EQ(FileBytes(file()), before); // the header's change counter included
}

// What a new volume gets at its making is kept with it, or nothing is: a refused or failed making leaves
// no half-made volume, and the next mount makes it again.
TEST_F(DbVolumeTest, AVolumeMadeByItsMountKeepsItsFirstDatabasesOrNothing) {
    const std::filesystem::path made = m_folder / "made.db";
    DbVolume volume;
    // Makes the database and one row, and returns whether both worked. It runs inside the mount
    // that makes the volume, where its result decides whether the volume is kept.
    const auto writeFirstRow = [&] {
        if (!volume.createDatabase(keySpec()))
            return false;
        const Handle handle = volume.openDatabase(L"cells", 0);
        return volume.writeProps(handle, 0, {PropValue::ofInt(kKind, 7), PropValue::ofInt(kPlace, 1)}) != 0;
    };
    // Looks for the database and at least one row in it. If the database is missing the handle is
    // 0 and the seek is skipped; closing 0 merely fails, and the result is ignored.
    const auto hasCells = [&] {
        const Handle handle = volume.openDatabase(L"cells", 0);
        const bool found = handle != 0 && volume.seekToIndex(handle, 0) != 0;
        volume.closeDatabase(handle);
        return found;
    };

    // Does the work and then reports failure, so there really is something to take back. The next
    // mount must run its function again, which its expected exception confirms: the refused
    // attempt didn't count as a finished volume.
    EXPECT_FALSE(volume.mount(made, [&] { return writeFirstRow() && false; }));
    EXPECT_FALSE(volume.isMounted());
    EXPECT_THROW(volume.mount(made,
                              [&]() -> bool {
                                  writeFirstRow();
                                  throw std::runtime_error("refused");
                              }),
                 std::runtime_error);
    EXPECT_FALSE(volume.isMounted());
    // A mount without a function makes an empty volume. If anything of the two failed attempts had
    // stayed in the file, hasCells would find it.
    ASSERT_TRUE(volume.mount(made));
    EXPECT_FALSE(hasCells());
    ASSERT_TRUE(volume.unmount());
    // The file is now a finished volume, and the function is run only when one is being made. It
    // has to go before the successful case can be tried.
    std::filesystem::remove(made);

    ASSERT_TRUE(volume.mount(made, writeFirstRow)) << DbVolume::lastError();
    // The making must have closed its transaction by itself; the caller never opened one and
    // wouldn't know to commit it.
    EXPECT_FALSE(volume.inTransaction());
    EXPECT_TRUE(hasCells());
    ASSERT_TRUE(volume.unmount());
    bool calledAgain = false;
    // The function assigns true and returns it, so it would let the mount succeed and leave a
    // trace if it were called.
    ASSERT_TRUE(volume.mount(made, [&] { return calledAgain = true; }));
    EXPECT_FALSE(calledAgain) << "only a mount that makes the volume runs it";
    EXPECT_TRUE(hasCells());
}

// A reader's mount (the device tool's listing) reads the rows and never changes a byte of the file.
TEST_F(DbVolumeTest, AReadOnlyMountReadsAndNeverWrites) {
    const Handle written = create(keySpec());
    ASSERT_NE(m_volume.writeProps(written, 0, {PropValue::ofInt(kKind, 7), PropValue::ofInt(kPlace, 1)}), 0u);
    ASSERT_TRUE(m_volume.unmount());
    const std::string before = FileBytes(file());

    DbVolume reader;
    ASSERT_TRUE(reader.mountReadOnly(file())) << DbVolume::lastError();
    // An ordinary mount of the file already mounted succeeds but doesn't turn the volume writable:
    // the write and the new database below are still refused.
    EXPECT_TRUE(reader.mount(file())) << "mounting the mounted file again is harmless";
    const Handle handle = reader.openDatabase(L"cells", 0);
    ASSERT_NE(handle, 0u);
    ASSERT_NE(reader.seekToIndex(handle, 0), 0u);
    const auto values = reader.readProps(handle, {kKind});
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->front().intValue, 7);
    EXPECT_EQ(reader.writeProps(handle, 0, {PropValue::ofInt(kKind, 8), PropValue::ofInt(kPlace, 1)}), 0u);
    EXPECT_FALSE(reader.createDatabase(autoSpec()));
    ASSERT_TRUE(reader.unmount());

    EXPECT_EQ(FileBytes(file()), before);
    ASSERT_TRUE(m_volume.mount(file()));
}

TEST_F(DbVolumeTest, AReadOnlyMountRefusesAMissingFileAndMakesNone) {
    const std::filesystem::path missing = m_folder / "missing.db";
    DbVolume reader;
    EXPECT_FALSE(reader.mountReadOnly(missing));
    // SQLite by default creates a file that it is told to open. A reader must not, or looking for
    // a volume would leave an empty one behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(DbVolumeTest, InspectionCountsEveryDatabasesRowsAndTouchesNoFile) {
    const Handle cells = create(keySpec());
    create(autoSpec());
    for (int key : {7, 9}) {
        ASSERT_NE(m_volume.writeProps(cells, 0, {PropValue::ofInt(kKind, key), PropValue::ofInt(kPlace, 1)}),
                  0u)
            << DbVolume::lastError();
    }
    // Inspects the file by its path while the fixture still has it mounted, so it needs neither a
    // handle nor an unmount.
    const auto databases = InspectVolume(file());
    ASSERT_TRUE(databases.has_value()) << DbVolume::lastError();
    ASSERT_EQ(databases->size(), 2u);
    // actions comes first although cells was made first, so the result isn't in order of creation.
    // A database without rows is listed too, with a count of 0.
    EXPECT_EQ((*databases)[0].name, L"actions");
    EXPECT_EQ((*databases)[0].rows, 0u);
    EXPECT_EQ((*databases)[1].name, L"cells");
    EXPECT_EQ((*databases)[1].rows, 2u);

    const std::filesystem::path missing = m_folder / "missing.db";
    EXPECT_FALSE(InspectVolume(missing).has_value());
    // A missing file gives kErrorNotFound here, and the inspection doesn't create it.
    EXPECT_EQ(DbVolume::lastError(), kErrorNotFound);
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::filesystem::path text = m_folder / "notes.db";
    std::ofstream(text, std::ios::binary) << "not a volume";
    EXPECT_FALSE(InspectVolume(text).has_value());
    EXPECT_EQ(DbVolume::lastError(), kErrorBadFormat);
    std::ifstream in(text, std::ios::binary);
    // The refused file must keep its content: inspecting something that isn't a volume may not
    // turn it into one.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a volume");
}

} // namespace

} // namespace plat::db
