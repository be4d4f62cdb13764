// Tests of the database object's all-or-nothing changes over a real volume file: rollback of the file and
// the caches, commit, one transaction at a time, unmount with a transaction open, and a second close.
#include "data/DB.h"
#include "DatabaseFixture.h"
#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/ExceptionDB.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

class DBTest : public DatabaseFixture {
protected:
    std::string VolumeBytes() const {
        std::stringstream bytes;
        bytes << std::ifstream(m_db->GetVolumePath(), std::ios::binary).rdbuf();
        return bytes.str();
    }

    // A place with a cell, a period and an action: a write to every kind of table.
    CStrPlace AddPlaceWithRows(const wchar_t* name, int cellValue) {
        CStrPlace place(name, L"", L"", CStrPlace::kNoId);
        m_db->GetPlaces()->Insert(place);
        CStrCell cell;
        cell.SetValue(cellValue);
        cell.SetPlace(place.GetKey());
        m_db->GetCells()->Insert(cell);
        CStrPeriod period;
        period.SetIdPlace(place.GetKey());
        m_db->GetPeriods()->Insert(period);
        CStrAction action;
        action.SetIdPeriod(period.GetKey());
        action.SetId(CStrAction::kKindWifi);
        m_db->GetActions()->Insert(action);
        return place;
    }
};

TEST_F(DBTest, ChangeThatThrowsLeavesTheFileAndTheCachesAsTheyWere) {
    const std::string before = VolumeBytes();
    EXPECT_THROW(m_db->RunInTransaction([&] {
        AddPlaceWithRows(L"Gone", 5);
        EXPECT_EQ(m_db->GetPlaces()->GetAllRecords()->size(), 2u); // seen inside the change
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_FALSE(m_db->GetVolume().inTransaction());
    EXPECT_EQ(VolumeBytes(), before);
    EXPECT_EQ(m_db->GetPlaces()->GetAllRecords()->size(), 1u);
    EXPECT_TRUE(m_db->GetCells()->GetAllRecords()->empty());
    EXPECT_TRUE(m_db->GetPeriods()->GetAllRecords()->empty());
    EXPECT_TRUE(m_db->GetActions()->GetAllRecords()->empty());
    // The numbers handed out inside the change are free again, as the file says.
    EXPECT_EQ(AddPlaceWithRows(L"Next", 5).GetKey(), 1);
}

TEST_F(DBTest, FailedWriteInsideAChangeUndoesTheWholeChange) {
    AddPlaceWithRows(L"Kept", 7);
    const std::string before = VolumeBytes();
    // The second cell 7 fails in the table after the first place's rows were written.
    EXPECT_THROW(m_db->RunInTransaction([&] {
        AddPlaceWithRows(L"First", 8);
        AddPlaceWithRows(L"Second", 7);
    }),
                 CExceptionDB);
    EXPECT_EQ(VolumeBytes(), before);
    EXPECT_EQ(m_db->GetRecordCount(), 2 + 1 + 1 + 1);
}

TEST_F(DBTest, CommittedChangeKeepsEveryWrite) {
    m_db->RunInTransaction([&] {
        AddPlaceWithRows(L"A", 1);
        AddPlaceWithRows(L"B", 2);
    });
    m_db->CloseDB();
    m_db->OpenDB();
    EXPECT_EQ(m_db->GetRecordCount(), 3 + 2 + 2 + 2);
}

TEST_F(DBTest, OneTransactionAtATime) {
    plat::db::DbVolume& volume = m_db->GetVolume();
    ASSERT_TRUE(volume.beginTransaction());
    EXPECT_FALSE(volume.beginTransaction());
    EXPECT_EQ(plat::db::DbVolume::lastError(), plat::db::kErrorBusy);
    EXPECT_THROW(m_db->RunInTransaction([] {}), CExceptionDB);
    EXPECT_TRUE(volume.rollbackTransaction());
    EXPECT_FALSE(volume.rollbackTransaction());
    EXPECT_FALSE(volume.commitTransaction());
}

TEST_F(DBTest, UnmountWithATransactionOpenRollsItBack) {
    ASSERT_TRUE(m_db->GetVolume().beginTransaction());
    AddPlaceWithRows(L"Unsaved", 3);
    m_db->CloseDB();
    EXPECT_FALSE(m_db->GetVolume().inTransaction());
    m_db->OpenDB();
    EXPECT_EQ(m_db->GetRecordCount(), 1);
}

TEST_F(DBTest, CloseTwiceStillReturnsOne) {
    EXPECT_EQ(m_db->CloseDB(), 1);
    EXPECT_EQ(m_db->CloseDB(), 1);
    EXPECT_FALSE(m_db->IsMounted());
}

} // namespace
