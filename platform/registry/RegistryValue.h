// A registry value as stored: its kind and its bytes (numbers 4 bytes little-endian, texts UTF-16LE).
// Helpers build and read the number and text forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Text.h"
#include "platform/registry/Registry.h"

namespace plat {

struct RegistryValue {
    RegType type = RegType::None;
    std::vector<uint8_t> data;

    bool operator==(const RegistryValue&) const = default;

    static RegistryValue Number(uint32_t number) {
        return {RegType::Dword,
                {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                 static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)}};
    }
    // With the terminating zero, as the phone stores texts.
    static RegistryValue Text(std::wstring_view text) {
        std::vector<uint8_t> bytes = WideToUtf16Le(text);
        bytes.push_back(0);
        bytes.push_back(0);
        return {RegType::Sz, std::move(bytes)};
    }

    std::optional<uint32_t> AsNumber() const {
        if (type != RegType::Dword || data.size() != 4)
            return std::nullopt;
        return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
               static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    }
    // The text up to its first zero character.
    std::optional<std::wstring> AsText() const {
        if (type != RegType::Sz)
            return std::nullopt;
        std::wstring text = Utf16LeToWide(data);
        const size_t zero = text.find(L'\0');
        if (zero != std::wstring::npos)
            text.resize(zero);
        return text;
    }
};

} // namespace plat
