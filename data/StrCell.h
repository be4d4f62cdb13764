// CStrCell: a cell id bound to a place (table "cells").
// Same content as a LAC; only its table and its trace form differ.
#pragma once

#include "data/StrLocation.h"

class CStrCell : public CStrLocation {
public:
    std::wstring ToString() const override { return TraceForm(L"CStrCell:[%d,%d,%d]"); }
};
