// CTimeRange: containment and overlap of day ranges, including ranges that wrap past midnight.
// A whole-day range contains every time; without its start, every time but the start itself.
#include "foundation/TimeRange.h"

bool CTimeRange::Contains(const CTimeOfDay& t, bool inclusiveStart) const {
    if (m_start < m_end) {
        return inclusiveStart ? (m_start <= t && t < m_end) : (m_start < t && t <= m_end);
    }
    if (IsFullDay()) {
        // The start and the end are the same instant: leaving the start out wins over keeping the end.
        return inclusiveStart || t != m_start;
    }
    return inclusiveStart ? (t >= m_start || t < m_end) : (t > m_start || t <= m_end);
}

bool CTimeRange::StartsInside(const CTimeRange& inner) const {
    return Contains(inner.m_start, true) && Contains(inner.m_start, false);
}

bool CTimeRange::Overlaps(const CTimeRange& other) const {
    if (IsFullDay() || other.IsFullDay()) {
        return true;
    }
    if (Contains(other.m_start, true)) {
        return true;
    }
    if (Contains(other.m_end, false)) {
        return true;
    }
    return other.StartsInside(*this);
}
