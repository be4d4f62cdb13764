// The check an installable package passes before the shell may open it: its size and its SHA-256
// digest, as the server published them beside it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace plat {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The digest of bytes in memory.
Sha256Digest Sha256Bytes(std::span<const std::uint8_t> bytes);
// The digest of a file's bytes; nullopt when it cannot be read.
std::optional<Sha256Digest> Sha256File(const std::filesystem::path& file, std::error_code* error = nullptr);

// The digest of a line as sha256sum writes it ("<64 hex digits>  name", or the digits alone); nullopt
// for anything else.
std::optional<Sha256Digest> ParseSha256Line(std::string_view text);
// 64 lower-case hex digits.
std::string Sha256Hex(const Sha256Digest& digest);

enum class PackageCheck {
    Passed,
    Unreadable,
    SizeDiffers,
    DigestDiffers,
};

// Passed only when the file has exactly size bytes and their digest is the one given.
PackageCheck VerifyPackage(const std::filesystem::path& file, std::uint64_t size, const Sha256Digest& digest);

} // namespace plat
