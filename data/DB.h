// CDB: the database object. It knows the volume file, mounts and unmounts it, owns the five tables and
// hands them out, checks the data's consistency and counts rows. One per process, reached by GetInstance.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/DbLock.h"
#include "platform/propdb/DbVolume.h"

class CTable;
class CTableActions;
class CTableCell;
class CTableLAC;
class CTableLocation;
class CTablePeriods;
class CTablePlaces;

class CDB {
public:
    static constexpr const wchar_t* kVolumeFileName = L"tavren.db";

    // The volume file "tavren.db" in the program folder.
    CDB();
    // Another volume file (tests, tools).
    explicit CDB(std::filesystem::path volumeFile);
    virtual ~CDB();
    CDB(const CDB&) = delete;
    CDB& operator=(const CDB&) = delete;

    // The one database object; null before it is built and after it is gone.
    static CDB* GetInstance();

    // Mounts the volume and opens every table, creating what is missing. Throws CExceptionDB.
    virtual int OpenDB();
    // Flushes, closes every table and unmounts; always 1.
    virtual int CloseDB();
    virtual plat::db::DbVolume& GetVolume() { return m_volume; }
    virtual CTablePlaces* GetPlaces() { return m_places.get(); }
    virtual CTableLAC* GetLACs() { return m_lacs.get(); }
    virtual CTableCell* GetCells() { return m_cells.get(); }
    virtual CTablePeriods* GetPeriods() { return m_periods.get(); }
    // The cells table when places are recognised by cell id ("location_mode" non-zero), else the LACs.
    virtual CTableLocation* GetLocationTable();
    virtual CTableActions* GetActions() { return m_actions.get(); }
    virtual void AddTable(CTable* table);
    virtual void DumpAll();
    // Deletes every row of every table, the default place included; no cascades.
    virtual void DeleteAll();

    // Reopens the volume, then checks every table; count is the rows of the consistent tables.
    bool CheckDB(int& count);
    int GetRecordCount();
    // Writes every place to the XML data file "\Tavrenolix.xml" and tells the user where it went.
    void ExportXML();
    // Replaces every row with what "\Tavrenolix.xml" holds, all or nothing; tells the user how it went.
    // True when the tables now hold the file's places.
    bool ImportXML();

    // Runs `writes` as one change of the volume: when it throws, nothing it wrote stays and every cache is
    // read again; the exception goes on to the caller. A failed commit throws CExceptionDB, also unchanged.
    void RunInTransaction(const std::function<void()>& writes);

    const std::filesystem::path& GetVolumePath() const { return m_volumePath; }
    bool IsMounted() const { return m_volume.isMounted(); }

    // Guards the volume, the tables and their caches. Held by every table operation; a caller that walks a
    // cache from another thread than the GUI's holds it for the walk (or works on copies). A box asked for
    // under it waits until it is released at every level.
    CDbLock& GetLock() { return m_lock; }

private:
    void BuildTables();
    bool AnyTableMissing();
    void RollBack();

    CDbLock m_lock;
    std::filesystem::path m_volumePath;
    plat::db::DbVolume m_volume;
    std::vector<CTable*> m_tables; // not owning; in registration order
    std::unique_ptr<CTablePlaces> m_places;
    std::unique_ptr<CTableLAC> m_lacs;
    std::unique_ptr<CTableCell> m_cells;
    std::unique_ptr<CTablePeriods> m_periods;
    std::unique_ptr<CTableActions> m_actions;
};
