// CRadioCycleGate: a holder under a lock and bounded, cancellable waits on the platform clock.
#include "managers/RadioCycleGate.h"

#include "foundation/AppHooks.h"
#include "foundation/EventLogEntry.h"
#include "foundation/TraceLog.h"
#include "platform/core/Clock.h"

CRadioCycleGate& CRadioCycleGate::Get() {
    static CRadioCycleGate gate;
    return gate;
}

bool CRadioCycleGate::Acquire(Owner owner, const std::atomic<bool>& stop, int category) {
    plat::Clock& clock = plat::Clock::Get();
    const uint64_t deadline = clock.MonotonicMs() + kWaitLimitMs;
    for (;;) {
        {
            std::lock_guard lock(m_lock);
            if (m_holder == Owner::None || m_holder == owner) {
                m_holder = owner;
                return true;
            }
        }
        if (stop.load())
            return false;
        if (clock.MonotonicMs() >= deadline) {
            const std::wstring text = AppHooks::GetText(L"EVENT_LOG_MGR_RADIO_BUSY");
            AppHooks::AddEvent(category, CEventLogEntry::kWarning, text, text);
            TraceLog(kTraceError, L"CRadioCycleGate: la radio siguio ocupada; se abandona el cambio");
            return false;
        }
        // A sleep cut short means the waiting thread is being let go.
        if (!clock.Sleep(kWaitSliceMs))
            return false;
    }
}

void CRadioCycleGate::Release(Owner owner) {
    std::lock_guard lock(m_lock);
    if (m_holder == owner)
        m_holder = Owner::None;
}

CRadioCycleGate::Owner CRadioCycleGate::Holder() const {
    std::lock_guard lock(m_lock);
    return m_holder;
}
