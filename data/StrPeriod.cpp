// CStrPeriod: clearing, trace form, the within-one-day test and the order by begin time.
// Only hours and minutes take part: the tables store nothing else of the two times.
#include "data/StrPeriod.h"

#include "platform/core/Format.h"

CStrPeriod::CStrPeriod() = default;

std::wstring CStrPeriod::ToString() const {
    return plat::FormatN(kMaxTraceChars, L"CStrPeriod:[%d,%d,%s,%d,(%02d:%02d),(%02d:%02d)]", GetOid(), m_id,
                         m_name, m_idPlace, m_begin.hour, m_begin.minute, m_end.hour, m_end.minute);
}

void CStrPeriod::Clear() {
    m_id = kNoId;
    m_idPlace = kNoId;
    m_name.clear();
    m_begin = plat::SystemTime{};
    m_end = plat::SystemTime{};
}

bool CStrPeriod::IsWithinOneDay() const {
    if (m_end.hour == 0) {
        return true;
    }
    if (m_end.hour != m_begin.hour) {
        return m_end.hour > m_begin.hour;
    }
    return m_end.minute >= m_begin.minute;
}

bool CStrPeriod::LessByBegin(const CStrPeriod& a, const CStrPeriod& b) {
    if (a.m_begin.hour != b.m_begin.hour) {
        return a.m_begin.hour < b.m_begin.hour;
    }
    return a.m_begin.minute < b.m_begin.minute;
}
