// CWifiMgr: the Wi-Fi manager's base: the watch of the system's "Wifi" state value through the broker,
// the lookup of the Wi-Fi adapter's power-management name, and its own read and device-power switch.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "foundation/IBrokerListener.h"
#include "foundation/Mgr.h"
#include "platform/registry/Registry.h"

class CStateBroker;

class CWifiMgr : public CMgr, public IBrokerListener {
public:
    static constexpr int kStatusOff = 0;
    static constexpr int kStatusOn = 1;
    // The "Wifi" state value from which the radio counts as on.
    static constexpr uint32_t kWifiStateOnFrom = 6;
    static constexpr uint32_t kWifiStateMask = 0xFFFFFFFF;
    static constexpr size_t kAdapterNameMaxChars = 200;

    CWifiMgr();
    // Stops the worker, then leaves the broker and closes the registration.
    ~CWifiMgr() override;

    // The instance recorded by Initialize.
    static CWifiMgr* GetInstance();

    void Initialize() override;
    int GetId() const override { return kIdWifi; }
    void RefreshStatusChild() override;
    void ForceStatusChild(int newStatus, int timeLimitMin) override;
    void SwitchOn() override;
    void ProcessTimerNotification(int value) override;
    void HandleCommand(int, int) override {}

    // Asks for the opposite of the status: off when on, on otherwise (unreadable included).
    virtual void SwapStatus();
    // The first power-state value name of the Wi-Fi adapter class; status -1 when there is none.
    virtual void FindAdapter();

    void OnBrokerEvent(const uint8_t* packet) override;

    std::wstring GetAdapterName() const;
    // Initialize added the broker listener (and has not left it yet).
    bool IsListeningToBroker() const { return m_broker.load() != nullptr; }

protected:
    static void RecordInstance(CWifiMgr* instance);
    // Adds the broker listener and watches "Wifi"; then a forced refresh.
    void WatchWifiState();
    // Idempotent: a derived destructor leaves before its own members go.
    void LeaveBroker();

private:
    mutable std::mutex m_adapterLock;
    std::wstring m_adapterName; // guarded by m_adapterLock
    std::atomic<plat::RegNotifyHandle> m_registration{0};
    std::atomic<CStateBroker*> m_broker{nullptr};
};
