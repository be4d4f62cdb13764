// CTimeOfDay: an hour and a minute of the day, compared hour first.
// Values are kept as given: callers decide what a valid time is.
#pragma once

#include "foundation/ObjectBase.h"
#include "platform/core/Clock.h"

class CTimeOfDay : public CObjectBase {
public:
    CTimeOfDay() = default;
    CTimeOfDay(int hour, int minute) : m_hour(hour), m_minute(minute) {}
    // Seconds and the date of the system time are ignored.
    explicit CTimeOfDay(const plat::SystemTime& time) : m_hour(time.hour), m_minute(time.minute) {}
    CTimeOfDay(const CTimeOfDay&) = default;
    CTimeOfDay& operator=(const CTimeOfDay&) = default;

    int GetHour() const { return m_hour; }
    int GetMinute() const { return m_minute; }

    bool operator==(const CTimeOfDay& other) const { return Compare(other) == 0; }
    bool operator!=(const CTimeOfDay& other) const { return Compare(other) != 0; }
    bool operator<(const CTimeOfDay& other) const { return Compare(other) < 0; }
    bool operator>(const CTimeOfDay& other) const { return Compare(other) > 0; }
    bool operator<=(const CTimeOfDay& other) const { return Compare(other) <= 0; }
    bool operator>=(const CTimeOfDay& other) const { return Compare(other) >= 0; }

private:
    int Compare(const CTimeOfDay& other) const {
        if (m_hour != other.m_hour) {
            return m_hour < other.m_hour ? -1 : 1;
        }
        if (m_minute != other.m_minute) {
            return m_minute < other.m_minute ? -1 : 1;
        }
        return 0;
    }

    int m_hour = 0;
    int m_minute = 0;
};
