// CWifiOssVcsMgr: the Wi-Fi manager the application makes: it reads and switches the Wi-Fi radios through
// the system's wireless-service library, loaded at run time, whose three entry points it takes by ordinal.
#pragma once

#include <atomic>

#include "managers/WifiMgr.h"
#include "platform/core/TimedMutex.h"
#include "platform/device/WirelessService.h"

class CWifiOssVcsMgr : public CWifiMgr {
public:
    static constexpr uint32_t kDeviceListWaitMs = 5000;
    static constexpr uint32_t kWifiType = 1;
    static constexpr uint32_t kSaveState = 1;

    CWifiOssVcsMgr();
    // Stops the worker and leaves the broker before the library goes.
    ~CWifiOssVcsMgr() override;

    void Initialize() override;
    void RefreshStatusChild() override;
    void ForceStatusChild(int newStatus, int timeLimitMin) override;
    std::wstring GetName() override;
    std::wstring GetStatusName(int status) override;

    // All three entry points were found.
    bool HasLibrary() const { return m_library.load() != 0; }

private:
    // The last Wi-Fi record's state, or nullopt when the list cannot be read; m_listLock held.
    std::optional<uint32_t> ReadWifiStateLocked();
    // A list read and freed: the library's own refresh before and after a switch.
    void ReadAndDiscardList();
    void SwitchEveryWifiLocked(uint32_t state);
    void FreeLibrary();

    // Serialises the library's calls between the worker, the broker's reader and the GUI thread.
    plat::TimedMutex m_listLock;
    std::atomic<plat::HModule> m_library{0};
    std::atomic<plat::GetWirelessDevicesFn> m_getDevices{nullptr};
    std::atomic<plat::ChangeRadioStateFn> m_changeState{nullptr};
    std::atomic<plat::FreeDeviceListFn> m_freeList{nullptr};
};
