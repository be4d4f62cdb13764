// CTablePlaces: the places database ("places"), keyed by an autonumber ID; row ID 0 is the default place,
// made when the database is created. Deleting a place deletes its cells, LACs, periods and their actions.
#pragma once

#include "data/StrPlace.h"
#include "data/TableCache.h"

#include <atomic>

class CTablePlaces : public CTableCache<CStrPlace> {
public:
    static constexpr const wchar_t* kName = L"places";
    static constexpr std::uint32_t kDatabaseType = 1911;
    static constexpr plat::db::PropId kPropName = 0x0002001F;        // "SYM"
    static constexpr plat::db::PropId kPropDescription = 0x0003001F; // "Desc"
    static constexpr plat::db::PropId kPropImage = 0x0004001F;       // "Image"
    static constexpr plat::db::PropId kPropId = 0x00010066;          // "ID", the key
    // Each text is kept to this many characters.
    static constexpr std::size_t kMaxText = 99;
    static constexpr const wchar_t* kDefaultImage = L"place_unknown.png";

    explicit CTablePlaces(CDB* db);

    void Insert(CStrBase& record) override;
    void Update(CStrBase& record) override;
    bool FindAndFill(CStrBase& record) override;
    void CreateTable() override;
    void InsertDefaultRecords() override;
    plat::db::PropId GetKeyPropId() const override { return kPropId; }
    void OnDeleteCascade(CStrBase& record) override;
    bool CheckConsistency(int& count) override;

    static std::atomic<int> CounterFindAndFill;
    static std::atomic<int> CounterGetAllRecords;

protected:
    void WriteNewRow(CStrBase& record, plat::db::RowBuilder& row) override;
    std::vector<plat::db::PropId> ReadColumns() const override;
    void FillRecord(CStrPlace& record, const std::vector<plat::db::PropValue>& values) const override;
    bool Less(const CStrPlace& a, const CStrPlace& b) const override { return CStrPlace::LessByName(a, b); }
};
