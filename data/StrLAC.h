// CStrLAC: a location area code bound to a place (table "lacs").
// Same content as a cell; only its table and its trace form differ.
#pragma once

#include "data/StrLocation.h"

class CStrLAC : public CStrLocation {
public:
    std::wstring ToString() const override { return TraceForm(L"CStrLAC:[%d,%d,%d]"); }
};
