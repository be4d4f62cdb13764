// The backlight driver over the simulated phone's state.
#include "platform/device/BacklightDriver.h"

#include <cstdint>

#include "platform/device/SimulatedPhone.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"

namespace plat {

namespace {

// Writes level only on a successful, in-range read, so the caller's preset value serves as the
// fallback.
void ReadLevel(const wchar_t* valueName, int& level) {
    uint32_t value = 0;
    if (RegistryGetDWORD(RegRoot::HKCU, kBacklightKey, valueName, value) != kErrorSuccess)
        return;
    // Compared unsigned, before the cast: 10 is taken, 11 is ignored, and 0xFFFFFFFF cannot slip
    // through as -1.
    if (value <= static_cast<uint32_t>(kBacklightLevelMax))
        level = static_cast<int>(value);
}

} // namespace

bool BacklightDriver::ApplySettings() {
    SimulatedPhone& phone = SimulatedPhone::Get();
    const PhoneState before = phone.State();
    int battery = before.backlightBattery;
    int ac = before.backlightAc;
    ReadLevel(kBacklightBatteryValue, battery);
    ReadLevel(kBacklightAcValue, ac);
    return phone.Update([&](PhoneState& state) {
        state.backlightBattery = battery;
        state.backlightAc = ac;
        // Counted even when neither level was read or changed, so it tallies calls, not changes.
        ++state.backlightSignals;
    });
}

} // namespace plat
