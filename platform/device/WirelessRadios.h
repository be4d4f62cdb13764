// The simulated phone's wireless radios (Wi-Fi adapters, the phone and Bluetooth radios) in device.db,
// the state values the system publishes for them, and the device power of the Wi-Fi adapters by name.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Radio types, as the wireless-service library reports them.
constexpr uint32_t kRadioTypeWifi = 1;
constexpr uint32_t kRadioTypePhone = 2;
constexpr uint32_t kRadioTypeBluetooth = 3;

// HKLM "System\State\Hardware" "Wifi": the Wi-Fi hardware state the broker's watchers follow.
constexpr const wchar_t* kHardwareStateKey = L"System\\State\\Hardware";
constexpr const wchar_t* kWifiStateValue = L"Wifi";
constexpr uint32_t kWifiStateOff = 0;
constexpr uint32_t kWifiStateOn = 7;

// HKLM "System\CurrentControlSet\Control\Power\State": one value per power-managed adapter, named
// "<class>\<adapter>", holding its device power state.
constexpr const wchar_t* kPowerStateKey = L"System\\CurrentControlSet\\Control\\Power\\State";
constexpr const wchar_t* kWifiAdapterClass = L"{98C5250D-C29A-4985-AE5F-AFE5367E5006}";
// Device power states: full power and off.
constexpr uint32_t kDevicePowerD0 = 0;
constexpr uint32_t kDevicePowerD4 = 4;
// SetDevicePower's name type: the name is a power-state value name.
constexpr uint32_t kPowerNameIsDevice = 1;

struct RadioInfo {
    std::wstring name;
    uint32_t type = 0;
    uint32_t state = 0; // 1 on, 0 off
    bool operator==(const RadioInfo&) const = default;
};

// Every radio, in the order they were added; nullopt when device.db cannot be read. A fresh device holds
// the Wi-Fi adapter "WLAN1" (off) and one radio of each other type.
std::optional<std::vector<RadioInfo>> ListRadios();
// Switches one radio by name; false when there is none of that name or it cannot be stored.
bool SetRadioState(std::wstring_view name, uint32_t state);
// Switches every Wi-Fi adapter.
bool SetWifiRadios(uint32_t state);
// One more Wi-Fi adapter, off; false when the name is empty, taken or cannot be stored.
bool AddWifiAdapter(std::wstring_view name);

// The state the last Wi-Fi adapter decides, as published in "Wifi".
uint32_t WifiStateValue(const std::vector<RadioInfo>& radios);

// Sets a Wi-Fi adapter's device power by its power-state value name: D0 switches it on, any other state
// off. 0 on success, an error number otherwise.
uint32_t SetDevicePower(std::wstring_view name, uint32_t nameType, uint32_t state);

} // namespace plat
