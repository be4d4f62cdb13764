// The phone state values the system publishes in the registry, so that registry watchers (the state
// broker) see the radio and the power change.
#pragma once
#include <cstdint>

#include "platform/device/PhoneState.h"

namespace plat {

// HKLM "System\State\Phone" "Status": this bit is set while the radio is off.
constexpr uint32_t kPhoneStatusRadioOff = 0x10;

uint32_t PhoneStatusValue(const PhoneState& state);
// HKLM "System\State\Battery" "Main": AC line status in the low 16 bits, battery percent in the high.
uint32_t BatteryMainValue(const PhoneState& state);

bool MirrorPhoneStateToRegistry(const PhoneState& state);

} // namespace plat
