// CWifiOssVcsMgr: the library loaded by name with its entry points by ordinal, the reads (the last Wi-Fi
// record decides) and the switch of every Wi-Fi record, each under the device-list mutex.
#include "managers/WifiOssVcsMgr.h"

#include <optional>

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"

namespace {

template <class Fn> Fn EntryPoint(plat::HModule library, uint32_t ordinal) {
    return reinterpret_cast<Fn>(plat::GetProcAddress(library, ordinal));
}

// Frees a device list when it goes out of scope, whatever path the caller takes.
class DeviceList {
public:
    DeviceList(plat::FreeDeviceListFn freeList) : m_free(freeList) {}
    ~DeviceList() {
        if (m_first != nullptr && m_free != nullptr && m_free(m_first) != 0)
            TraceLog(kTraceWarning, L"CWifiOssVcsMgr: no se pudo liberar la lista de dispositivos");
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;
    plat::WirelessDevice** Out() { return &m_first; }
    plat::WirelessDevice* First() const { return m_first; }

private:
    plat::FreeDeviceListFn m_free;
    plat::WirelessDevice* m_first = nullptr;
};

} // namespace

CWifiOssVcsMgr::CWifiOssVcsMgr() = default;

CWifiOssVcsMgr::~CWifiOssVcsMgr() {
    Stop();
    LeaveBroker();
    FreeLibrary();
}

void CWifiOssVcsMgr::FreeLibrary() {
    m_getDevices = nullptr;
    m_changeState = nullptr;
    m_freeList = nullptr;
    if (const plat::HModule library = m_library.exchange(0); library != 0 && !plat::FreeLibrary(library))
        TraceLog(kTraceWarning, L"CWifiOssVcsMgr: no se pudo liberar la biblioteca");
}

void CWifiOssVcsMgr::Initialize() {
    RecordInstance(this);
    const plat::HModule library = plat::LoadLibrary(plat::kWirelessServiceLibrary);
    const auto getDevices = EntryPoint<plat::GetWirelessDevicesFn>(library, plat::kOrdinalGetWirelessDevices);
    const auto changeState = EntryPoint<plat::ChangeRadioStateFn>(library, plat::kOrdinalChangeRadioState);
    const auto freeList = EntryPoint<plat::FreeDeviceListFn>(library, plat::kOrdinalFreeDeviceList);
    if (library == 0 || getDevices == nullptr || changeState == nullptr || freeList == nullptr) {
        TraceLog(kTraceError, L"CWifiOssVcsMgr::Initialize: la biblioteca inalambrica no esta completa");
        if (library != 0 && !plat::FreeLibrary(library))
            TraceLog(kTraceWarning, L"CWifiOssVcsMgr: no se pudo liberar la biblioteca");
        SetStatusValue(kStatusUnreadable);
        return;
    }
    m_getDevices = getDevices;
    m_changeState = changeState;
    m_freeList = freeList;
    m_library = library;
    FindAdapter();
    WatchWifiState();
}

std::optional<uint32_t> CWifiOssVcsMgr::ReadWifiStateLocked() {
    const plat::GetWirelessDevicesFn getDevices = m_getDevices.load();
    if (getDevices == nullptr)
        return std::nullopt;
    DeviceList list(m_freeList.load());
    if (getDevices(list.Out(), 0) != 0)
        return std::nullopt;
    std::optional<uint32_t> state;
    for (const plat::WirelessDevice* device = list.First(); device != nullptr; device = device->next)
        if (device->type == kWifiType)
            state = device->state;
    return state;
}

void CWifiOssVcsMgr::RefreshStatusChild() {
    // Without the library nothing can be read: the button stays disabled.
    if (!HasLibrary()) {
        SetStatusValue(kStatusUnreadable);
        return;
    }
    if (!m_listLock.TryLockFor(kDeviceListWaitMs)) {
        TraceLog(kTraceWarning, L"CWifiOssVcsMgr: la lista de dispositivos sigue ocupada; no se lee");
        return;
    }
    std::optional<uint32_t> state;
    {
        std::lock_guard lock(m_listLock, std::adopt_lock);
        state = ReadWifiStateLocked();
    }
    SetStatusValue(state.value_or(0) == 1 ? kStatusOn : kStatusOff);
}

void CWifiOssVcsMgr::ReadAndDiscardList() {
    const plat::GetWirelessDevicesFn getDevices = m_getDevices.load();
    if (getDevices == nullptr)
        return;
    DeviceList list(m_freeList.load());
    if (getDevices(list.Out(), 0) != 0)
        TraceLog(kTraceWarning, L"CWifiOssVcsMgr: no se pudo leer la lista de dispositivos");
}

void CWifiOssVcsMgr::SwitchEveryWifiLocked(uint32_t state) {
    const plat::GetWirelessDevicesFn getDevices = m_getDevices.load();
    const plat::ChangeRadioStateFn changeState = m_changeState.load();
    if (getDevices == nullptr || changeState == nullptr)
        return;
    DeviceList list(m_freeList.load());
    if (getDevices(list.Out(), 0) != 0) {
        TraceLog(kTraceWarning, L"CWifiOssVcsMgr: no se pudo leer la lista de dispositivos");
        return;
    }
    // A failed change is not reported: the refresh after it shows the real state.
    for (plat::WirelessDevice* device = list.First(); device != nullptr; device = device->next)
        if (device->type == kWifiType && changeState(device, state, kSaveState) != 0)
            TraceLog(kTraceWarning, L"CWifiOssVcsMgr: no se pudo cambiar la radio %s", device->name);
}

void CWifiOssVcsMgr::ForceStatusChild(int newStatus, int) {
    ReadAndDiscardList();
    if (!m_listLock.TryLockFor(kDeviceListWaitMs)) {
        TraceLog(kTraceWarning, L"CWifiOssVcsMgr: la lista de dispositivos sigue ocupada; no se cambia");
        return;
    }
    {
        std::lock_guard lock(m_listLock, std::adopt_lock);
        SwitchEveryWifiLocked(newStatus == kStatusOn ? 1u : 0u);
    }
    ReadAndDiscardList();
}

std::wstring CWifiOssVcsMgr::GetName() {
    return AppHooks::GetText(L"EVENT_LOG_MGR_WIFI_NAME");
}

std::wstring CWifiOssVcsMgr::GetStatusName(int status) {
    return AppHooks::GetText(status == kStatusOn ? L"EVENT_LOG_MGR_WIFI_STATUS_ON"
                                                 : L"EVENT_LOG_MGR_WIFI_STATUS_OFF");
}
