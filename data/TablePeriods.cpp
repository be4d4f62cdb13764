// CTablePeriods: the periods database's definition, its columns, the default period, the bulk delete by
// place (with the actions of each period) and the check that every period's place exists.
#include "data/TablePeriods.h"

#include "data/DB.h"
#include "data/TableActions.h"
#include "data/TablePlaces.h"

using namespace plat::db;

namespace {

// The parent of a period, for the look-ups by place.
constexpr auto kPlaceOf = [](const CStrPeriod& period) { return period.GetIdPlace(); };

} // namespace

// Maps periods to database rows and back, and keeps them in step with the places above them and
// the actions below them. Inserts and updates both go through WriteColumns; reads go through
// ReadColumns and FillRecord. The by-place methods all build on GetAllRecordsForPlace, which hands
// out copies. Bulk changes hold the table's lock from the first read to the final invalidation.
CTablePeriods::CTablePeriods(CDB* db) : CTableCache<CStrPeriod>(db, kName) {}

void CTablePeriods::CreateTable() {
    CreateDatabase(DatabaseSpec{kName,
                                0,
                                kPropId,
                                {{kPropId, L"Id", true},
                                 {kPropName, L"SYM", true},
                                 {kPropIdPlace, L"IdPlace", true},
                                 {kPropInitHour, L"InitHour", true},
                                 {kPropInitMinute, L"InitMinute", true},
                                 {kPropEndHour, L"EndHour", true},
                                 {kPropEndMinute, L"EndMinute", true}}});
}

// Shared by new rows and updates, so a column added here reaches both. The Id is left out because
// inserts get it by numbering and updates must not change it. Of each time only hour and minute
// are stored: 09:30 to 17:45 becomes 9, 30, 17 and 45.
void CTablePeriods::WriteColumns(const CStrPeriod& period, RowBuilder& row) const {
    row.text(kPropName, period.GetName());
    row.integer(kPropIdPlace, period.GetIdPlace());
    row.integer(kPropInitHour, period.GetBegin().hour);
    row.integer(kPropInitMinute, period.GetBegin().minute);
    row.integer(kPropEndHour, period.GetEnd().hour);
    row.integer(kPropEndMinute, period.GetEnd().minute);
}

void CTablePeriods::WriteNewRow(CStrBase& record, RowBuilder& row) {
    WriteColumns(Cast(record), row);
}

void CTablePeriods::Insert(CStrBase& record) {
    InsertWithAutoKey(record, NewRowColumns(record));
}

void CTablePeriods::Update(CStrBase& record) {
    CStrPeriod& period = Cast(record);
    RowBuilder row;
    WriteColumns(period, row);
    UpdateRow(period, row.values(), L"Exception upgrading registry in table Periods", period.GetKey());
}

bool CTablePeriods::FindAndFill(CStrBase& record) {
    ++_iInvokeCounterFindAndFill;
    return CTableCache<CStrPeriod>::FindAndFill(record);
}

void CTablePeriods::OnDeleteCascade(CStrBase& record) {
    GetDB()->GetActions()->DeleteAllForPeriod(Cast(record));
}

// Appends to the vector, so rows already in it stay. The counter also rises when the bulk delete
// or the count calls this method.
void CTablePeriods::GetAllRecordsForPlace(std::vector<CStrPeriod>& out, int placeId) {
    ++CounterGetAllRecordsForPlace;
    AppendOwnedBy(out, placeId, kPlaceOf);
}

// Begin and end are not set here, so the period takes the times that a new CStrPeriod starts with.
void CTablePeriods::InsertDefaultPeriod(int placeId) {
    auto guard = Lock();
    CStrPeriod period;
    period.SetName(kDefaultPeriodName);
    period.SetIdPlace(placeId);
    Insert(period);
    InvalidateCache();
}

void CTablePeriods::DeleteAllForPlace(const CStrPlace& place) {
    auto guard = Lock();
    std::vector<CStrPeriod> rows;
    GetAllRecordsForPlace(rows, place.GetKey());
    // Clearing stays off while the rows go one by one; the single invalidation after the loop
    // covers the whole batch.
    SetClearOnInvalidate(false);
    for (CStrPeriod& row : rows) {
        DeleteRecord(row);
        // The actions are looked up from the copied period, which still holds its key after its
        // row has been deleted.
        GetDB()->GetActions()->DeleteAllForPeriod(row);
    }
    SetClearOnInvalidate(true);
    InvalidateCache();
}

// Counts by copying the place's rows, so the cost grows with their number. A place without periods
// gives 0.
int CTablePeriods::GetNumRecordsForPlace(int placeId) {
    ++CounterGetNumRecordsForPlace;
    std::vector<CStrPeriod> rows;
    GetAllRecordsForPlace(rows, placeId);
    return static_cast<int>(rows.size());
}

bool CTablePeriods::CheckConsistency(int& count) {
    return EveryParentExists<CStrPlace>(count, *GetDB()->GetPlaces(),
                                        [](const CStrPeriod& row) { return row.GetIdPlace(); });
}

// The counter rises once per request for the column list, not per row. FillRecord matches values
// by id, so the order of this list does not matter to it.
std::vector<PropId> CTablePeriods::ReadColumns() const {
    ++_iInvokeCounterGetAllRecords;
    return {kPropId, kPropName, kPropIdPlace, kPropInitHour, kPropInitMinute, kPropEndHour, kPropEndMinute};
}

void CTablePeriods::FillRecord(CStrPeriod& record, const std::vector<PropValue>& values) const {
    // Hour and minute arrive as separate columns, so both times are gathered in local copies and
    // set after the loop. Starting from the record's own times keeps any part whose column is not
    // found.
    plat::SystemTime begin = record.GetBegin();
    plat::SystemTime end = record.GetEnd();
    for (const PropValue& value : values) {
        if (!value.found) {
            continue;
        }
        // Computed for every found value but used only by the four time cases; the Id and IdPlace
        // cases take the full integer, which 16 bits could cut short.
        const auto part = static_cast<std::uint16_t>(value.intValue);
        switch (value.id) {
        case kPropId:
            record.SetKey(value.intValue);
            break;
        case kPropName:
            record.SetName(value.text);
            break;
        case kPropIdPlace:
            record.SetIdPlace(value.intValue);
            break;
        case kPropInitHour:
            begin.hour = part;
            break;
        case kPropInitMinute:
            begin.minute = part;
            break;
        case kPropEndHour:
            end.hour = part;
            break;
        case kPropEndMinute:
            end.minute = part;
            break;
        default:
            break;
        }
    }
    record.SetBegin(begin);
    record.SetEnd(end);
}
