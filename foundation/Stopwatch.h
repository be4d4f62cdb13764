// CStopwatch: measures the time between Start and Stop with the platform's performance counter.
// On a device without a counter frequency it always reports 0 seconds.
#pragma once

#include <cstdint>

#include "foundation/ObjectBase.h"

class CStopwatch : public CObjectBase {
public:
    CStopwatch();

    void Start();
    void Stop();
    void Clear();
    // (stop - start) / frequency; 0 when the frequency is unknown or 0.
    float GetElapsedSeconds() const;

private:
    bool m_frequencyKnown = false;
    std::int64_t m_start = 0;
    std::int64_t m_stop = 0;
    std::int64_t m_frequency = 0;
};
