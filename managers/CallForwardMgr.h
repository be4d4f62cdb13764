// CCallForwardMgr: switches unconditional call forwarding to a number on (non-zero) and off (0) through
// the telephony line. Each request carries its own number; the line is opened for the request and
// closed once the network answered it. It never reads the device: its status stays "not read".
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Mgr.h"
#include "platform/core/Event.h"

class CCallForwardMgr : public CMgr {
public:
    // The forward list's destination field holds 20 wide characters with the terminator.
    static constexpr size_t kNumberMaxChars = 19;
    // How long a request waits for the network's answer.
    static constexpr uint32_t kReplyWaitMs = 10'000;
    static constexpr uint32_t kLineDevice = 0;
    static constexpr uint32_t kLineApiVersion = 0x20000;
    static constexpr uint32_t kLinePrivilegeNone = 1;
    static constexpr uint32_t kRingsBeforeNoAnswer = 1;
    static constexpr uint32_t kAddressId = 0;
    // The worker command of a request with its number.
    static constexpr int kCommandForward = 1;

    // The forward list as the line reads it: one unconditional entry, the number at a fixed offset.
    static constexpr size_t kForwardListBytes = 97;
    static constexpr size_t kDestinationOffset = 56;
    static constexpr size_t kDestinationBytes = 40;

    CCallForwardMgr();
    // Ends the wait of a request in progress first, so that the worker stops at once.
    ~CCallForwardMgr() override;

    static CCallForwardMgr* GetInstance();

    void Initialize() override {}
    int GetId() const override { return kIdCallForward; }
    void RefreshStatusChild() override {}
    // A change without a number (the generic request): only "off" can be applied.
    void ForceStatusChild(int value, int timeLimitMin) override;
    void SwitchOn() override {}
    void HandleCommand(int command, int value) override;
    std::wstring GetName() override;
    std::wstring GetStatusName(int value) override;

    // The change request of forwarding with its number, after delayMs on the worker: the event-log entry
    // of a change now, Forward on the worker later.
    void RequestForward(int on, const std::wstring& number, int delayMs);
    // On the worker: forwards to number (on) or cancels forwarding (off); waits for the network's answer.
    virtual void Forward(int on, const std::wstring& number);
    // Cuts the wait of a request in progress (shutdown); later requests do not wait.
    void CancelWaits();

    // A number the forward list can carry whole: digits with an optional leading "+", at most 19.
    static bool IsValidNumber(std::wstring_view number);
    static std::vector<uint8_t> BuildForwardList(const std::wstring& number);

private:
    struct Request {
        int on = 0;
        std::wstring number;
    };
    struct Reply {
        int32_t request = 0;
        uint32_t result = 0;
    };
    void LogRefused(const std::wstring& number);
    // The line's answer to requestId; false when none came in time or the wait was cancelled.
    bool WaitForReply(int32_t requestId, uint32_t& result);

    plat::Event m_cancelled{true, false};
    std::mutex m_requestsLock;
    std::map<int, Request> m_requests; // guarded by m_requestsLock
    int m_nextRequest = 1;             // guarded by m_requestsLock
    std::mutex m_repliesLock;
    std::vector<Reply> m_replies;        // guarded by m_repliesLock
    plat::Event m_replied{false, false}; // set by the line's callback after each reply
};
