// CTableCell: the cells database ("cells"): cell ids bound to places, keyed by the cell id.
// An update's failed write shows the store's error name.
#pragma once

#include "data/StrCell.h"
#include "data/TableLocationOf.h"

class CTableCell : public CTableLocationOf<CStrCell> {
public:
    static constexpr const wchar_t* kName = L"cells";

    explicit CTableCell(CDB* db) : CTableLocationOf<CStrCell>(db, kName) {}

protected:
    std::wstring UpdateErrorText() const override { return {}; }
};
