// CTableLocation: what the cells and LAC tables share and the database object hands out by location mode.
// Both bind a radio number (the key) to a place; neither numbers its rows itself.
#pragma once

#include "data/StrLocation.h"
#include "data/StrPlace.h"
#include "data/Table.h"

class CTableLocation : public CTable {
public:
    static constexpr plat::db::PropId kPropValue = 0x00010003; // "ID_LAC", the key
    static constexpr plat::db::PropId kPropPlace = 0x00020003; // "ID_PLACE"

    using CTable::CTable;

    // Deletes every row bound to the place.
    virtual void DeleteAllForPlace(const CStrPlace& place) = 0;
    // Copies of the rows bound to the place, appended in value order.
    virtual std::vector<std::unique_ptr<CStrLocation>> GetLocationsForPlace(int placeId) = 0;

    plat::db::PropId GetKeyPropId() const override { return kPropValue; }
    void InsertDefaultRecords() override {}
};
