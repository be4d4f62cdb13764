// The message a registry change notification writes into its queue, and its reading back.
// Layout, all words 32-bit little-endian: handle, user data, value type, name size in bytes, the value
// name (UTF-16LE, no terminator), data size in bytes, the new data (empty when the value was deleted).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"

namespace plat {

struct RegistryChangeMessage {
    RegNotifyHandle handle = 0;
    uint32_t userData = 0;
    RegType type = RegType::None; // None when the value no longer exists
    std::wstring valueName;
    std::vector<uint8_t> data;

    std::vector<uint8_t> Encode() const;
    // Nullopt when bytes is not a whole message.
    static std::optional<RegistryChangeMessage> Decode(std::span<const uint8_t> bytes);
    // The first word alone, as a listener that only matches its handle reads it; 0 when too short.
    static RegNotifyHandle HandleOf(std::span<const uint8_t> bytes);
};

} // namespace plat
