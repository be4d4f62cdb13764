// CTimeRange: a span of the day between two times; a start after the end wraps past midnight and a
// start equal to the end covers the whole day.
#pragma once

#include "foundation/TimeOfDay.h"

class CTimeRange {
public:
    // Period records build their range from their begin and end times (hour and minute only).
    CTimeRange(const CTimeOfDay& start, const CTimeOfDay& end) : m_start(start), m_end(end) {}
    CTimeRange(const CTimeRange&) = default;
    CTimeRange& operator=(const CTimeRange&) = default;
    virtual ~CTimeRange() = default;

    const CTimeOfDay& GetStart() const { return m_start; }
    const CTimeOfDay& GetEnd() const { return m_end; }

    bool IsFullDay() const { return m_start == m_end; }
    // With inclusiveStart the start belongs to the range and the end does not; without it, the reverse.
    bool Contains(const CTimeOfDay& t, bool inclusiveStart) const;
    // True when inner's start lies strictly inside this range (neither at its start nor at its end).
    bool StartsInside(const CTimeRange& inner) const;
    // Ranges that only touch (one ends where the other starts) do not overlap.
    bool Overlaps(const CTimeRange& other) const;

private:
    CTimeOfDay m_start;
    CTimeOfDay m_end;
};
