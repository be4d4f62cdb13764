// CTableCache: the sorted cache of records that every table keeps, its reload from the store, and the
// lookups over it. Base is CTable, or the intermediate base of the location tables.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "data/Table.h"
#include "foundation/ExceptionDB.h"

template <class Record, class Base = CTable> class CTableCache : public Base {
public:
    using Base::Base;

    // The sorted cache, reloaded when a change made it stale. The pointer stays valid until the next change
    // of the table; callers on other threads hold the database object's lock or take CopyAllRecords.
    std::vector<Record>* GetAllRecords() {
        auto guard = this->Lock();
        if (this->IsCacheValid()) {
            return &m_cache;
        }
        ReloadCache();
        return &m_cache;
    }

    std::vector<Record> CopyAllRecords() {
        auto guard = this->Lock();
        return *GetAllRecords();
    }

    // Copies the cached row with the record's key (row id included) into it.
    bool FindAndFill(CStrBase& record) override {
        auto guard = this->Lock();
        Record& target = Cast(record);
        for (const Record& row : *GetAllRecords()) {
            if (row.GetKey() == target.GetKey()) {
                target = row;
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<CStrBase> NewRecord() const override {
        auto record = std::make_unique<Record>();
        record->Clear();
        return record;
    }

    void EnsureCache() override {
        auto guard = this->Lock();
        if (!this->IsCacheValid()) {
            ReloadCache();
        }
    }
    void ClearCache() override { m_cache.clear(); }

    // How often the cache was read from the store (diagnostics and tests).
    int GetReloadCount() const { return m_reloads; }

protected:
    // The columns that a reload reads, and how a row's values fill a record.
    virtual std::vector<plat::db::PropId> ReadColumns() const = 0;
    virtual void FillRecord(Record& record, const std::vector<plat::db::PropValue>& values) const = 0;
    virtual bool Less(const Record& a, const Record& b) const = 0;
    // A row that could not be read; the default throws.
    virtual void OnRowReadFailure(plat::db::Oid) { this->OnReadError2(); }

    Record& Cast(CStrBase& record) const {
        auto* typed = dynamic_cast<Record*>(&record);
        if (typed == nullptr) {
            throw CExceptionDB(L"Record of another kind for table %s", this->GetName());
        }
        return *typed;
    }

    // Appends copies of the cached rows that match, in cache order.
    template <class Match> void AppendMatching(std::vector<Record>& out, Match match) {
        auto guard = this->Lock();
        for (const Record& row : *GetAllRecords()) {
            if (match(row)) {
                out.push_back(row);
            }
        }
    }

    // The consistency check of a table whose rows belong to rows of another: counts the rows and is true
    // when the parent each names (by the key parentKey gives) is stored in parents.
    template <class ParentRecord, class ParentKey>
    bool EveryParentExists(int& count, CTable& parents, ParentKey parentKey) {
        auto guard = this->Lock();
        const std::vector<Record> rows = *GetAllRecords();
        count = static_cast<int>(rows.size());
        for (const Record& row : rows) {
            ParentRecord parent;
            parent.SetKey(parentKey(row));
            if (parents.GetOid(parent) == 0) {
                return false;
            }
        }
        return true;
    }

    std::vector<Record> m_cache; // guarded by the database object's lock

private:
    void ReloadCache() {
        ++m_reloads;
        m_cache.clear();
        this->ForEachRow(
            ReadColumns(),
            [this](plat::db::Oid oid, const std::vector<plat::db::PropValue>& values) {
                Record probe; // every record class starts with its cleared values
                probe.SetOid(oid);
                FillRecord(probe, values);
                m_cache.push_back(std::move(probe));
            },
            [this](plat::db::Oid oid) { OnRowReadFailure(oid); });
        this->SetCacheValid(true);
        std::sort(m_cache.begin(), m_cache.end(),
                  [this](const Record& a, const Record& b) { return Less(a, b); });
    }

    int m_reloads = 0;
};
