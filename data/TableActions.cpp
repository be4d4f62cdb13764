// CTableActions: the actions database's definition, its columns (time operands as file times), the lookup
// by period, kind and moment, the bulk delete by period and the check that every action's period exists.
#include "data/TableActions.h"

#include "data/DB.h"
#include "data/TablePeriods.h"

using namespace plat::db;

namespace {

// A time that names no real date is stored as tick 0 rather than refused, so an odd imported value never
// stops a write.
std::uint64_t ToFileTime(const plat::SystemTime& time) {
    const std::optional<std::int64_t> ticks = plat::SystemTimeToTicks(time);
    // A negative tick count also becomes 0, because the cast would wrap it: -1 would turn into
    // 18446744073709551615, a value FromFileTime refuses to convert.
    return ticks && *ticks >= 0 ? static_cast<std::uint64_t>(*ticks) : 0;
}

// The parent of an action, for the look-ups by period (a lambda, so that a walk of the whole cache inlines
// it).
constexpr auto kPeriodOf = [](const CStrAction& action) { return action.GetIdPeriod(); };

// Leaves time as it was when the stored value can't be converted, so the caller must pass in the
// value it wants to keep in that case.
void FromFileTime(std::uint64_t fileTime, plat::SystemTime& time) {
    // Ticks are signed on the conversion side; a larger value would turn negative in the cast
    // below.
    if (fileTime > static_cast<std::uint64_t>(INT64_MAX)) {
        return;
    }
    if (const std::optional<plat::SystemTime> converted =
            plat::TicksToSystemTime(static_cast<std::int64_t>(fileTime))) {
        time = *converted;
    }
}

} // namespace

CTableActions::CTableActions(CDB* db) : CTableCache<CStrAction>(db, kName) {}

void CTableActions::CreateTable() {
    // The key is the autonumber, the same column GetKeyPropId names; "Id" holds the kind and may
    // repeat. A column added here also has to go into WriteUpdatable, ReadColumns and FillRecord,
    // or it is never written or never read back.
    CreateDatabase(DatabaseSpec{kName,
                                kDatabaseType,
                                kPropIdAutonumeric,
                                {{kPropId, L"Id", false},
                                 {kPropIdPeriod, L"IdPeriod", false},
                                 {kPropIntOp1, L"IntOp1", false},
                                 {kPropIntOp2, L"IntOp2", false},
                                 {kPropIntOp3, L"IntOp3", false},
                                 {kPropSzOp1, L"SzOp1", false},
                                 {kPropSzOp2, L"SzOp2", false},
                                 {kPropSzOp3, L"SzOp3", false},
                                 {kPropStOp1, L"StOp1", false},
                                 {kPropStOp2, L"StOp2", false},
                                 {kPropStOp3, L"StOp3", false},
                                 {kPropType, L"type", false},
                                 {kPropIdAutonumeric, L"IdAutonumeric", false}}});
}

// Shared by insert and update, so both write the same columns. An update therefore overwrites
// every one of them with what the record holds, including fields the caller never set.
void CTableActions::WriteUpdatable(const CStrAction& action, RowBuilder& row) const {
    row.integer(kPropIdPeriod, action.GetIdPeriod());
    row.integer(kPropIntOp1, action.GetIntOp1());
    row.integer(kPropIntOp2, action.GetIntOp2());
    row.integer(kPropIntOp3, action.GetIntOp3());
    row.text(kPropSzOp1, action.GetSzOp1());
    row.text(kPropSzOp2, action.GetSzOp2());
    row.text(kPropSzOp3, action.GetSzOp3());
    row.fileTime(kPropStOp1, ToFileTime(action.GetStOp1()));
    row.fileTime(kPropStOp2, ToFileTime(action.GetStOp2()));
    row.fileTime(kPropStOp3, ToFileTime(action.GetStOp3()));
    row.integer(kPropType, action.GetType());
}

// Leaves out the autonumber, which the store assigns and InsertWithAutoKey then puts in the
// record.
void CTableActions::WriteNewRow(CStrBase& record, RowBuilder& row) {
    const CStrAction& action = Cast(record);
    row.integer(kPropId, action.GetId());
    WriteUpdatable(action, row);
}

void CTableActions::Insert(CStrBase& record) {
    InsertWithAutoKey(record, NewRowColumns(record));
}

void CTableActions::Update(CStrBase& record) {
    CStrAction& action = Cast(record);
    RowBuilder row;
    WriteUpdatable(action, row);
    // The empty text makes a failed write show the store's own error name; the kind is passed as
    // the identifying value.
    UpdateRow(action, row.values(), {}, action.GetId());
}

bool CTableActions::FindAndFill(CStrBase& record) {
    auto guard = Lock();
    CStrAction& target = Cast(record);
    // Without a row id the lookup goes by key, through the base class.
    if (target.GetOid() == 0) {
        return CTableCache<CStrAction>::FindAndFill(record);
    }
    const Oid oid = target.GetOid();
    // Rows already held are tried first; the store is sought only when the whole table isn't held
    // and no held period has the row.
    return FillFromHeldOrStore(
        target, [oid](const CStrAction& row) { return row.GetOid() == oid; },
        [this, oid] { return Volume().seekToOid(GetHandle(), oid); });
}

// Appends to out without clearing it; a period with no actions adds nothing.
void CTableActions::GetAllRecordsForPeriod(std::vector<CStrAction>& out, int periodId) {
    AppendOwnedBy(out, periodId, kPeriodOf);
}

// Kind and moment must both match: with a stored action of kind 5 and moment 0, asking for kind 5
// and moment 1 finds nothing and, with create, inserts a second row. If several rows match, the
// first in cache order is returned.
CStrAction* CTableActions::FindOrCreate(int periodId, int kind, bool create, int moment) {
    auto guard = Lock();
    const auto matches = [kind, moment](const CStrAction& row) {
        return row.GetId() == kind && row.GetType() == moment;
    };
    if (CStrAction* found = FindOwnedBy(periodId, kPeriodOf, matches)) {
        return found;
    }
    if (!create) {
        return nullptr;
    }
    CStrAction action;
    action.SetIdPeriod(periodId);
    action.SetId(kind);
    action.SetType(moment);
    Insert(action);
    // The insert made the held rows stale, so this search reads them again and returns a pointer
    // to the table's own row rather than to the local action.
    return FindOwnedBy(periodId, kPeriodOf, matches);
}

void CTableActions::DeleteAllForPeriod(const CStrPeriod& period) {
    auto guard = Lock();
    // The loop works on copies, since each deletion changes the table the rows came from.
    std::vector<CStrAction> rows;
    GetAllRecordsForPeriod(rows, period.GetKey());
    // While this is off, an invalidation only marks the cache stale; the call after the loop
    // empties it once, even when the period had no actions.
    SetClearOnInvalidate(false);
    for (CStrAction& row : rows) {
        DeleteRecord(row);
    }
    SetClearOnInvalidate(true);
    InvalidateCache();
}

// Stops at the first action whose period is missing, but count is already the number of all
// actions by then; an empty table gives 0 and true.
bool CTableActions::CheckConsistency(int& count) {
    return EveryParentExists<CStrPeriod>(count, *GetDB()->GetPeriods(),
                                         [](const CStrAction& row) { return row.GetIdPeriod(); });
}

// The order is free, as FillRecord picks fields by column id. Leaving a column out would load its
// field with the new record's value, and a later Update would write that over the stored one.
std::vector<PropId> CTableActions::ReadColumns() const {
    return {kPropIdAutonumeric, kPropId,    kPropIdPeriod, kPropType,  kPropIntOp1, kPropIntOp2, kPropIntOp3,
            kPropSzOp1,         kPropSzOp2, kPropSzOp3,    kPropStOp1, kPropStOp2,  kPropStOp3};
}

void CTableActions::FillRecord(CStrAction& record, const std::vector<PropValue>& values) const {
    for (const PropValue& value : values) {
        // A column the row lacks leaves its field as the caller's record had it.
        if (!value.found) {
            continue;
        }
        plat::SystemTime time;
        switch (value.id) {
        case kPropIdAutonumeric:
            record.SetKey(value.intValue);
            break;
        case kPropId:
            record.SetId(value.intValue);
            break;
        case kPropIdPeriod:
            record.SetIdPeriod(value.intValue);
            break;
        case kPropType:
            record.SetType(value.intValue);
            break;
        case kPropIntOp1:
            record.SetIntOp1(value.intValue);
            break;
        case kPropIntOp2:
            record.SetIntOp2(value.intValue);
            break;
        case kPropIntOp3:
            record.SetIntOp3(value.intValue);
            break;
        case kPropSzOp1:
            record.SetSzOp1(value.text);
            break;
        case kPropSzOp2:
            record.SetSzOp2(value.text);
            break;
        case kPropSzOp3:
            record.SetSzOp3(value.text);
            break;
        case kPropStOp1:
            // Starting from the record's current time means a value that can't be converted sets
            // the same time again, instead of an empty one.
            time = record.GetStOp1();
            FromFileTime(value.fileTime, time);
            record.SetStOp1(time);
            break;
        case kPropStOp2:
            time = record.GetStOp2();
            FromFileTime(value.fileTime, time);
            record.SetStOp2(time);
            break;
        case kPropStOp3:
            time = record.GetStOp3();
            FromFileTime(value.fileTime, time);
            record.SetStOp3(time);
            break;
        default:
            break;
        }
    }
}
