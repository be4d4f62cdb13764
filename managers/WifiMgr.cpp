// CWifiMgr: the broker watch of "Wifi", the adapter lookup in the power-state key, the read of the state
// value and the switch through the adapter's device power.
#include "managers/WifiMgr.h"

#include <cstring>

#include "foundation/AppHooks.h"
#include "foundation/StateBroker.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "platform/device/WirelessRadios.h"

namespace {

constexpr const wchar_t* kHardwareKey = L"System\\State\\Hardware";
constexpr const wchar_t* kWifiValue = L"Wifi";
constexpr const wchar_t* kPowerStateKey = L"System\\CurrentControlSet\\Control\\Power\\State";
constexpr const wchar_t* kAdapterClass = L"{98C5250D-C29A-4985-AE5F-AFE5367E5006}";

std::atomic<CWifiMgr*> s_instance{nullptr};

} // namespace

CWifiMgr::CWifiMgr() : CMgr(kIdWifi) {
    SetStatusValue(kStatusUnreadable);
}

CWifiMgr::~CWifiMgr() {
    Stop();
    LeaveBroker();
    CWifiMgr* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

CWifiMgr* CWifiMgr::GetInstance() {
    return s_instance.load();
}

void CWifiMgr::RecordInstance(CWifiMgr* instance) {
    s_instance = instance;
}

void CWifiMgr::Initialize() {
    RecordInstance(this);
    FindAdapter();
    WatchWifiState();
}

void CWifiMgr::WatchWifiState() {
    CStateBroker* broker = CStateBroker::GetInstance();
    if (broker == nullptr) {
        TraceLog(kTraceWarning, L"CWifiMgr::Initialize: sin broker de estados");
    } else {
        broker->AddListener(this);
        m_broker = broker;
        plat::RegNotifyHandle handle = 0;
        if (broker->Register(plat::RegRoot::HKLM, kHardwareKey, kWifiValue, kWifiStateMask, handle) == 0)
            m_registration = handle;
    }
    RefreshStatus(true);
}

void CWifiMgr::LeaveBroker() {
    CStateBroker* broker = m_broker.exchange(nullptr);
    if (broker != nullptr && broker == CStateBroker::GetInstance())
        broker->RemoveListener(this);
    if (const plat::RegNotifyHandle handle = m_registration.exchange(0); handle != 0)
        if (plat::RegistryCloseNotification(handle) != 0)
            TraceLog(kTraceWarning, L"CWifiMgr: no se pudo cerrar la notificacion");
}

void CWifiMgr::FindAdapter() {
    plat::RegKey key;
    if (plat::RegOpenKeyEx(plat::RegRoot::HKLM, kPowerStateKey, key) != 0) {
        SetStatusValue(kStatusUnreadable);
        return;
    }
    std::wstring found;
    std::wstring name;
    for (uint32_t index = 0; plat::RegEnumValue(key, index, name) == 0; ++index) {
        if (name.size() >= kAdapterNameMaxChars)
            continue;
        if (name.find(kAdapterClass) != std::wstring::npos) {
            found = name;
            break;
        }
    }
    plat::RegCloseKey(key);
    if (found.empty())
        SetStatusValue(kStatusUnreadable);
    std::lock_guard lock(m_adapterLock);
    m_adapterName = std::move(found);
}

std::wstring CWifiMgr::GetAdapterName() const {
    std::lock_guard lock(m_adapterLock);
    return m_adapterName;
}

void CWifiMgr::RefreshStatusChild() {
    uint32_t state = 0;
    if (plat::RegistryGetDWORD(plat::RegRoot::HKLM, kHardwareKey, kWifiValue, state) != 0) {
        SetStatusValue(kStatusUnreadable);
        return;
    }
    SetStatusValue(state >= kWifiStateOnFrom ? kStatusOn : kStatusOff);
}

void CWifiMgr::ForceStatusChild(int newStatus, int) {
    ClearTimeLimitNotification();
    const uint32_t power = newStatus != 0 ? plat::kDevicePowerD0 : plat::kDevicePowerD4;
    if (plat::SetDevicePower(GetAdapterName(), plat::kPowerNameIsDevice, power) == 0) {
        FireStatusChanged(kReasonOther);
        return;
    }
    VornUtils::ProcesarError(L"Error swapping wifi");
    SetStatusValue(kStatusUnreadable);
}

void CWifiMgr::SwitchOn() {
    ForceStatus(kStatusOn, 0, 0, 0);
}

void CWifiMgr::SwapStatus() {
    ForceStatus(GetStatus() == kStatusOn ? kStatusOff : kStatusOn, 0, 0, 0);
}

void CWifiMgr::ProcessTimerNotification(int) {
    // The value is not used: the radio goes to the opposite of its state, with no new limit.
    if (CWifiMgr* instance = GetInstance())
        instance->SwapStatus();
    else
        SwapStatus();
}

void CWifiMgr::OnBrokerEvent(const uint8_t* packet) {
    if (packet == nullptr)
        return;
    plat::RegNotifyHandle handle = 0;
    std::memcpy(&handle, packet, sizeof(handle));
    if (handle != 0 && handle == m_registration.load())
        RefreshStatus(true);
}
