// CDeferredChain: the device changes that must happen one after another (the radio, call forwarding, the
// power state); each is requested only once the one before it has run on its manager's worker.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/WorkerThread.h"

class CDeferredChain : public WorkerThread {
public:
    struct Step {
        int managerId = 0;
        int value = 0;
        int delayMs = 0;
        // Call forwarding: the change goes through the forwarding hook with its own number.
        bool callForward = false;
        std::wstring number;
    };
    using Chain = std::vector<Step>;
    using ForwardCalls = std::function<void(int value, const std::wstring& number, int delayMs)>;
    // A step whose manager is absent (or cannot take it) is reported here and left out.
    using MissingStep = std::function<void(const Step& step)>;

    // How often a step looks whether its manager has run the change, and how long past its own delay it
    // waits at most before the next step goes anyway.
    static constexpr uint32_t kPollMs = 100;
    static constexpr uint32_t kStepWaitMs = 60'000;
    static constexpr int kCommandRunChain = 1;

    CDeferredChain(ForwardCalls forwardCalls, MissingStep missing);
    ~CDeferredChain() override;

    // Chains run in the order they were queued, each to its end before the next begins.
    void Queue(Chain chain);

protected:
    void HandleCommand(int command, const Param& parameter) override;

private:
    // False when the chain was cancelled.
    bool RunStep(const Step& step);
    bool WaitUntilRun(int managerId, int executedBefore, uint32_t delayMs);

    const ForwardCalls m_forwardCalls;
    const MissingStep m_missing;
};
