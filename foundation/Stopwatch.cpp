// CStopwatch: counter reads go through plat::Clock so that tests can drive them with the virtual clock.
// The frequency is read once, at construction, as the phone did.
#include "foundation/Stopwatch.h"

#include "platform/core/Clock.h"

CStopwatch::CStopwatch() {
    m_frequency = static_cast<std::int64_t>(plat::Clock::Get().PerformanceFrequency());
    m_frequencyKnown = m_frequency != 0;
}

void CStopwatch::Start() {
    m_start = static_cast<std::int64_t>(plat::Clock::Get().PerformanceCounter());
}

void CStopwatch::Stop() {
    m_stop = static_cast<std::int64_t>(plat::Clock::Get().PerformanceCounter());
}

void CStopwatch::Clear() {
    m_start = 0;
    m_stop = 0;
}

float CStopwatch::GetElapsedSeconds() const {
    if (!m_frequencyKnown || m_frequency == 0) {
        return 0.0f;
    }
    // The difference first: a counter far from zero has no float close enough to it to keep a short span.
    return static_cast<float>(static_cast<double>(m_stop - m_start) / static_cast<double>(m_frequency));
}
