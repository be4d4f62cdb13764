// CBandMgr: the radio band (automatic, 2G only, 3G only) kept in the phone's "OpMode" setting, the radio
// reset that makes a new band take effect, and the manual-band flag of a band the user forced.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "foundation/IStatusListener.h"
#include "foundation/Mgr.h"
#include "managers/RadioLine.h"
#include "platform/core/Event.h"
#include "platform/core/Thread.h"
#include "platform/device/Telephony.h"

class CMobilePhoneMgr;

class CBandMgr : public CMgr {
public:
    static constexpr int kBandAuto = 0;
    static constexpr int kBand2G = 1;
    static constexpr int kBand3G = 2;
    // Reset phases: none, first cycle, second cycle (3G on generation 6).
    static constexpr int kPhaseIdle = 0;
    static constexpr int kPhaseFirst = 1;
    static constexpr int kPhaseSecond = 2;
    // A reply of the reset not come by then ends the cycle.
    static constexpr uint32_t kReplyTimeoutMs = 30'000;

    CBandMgr();
    // Stops the worker, leaves the phone manager, then shuts the line down (waiting for a reply being
    // delivered) before any member goes.
    ~CBandMgr() override;

    static CBandMgr* GetInstance();

    void Initialize() override;
    int GetId() const override { return kIdBand; }
    void RefreshStatusChild() override;
    void ForceStatusChild(int newBand, int timeLimitMin) override;
    void SwitchOn() override;
    void ProcessTimerNotification(int value) override;
    void HandleCommand(int, int) override {}
    std::wstring GetName() override;
    std::wstring GetStatusName(int status) override;

    // The stored band, or -1 when "OpMode" cannot be read.
    virtual int ReadOpMode();

    // Set by the main window's band pop-up when the user forces 3G; read by the schedule engine.
    void SetManualFlag(int flag) { m_manualFlag = flag; }
    int GetManualFlag() const { return m_manualFlag.load(); }

    // Every change the phone manager fires re-reads the band; the listener leaves before the phone goes.
    bool ListenToPhone(CMgr& phone);
    void StopListening();
    IStatusListener& GetPhoneListener() { return m_phoneListener; }

    int GetPhase() const { return m_phase.load(); }

private:
    class PhoneListener : public IStatusListener {
    public:
        explicit PhoneListener(CBandMgr& owner) : m_owner(owner) {}
        void StatusChanged(int, int, int) override { m_owner.RefreshStatus(false); }
        const std::wstring& GetName() override { return m_name; }

    private:
        CBandMgr& m_owner;
        const std::wstring m_name = L"CBandMgr";
    };

    using Reply = RadioReply;
    struct MatchedReply {
        Reply reply = Reply::None;
        uint64_t serial = 0;
    };

    void Apply(int newBand);
    // Starts the reset; the line replies carry it on. The radio cycle is held from here to its end.
    void ResetRadio();

    // Line callback, on the telephony's thread.
    void OnLineMessage(const plat::LineMessage& message);
    MatchedReply MatchReply(int32_t requestId);
    void OnMinimumReply(uint64_t serial);
    void OnFullReply(uint64_t serial);
    void OnRegisterReply(bool succeeded, uint64_t serial);
    void UnlockSimIfWaiting();

    // Each step acts only while serial is the cycle in progress. m_lineLock held where named Locked.
    bool OpenLineLocked();
    void ArmReplyLocked();
    // Closes the cycle's line outside m_lineLock: a shutdown waits for a reply being delivered.
    bool ReleaseLine(uint64_t serial);
    // Requests on the open line; a request that cannot be made ends the cycle.
    void RequestUnregisterOrMinimum(uint64_t serial);
    void RequestMinimum(uint64_t serial);
    void RequestFull(uint64_t serial);
    void RequestRegistration(uint64_t serial);
    void RequestOnLine(uint64_t serial, int32_t CBandMgr::*kept, int32_t (*request)(plat::HLine));
    // The cycle is over (done, failed or timed out): idle again, the radio cycle free, the phone read.
    void EndCycle(uint64_t serial);

    void WatchdogLoop();
    void StopWatchdog();

    PhoneListener m_phoneListener{*this};
    std::atomic<CMgr*> m_listenedPhone{nullptr};

    std::mutex m_lineLock;
    plat::HLineApp m_lineApp = 0;    // guarded by m_lineLock
    plat::HLine m_line = 0;          // guarded by m_lineLock
    uint64_t m_cycleSerial = 0;      // guarded by m_lineLock: raised by every reset and every end
    int32_t m_minimumRequest = 0;    // guarded by m_lineLock
    int32_t m_fullRequest = 0;       // guarded by m_lineLock
    int32_t m_registerRequest = 0;   // guarded by m_lineLock
    int32_t m_unregisterRequest = 0; // guarded by m_lineLock
    uint64_t m_replyDeadline = 0;    // guarded by m_lineLock: plat::kNoDeadline while nothing is awaited
    // Written under m_lineLock, read anywhere.
    std::atomic<int> m_phase{kPhaseIdle};

    // Written by the GUI thread and the phone manager's worker, read by the schedule engine's worker.
    std::atomic<int> m_manualFlag{0};
    std::atomic<bool> m_closing{false};

    // Ends a cycle whose reply never comes.
    plat::Event m_watchdogWake{false, false};
    plat::Thread m_watchdog;
};
