// CPeriodEditing: the checks against the place's other periods, one question for the split, and the
// splits and the edited period written as one change of the volume, so a refusal changes nothing.
#include "schedule/PeriodEditing.h"

#include "data/DB.h"
#include "data/StrAction.h"
#include "data/TableActions.h"
#include "data/TablePeriods.h"
#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/TimeRange.h"
#include "foundation/VornUtils.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;

CTimeRange RangeOf(const CStrPeriod& period) {
    return CTimeRange(CTimeOfDay(period.GetBegin()), CTimeOfDay(period.GetEnd()));
}

int MinuteOfDay(const plat::SystemTime& time) {
    return time.hour * 60 + time.minute;
}

// Minutes from `from` forward to `to`, in [0, a day).
int MinutesForward(int from, int to) {
    return ((to - from) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
}

// A whole-day range lasts a day, not zero minutes.
int LengthOf(const CStrPeriod& period) {
    const int length = MinutesForward(MinuteOfDay(period.GetBegin()), MinuteOfDay(period.GetEnd()));
    return length == 0 ? kMinutesPerDay : length;
}

} // namespace

CPeriodEditing::CPeriodEditing(CDB* db) : m_db(db) {}

CDB& CPeriodEditing::Db() const {
    CDB* db = m_db != nullptr ? m_db : CDB::GetInstance();
    if (db == nullptr)
        throw CBaseException(L"CPeriodEditing: no database");
    return *db;
}

bool CPeriodEditing::AddPeriod(CStrPeriod& period) {
    return Store(period, false);
}

bool CPeriodEditing::UpdatePeriod(CStrPeriod& period) {
    return Store(period, true);
}

bool CPeriodEditing::Store(CStrPeriod& period, bool update) {
    CDB& db = Db();
    std::vector<CStrPeriod> others;
    db.GetPeriods()->GetAllRecordsForPlace(others, period.GetIdPlace());
    if (update)
        std::erase_if(others, [&](const CStrPeriod& other) { return other.GetKey() == period.GetKey(); });
    // A whole-day period overlaps every other one, whether it is added or an existing one is widened.
    if (!others.empty() && RangeOf(period).IsFullDay()) {
        VornUtils::TextBox(0, AppHooks::GetText(kTextFullDay));
        return false;
    }
    std::vector<Split> splits;
    if (!PlanSplits(period, others, splits))
        return false;
    if (!splits.empty()) {
        const std::wstring& name = splits.front().existing.GetName();
        if (VornUtils::QuestionBox(0, AppHooks::GetText(kTextConfirmSplit), name, name) !=
            VornUtils::kAnswerYes)
            return false;
    }
    db.RunInTransaction([&] {
        for (const Split& split : splits)
            ApplySplit(split, period);
        if (update)
            db.GetPeriods()->Update(period);
        else
            db.GetPeriods()->Insert(period);
    });
    return true;
}

bool CPeriodEditing::PlanSplits(const CStrPeriod& period, const std::vector<CStrPeriod>& others,
                                std::vector<Split>& splits) {
    const CTimeRange range = RangeOf(period);
    for (const CStrPeriod& existing : others) {
        const CTimeRange existingRange = RangeOf(existing);
        if (!range.Overlaps(existingRange))
            continue;
        // Measured from the existing begin: where the new period begins and ends inside the existing one.
        const int begin = MinutesForward(MinuteOfDay(existing.GetBegin()), MinuteOfDay(period.GetBegin()));
        const int end = begin + LengthOf(period);
        if (existingRange.StartsInside(range) && end > kMinutesPerDay && existingRange.IsFullDay()) {
            splits.push_back(Split{existing, false, true});
            continue;
        }
        // Beginning outside, or running on round the day into the part the existing period keeps.
        if (!existingRange.StartsInside(range) || end > kMinutesPerDay) {
            VornUtils::TextBox(0, AppHooks::GetText(kTextIntersects), existing.GetName());
            return false;
        }
        // Ending exactly at (or after) the existing end leaves nothing after it: no copy, surely not a
        // whole-day one.
        splits.push_back(Split{existing, end < LengthOf(existing)});
    }
    return true;
}

void CPeriodEditing::ApplySplit(const Split& split, const CStrPeriod& period) {
    CDB& db = Db();
    CStrPeriod kept = split.existing;
    if (split.keepsTheRestOfTheDay)
        kept.SetBegin(period.GetEnd());
    kept.SetEnd(period.GetBegin());
    db.GetPeriods()->Update(kept);
    if (!split.copyRest)
        return;
    CStrPeriod rest = split.existing;
    rest.SetBegin(period.GetEnd());
    rest.SetOid(0);
    rest.SetKey(CStrPeriod::kNoId);
    db.GetPeriods()->Insert(rest);
    std::vector<CStrAction> actions;
    db.GetActions()->GetAllRecordsForPeriod(actions, split.existing.GetKey());
    for (CStrAction& action : actions) {
        action.SetOid(0);
        action.SetKey(CStrAction::kNoId);
        action.SetIdPeriod(rest.GetKey());
        db.GetActions()->Insert(action);
    }
}
