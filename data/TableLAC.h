// CTableLAC: the LAC database ("lacs"): location area codes bound to places, keyed by the code.
// Same definition as the cells database; it counts its cache requests for the end-of-run trace.
#pragma once

#include <atomic>

#include "data/StrLAC.h"
#include "data/TableLocationOf.h"

class CTableLAC : public CTableLocationOf<CStrLAC> {
public:
    static constexpr const wchar_t* kName = L"lacs";

    explicit CTableLAC(CDB* db) : CTableLocationOf<CStrLAC>(db, kName) {}

    std::vector<CStrLAC>* GetAllRecords() {
        ++_iInvokeCounterGetAllRecords;
        return CTableLocationOf<CStrLAC>::GetAllRecords();
    }

    static inline std::atomic<int> _iInvokeCounterGetAllRecords{0};

protected:
    std::wstring UpdateErrorText() const override { return L"Exception upgrading registry in lac table"; }
};
