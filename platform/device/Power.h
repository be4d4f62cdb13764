// Power status, the system power-state requests, the notification LEDs (LED 1 is the vibrator)
// and the system's identity, of the simulated phone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

constexpr uint8_t kAcLineOffline = 0;
constexpr uint8_t kAcLineOnline = 1;
constexpr uint8_t kBatteryPercentUnknown = 255;

struct SystemPowerStatus {
    uint8_t acLineStatus = 0;
    uint8_t batteryFlag = 0;
    uint8_t batteryLifePercent = kBatteryPercentUnknown;
    uint8_t reserved1 = 0;
    uint32_t batteryLifeTime = 0xFFFFFFFF;
    uint32_t batteryFullLifeTime = 0xFFFFFFFF;
};
bool GetSystemPowerStatusEx2(SystemPowerStatus* status, bool refresh);

constexpr uint32_t kPowerStateOn = 0x10000;
constexpr uint32_t kPowerForce = 0x1000;
// Records the request (the simulated phone is always awake); 0 on success.
uint32_t SetSystemPowerState(const wchar_t* name, uint32_t state, uint32_t options);

constexpr int kLedVibrator = 1;
constexpr int kLedOff = 0;
constexpr int kLedOn = 1;
bool NLedSetDevice(int led, int state);

// What happened to the power side, for tests and the device tool: power requests and vibrator switches
// with their tick counts.
struct PowerEvent {
    std::wstring what;
    uint32_t tick = 0;
};
std::vector<PowerEvent> PowerEvents();
void ClearPowerEvents();

// The system's OEM text and version.
bool SystemParametersInfoOemInfo(std::wstring* text);
bool GetVersionEx(uint32_t* major, uint32_t* minor);

} // namespace plat
