// CTable: the base of the five tables. Each wraps one property database of the program's volume: it creates
// it on first open, writes, rewrites and deletes rows, and turns the store's error codes into CExceptionDB.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/DbLock.h"
#include "data/StrBase.h"
#include "platform/propdb/DbVolume.h"

class CDB;

class CTable {
public:
    CTable(CDB* db, std::wstring name);
    CTable(const CTable&) = delete;
    CTable& operator=(const CTable&) = delete;
    virtual ~CTable();

    virtual CDB* GetDB() const { return m_db; }
    virtual plat::db::Handle GetHandle() const { return m_handle; }
    virtual void SetDB(CDB* db) { m_db = db; }
    virtual void SetHandle(plat::db::Handle handle) { m_handle = handle; }
    virtual void SetOpen(int open) { m_open = open; }
    virtual int IsOpen() const { return m_open; }
    virtual const std::wstring& GetName() const { return m_name; }

    // Each throws by the store's last error (OnOpenError creates a missing database instead).
    virtual void OnOpenError();
    virtual void OnCreateError();
    virtual void OnWriteError();
    virtual void OnSeekError();
    virtual void OnReadError();
    virtual void OnReadError2();

    // Deletes the record's row, then whatever belongs to it.
    virtual void DeleteRecord(CStrBase& record);
    // Deletes every row (no cascade).
    virtual void DeleteAll();
    virtual void Insert(CStrBase& record) = 0;
    // Inserts every record as Insert would, but all or nothing and in few writes of the store: each record
    // keeps its row id and, in a table keyed by an autonumber, the key it got.
    void InsertAll(const std::vector<CStrBase*>& records);
    virtual void Update(CStrBase& record) = 0;
    // The record's row id; when it has none, the row whose key is the record's key (0 when none), kept in
    // the record.
    virtual plat::db::Oid GetOid(CStrBase& record);
    virtual bool FindAndFill(CStrBase& record) = 0;
    virtual void CreateTable() = 0;
    virtual void OpenTable();
    virtual void CloseTable();
    virtual void DumpTable();
    virtual void InsertDefaultRecords() = 0;
    virtual plat::db::PropId GetKeyPropId() const = 0;
    virtual std::unique_ptr<CStrBase> NewRecord() const = 0;
    virtual void OnDeleteCascade(CStrBase& record) = 0;
    virtual int CountRecords();
    virtual bool CheckConsistency(int& count) = 0;
    virtual void EnsureCache() {}
    virtual void ClearCache() {}

    // Marks the cache stale; empties it too unless a bulk delete is walking it.
    void InvalidateCache();
    bool IsCacheValid() const { return m_cacheValid; }
    void SetCacheValid(bool valid) { m_cacheValid = valid; }
    void SetClearOnInvalidate(bool clear) { m_clearOnInvalidate = clear; }

protected:
    // The database object's lock: it guards the volume, every table and every cache.
    std::unique_lock<CDbLock> Lock() const;
    // Shows box once the database lock is released at every level (at once when it is not held).
    void ShowWhenUnlocked(std::function<void()> box) const;
    plat::db::DbVolume& Volume() const;

    // Creates this table's database; a failure goes through OnCreateError.
    void CreateDatabase(const plat::db::DatabaseSpec& spec);
    // Writes the columns a new row of the record is written with.
    virtual void WriteNewRow(CStrBase& record, plat::db::RowBuilder& row) = 0;
    // The same columns as a list, for a single write.
    std::vector<plat::db::PropValue> NewRowColumns(CStrBase& record);
    // Writes a new row, flushes, keeps the autonumber key it got in the record and invalidates the cache.
    void InsertWithAutoKey(CStrBase& record, const std::vector<plat::db::PropValue>& values);
    // Writes a new row whose key the caller gave; invalidates the cache.
    void InsertWithGivenKey(CStrBase& record, const std::vector<plat::db::PropValue>& values);
    // Rewrites the record's row. A row that is gone fails with "ERROR REGISTRY NOT FOUND KEY" and writes
    // nothing; a failed write shows `shownError` (empty: the store's error name) and then fails the same way.
    void UpdateRow(CStrBase& record, const std::vector<plat::db::PropValue>& values,
                   const std::wstring& shownError, int identifyingValue);
    // Calls visit(oid, values) for each row in key order with the given columns read, or failed(oid) when a
    // read fails (it may throw).
    template <class Visit, class Failed>
    void ForEachRow(const std::vector<plat::db::PropId>& columns, Visit visit, Failed failed);

    static std::wstring Translated(const wchar_t* key);

private:
    [[noreturn]] void ThrowNotFoundKey(int identifyingValue) const;

    CDB* m_db;
    plat::db::Handle m_handle = 0;
    int m_open = 0;
    std::wstring m_name;
    bool m_cacheValid = false;
    bool m_clearOnInvalidate = true;
    bool m_creating = false; // a missing database is created once per open, never in a loop
};

template <class Visit, class Failed>
void CTable::ForEachRow(const std::vector<plat::db::PropId>& columns, Visit visit, Failed failed) {
    auto guard = Lock();
    plat::db::DbVolume& volume = Volume();
    std::uint32_t n = 0;
    for (plat::db::Oid oid = volume.seekToIndex(m_handle, 0); oid != 0;
         oid = volume.seekToIndex(m_handle, n)) {
        ++n;
        const std::optional<std::vector<plat::db::PropValue>> values = volume.readProps(m_handle, columns);
        if (values) {
            visit(oid, *values);
        } else {
            failed(oid);
        }
    }
}
