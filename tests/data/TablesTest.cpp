// Tests of the database object and the five tables over a real volume file in a temporary folder:
// creation, caches, keys, updates, cascades, bulk deletes, consistency checks and shared use from threads.
#include "../foundation/TempDeviceFolder.h"
#include "DatabaseFixture.h"
#include "data/DB.h"
#include "data/StrCell.h"
#include "data/StrLAC.h"
#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/AppHooks.h"
#include "foundation/ExceptionDB.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

// The helpers below insert through the tables' own Insert, which fills in the record it is given,
// so a returned record carries the key and row id of the stored row. They do not create parents: a
// test may pass a place or period number that belongs to no row, and the orphan test depends on
// that.
class TablesTest : public DatabaseFixture {
protected:
    // kNoId leaves the numbering to the table. The copy returned was taken after Insert, so
    // GetKey() on it gives the number assigned, for example 6 when the highest place id so far is
    // 5.
    CStrPlace AddPlace(const std::wstring& name) {
        CStrPlace place(name, L"", L"p.png", CStrPlace::kNoId);
        m_db->GetPlaces()->Insert(place);
        return place;
    }
    // The record type is taken from what the table's record list holds, so one helper serves cells
    // and LACs alike. The expression inside decltype is never run, so naming front() here does not
    // read the table, and an empty table does no harm.
    template <class Table> void AddLocation(Table* table, int value, int place) {
        using Record = std::remove_reference_t<decltype(table->GetAllRecords()->front())>;
        Record location;
        location.SetValue(value);
        location.SetPlace(place);
        table->Insert(location);
    }
    CStrPeriod AddPeriod(int place, int beginHour) {
        CStrPeriod period;
        period.SetName(L"p");
        period.SetIdPlace(place);
        // The parts stand in the order year, month, weekday, day, hour, minute, second,
        // milliseconds, so the hour is the fifth value.
        period.SetBegin({0, 0, 0, 0, static_cast<std::uint16_t>(beginHour), 0, 0, 0});
        m_db->GetPeriods()->Insert(period);
        return period;
    }
    // SetId stores the kind of action, not its key; the key is given by Insert and read back with
    // GetKey().
    CStrAction AddAction(int period, int kind) {
        CStrAction action;
        action.SetIdPeriod(period);
        action.SetId(kind);
        action.SetType(CStrAction::kMomentStart);
        m_db->GetActions()->Insert(action);
        return action;
    }
    // Turns a failure into a text that a test can compare. Just CExceptionDB is caught, so an
    // exception of another type escapes to the test framework and fails the test there. When
    // nothing is thrown, the text returned matches no real message, and the comparison fails with
    // a readable reason.
    static std::wstring MessageOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const CExceptionDB& error) {
            return error.GetMessage();
        }
        return L"(no exception)";
    }
};

TEST_F(TablesTest, FirstOpenCreatesTheDatabasesAndTheDefaultPlace) {
    // This refers to the table's own cache, so it is read out before the database is closed below
    // and not touched afterwards.
    const std::vector<CStrPlace>& places = *m_db->GetPlaces()->GetAllRecords();
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].GetKey(), CStrPlace::kDefaultPlaceId);
    EXPECT_EQ(places[0].GetName(), L"UNKNOWN");
    EXPECT_EQ(places[0].GetDescription(), L"DEFAULT PLACE");
    EXPECT_EQ(places[0].GetImage(), L"place_unknown.png");
    EXPECT_EQ(m_db->GetRecordCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "tavren.db"));

    // A second open has to find the default place already in the file; if it inserted the place
    // each time, the count would become 2.
    m_db->CloseDB();
    m_db->OpenDB();
    EXPECT_EQ(m_db->GetPlaces()->GetAllRecords()->size(), 1u);
}

TEST_F(TablesTest, PlaceIdIsWrittenWhenGivenAndNumberedOtherwise) {
    CStrPlace given(L"Given", L"", L"", 5);
    // An id given by the caller is kept, and the numbering then goes on above it: after 5 the next
    // place gets 6, although 1 to 4 were never used.
    m_db->GetPlaces()->Insert(given);
    EXPECT_EQ(given.GetKey(), 5);
    const CStrPlace numbered = AddPlace(L"Numbered");
    EXPECT_EQ(numbered.GetKey(), 6);
    CStrPlace found;
    // A record with nothing but its key set is enough for a search; FindAndFill writes the other
    // fields and the row id into it.
    found.SetKey(5);
    ASSERT_TRUE(m_db->GetPlaces()->FindAndFill(found));
    EXPECT_EQ(found.GetName(), L"Given");
    EXPECT_EQ(found.GetOid(), given.GetOid());
}

TEST_F(TablesTest, PlaceTextsAreKeptToNinetyNineCharacters) {
    // Two lengths are tried: 150 characters lose 51, and 100, the shortest text that is too long,
    // loses one. Insert cuts silently instead of failing.
    CStrPlace place(std::wstring(150, L'a'), std::wstring(100, L'b'), L"i", CStrPlace::kNoId);
    m_db->GetPlaces()->Insert(place);
    CStrPlace stored;
    stored.SetKey(place.GetKey());
    ASSERT_TRUE(m_db->GetPlaces()->FindAndFill(stored));
    EXPECT_EQ(stored.GetName(), std::wstring(99, L'a'));
    EXPECT_EQ(stored.GetDescription(), std::wstring(99, L'b'));
}

TEST_F(TablesTest, GetOidKeepsAKnownRowIdAndLooksUpOtherwise) {
    CTablePlaces* places = m_db->GetPlaces();
    CStrPlace place;
    // A row id that is not 0 is returned as it stands, without a check against the table: key
    // 12345 belongs to no row, yet 999 comes back. With row id 0 the key is looked up. A miss
    // gives 0 and leaves the record at 0, while a hit, here key 0 for the default place, also
    // writes the row id into the record.
    place.SetOid(999);
    place.SetKey(12345);
    EXPECT_EQ(places->GetOid(place), 999u);
    place.SetOid(0);
    EXPECT_EQ(places->GetOid(place), 0u);
    EXPECT_EQ(place.GetOid(), 0u);
    place.SetKey(0);
    EXPECT_NE(places->GetOid(place), 0u);
    EXPECT_EQ(place.GetOid(), places->GetAllRecords()->front().GetOid());
}

TEST_F(TablesTest, CacheIsReadOnceUntilAChange) {
    CTableCell* cells = m_db->GetCells();
    // The same pointer and an unchanged reload count together show that the second call neither
    // read the table again nor built another list.
    const std::vector<CStrCell>* first = cells->GetAllRecords();
    const int reloads = cells->GetReloadCount();
    EXPECT_EQ(cells->GetAllRecords(), first);
    EXPECT_EQ(cells->GetReloadCount(), reloads);

    AddLocation(cells, 10, 0);
    EXPECT_EQ(cells->GetAllRecords()->size(), 1u);
    EXPECT_EQ(cells->GetReloadCount(), reloads + 1);

    // A copy, because the change that follows makes the cache stale and the next GetAllRecords()
    // reads it anew. The copy also brings the row id along for Update and DeleteRecord.
    CStrCell cell = cells->GetAllRecords()->front();
    cell.SetPlace(3);
    cells->Update(cell);
    EXPECT_EQ(cells->GetAllRecords()->front().GetPlace(), 3);
    cells->DeleteRecord(cell);
    EXPECT_TRUE(cells->GetAllRecords()->empty());
    // One reload for each change that was followed by a read: insert, update and delete make
    // three.
    EXPECT_EQ(cells->GetReloadCount(), reloads + 3);
}

TEST_F(TablesTest, CachesAreSortedByTheirOrdering) {
    // The values go in unsorted and with a negative one, so neither insertion order nor a
    // comparison of digits as text would give -4, 7, 30.
    for (int value : {30, -4, 7}) {
        AddLocation(m_db->GetLACs(), value, 0);
    }
    std::vector<int> values;
    for (const CStrLAC& lac : *m_db->GetLACs()->GetAllRecords()) {
        values.push_back(lac.GetValue());
    }
    EXPECT_EQ(values, (std::vector<int>{-4, 7, 30}));

    // Names are compared by character code, not by alphabet: B is 66, U is 85 and b is 98, so "B"
    // comes before "UNKNOWN" and "b" after it. Ignoring case would put both letters together in
    // front.
    AddPlace(L"b");
    AddPlace(L"B");
    std::vector<std::wstring> names;
    for (const CStrPlace& place : *m_db->GetPlaces()->GetAllRecords()) {
        names.push_back(place.GetName());
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"B", L"UNKNOWN", L"b"}));

    // Periods are ordered by when they begin, so the one inserted last comes first.
    AddPeriod(0, 14);
    AddPeriod(0, 8);
    EXPECT_EQ(m_db->GetPeriods()->GetAllRecords()->front().GetBegin().hour, 8);
}

TEST_F(TablesTest, DuplicateCellFailsWithAlreadyExists) {
    AddLocation(m_db->GetCells(), 77, 0);
    // The second cell names another place and is refused all the same: the value alone has to be
    // unique, not the pair of value and place. The row stored first keeps its place 0.
    EXPECT_EQ(MessageOf([&] { AddLocation(m_db->GetCells(), 77, 1); }), L"ERROR_ALREADY_EXISTS");
    ASSERT_EQ(m_db->GetCells()->GetAllRecords()->size(), 1u);
    EXPECT_EQ(m_db->GetCells()->GetAllRecords()->front().GetPlace(), 0);
}

TEST_F(TablesTest, UpdateOfARowThatIsGoneFailsAndAddsNothing) {
    AddPlace(L"Gone");
    CStrPlace gone = m_db->GetPlaces()->GetAllRecords()->back();
    m_db->GetPlaces()->DeleteRecord(gone);
    // Without a row id, Update has to look for the row by its key. Finding none, it must throw and
    // not insert the record as a new row, which the count of 1 confirms.
    gone.SetOid(0);
    gone.SetName(L"Back");
    EXPECT_EQ(MessageOf([&] { m_db->GetPlaces()->Update(gone); }), L"ERROR REGISTRY NOT FOUND KEY");
    EXPECT_EQ(m_db->GetPlaces()->GetAllRecords()->size(), 1u);

    // The same rule for another table, this time with the record passed on just as DeleteRecord
    // left it, with no row id cleared by hand.
    CStrPeriod period = AddPeriod(0, 9);
    m_db->GetPeriods()->DeleteRecord(period);
    EXPECT_EQ(MessageOf([&] { m_db->GetPeriods()->Update(period); }), L"ERROR REGISTRY NOT FOUND KEY");
    EXPECT_TRUE(m_db->GetPeriods()->GetAllRecords()->empty());
}

// A write that the store refuses gives two signals: a box naming the table, for the user, and then
// the same exception that a missing row gives, for the caller. Code that catches the exception
// therefore cannot tell the two cases apart by its text.
TEST_F(TablesTest, UpdateWithAFailedWriteShowsTheErrorThenReportsNotFound) {
    AddLocation(m_db->GetLACs(), 5, 0);
    CStrLAC lac = m_db->GetLACs()->GetAllRecords()->front();
    // A row id of another database: the write is refused by the store.
    lac.SetOid(m_db->GetPlaces()->GetAllRecords()->front().GetOid());
    EXPECT_EQ(MessageOf([&] { m_db->GetLACs()->Update(lac); }), L"ERROR REGISTRY NOT FOUND KEY");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(L"Exception upgrading registry in lac table"), std::wstring::npos);
}

// A caller that holds the database lock (a transaction, the period actions) must not keep every other
// thread off the tables while a box waits for the user.
TEST_F(TablesTest, AFailedWriteUnderTheCallersLockShowsItsBoxOnceTheLockIsReleased) {
    AddLocation(m_db->GetLACs(), 5, 0);
    CStrLAC lac = m_db->GetLACs()->GetAllRecords()->front();
    lac.SetOid(m_db->GetPlaces()->GetAllRecords()->front().GetOid());
    std::vector<bool> lockFreeAtBox;
    // Replaces the box hook for this test but goes on filling m_boxes, so the usual checks still
    // work, and records at the moment of each box whether another thread could take the lock.
    VornUtils::SetBoxHook([&](const std::wstring& text, const std::wstring&, unsigned) {
        m_boxes.push_back(text);
        bool free = false;
        // The attempt has to come from a second thread: tried by the thread that may itself hold
        // the lock, it would not show whether others are kept out. The thread gives the lock back
        // at once and is joined before its result is read.
        std::thread other([&] {
            free = m_db->GetLock().try_lock();
            if (free)
                m_db->GetLock().unlock();
        });
        other.join();
        lockFreeAtBox.push_back(free);
        return VornUtils::kAnswerOk;
    });
    {
        // The inner block sets the moment of release. While the guard lives, the exception must
        // arrive but no box; the waiting box appears when the guard goes at the closing brace, so
        // the box count is checked again after it.
        std::lock_guard outer(m_db->GetLock());
        EXPECT_EQ(MessageOf([&] { m_db->GetLACs()->Update(lac); }), L"ERROR REGISTRY NOT FOUND KEY");
        EXPECT_TRUE(m_boxes.empty());
    }
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(L"Exception upgrading registry in lac table"), std::wstring::npos);
    EXPECT_EQ(lockFreeAtBox, std::vector<bool>{true});
}

// The kind is settled at insert. Update passes over the changed kind without an error and still
// writes the other fields of the same record, here the first operand. Changing a kind therefore
// takes a delete and an insert.
TEST_F(TablesTest, UpdateNeverChangesTheKindOfAnAction) {
    const CStrPeriod period = AddPeriod(0, 9);
    CStrAction action = AddAction(period.GetKey(), CStrAction::kKindRinger);
    action.SetId(CStrAction::kKindWifi);
    action.SetIntOp1(1);
    m_db->GetActions()->Update(action);
    const CStrAction& stored = m_db->GetActions()->GetAllRecords()->front();
    EXPECT_EQ(stored.GetId(), CStrAction::kKindRinger);
    EXPECT_EQ(stored.GetIntOp1(), 1);
}

TEST_F(TablesTest, ActionsKeepEveryOperand) {
    const CStrPeriod period = AddPeriod(0, 9);
    CStrAction action;
    action.SetIdPeriod(period.GetKey());
    action.SetId(CStrAction::kKindSendSms);
    action.SetType(CStrAction::kMomentEnd);
    action.SetIntOp1(-7);
    action.SetIntOp2(10000000);
    action.SetIntOp3(42);
    action.SetSzOp1(L"+34 600");
    action.SetSzOp2(L"");
    action.SetSzOp3(L"Hola, \u00bfqu\u00e9 tal?");
    // The third part is the weekday, given as 0. The comparison below leaves out weekday and
    // milliseconds and checks the other six parts.
    action.SetStOp1({2025, 3, 0, 14, 8, 5, 9, 0});
    m_db->GetActions()->Insert(action);
    // Numbering starts at 0 in an empty table, so 0 is a real key and must not be taken to mean
    // that a record has none.
    EXPECT_EQ(action.GetKey(), 0);

    CStrAction stored;
    stored.SetKey(action.GetKey());
    ASSERT_TRUE(m_db->GetActions()->FindAndFill(stored));
    EXPECT_EQ(stored.GetIdPeriod(), period.GetKey());
    EXPECT_EQ(stored.GetId(), CStrAction::kKindSendSms);
    EXPECT_EQ(stored.GetType(), CStrAction::kMomentEnd);
    EXPECT_EQ(stored.GetIntOp1(), -7);
    EXPECT_EQ(stored.GetIntOp2(), 10000000);
    EXPECT_EQ(stored.GetIntOp3(), 42);
    EXPECT_EQ(stored.GetSzOp1(), L"+34 600");
    EXPECT_EQ(stored.GetSzOp3(), L"Hola, \u00bfqu\u00e9 tal?");
    const plat::SystemTime& time = stored.GetStOp1();
    EXPECT_EQ(std::vector<int>({time.year, time.month, time.day, time.hour, time.minute, time.second}),
              std::vector<int>({2025, 3, 14, 8, 5, 9}));
}

TEST_F(TablesTest, FindOrCreateInsertsOnceAndThenFinds) {
    const CStrPeriod period = AddPeriod(0, 9);
    CTableActions* actions = m_db->GetActions();
    // The third argument decides whether a missing action may be inserted. With false the answer
    // is a null pointer and the table stays as it was.
    EXPECT_EQ(actions->FindOrCreate(period.GetKey(), CStrAction::kKindRinger, false, 0), nullptr);
    const CStrAction* created = actions->FindOrCreate(period.GetKey(), CStrAction::kKindRinger, true, 0);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetIdPeriod(), period.GetKey());
    EXPECT_EQ(created->GetId(), CStrAction::kKindRinger);
    EXPECT_EQ(created->GetType(), 0);
    // An action created this way starts with -1, 0 and -1 in its three number operands, which is
    // not the same as all zeros.
    EXPECT_EQ(created->GetIntOp1(), -1);
    EXPECT_EQ(created->GetIntOp2(), 0);
    EXPECT_EQ(created->GetIntOp3(), -1);
    const int key = created->GetKey();
    const CStrAction* found = actions->FindOrCreate(period.GetKey(), CStrAction::kKindRinger, false, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetKey(), key);
    // The moment is part of what is searched for: the same period and kind at moment 1 is another
    // action, and the row created for moment 0 does not match.
    EXPECT_EQ(actions->FindOrCreate(period.GetKey(), CStrAction::kKindRinger, false, 1), nullptr);
    EXPECT_EQ(actions->GetAllRecords()->size(), 1u);
}

// A lookup by key or by parent reads what it needs, never the whole table, and gives what the whole table's
// cache gives, in the same order (periods that begin alike in key order); every change is seen at once.
TEST_F(TablesTest, LookupsByKeyOrParentReadOnlyTheirRowsAndFollowChanges) {
    CTablePeriods* periods = m_db->GetPeriods();
    CTableActions* actions = m_db->GetActions();
    // The insertion order is chosen to show both sort rules. The later hour goes in first, so hour
    // must outrank key, and two periods begin at 8, so the key has to settle the tie. The period
    // of place 3 begins earliest and must not turn up at all.
    const CStrPeriod late = AddPeriod(7, 9);
    const CStrPeriod early = AddPeriod(7, 8);
    const CStrPeriod alsoEarly = AddPeriod(7, 8);
    AddPeriod(3, 6);
    const CStrAction ringer = AddAction(early.GetKey(), CStrAction::kKindRinger);
    AddAction(late.GetKey(), CStrAction::kKindWifi);
    const CStrAction wifi = AddAction(early.GetKey(), CStrAction::kKindWifi);
    AddLocation(m_db->GetCells(), 77, 7);
    // Counts are taken after the inserts and compared again after the look-ups. A look-up that
    // fell back on reading a whole table would raise them, even if its results were right.
    const int periodReloads = periods->GetReloadCount();
    const int actionReloads = actions->GetReloadCount();
    const int cellReloads = m_db->GetCells()->GetReloadCount();

    auto keysOf = [](const auto& rows) {
        std::vector<int> keys;
        for (const auto& row : rows) {
            keys.push_back(row.GetKey());
        }
        return keys;
    };
    std::vector<CStrPeriod> ofPlace;
    periods->GetAllRecordsForPlace(ofPlace, 7);
    EXPECT_EQ(keysOf(ofPlace), (std::vector<int>{early.GetKey(), alsoEarly.GetKey(), late.GetKey()}));
    std::vector<CStrAction> ofPeriod;
    actions->GetAllRecordsForPeriod(ofPeriod, early.GetKey());
    EXPECT_EQ(keysOf(ofPeriod), (std::vector<int>{ringer.GetKey(), wifi.GetKey()}));
    const CStrAction* found = actions->FindOrCreate(early.GetKey(), CStrAction::kKindWifi, false, 0);
    ASSERT_NE(found, nullptr);
    // Another period's look-up (another thread's, say) leaves the pointer valid until a change.
    std::vector<CStrAction> ofLatePeriod;
    actions->GetAllRecordsForPeriod(ofLatePeriod, late.GetKey());
    EXPECT_EQ(ofLatePeriod.size(), 1u);
    EXPECT_EQ(found->GetKey(), wifi.GetKey());
    // This time the row id is the only thing set, and it is enough to find the row and fill in its
    // key.
    CStrAction byRow;
    byRow.SetOid(ringer.GetOid());
    ASSERT_TRUE(actions->FindAndFill(byRow));
    EXPECT_EQ(byRow.GetKey(), ringer.GetKey());
    CStrPeriod byKey;
    byKey.SetKey(late.GetKey());
    ASSERT_TRUE(periods->FindAndFill(byKey));
    EXPECT_EQ(byKey.GetOid(), late.GetOid());
    EXPECT_EQ(byKey.GetBegin().hour, 9);
    CStrCell cell;
    cell.SetValue(77);
    ASSERT_TRUE(m_db->GetCells()->FindAndFill(cell));
    EXPECT_EQ(cell.GetPlace(), 7);
    // The record just filled is used again with another value. The look-up has to miss, not answer
    // with the row it found before.
    cell.SetValue(78);
    EXPECT_FALSE(m_db->GetCells()->FindAndFill(cell));
    EXPECT_EQ(periods->GetReloadCount(), periodReloads);
    EXPECT_EQ(actions->GetReloadCount(), actionReloads);
    EXPECT_EQ(m_db->GetCells()->GetReloadCount(), cellReloads);

    // Changes: a new action, one moved to another period, one deleted.
    const CStrAction phone = AddAction(early.GetKey(), CStrAction::kKindPhone);
    CStrAction moved = wifi;
    moved.SetIdPeriod(late.GetKey());
    actions->Update(moved);
    CStrAction gone = ringer;
    actions->DeleteRecord(gone);
    ofPeriod.clear();
    actions->GetAllRecordsForPeriod(ofPeriod, early.GetKey());
    // Three changes show here at once: the ringer was deleted, the wifi action went to the other
    // period, and the new phone action is the one left.
    EXPECT_EQ(keysOf(ofPeriod), std::vector<int>{phone.GetKey()});
    EXPECT_EQ(actions->FindOrCreate(early.GetKey(), CStrAction::kKindWifi, false, 0), nullptr);
    EXPECT_FALSE(actions->FindAndFill(byRow));

    // The whole table's cache, once read, answers the same.
    std::vector<CStrAction> fromCache;
    // The expected list is picked by hand from the full cache, so both ways of reading are
    // compared in order as well as in content. The period has two actions by now: its own and the
    // one moved to it.
    for (const CStrAction& row : *actions->GetAllRecords()) {
        if (row.GetIdPeriod() == late.GetKey()) {
            fromCache.push_back(row);
        }
    }
    std::vector<CStrAction> ofLate;
    actions->GetAllRecordsForPeriod(ofLate, late.GetKey());
    EXPECT_EQ(keysOf(ofLate), keysOf(fromCache));
    EXPECT_EQ(ofLate.size(), 2u);
}

TEST_F(TablesTest, ForPlaceListsAppendWithoutEmptying) {
    AddPeriod(7, 9);
    AddPeriod(7, 8);
    AddPeriod(3, 10);
    std::vector<CStrPeriod> periods;
    // The caller's list is not emptied first, so two calls leave two runs of the same two periods,
    // each sorted by itself: positions 0 and 2 both begin at 8. A caller that reuses a list has to
    // clear it.
    m_db->GetPeriods()->GetAllRecordsForPlace(periods, 7);
    m_db->GetPeriods()->GetAllRecordsForPlace(periods, 7);
    ASSERT_EQ(periods.size(), 4u);
    EXPECT_EQ(periods[0].GetBegin().hour, 8);
    EXPECT_EQ(periods[2].GetBegin().hour, 8);
    EXPECT_EQ(m_db->GetPeriods()->GetNumRecordsForPlace(7), 2);
}

TEST_F(TablesTest, DeletingEveryCellOfAPlaceLeavesTheOthers) {
    for (int value = 1; value <= 6; ++value) {
        // Odd values go to place 1 and even ones to place 0, so the rows to delete lie scattered
        // among those that must stay.
        AddLocation(m_db->GetCells(), value, value % 2);
    }
    // Taken after the inserts, which left the cache stale. The delete then has to reload it before
    // it can walk the rows.
    const int reloads = m_db->GetCells()->GetReloadCount();
    CStrPlace place;
    place.SetKey(1);
    m_db->GetCells()->DeleteAllForPlace(place);
    std::vector<int> left;
    for (const CStrCell& cell : *m_db->GetCells()->GetAllRecords()) {
        left.push_back(cell.GetValue());
    }
    EXPECT_EQ(left, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(m_db->GetCells()->GetReloadCount(), reloads + 2); // one for the walk, one after it
}

// The delete has to go two levels down: cells, LACs and periods name the place directly, but
// actions name just their period. A second place with the same set of rows shows that nothing else
// is taken along.
TEST_F(TablesTest, DeletingAPlaceDeletesEverythingThatBelongsToIt) {
    const CStrPlace home = AddPlace(L"Home");
    const CStrPlace work = AddPlace(L"Work");
    for (const CStrPlace* place : {&home, &work}) {
        // The place's key is added to the value because cells and LACs must be unique: the two
        // places have keys 1 and 2, giving cells 101 and 102 and LACs 201 and 202.
        AddLocation(m_db->GetCells(), 100 + place->GetKey(), place->GetKey());
        AddLocation(m_db->GetLACs(), 200 + place->GetKey(), place->GetKey());
        const CStrPeriod period = AddPeriod(place->GetKey(), 9);
        AddAction(period.GetKey(), CStrAction::kKindWifi);
        AddAction(period.GetKey(), CStrAction::kKindPhone);
    }
    CStrPlace doomed = home;
    m_db->GetPlaces()->DeleteRecord(doomed);

    EXPECT_EQ(m_db->GetPlaces()->GetAllRecords()->size(), 2u);
    ASSERT_EQ(m_db->GetCells()->GetAllRecords()->size(), 1u);
    EXPECT_EQ(m_db->GetCells()->GetAllRecords()->front().GetPlace(), work.GetKey());
    ASSERT_EQ(m_db->GetLACs()->GetAllRecords()->size(), 1u);
    EXPECT_EQ(m_db->GetLACs()->GetAllRecords()->front().GetPlace(), work.GetKey());
    ASSERT_EQ(m_db->GetPeriods()->GetAllRecords()->size(), 1u);
    const int workPeriod = m_db->GetPeriods()->GetAllRecords()->front().GetKey();
    ASSERT_EQ(m_db->GetActions()->GetAllRecords()->size(), 2u);
    for (const CStrAction& action : *m_db->GetActions()->GetAllRecords()) {
        EXPECT_EQ(action.GetIdPeriod(), workPeriod);
    }
    int count = 0;
    EXPECT_TRUE(m_db->CheckDB(count));
    // Places, cells, LACs, periods and actions: the default place and "Work", then one row in each
    // of three tables, and the two actions of the remaining period.
    EXPECT_EQ(count, 2 + 1 + 1 + 1 + 2);
}

TEST_F(TablesTest, DeletingARowThatIsGoneFailsWithTheTableName) {
    // The installed hooks are copied and just the text look-up is exchanged, so the other hooks
    // stay in force. The text returned holds a %s, which the table has to replace with its own
    // name.
    AppHooks hooks = *AppHooks::Current();
    hooks.getText = [](const std::wstring& key) {
        return key == L"ERROR DELETEING REGISTRY" ? std::wstring(L"Cannot delete from %s") : key;
    };
    AppHooks::Install(std::move(hooks));
    CStrCell cell;
    cell.SetValue(404);
    EXPECT_EQ(MessageOf([&] { m_db->GetCells()->DeleteRecord(cell); }),
              L"Cannot delete from " + std::wstring(CTableCell::kName));
    AppHooks::Reset();
}

TEST_F(TablesTest, DeleteAllEmptiesEveryTableWithTheDefaultPlace) {
    AddLocation(m_db->GetCells(), 1, 0);
    AddAction(AddPeriod(0, 9).GetKey(), CStrAction::kKindWifi);
    m_db->DeleteAll();
    // Unlike opening a new file, DeleteAll does not put the default place back, so the tables
    // really are empty afterwards.
    EXPECT_EQ(m_db->GetRecordCount(), 0);
    EXPECT_TRUE(m_db->GetPlaces()->GetAllRecords()->empty());
}

// Two orphans are made: a LAC of place 99, which does not exist, and an action whose period key is
// 50 beyond the real one. The counts are the rows of a table, not its orphans: the actions give 2
// although just one of them has lost its period.
TEST_F(TablesTest, ConsistencyCheckFindsOrphans) {
    AddLocation(m_db->GetLACs(), 9, 99);
    const CStrPeriod period = AddPeriod(0, 9);
    AddAction(period.GetKey(), CStrAction::kKindWifi);
    AddAction(period.GetKey() + 50, CStrAction::kKindWifi);
    int count = -1;
    EXPECT_FALSE(m_db->GetLACs()->CheckConsistency(count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(m_db->GetPeriods()->CheckConsistency(count));
    EXPECT_FALSE(m_db->GetActions()->CheckConsistency(count));
    EXPECT_EQ(count, 2);
    // The total leaves out the tables whose check failed: the one LAC and the two actions are
    // missing from it, and the default place and the one period make 2.
    EXPECT_FALSE(m_db->CheckDB(count));
    EXPECT_EQ(count, 1 + 0 + 1); // places and periods only
}

TEST_F(TablesTest, InsertDefaultPeriodCoversTheWholeDay) {
    m_db->GetPeriods()->InsertDefaultPeriod(4);
    const CStrPeriod& period = m_db->GetPeriods()->GetAllRecords()->front();
    EXPECT_EQ(period.GetName(), L"Default");
    EXPECT_EQ(period.GetIdPlace(), 4);
    // A whole day is stored as a period that begins and ends at hour 0, so equal times do not mean
    // an empty period.
    EXPECT_EQ(period.GetBegin().hour, 0);
    EXPECT_EQ(period.GetEnd().hour, 0);
}

TEST_F(TablesTest, EveryRowSurvivesCloseAndOpen) {
    AddPlace(L"Home");
    AddLocation(m_db->GetCells(), 11, 1);
    AddAction(AddPeriod(1, 9).GetKey(), CStrAction::kKindWifi);
    const int before = m_db->GetRecordCount();
    EXPECT_EQ(m_db->CloseDB(), 1);
    // Closing a database that is closed already is allowed and reports success again.
    EXPECT_EQ(m_db->CloseDB(), 1);
    // The old object has to go first. Assigning the new one directly would construct it, on the
    // same file, while the old one still existed.
    m_db.reset();
    m_db = std::make_unique<CDB>(m_folder / "tavren.db");
    m_db->OpenDB();
    EXPECT_EQ(m_db->GetRecordCount(), before);
    // Autonumbers go on after the last one.
    EXPECT_EQ(AddPlace(L"Next").GetKey(), 2);
}

TEST_F(TablesTest, OpeningAFileThatIsNotAVolumeFails) {
    m_db.reset();
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before OpenDB reads it.
    std::ofstream(m_folder / "bad.db") << "not a volume at all, just text that SQLite will refuse to read";
    CDB db(m_folder / "bad.db");
    EXPECT_EQ(MessageOf([&] { db.OpenDB(); }), L"ERROR OPENING VOLUME");
    EXPECT_FALSE(db.IsMounted());
}

TEST_F(TablesTest, TablesAreSafeToShareBetweenThreads) {
    constexpr int kPerThread = 40;
    // Each thread gets its own range of values, 0 to 39 and 1000 to 1039, because a shared value
    // would be refused as a duplicate. The rows are read as a copy, since a pointer into the cache
    // could be changed by the other thread's next insert. The copy cannot be empty: the thread's
    // own row went in just before.
    auto writer = [this](int first) {
        for (int i = 0; i < kPerThread; ++i) {
            AddLocation(m_db->GetCells(), first + i, 0);
            const std::vector<CStrCell> copy = m_db->GetCells()->CopyAllRecords();
            EXPECT_FALSE(copy.empty());
        }
    };
    std::thread other(writer, 1000);
    writer(0);
    other.join();
    EXPECT_EQ(m_db->GetCells()->GetAllRecords()->size(), 2u * kPerThread);
}

TEST_F(TablesTest, LocationTableAndRecordFollowTheLocationMode) {
    // The device folder is created before the settings object and, by the order of declaration,
    // outlives it.
    TempDeviceFolder device;
    CRegistrySettings settings;
    // The mode is looked up at each call, so a changed setting takes effect without reopening the
    // database: 1 selects the cells and 0 the LACs, for the table and for a new record alike.
    settings.SetDWORD(Settings::kLocationMode, 1);
    EXPECT_EQ(m_db->GetLocationTable(), m_db->GetCells());
    EXPECT_NE(dynamic_cast<CStrCell*>(CreateLocationRecord().get()), nullptr);
    settings.SetDWORD(Settings::kLocationMode, 0);
    EXPECT_EQ(m_db->GetLocationTable(), m_db->GetLACs());
    EXPECT_NE(dynamic_cast<CStrLAC*>(CreateLocationRecord().get()), nullptr);
}

TEST_F(TablesTest, OpenWithoutCloseKeepsWorking) {
    // A second open without a close must not add another default place: the count of 2 is that
    // place and the new cell.
    m_db->OpenDB();
    AddLocation(m_db->GetCells(), 3, 0);
    EXPECT_EQ(m_db->GetRecordCount(), 2);
}

TEST_F(TablesTest, GetInstanceIsTheLiveDatabaseObject) {
    EXPECT_EQ(CDB::GetInstance(), m_db.get());
    // The pointer follows the lifetime of the object: once it is destroyed, GetInstance() gives
    // null and not a stale address.
    m_db.reset();
    EXPECT_EQ(CDB::GetInstance(), nullptr);
}

} // namespace
