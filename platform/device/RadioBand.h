// The radio band of the simulated phone: the operating mode the phone's settings keep in the registry,
// and the band the radio actually works on, which it takes from that mode each time it comes on.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/device/PhoneState.h"

namespace plat {

// HKLM "\SOFTWARE\OEM\UMTS" "OpMode": 0 automatic, 1 2G only, 2 3G only.
constexpr const wchar_t* kOpModeKey = L"\\SOFTWARE\\OEM\\UMTS";
constexpr const wchar_t* kOpModeValue = L"OpMode";
constexpr uint32_t kOpModeAutomatic = 0;
constexpr uint32_t kOpMode2G = 1;
constexpr uint32_t kOpMode3G = 2;

// The stored mode; nullopt when the key or the value is missing.
std::optional<uint32_t> ReadOpMode();
// Writes the mode as the phone's own settings do, creating the key when needed. Nothing is reset.
bool WriteOpMode(uint32_t mode);
// A fresh device starts in automatic mode.
void SeedOpMode();

// The equipment went from minimum to full: the radio comes on afresh.
bool RadioCameOn(const PhoneState& before, const PhoneState& after);
// The radio that came on takes the band in effect from the stored mode (a missing or unknown mode leaves
// the band it had) and counts a reset.
void TakeBand(PhoneState& after, std::optional<uint32_t> mode);

} // namespace plat
