// Publishes the radio and power state in the registry values that the system's watchers follow.
#include "platform/device/PhoneRegistryMirror.h"

#include <algorithm>

#include "platform/registry/Registry.h"

namespace plat {

namespace {

constexpr std::wstring_view kPhoneStateKey = L"System\\State\\Phone";
constexpr std::wstring_view kPhoneStatusValue = L"Status";
constexpr std::wstring_view kBatteryStateKey = L"System\\State\\Battery";
constexpr std::wstring_view kBatteryMainValue = L"Main";

// The system's state keys exist on a phone; a fresh simulated device makes them on first use.
bool WriteIfChanged(std::wstring_view subKey, std::wstring_view name, uint32_t value) {
    uint32_t stored = 0;
    if (RegistryGetDWORD(RegRoot::HKLM, subKey, name, stored) == 0 && stored == value)
        return true;
    RegKey key;
    if (RegCreateKeyEx(RegRoot::HKLM, subKey, key) != 0)
        return false;
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    uint32_t result = RegSetValueEx(key, name, RegType::Dword, bytes);
    RegCloseKey(key);
    return result == 0;
}

} // namespace

uint32_t PhoneStatusValue(const PhoneState& state) {
    return state.RadioOn() ? 0u : kPhoneStatusRadioOff;
}

uint32_t BatteryMainValue(const PhoneState& state) {
    uint32_t ac = state.acOnline ? 1u : 0u;
    uint32_t percent = static_cast<uint32_t>(std::clamp(state.batteryPercent, 0, 0xFFFF));
    return (percent << 16) | ac;
}

bool MirrorPhoneStateToRegistry(const PhoneState& state) {
    bool phone = WriteIfChanged(kPhoneStateKey, kPhoneStatusValue, PhoneStatusValue(state));
    bool battery = WriteIfChanged(kBatteryStateKey, kBatteryMainValue, BatteryMainValue(state));
    return phone && battery;
}

} // namespace plat
