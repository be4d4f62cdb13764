// CTableActions: the actions database ("actions"), keyed by an autonumber IdAutonumeric; an action belongs
// to a period. Its kind ("Id") is written once, on insert, and never rewritten.
#pragma once

#include "data/StrAction.h"
#include "data/StrPeriod.h"
#include "data/TableCache.h"

class CTableActions : public CTableCache<CStrAction> {
public:
    static constexpr const wchar_t* kName = L"actions";
    static constexpr std::uint32_t kDatabaseType = 1911;
    static constexpr plat::db::PropId kPropId = 0x00010003;       // "Id", the kind
    static constexpr plat::db::PropId kPropIdPeriod = 0x00020003; // "IdPeriod"
    static constexpr plat::db::PropId kPropIntOp1 = 0x00030003;
    static constexpr plat::db::PropId kPropIntOp2 = 0x00040003;
    static constexpr plat::db::PropId kPropIntOp3 = 0x00050003;
    static constexpr plat::db::PropId kPropSzOp1 = 0x0006001F;
    static constexpr plat::db::PropId kPropSzOp2 = 0x0007001F;
    static constexpr plat::db::PropId kPropSzOp3 = 0x0008001F;
    static constexpr plat::db::PropId kPropStOp1 = 0x00090040;
    static constexpr plat::db::PropId kPropStOp2 = 0x000A0040;
    static constexpr plat::db::PropId kPropStOp3 = 0x000B0040;
    static constexpr plat::db::PropId kPropType = 0x000C0003;          // the moment
    static constexpr plat::db::PropId kPropIdAutonumeric = 0x00010066; // the key

    explicit CTableActions(CDB* db);

    void Insert(CStrBase& record) override;
    void Update(CStrBase& record) override;
    // By row id when the record has one, else by IdAutonumeric.
    bool FindAndFill(CStrBase& record) override;
    void CreateTable() override;
    void InsertDefaultRecords() override {}
    plat::db::PropId GetKeyPropId() const override { return kPropIdAutonumeric; }
    void OnDeleteCascade(CStrBase&) override {}
    bool CheckConsistency(int& count) override;

    void GetAllRecordsForPeriod(std::vector<CStrAction>& out, int periodId);
    // The action of the period with this kind and moment; with create, one is inserted when there is none.
    // The pointer is into what the table holds and valid until the next change of the table.
    CStrAction* FindOrCreate(int periodId, int kind, bool create, int moment);
    void DeleteAllForPeriod(const CStrPeriod& period);

protected:
    void WriteNewRow(CStrBase& record, plat::db::RowBuilder& row) override;
    std::vector<plat::db::PropId> ReadColumns() const override;
    void FillRecord(CStrAction& record, const std::vector<plat::db::PropValue>& values) const override;
    bool Less(const CStrAction& a, const CStrAction& b) const override { return CStrAction::LessByKey(a, b); }
    plat::db::PropId OwnerPropId() const override { return kPropIdPeriod; }

private:
    // Every column but the kind, in id order.
    void WriteUpdatable(const CStrAction& action, plat::db::RowBuilder& row) const;
};
