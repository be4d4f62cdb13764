// The band mode in the registry and the radio's band in effect.
#include "platform/device/RadioBand.h"

#include "platform/registry/Registry.h"

namespace plat {

std::optional<uint32_t> ReadOpMode() {
    uint32_t mode = 0;
    if (RegistryGetDWORD(RegRoot::HKLM, kOpModeKey, kOpModeValue, mode) != 0)
        return std::nullopt;
    return mode;
}

bool WriteOpMode(uint32_t mode) {
    RegKey key;
    if (RegCreateKeyEx(RegRoot::HKLM, kOpModeKey, key) != 0)
        return false;
    // The value is laid out low byte first, whatever the host's byte order: mode 2 is written as
    // 02 00 00 00.
    const uint8_t bytes[4] = {static_cast<uint8_t>(mode), static_cast<uint8_t>(mode >> 8),
                              static_cast<uint8_t>(mode >> 16), static_cast<uint8_t>(mode >> 24)};
    const uint32_t result = RegSetValueEx(key, kOpModeValue, RegType::Dword, bytes);
    RegCloseKey(key);
    return result == 0;
}

void SeedOpMode() {
    // Writes only when no mode can be read, so a 2G or 3G choice already stored survives later
    // calls.
    if (!ReadOpMode())
        WriteOpMode(kOpModeAutomatic);
}

bool RadioCameOn(const PhoneState& before, const PhoneState& after) {
    return before.equipmentState == kEquipStateMinimum && after.equipmentState == kEquipStateFull;
}

void TakeBand(PhoneState& after, std::optional<uint32_t> mode) {
    // The comparison is unsigned, so a stored 3 or 0xFFFFFFFF fails it and radioBand keeps its
    // value. The reset below is counted either way.
    if (mode && *mode <= kOpMode3G)
        after.radioBand = static_cast<int>(*mode);
    ++after.radioResets;
}

} // namespace plat
