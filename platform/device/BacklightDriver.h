// The simulated backlight driver: the control panel's levels for battery and external power live in the
// registry; the driver takes them when its change event is set, and the phone keeps what it applied.
#pragma once

namespace plat {

// HKCU: the control panel's backlight levels (0 to 10) and the event that tells the driver to take them.
constexpr const wchar_t* kBacklightKey = L"\\ControlPanel\\Backlight";
constexpr const wchar_t* kBacklightBatteryValue = L"BrightNess";
constexpr const wchar_t* kBacklightAcValue = L"ACBrightNess";
constexpr const wchar_t* kBacklightChangeEvent = L"BackLightChangeEvent";
constexpr int kBacklightLevelMin = 0;
constexpr int kBacklightLevelMax = 10;

class BacklightDriver {
public:
    // Applies both registry levels and counts the signal; a level that is missing or out of range
    // leaves that side as it was.
    static bool ApplySettings();
};

} // namespace plat
