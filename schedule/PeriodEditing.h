// CPeriodEditing: adding and changing a place's periods so that they never overlap: the whole-day
// refusal, the overlap refusal and the split of an existing period that the new one begins inside.
#pragma once

#include <vector>

#include "data/StrPeriod.h"

class CDB;

class CPeriodEditing {
public:
    static constexpr const wchar_t* kTextFullDay = L"FRAME 24 NOT POSSIBLE";
    static constexpr const wchar_t* kTextIntersects = L"PERIOD INTERSECTS";
    static constexpr const wchar_t* kTextConfirmSplit = L"CONFIRM PERIOD SPLIT";

    // db may be null: the process-wide database is used. GUI thread: the boxes wait for the user.
    explicit CPeriodEditing(CDB* db = nullptr);

    // True when the period was inserted; it then carries its new Id.
    bool AddPeriod(CStrPeriod& period);
    // True when the period's row was rewritten.
    bool UpdatePeriod(CStrPeriod& period);

private:
    // An existing period the edited one begins inside: it keeps the part before the new begin, and a
    // copy with its actions takes the part after the new end when the new period ends inside it.
    // A whole-day period has no end of its own: one that a new period crosses the midnight of keeps the
    // rest of the day instead, from the new end to the new begin.
    struct Split {
        CStrPeriod existing;
        bool copyRest = false;
        bool keepsTheRestOfTheDay = false;
    };

    bool Store(CStrPeriod& period, bool update);
    // Every overlap is checked before anything is asked or written; false (after its box) on a refusal.
    bool PlanSplits(const CStrPeriod& period, const std::vector<CStrPeriod>& others,
                    std::vector<Split>& splits);
    void ApplySplit(const Split& split, const CStrPeriod& period);
    CDB& Db() const;

    CDB* m_db;
};
