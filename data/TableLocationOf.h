// CTableLocationOf: the cells and LAC tables' shared body over their record class: definition, columns,
// bulk delete by place and the check that every row's place exists.
#pragma once

#include "data/DB.h"
#include "data/TableCache.h"
#include "data/TableLocation.h"
#include "data/TablePlaces.h"
#include "foundation/VornUtils.h"

// Stores bindings of a radio number to a place, with the number itself as the row's key. Rows come
// in through ReadColumns and FillRecord and are ordered by key; the by-place methods filter them
// into copies, and both the listing and the bulk delete work on those copies. A derived table
// supplies its name and the text for a failed update. Inherited members are called through this->
// because the base depends on Record, and a plain name would not be looked up there.
template <class Record> class CTableLocationOf : public CTableCache<Record, CTableLocation> {
    using Cache = CTableCache<Record, CTableLocation>;

public:
    CTableLocationOf(CDB* db, const wchar_t* name) : Cache(db, name) {}

    void CreateTable() override {
        this->CreateDatabase(plat::db::DatabaseSpec{this->GetName(),
                                                    0,
                                                    CTableLocation::kPropValue,
                                                    {{CTableLocation::kPropValue, L"ID_LAC", true},
                                                     {CTableLocation::kPropPlace, L"ID_PLACE", true}}});
    }

    // The key comes from the record, so its value must be set before the call: a record with value
    // 1234 is stored under key 1234.
    void Insert(CStrBase& record) override { this->InsertWithGivenKey(record, this->NewRowColumns(record)); }

    // Writes the place column only. Moving value 1234 from place 2 to place 5 stores ID_PLACE = 5
    // and leaves ID_LAC as it was, so a changed number cannot be saved this way.
    void Update(CStrBase& record) override {
        Record& location = this->Cast(record);
        this->UpdateRow(location,
                        {plat::db::PropValue::ofInt(CTableLocation::kPropPlace, location.GetPlace())},
                        UpdateErrorText(), location.GetValue());
    }

    void OnDeleteCascade(CStrBase&) override {}

    void GetAllRecordsForPlace(std::vector<Record>& out, int placeId) {
        this->AppendMatching(out, [placeId](const Record& row) { return row.GetPlace() == placeId; });
    }

    // The caller owns the returned objects, and changing them does not touch the table. A place
    // without rows gives an empty vector.
    std::vector<std::unique_ptr<CStrLocation>> GetLocationsForPlace(int placeId) override {
        std::vector<Record> rows;
        GetAllRecordsForPlace(rows, placeId);
        std::vector<std::unique_ptr<CStrLocation>> out;
        for (const Record& row : rows) {
            out.push_back(std::make_unique<Record>(row));
        }
        return out;
    }

    void DeleteAllForPlace(const CStrPlace& place) override {
        auto guard = this->Lock();
        std::vector<Record> rows;
        // The rows are copied out before the first delete, so the loop does not walk a collection
        // that the deletes are changing.
        GetAllRecordsForPlace(rows, place.GetKey());
        this->SetClearOnInvalidate(false);
        for (Record& row : rows) {
            this->DeleteRecord(row);
        }
        // Clearing goes back on before the invalidation that ends the batch; in the other order
        // that call would still run with clearing off.
        this->SetClearOnInvalidate(true);
        this->InvalidateCache();
    }

    bool CheckConsistency(int& count) override {
        return this->template EveryParentExists<CStrPlace>(count, *this->GetDB()->GetPlaces(),
                                                           [](const Record& row) { return row.GetPlace(); });
    }

protected:
    // The first error shown when an update's write fails; empty shows the store's error name.
    virtual std::wstring UpdateErrorText() const = 0;

    void WriteNewRow(CStrBase& record, plat::db::RowBuilder& row) override {
        const Record& location = this->Cast(record);
        row.integer(CTableLocation::kPropValue, location.GetValue());
        row.integer(CTableLocation::kPropPlace, location.GetPlace());
    }

    std::vector<plat::db::PropId> ReadColumns() const override {
        return {CTableLocation::kPropValue, CTableLocation::kPropPlace};
    }

    void FillRecord(Record& record, const std::vector<plat::db::PropValue>& values) const override {
        for (const plat::db::PropValue& value : values) {
            // A column the row lacks leaves the record's present value in place instead of
            // overwriting it with an unset one.
            if (!value.found) {
                continue;
            }
            if (value.id == CTableLocation::kPropValue) {
                record.SetValue(value.intValue);
            } else if (value.id == CTableLocation::kPropPlace) {
                record.SetPlace(value.intValue);
            }
        }
    }

    bool Less(const Record& a, const Record& b) const override { return CStrLocation::LessByKey(a, b); }

    // A row that cannot be read is reported by name and left out of the cache: no phantom (0, 0) row.
    void OnRowReadFailure(plat::db::Oid) override {
        // The error is fetched first, before another database call can replace it. The lambda
        // captures only a pointer to a string literal, which stays valid however late the message
        // is shown.
        const wchar_t* name = ReadFailureName(plat::db::DbVolume::lastError());
        if (name != nullptr) {
            this->ShowWhenUnlocked([name] { VornUtils::ProcesarError(L"%s", name); });
        }
    }

private:
    static const wchar_t* ReadFailureName(std::uint32_t error) {
        switch (error) {
        case plat::db::kErrorInvalidParameter:
            return L"ERROR_INVALID_PARAMETER";
        case 122:
            return L"ERROR_INSUFFICIENT_BUFFER ";
        case plat::db::kErrorNoData:
            return L"ERROR_NO_DATA ";
        case plat::db::kErrorNoMoreItems:
            return L"ERROR_NO_MORE_ITEMS ";
        case plat::db::kErrorKeyDeleted:
            return L"ERROR_KEY_DELETED";
        // Null tells OnRowReadFailure to show nothing, so a row failing with an unlisted error is
        // left out without a message.
        default:
            return nullptr;
        }
    }
};
