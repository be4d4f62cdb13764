// CTableCache: what a table keeps of its rows and the lookups over it. The whole sorted table is read only
// for those who ask for every row; a lookup by key reads its one row, and a table whose rows belong to a
// parent (the periods of a place, the actions of a period) keeps a small index of row ids by parent and the
// rows of the parents asked for, until the next change. Base is CTable, or the intermediate base of the
// location tables.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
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
        if (!HoldsEveryRow()) {
            ReloadCache();
        }
        return &m_cache;
    }

    // A copy of every row; read for the caller alone when the table holds them not, since a whole table
    // held on would outlive the one walk that needed it.
    std::vector<Record> CopyAllRecords() {
        auto guard = this->Lock();
        return HoldsEveryRow() ? m_cache : ReadEveryRow();
    }

    // Copies the row with the record's key (row id included) into it.
    bool FindAndFill(CStrBase& record) override {
        auto guard = this->Lock();
        Record& target = Cast(record);
        const int key = target.GetKey();
        return FillFromHeldOrStore(
            target, [key](const Record& row) { return row.GetKey() == key; },
            [this, key] { return this->Volume().seekToKey(this->GetHandle(), key); });
    }

    std::unique_ptr<CStrBase> NewRecord() const override {
        auto record = std::make_unique<Record>();
        record->Clear();
        return record;
    }

    void EnsureCache() override {
        auto guard = this->Lock();
        if (!HoldsEveryRow()) {
            ReloadCache();
        }
    }
    void ClearCache() override {
        m_cache.clear();
        m_holdsAll = false;
        m_owners.clear();
        m_ownersRead = false;
        m_ownRows.clear();
    }

    // How often the whole table was read from the store (diagnostics and tests).
    int GetReloadCount() const { return m_reloads; }

protected:
    // The columns that a read takes, and how a row's values fill a record.
    virtual std::vector<plat::db::PropId> ReadColumns() const = 0;
    virtual void FillRecord(Record& record, const std::vector<plat::db::PropValue>& values) const = 0;
    virtual bool Less(const Record& a, const Record& b) const = 0;
    // A row that could not be read; the default throws.
    virtual void OnRowReadFailure(plat::db::Oid) { this->OnReadError2(); }
    // A table whose rows belong to parents: the integer column naming the parent (0: the rows have none).
    // The look-ups by parent below take the record's reading of it, ownerOf, which a row without the column
    // answers with what a new record holds.
    virtual plat::db::PropId OwnerPropId() const { return 0; }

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

    // Appends copies of the rows of one parent, in cache order.
    template <class OwnerOf> void AppendOwnedBy(std::vector<Record>& out, int owner, OwnerOf ownerOf) {
        auto guard = this->Lock();
        if (HoldsEveryRow()) {
            AppendMatching(out, [owner, ownerOf](const Record& row) { return ownerOf(row) == owner; });
            return;
        }
        const std::vector<Record>& rows = RowsOwnedBy(owner, ownerOf);
        out.insert(out.end(), rows.begin(), rows.end());
    }

    // The first row of the parent that matches: a pointer into what the table holds, valid until the next
    // change of the table.
    template <class OwnerOf, class Match> Record* FindOwnedBy(int owner, OwnerOf ownerOf, Match match) {
        auto guard = this->Lock();
        if (HoldsEveryRow()) {
            for (Record& row : m_cache) {
                if (ownerOf(row) == owner && match(row)) {
                    return &row;
                }
            }
            return nullptr;
        }
        for (Record& row : RowsOwnedBy(owner, ownerOf)) {
            if (match(row)) {
                return &row;
            }
        }
        return nullptr;
    }

    // Fills target with the held row that matches, or else with the row the seek lands on (0: none).
    template <class Match, class Seek> bool FillFromHeldOrStore(Record& target, Match match, Seek seek) {
        auto guard = this->Lock();
        DropIfStale();
        if (m_holdsAll) {
            for (const Record& row : m_cache) {
                if (match(row)) {
                    target = row;
                    return true;
                }
            }
            return false;
        }
        for (const auto& [owner, rows] : m_ownRows) {
            for (const Record& row : rows) {
                if (match(row)) {
                    target = row;
                    return true;
                }
            }
        }
        const plat::db::Oid oid = seek();
        return oid != 0 && ReadCurrentRow(oid, target);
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

    std::vector<Record> m_cache; // guarded by the database object's lock, as is everything below

private:
    bool HoldsEveryRow() const { return this->IsCacheValid() && m_holdsAll; }

    // After a change everything held is forgotten before anything is looked up again.
    void DropIfStale() {
        if (!this->IsCacheValid()) {
            ClearCache();
            this->SetCacheValid(true);
        }
    }

    void ReloadCache() {
        ClearCache();
        m_cache = ReadEveryRow();
        this->SetCacheValid(true);
        m_holdsAll = true;
    }

    std::vector<Record> ReadEveryRow() {
        ++m_reloads;
        std::vector<Record> rows;
        this->ForEachRow(
            ReadColumns(),
            [this, &rows](plat::db::Oid oid, const std::vector<plat::db::PropValue>& values) {
                Record probe; // every record class starts with its cleared values
                probe.SetOid(oid);
                FillRecord(probe, values);
                rows.push_back(std::move(probe));
            },
            [this](plat::db::Oid oid) { OnRowReadFailure(oid); });
        SortRows(rows);
        return rows;
    }

    // Rows that sort alike keep key order, the order of the store's walk, so that the whole table and the
    // rows of one parent come out alike (and no buffer is needed, as a stable sort's would be).
    void SortRows(std::vector<Record>& rows) const {
        std::sort(rows.begin(), rows.end(), [this](const Record& a, const Record& b) {
            return Less(a, b) || (!Less(b, a) && a.GetKey() < b.GetKey());
        });
    }

    // Reads the row the table's handle stands on (row id oid) into target; false when it cannot be read.
    bool ReadCurrentRow(plat::db::Oid oid, Record& target) {
        const auto values = this->Volume().readProps(this->GetHandle(), ReadColumns());
        if (!values) {
            OnRowReadFailure(oid);
            return false;
        }
        Record probe;
        probe.SetOid(oid);
        FillRecord(probe, *values);
        target = std::move(probe);
        return true;
    }

    // The rows of one parent in cache order, read through the index of parents and kept until the next
    // change.
    template <class OwnerOf> std::vector<Record>& RowsOwnedBy(int owner, OwnerOf ownerOf) {
        DropIfStale();
        if (const auto held = m_ownRows.find(owner); held != m_ownRows.end()) {
            return held->second;
        }
        std::vector<Record> rows;
        ReadOwners(ownerOf);
        if (!m_ownersRead) {
            // The store could not give the index: the whole table's reading reports what is wrong.
            AppendMatching(rows, [owner, ownerOf](const Record& row) { return ownerOf(row) == owner; });
            return m_ownRows.emplace(owner, std::move(rows)).first->second;
        }
        // The index is sorted by parent, each parent's rows in key order.
        const auto first =
            std::lower_bound(m_owners.begin(), m_owners.end(), owner,
                             [](const OwnerEntry& entry, int value) { return entry.owner < value; });
        plat::db::DbVolume& volume = this->Volume();
        for (auto entry = first; entry != m_owners.end() && entry->owner == owner; ++entry) {
            Record row;
            if (volume.seekToOid(this->GetHandle(), entry->oid) != 0 && ReadCurrentRow(entry->oid, row)) {
                rows.push_back(std::move(row));
            }
        }
        SortRows(rows);
        return m_ownRows.emplace(owner, std::move(rows)).first->second;
    }

    template <class OwnerOf> void ReadOwners(OwnerOf ownerOf) {
        if (m_ownersRead) {
            return;
        }
        const Record blank; // a row without the parent's column names the parent a new record names
        const auto rows = this->Volume().readIntOfEveryRow(this->GetHandle(), OwnerPropId(), ownerOf(blank));
        if (!rows) {
            return;
        }
        m_owners.clear();
        m_owners.reserve(rows->size());
        for (const auto& [oid, owner] : *rows) {
            m_owners.push_back({owner, oid});
        }
        std::stable_sort(m_owners.begin(), m_owners.end(),
                         [](const OwnerEntry& a, const OwnerEntry& b) { return a.owner < b.owner; });
        m_ownersRead = true;
    }

    struct OwnerEntry {
        int owner;
        plat::db::Oid oid;
    };

    bool m_holdsAll = false; // m_cache holds every row
    // Row ids by parent, each parent's in key order, for a table whose rows have parents.
    std::vector<OwnerEntry> m_owners;
    bool m_ownersRead = false;
    // The rows of each parent asked for since the last change; a pointer into them lives as long.
    std::map<int, std::vector<Record>> m_ownRows;
    int m_reloads = 0;
};
