// CTablePeriods: the periods database ("periods"), keyed by an autonumber Id; a period belongs to a place
// and owns its actions, which go with it.
#pragma once

#include <atomic>

#include "data/StrPeriod.h"
#include "data/StrPlace.h"
#include "data/TableCache.h"

// Gives the cached table what is specific to periods: columns, sort order, owner column and the
// cascade to the actions. Places reach it through the by-place methods, which filter on IdPlace.
// The counters are static, so they add up over all instances.
class CTablePeriods : public CTableCache<CStrPeriod> {
public:
    static constexpr const wchar_t* kName = L"periods";
    // These ids tie a column together across CreateTable, WriteColumns, ReadColumns and
    // FillRecord; a new column needs an entry in each of them.
    static constexpr plat::db::PropId kPropId = 0x00010066;         // "Id", the key
    static constexpr plat::db::PropId kPropName = 0x0002001F;       // "SYM"
    static constexpr plat::db::PropId kPropIdPlace = 0x00030003;    // "IdPlace"
    static constexpr plat::db::PropId kPropInitHour = 0x00040003;   // "InitHour"
    static constexpr plat::db::PropId kPropInitMinute = 0x00050003; // "InitMinute"
    static constexpr plat::db::PropId kPropEndHour = 0x00060003;    // "EndHour"
    static constexpr plat::db::PropId kPropEndMinute = 0x00070003;  // "EndMinute"
    // Stored exactly as written, unlike the default place's texts, which are translated before
    // they are stored.
    static constexpr const wchar_t* kDefaultPeriodName = L"Default";

    explicit CTablePeriods(CDB* db);

    void Insert(CStrBase& record) override;
    void Update(CStrBase& record) override;
    bool FindAndFill(CStrBase& record) override;
    void CreateTable() override;
    void InsertDefaultRecords() override {}
    plat::db::PropId GetKeyPropId() const override { return kPropId; }
    void OnDeleteCascade(CStrBase& record) override;
    bool CheckConsistency(int& count) override;

    void GetAllRecordsForPlace(std::vector<CStrPeriod>& out, int placeId);
    // A period "Default" of the place from 00:00 to 00:00 (the whole day).
    void InsertDefaultPeriod(int placeId);
    // Called when a place is deleted; only the place's key is used to find the rows.
    void DeleteAllForPlace(const CStrPlace& place);
    int GetNumRecordsForPlace(int placeId);

    static inline std::atomic<int> _iInvokeCounterGetAllRecords{0};
    static inline std::atomic<int> CounterGetAllRecordsForPlace{0};
    static inline std::atomic<int> CounterGetNumRecordsForPlace{0};
    static inline std::atomic<int> _iInvokeCounterFindAndFill{0};

protected:
    void WriteNewRow(CStrBase& record, plat::db::RowBuilder& row) override;
    std::vector<plat::db::PropId> ReadColumns() const override;
    void FillRecord(CStrPeriod& record, const std::vector<plat::db::PropValue>& values) const override;
    // Rows are ordered through LessByBegin and not by Id, so a newly inserted period need not come
    // last.
    bool Less(const CStrPeriod& a, const CStrPeriod& b) const override {
        return CStrPeriod::LessByBegin(a, b);
    }
    // Must name the same column that the look-up by place compares, which is IdPlace.
    plat::db::PropId OwnerPropId() const override { return kPropIdPlace; }

private:
    void WriteColumns(const CStrPeriod& period, plat::db::RowBuilder& row) const;
};
