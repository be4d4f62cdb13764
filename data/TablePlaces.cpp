// CTablePlaces: the places database's definition, its columns, the default place and the cascade.
// Texts are cut to 99 characters on every write, as the stored rows have always held.
#include "data/TablePlaces.h"

#include "data/DB.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePeriods.h"

using namespace plat::db;

// Stores places and, when one is deleted, removes the rows that hang on it in the LAC, cell and
// period tables. New rows go through WriteNewRow and changes through Update, and both shorten the
// texts to the same limit. Reads ask for the columns in ReadColumns and match them by id in
// FillRecord. The two counters are shared by all instances and only record use.
std::atomic<int> CTablePlaces::CounterFindAndFill{0};
std::atomic<int> CTablePlaces::CounterGetAllRecords{0};

namespace {

// Text within the limit comes back whole, including an empty one; a text of 120 characters keeps
// its first 99.
std::wstring Cut(const std::wstring& text) {
    return text.substr(0, CTablePlaces::kMaxText);
}

} // namespace

CTablePlaces::CTablePlaces(CDB* db) : CTableCache<CStrPlace>(db, kName) {}

void CTablePlaces::CreateTable() {
    CreateDatabase(DatabaseSpec{kName,
                                kDatabaseType,
                                kPropId,
                                {{kPropName, L"SYM", false},
                                 {kPropDescription, L"Desc", false},
                                 {kPropImage, L"Image", false},
                                 {kPropId, L"ID", true}}});
}

void CTablePlaces::WriteNewRow(CStrBase& record, RowBuilder& row) {
    const CStrPlace& place = Cast(record);
    // The ID column is written only for a place that already has a key, as when an import restores
    // the default place under its fixed id. Without one the column is left out and the row is
    // numbered on insert.
    if (place.GetKey() != CStrPlace::kNoId) {
        row.integer(kPropId, place.GetKey());
    }
    row.text(kPropName, std::wstring_view(place.GetName()).substr(0, kMaxText));
    row.text(kPropDescription, std::wstring_view(place.GetDescription()).substr(0, kMaxText));
    row.text(kPropImage, std::wstring_view(place.GetImage()).substr(0, kMaxText));
}

void CTablePlaces::Insert(CStrBase& record) {
    InsertWithAutoKey(record, NewRowColumns(record));
}

// The ID is not among the written columns, so the cells, LACs and periods that refer to the place
// stay bound to it.
void CTablePlaces::Update(CStrBase& record) {
    CStrPlace& place = Cast(record);
    UpdateRow(place,
              {PropValue::ofText(kPropDescription, Cut(place.GetDescription())),
               PropValue::ofText(kPropName, Cut(place.GetName())),
               PropValue::ofText(kPropImage, Cut(place.GetImage()))},
              L"Exception upgrading registry in table Places", place.GetKey());
}

bool CTablePlaces::FindAndFill(CStrBase& record) {
    ++CounterFindAndFill;
    return CTableCache<CStrPlace>::FindAndFill(record);
}

// The texts are translated once and stored as plain text, so a later change of language does not
// alter the row. With kNoId the key is left to the numbering.
void CTablePlaces::InsertDefaultRecords() {
    CStrPlace place(Translated(L"UNKNOWN"), Translated(L"DEFAULT PLACE"), kDefaultImage, CStrPlace::kNoId);
    Insert(place);
}

// The three tables find their rows by the place's key, so the record must still carry it. The
// periods table removes the actions of its periods itself, which is why they are not named here.
void CTablePlaces::OnDeleteCascade(CStrBase& record) {
    const CStrPlace& place = Cast(record);
    CDB* db = GetDB();
    db->GetLACs()->DeleteAllForPlace(place);
    db->GetCells()->DeleteAllForPlace(place);
    db->GetPeriods()->DeleteAllForPlace(place);
    InvalidateCache();
}

// A place has no parent row to look for, so the result is always true and only the count carries
// information.
bool CTablePlaces::CheckConsistency(int& count) {
    count = static_cast<int>(GetAllRecords()->size());
    return true;
}

std::vector<PropId> CTablePlaces::ReadColumns() const {
    ++CounterGetAllRecords;
    return {kPropId, kPropName, kPropDescription, kPropImage};
}

void CTablePlaces::FillRecord(CStrPlace& record, const std::vector<PropValue>& values) const {
    for (const PropValue& value : values) {
        // A text missing from the row leaves the record's field as it was.
        if (!value.found) {
            continue;
        }
        switch (value.id) {
        case kPropId:
            record.SetKey(value.intValue);
            break;
        case kPropName:
            record.SetName(value.text);
            break;
        case kPropDescription:
            record.SetDescription(value.text);
            break;
        case kPropImage:
            record.SetImage(value.text);
            break;
        default:
            break;
        }
    }
}
