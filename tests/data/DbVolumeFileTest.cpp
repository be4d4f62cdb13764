// Tests of the volume file's backup, restore and format: what reaches the file, what is refused, and that
// a failure at any step leaves the old data open with nothing left behind.
#include "data/DbVolumeFile.h"
#include "DatabaseFixture.h"
#include "data/StrPlace.h"
#include "data/TablePlaces.h"
#include "foundation/ExceptionDB.h"
#include "platform/propdb/DbTypes.h"
#include "platform/propdb/DbVolume.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A database whose next opening can be made to fail, as a volume that cannot be opened would.
class FailingDB : public CDB {
public:
    using CDB::CDB;
    int OpenDB() override {
        if (failNextOpen) {
            failNextOpen = false;
            throw CExceptionDB(std::wstring(L"injected"));
        }
        // Whether another thread could have reached the closed volume meanwhile.
        std::thread([this] {
            const bool free = GetLock().try_lock();
            if (free)
                GetLock().unlock();
            lockFreeAtOpen.push_back(free);
        }).join();
        return CDB::OpenDB();
    }
    bool failNextOpen = false;
    std::vector<bool> lockFreeAtOpen;
};

class DbVolumeFileTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        m_db.reset();
        m_live = m_folder / "live" / "tavren.db";
        fs::create_directories(m_live.parent_path());
        m_failing = new FailingDB(m_live);
        m_db.reset(m_failing);
        m_db->OpenDB();
        AddPlaces({L"Home", L"Work"});
    }

    void AddPlaces(std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* name : names) {
            CStrPlace place(name, L"", L"home.png", CStrPlace::kNoId);
            m_db->GetPlaces()->Insert(place);
        }
    }
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        for (const CStrPlace& place : m_db->GetPlaces()->CopyAllRecords())
            names.push_back(place.GetName());
        return names;
    }
    // Nothing of a swap may stay beside the live file.
    void ExpectNoLeftovers() {
        EXPECT_FALSE(fs::exists(DbVolumeFile::PreviousFile(m_live)));
        EXPECT_FALSE(fs::exists(DbVolumeFile::ScratchFile(m_live)));
        EXPECT_TRUE(m_db->IsMounted());
    }

    fs::path m_live;
    FailingDB* m_failing = nullptr; // owned by m_db
};

TEST_F(DbVolumeFileTest, BackupHoldsWhatTheVolumeHoldsAndRefusesTheLiveFile) {
    const fs::path target = m_folder / "tavren-copy.db";
    ASSERT_EQ(DbVolumeFile::Backup(*m_db, target), DbVolumeFile::kDone);
    EXPECT_TRUE(m_db->IsMounted());
    EXPECT_FALSE(fs::exists(m_folder / "tavren-copy.db.partial"));
    const auto copy = plat::db::InspectVolume(target);
    ASSERT_TRUE(copy);
    const auto live = m_db->GetVolume().countRows();
    ASSERT_TRUE(live);
    ASSERT_EQ(copy->size(), live->size());
    for (std::size_t i = 0; i < live->size(); ++i) {
        EXPECT_EQ((*copy)[i].name, (*live)[i].first);
        EXPECT_EQ((*copy)[i].rows, (*live)[i].second);
    }

    const std::uintmax_t size = fs::file_size(m_live);
    EXPECT_NE(DbVolumeFile::Backup(*m_db, m_live), DbVolumeFile::kDone);
    EXPECT_NE(DbVolumeFile::Backup(*m_db, m_live.parent_path() / "." / "tavren.db"), DbVolumeFile::kDone);
    EXPECT_EQ(fs::file_size(m_live), size);

    EXPECT_NE(DbVolumeFile::Backup(*m_db, m_folder / "missing-folder" / "tavren.db"), DbVolumeFile::kDone);
    EXPECT_TRUE(m_db->IsMounted());
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(DbVolumeFileTest, RestoreBringsABackupBackAndRefusesWhatIsNoDatabaseOfOurs) {
    const fs::path backup = m_folder / "backup.db";
    ASSERT_EQ(DbVolumeFile::Backup(*m_db, backup), DbVolumeFile::kDone);
    AddPlaces({L"Later"});

    const fs::path text = m_folder / "notes.db";
    std::ofstream(text) << "not a volume at all";
    const fs::path foreign = m_folder / "foreign.db";
    {
        plat::db::DbVolume volume;
        ASSERT_TRUE(volume.mount(foreign));
        const plat::db::PropId key = plat::db::MakePropId(1, plat::db::PropType::Int32);
        ASSERT_TRUE(
            volume.createDatabase(plat::db::DatabaseSpec{L"places", 1911, key, {{key, L"ID", true}}}));
    }
    const struct {
        fs::path file;
        DbVolumeFile::Error error;
    } refused[] = {
        {m_folder / "absent.db", plat::db::kErrorNotFound},
        {text, DbVolumeFile::kNotOurDatabase},
        {foreign, DbVolumeFile::kNotOurDatabase},
    };
    for (const auto& file : refused) {
        EXPECT_EQ(DbVolumeFile::Restore(*m_db, file.file), file.error) << file.file;
        EXPECT_EQ(Names().size(), 4u) << file.file;
        ExpectNoLeftovers();
    }

    ASSERT_EQ(DbVolumeFile::Restore(*m_db, backup), DbVolumeFile::kDone);
    EXPECT_EQ(Names().size(), 3u);
    ExpectNoLeftovers();
}

TEST_F(DbVolumeFileTest, AVolumeThatFailsToOpenPutsTheOldOneBack) {
    const fs::path backup = m_folder / "backup.db";
    ASSERT_EQ(DbVolumeFile::Backup(*m_db, backup), DbVolumeFile::kDone);
    AddPlaces({L"Later"});

    m_failing->failNextOpen = true;
    EXPECT_NE(DbVolumeFile::Restore(*m_db, backup), DbVolumeFile::kDone);
    EXPECT_EQ(Names().size(), 4u);
    ExpectNoLeftovers();

    m_failing->failNextOpen = true;
    EXPECT_NE(DbVolumeFile::Format(*m_db), DbVolumeFile::kDone);
    EXPECT_EQ(Names().size(), 4u);
    ExpectNoLeftovers();
}

TEST_F(DbVolumeFileTest, FormatLeavesOnlyTheDefaultPlace) {
    ASSERT_EQ(DbVolumeFile::Format(*m_db), DbVolumeFile::kDone);
    const auto places = m_db->GetPlaces()->CopyAllRecords();
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places.front().GetKey(), 0);
    ExpectNoLeftovers();
}

TEST_F(DbVolumeFileTest, NoOtherThreadMeetsTheVolumeClosed) {
    const fs::path backup = m_folder / "backup.db";
    m_failing->lockFreeAtOpen.clear();
    ASSERT_EQ(DbVolumeFile::Backup(*m_db, backup), DbVolumeFile::kDone);
    ASSERT_EQ(DbVolumeFile::Format(*m_db), DbVolumeFile::kDone);
    ASSERT_EQ(DbVolumeFile::Restore(*m_db, backup), DbVolumeFile::kDone);
    m_failing->failNextOpen = true;
    EXPECT_NE(DbVolumeFile::Format(*m_db), DbVolumeFile::kDone);
    EXPECT_EQ(m_failing->lockFreeAtOpen, std::vector<bool>(4, false));
}

TEST_F(DbVolumeFileTest, AStartAfterACrashMidSwapPutsThePreviousFileBack) {
    m_db->CloseDB();
    const fs::path previous = DbVolumeFile::PreviousFile(m_live);
    fs::rename(m_live, previous);
    std::ofstream(DbVolumeFile::ScratchFile(m_live)) << "half a copy";
    DbVolumeFile::RecoverInterruptedSwap(m_live);
    m_db->OpenDB();
    EXPECT_EQ(Names().size(), 3u);
    ExpectNoLeftovers();

    // With the new file in place the swap got that far: it stays.
    m_db->CloseDB();
    fs::copy_file(m_live, previous);
    DbVolumeFile::RecoverInterruptedSwap(m_live);
    EXPECT_TRUE(fs::exists(m_live));
}

} // namespace
