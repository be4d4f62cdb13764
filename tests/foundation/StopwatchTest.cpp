// Tests of CStopwatch over the virtual clock, and on a clock without a counter frequency.
// No real time passes: the virtual clock's counter moves only when the test advances it.
#include "foundation/Stopwatch.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Clock.h"

namespace {

// A device whose performance counter has no frequency.
class ClockWithoutFrequency : public plat::Clock {
public:
    plat::SystemTime LocalTime() const override { return m_inner.LocalTime(); }
    uint64_t MonotonicMs() const override { return m_inner.MonotonicMs(); }
    int64_t PerformanceCounter() const override { return m_inner.PerformanceCounter(); }
    int64_t PerformanceFrequency() const override { return 0; }
    void WaitUntil(plat::Waiter& waiter, uint64_t deadlineMs) override {
        m_inner.WaitUntil(waiter, deadlineMs);
    }
    void AdvanceBy(uint64_t ms) { m_inner.AdvanceBy(ms); }

private:
    plat::VirtualClock m_inner;
};

// A device up for ten days: its counter is far from zero when the stopwatch starts.
class ClockUpForDays : public plat::Clock {
public:
    plat::SystemTime LocalTime() const override { return m_inner.LocalTime(); }
    uint64_t MonotonicMs() const override { return m_inner.MonotonicMs(); }
    int64_t PerformanceCounter() const override {
        return m_inner.PerformanceCounter() + 10 * 86'400 * m_inner.PerformanceFrequency();
    }
    int64_t PerformanceFrequency() const override { return m_inner.PerformanceFrequency(); }
    void WaitUntil(plat::Waiter& waiter, uint64_t deadlineMs) override {
        m_inner.WaitUntil(waiter, deadlineMs);
    }
    void AdvanceBy(uint64_t ms) { m_inner.AdvanceBy(ms); }

private:
    plat::VirtualClock m_inner;
};

TEST(StopwatchTest, AShortSpanLongAfterTheDeviceStartedIsNotLost) {
    auto clock = std::make_shared<ClockUpForDays>();
    plat::ScopedClock scoped(clock);
    CStopwatch watch;
    watch.Start();
    clock->AdvanceBy(2);
    watch.Stop();
    EXPECT_NEAR(watch.GetElapsedSeconds(), 0.002f, 0.0001f);
}

TEST(StopwatchTest, MeasuresTheTimeBetweenStartAndStop) {
    auto clock = std::make_shared<plat::VirtualClock>();
    plat::ScopedClock scoped(clock);
    CStopwatch watch;
    watch.Start();
    clock->AdvanceBy(1500);
    watch.Stop();
    EXPECT_NEAR(watch.GetElapsedSeconds(), 1.5f, 0.001f);
}

TEST(StopwatchTest, ClearedReadsZero) {
    auto clock = std::make_shared<plat::VirtualClock>();
    plat::ScopedClock scoped(clock);
    CStopwatch watch;
    watch.Start();
    clock->AdvanceBy(250);
    watch.Stop();
    watch.Clear();
    EXPECT_EQ(watch.GetElapsedSeconds(), 0.0f);
}

TEST(StopwatchTest, WithoutFrequencyAlwaysReportsZero) {
    auto clock = std::make_shared<ClockWithoutFrequency>();
    plat::ScopedClock scoped(clock);
    CStopwatch watch;
    watch.Start();
    clock->AdvanceBy(2000);
    watch.Stop();
    EXPECT_EQ(watch.GetElapsedSeconds(), 0.0f);
}

} // namespace
