// CMobilePhoneMgr: the manager of the phone radio: reads and switches it through the telephony line,
// unlocks the SIM with the stored codes, follows external power, vibrates, and keeps the manual-off flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "foundation/IBrokerListener.h"
#include "foundation/Mgr.h"
#include "managers/RadioLine.h"
#include "managers/SimUnlocker.h"
#include "platform/device/Telephony.h"
#include "platform/registry/Registry.h"

class CStateBroker;

class CMobilePhoneMgr : public CMgr, public IBrokerListener {
public:
    // Status values besides the base's -2 and -1.
    static constexpr int kStatusOn = 0;
    static constexpr int kStatusOff = 1;
    static constexpr int kStatusLineUnavailable = 4;
    static constexpr int kStatusNoTelephony = 6;
    // Change requests: 0 on, 1 off.
    static constexpr int kRequestOn = 0;
    static constexpr int kRequestOff = 1;

    // The worker command that reads the radio.
    static constexpr int kCommandRefresh = 1;
    // Consecutive telephony failures retried before the status becomes unreadable (the fifth is not).
    static constexpr int kTelephonyRetries = 4;
    static constexpr uint32_t kTelephonyRetryDelayMs = 1000;

    // The line device, version and privilege every open uses.
    static constexpr uint32_t kLineDevice = 0;
    static constexpr uint32_t kLineApiVersion = 0x20000;
    static constexpr uint32_t kLinePrivilegeNone = 1;
    // The line open error that means the radio is off.
    static constexpr uint32_t kLineErrRadioOff = 0x80000048;

    static constexpr uint32_t kPhoneStatusMask = 0x10;
    static constexpr uint32_t kBatteryMainMask = 0xFFFF;
    // The OEM text is read into this many bytes of UTF-16, terminator included.
    static constexpr size_t kOemInfoBytes = 100;
    static constexpr int kGenerationUnknown = 0;
    static constexpr int kGenerationFive = 5;
    static constexpr int kGenerationSix = 6;

    // Pending switch, as SetRadio's argument.
    static constexpr int kPendingNone = -1;
    static constexpr int kPendingOff = 0;
    static constexpr int kPendingOn = 1;

    CMobilePhoneMgr();
    // Stops the broker deliveries, the worker and the line (waiting for a reply being delivered) before
    // any member goes.
    ~CMobilePhoneMgr() override;

    static CMobilePhoneMgr* GetInstance();
    // The application's instance handle, passed to the telephony as the line application's instance.
    static void SetAppInstance(uintptr_t instance) { s_appInstance.store(instance); }
    static uintptr_t GetAppInstance() { return s_appInstance.load(); }

    void Initialize() override;
    int GetId() const override { return kIdPhone; }
    // Only queues the read: the worker logs and fires the change it finds. The base's comparison would
    // log the worker's change a second time when it lands between its two looks.
    void RefreshStatus(bool force) override;
    void RefreshStatusChild() override;
    void ForceStatusChild(int newStatus, int timeLimitMin) override;
    void SwitchOn() override;
    void ProcessTimerNotification(int value) override;
    void HandleCommand(int command, int value) override;
    std::wstring GetName() override;
    std::wstring GetStatusName(int status) override;

    virtual void RefreshGSMStatus(uintptr_t instance);
    virtual void Toggle(int limitMinutes);
    // 1 switches the radio on, 0 off; the line replies complete the switch.
    virtual void SetRadio(int on);
    virtual void SetOperationInProgress(int flag);
    virtual int IsOperationInProgress();
    virtual void CountEvent();
    virtual int GetGSMStatus(uintptr_t instance);

    void OnBrokerEvent(const uint8_t* packet) override;

    // Switches the vibrator on for the given time, on the calling thread.
    static void Vibrate(int milliseconds);

    // What the SIM unlocker answers: false when the code was not stored (null, too long, not sealed).
    bool SetPin(const wchar_t* code);
    bool SetPin2(const wchar_t* code);
    std::wstring GetPin() const { return m_sim.GetPin(); }
    std::wstring GetPin2() const { return m_sim.GetPin2(); }
    // When the SIM waits for its PIN, gives it the stored one (never one it refused); the radio is not
    // switched. The band manager's resets use it too.
    CSimUnlocker::Outcome UnlockSimIfWaiting();

    std::wstring GetDeviceModel() const;
    int GetPlatformGeneration() const { return m_generation.load(); }
    int GetOnExternalPower() const { return m_onExternalPower.load(); }
    int GetManualOff() const { return m_manualOff.load(); }
    // Written by the main window's phone pop-up: 1 when the user switches the radio off there.
    void SetManualOff(int flag) { m_manualOff = flag; }
    int GetPendingRequest() const { return m_pending.load(); }

    // Shared with the band manager: the line is registered a second time after a failed registration.
    static std::atomic<int> s_registrationRetried;

private:
    // The replies a switch waits for.
    using Reply = RadioReply;
    struct MatchedReply {
        Reply reply = Reply::None;
        uint64_t serial = 0;
    };

    void CheckExternalPower();
    void ReadDeviceModel();
    void ReadPlatformGeneration();
    void CheckSim();
    // The radio cycle is this manager's again for others once no switch is pending.
    void ReleaseRadioCycleIfIdle();
    void StoreRefreshedStatus(int result);
    // The status a request is judged against: the target of a switch still running, else the status.
    int EffectiveStatus() const;

    // Line callback, on the telephony's thread.
    void OnLineMessage(const plat::LineMessage& message);
    // Which kept request the reply answers; that request is then no longer kept.
    MatchedReply MatchReply(int32_t requestId);
    void OnUnregisterReply(bool succeeded, uint64_t serial);
    void OnMinimumReply(uint64_t serial);
    void OnFullReply(uint64_t serial);
    void OnRegisterReply(bool succeeded, uint64_t serial);

    // Every step below acts only while serial is the switch in progress: a newer SetRadio owns the line.
    // Opens (or re-opens) the switch's line; m_lineLock held. False when it could not.
    bool OpenSwitchLineLocked();
    void RequestMinimum(uint64_t serial);
    void RequestRegistration(uint64_t serial);
    // Closes the switch's line and shuts its application down outside m_lineLock: a shutdown waits for a
    // reply being delivered, which may be waiting for that lock. False for a stale serial.
    bool ReleaseSwitchLine(uint64_t serial);
    void ReleaseAnyLine();
    // Nothing pending, refreshes allowed again. False for a stale serial.
    bool EndSwitch(uint64_t serial);
    // A request could not be made: the switch ends and the radio is read again.
    void AbortSwitch(uint64_t serial);

    static std::atomic<uintptr_t> s_appInstance;

    CSimUnlocker m_sim;

    // The switch's line; both 0 when closed.
    std::mutex m_lineLock;
    plat::HLineApp m_lineApp = 0; // guarded by m_lineLock
    plat::HLine m_line = 0;       // guarded by m_lineLock
    uint64_t m_switchSerial = 0;  // guarded by m_lineLock: raised by every SetRadio
    // Request ids of the switch in progress (0: none); a reply that matches none is stale.
    int32_t m_minimumRequest = 0;    // guarded by m_lineLock
    int32_t m_fullRequest = 0;       // guarded by m_lineLock
    int32_t m_registerRequest = 0;   // guarded by m_lineLock
    int32_t m_unregisterRequest = 0; // guarded by m_lineLock
    // Written under m_lineLock, read anywhere.
    std::atomic<int> m_operationInProgress{0};
    std::atomic<int> m_pending{kPendingNone};
    std::atomic<int> m_manualOff{0};
    std::atomic<int> m_telephonyErrors{0};
    std::atomic<int> m_onExternalPower{0};
    std::atomic<int> m_generation{kGenerationUnknown};
    // Set first thing in the destructor: the line callback and the broker stop acting.
    std::atomic<bool> m_closing{false};

    mutable std::mutex m_modelLock;
    std::wstring m_deviceModel; // guarded by m_modelLock

    // Written by Initialize before the broker can deliver, read by the broker's reader.
    std::atomic<plat::RegNotifyHandle> m_phoneRegistration{0};
    std::atomic<plat::RegNotifyHandle> m_batteryRegistration{0};
    // The broker this manager listens to (it may be gone before the manager).
    std::atomic<CStateBroker*> m_broker{nullptr};
};
