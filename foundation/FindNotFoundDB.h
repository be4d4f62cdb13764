// CFindNotFoundDB: the not-found case of a database search, caught apart from other database faults.
// It adds nothing to CExceptionDB but its type.
#pragma once

#include "foundation/ExceptionDB.h"

class CFindNotFoundDB : public CExceptionDB {
public:
    using CExceptionDB::CExceptionDB;
};
