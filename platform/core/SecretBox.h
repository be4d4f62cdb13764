// Authenticated encryption of small secrets with the device's own random key, kept in
// "<device>/secret.key" (mode 0600) and created on first use; never a key inside the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace plat {

class SecretBox {
public:
    // nonce followed by the sealed text; nullopt when the device key cannot be read or made.
    static std::optional<std::vector<uint8_t>> Seal(std::span<const uint8_t> plain);
    // The plain text; nullopt when the stored form is damaged, forged or made with another key.
    static std::optional<std::vector<uint8_t>> Open(std::span<const uint8_t> sealed);

    // The key file of the current device folder.
    static std::filesystem::path KeyFile();
};

} // namespace plat
