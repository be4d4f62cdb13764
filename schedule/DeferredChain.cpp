// CDeferredChain: deferred device changes run in order on a worker of their own, so the schedule
// engine's worker never waits out a manager's delay.
#include "schedule/DeferredChain.h"

#include "foundation/AppHooks.h"
#include "foundation/Mgr.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"

CDeferredChain::CDeferredChain(ForwardCalls forwardCalls, MissingStep missing)
    : WorkerThread(kStopFinishCurrent, 0), m_forwardCalls(std::move(forwardCalls)),
      m_missing(std::move(missing)) {
    Start();
}

CDeferredChain::~CDeferredChain() {
    Stop();
}

void CDeferredChain::Queue(Chain chain) {
    if (!chain.empty())
        PostCommand(kCommandRunChain, plat::kInfinite, std::move(chain));
}

void CDeferredChain::HandleCommand(int command, const Param& parameter) {
    const auto* chain = std::any_cast<Chain>(&parameter);
    if (command != kCommandRunChain || chain == nullptr)
        return;
    for (const Step& step : *chain)
        if (!RunStep(step))
            return;
}

bool CDeferredChain::RunStep(const Step& step) {
    CMgr* manager = CMgr::GetMgr(step.managerId);
    if (manager == nullptr || (step.callForward && !m_forwardCalls)) {
        if (m_missing)
            m_missing(step);
        return true;
    }
    // A request that changes nothing queues nothing: there is nothing to wait for.
    if (step.value == CMgr::kStatusNoChange)
        return true;
    const int executedBefore = manager->GetExecutedCount();
    if (step.callForward)
        m_forwardCalls(step.value, step.number, step.delayMs);
    else
        manager->ForceStatus(step.value, 0, 0, step.delayMs);
    return WaitUntilRun(step.managerId, executedBefore, static_cast<uint32_t>(step.delayMs));
}

// Managers tell nothing when a request has run (some never read their device), so the step watches
// their worker: one more command done and nothing left queued.
bool CDeferredChain::WaitUntilRun(int managerId, int executedBefore, uint32_t delayMs) {
    auto& clock = plat::Clock::Get();
    const uint64_t deadline = clock.DeadlineAfter(delayMs + kStepWaitMs);
    while (true) {
        CMgr* manager = CMgr::GetMgr(managerId);
        if (manager == nullptr)
            return true;
        if (manager->GetExecutedCount() > executedBefore && manager->IsIdle())
            return true;
        if (clock.MonotonicMs() >= deadline) {
            AppHooks::Trace(
                kTraceWarning,
                plat::Format(L"CDeferredChain: manager %d did not run its change in time", managerId));
            return true;
        }
        if (!clock.Sleep(kPollMs))
            return false;
    }
}
