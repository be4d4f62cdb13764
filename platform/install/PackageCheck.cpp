// The package check: libsodium's SHA-256 over the file in blocks, and the sha256sum line format.
#include "platform/install/PackageCheck.h"

#include <sodium.h>

#include <fstream>
#include <vector>

#include "platform/core/Files.h"

namespace plat {

namespace {

// Hashes files in 64 KiB pieces through libsodium's incremental state, so memory use does not grow
// with the package. VerifyPackage compares the size first and then the result of Sha256File with
// the expected digest, while ParseSha256Line and Sha256Hex convert digests from and to text. No
// state is kept between calls.
constexpr std::size_t kReadBlock = 64 * 1024;
constexpr std::size_t kHexDigits = 2 * std::tuple_size_v<Sha256Digest>;

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Lets the parser tell a bad character from the digit 0.
    return -1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

Sha256Digest Sha256Bytes(std::span<const std::uint8_t> bytes) {
    Sha256Digest digest{};
    crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
    return digest;
}

std::optional<Sha256Digest> Sha256File(const std::filesystem::path& file, std::error_code* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error)
            *error = std::make_error_code(std::errc::no_such_file_or_directory);
        return std::nullopt;
    }
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<char> block(kReadBlock);
    // The last read usually comes up short and sets the fail bit, yet gcount still holds its
    // bytes, so they are hashed before the loop ends. An empty file adds nothing and yields the
    // digest of zero bytes.
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = in.gcount();
        if (got > 0)
            crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(block.data()),
                                      static_cast<unsigned long long>(got));
    }
    // Reaching the end sets eof and fail but not bad, so this separates a read error from a normal
    // end; without it the digest of a partly read file would be returned.
    if (in.bad()) {
        if (error)
            *error = std::make_error_code(std::errc::io_error);
        return std::nullopt;
    }
    Sha256Digest digest{};
    crypto_hash_sha256_final(&state, digest.data());
    return digest;
}

std::optional<Sha256Digest> ParseSha256Line(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    // Ensures that every index up to 63 in the loop below exists.
    if (text.size() < kHexDigits)
        return std::nullopt;
    // The digits end the digest: a name, or nothing but the line end, may follow.
    if (text.size() > kHexDigits && !IsBlank(text[kHexDigits]))
        return std::nullopt;
    Sha256Digest digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The first digit is the high half: "3f" gives 3 * 16 + 15 = 63.
        digest[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return digest;
}

std::string Sha256Hex(const Sha256Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(kHexDigits);
    for (const std::uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

PackageCheck VerifyPackage(const std::filesystem::path& file, std::uint64_t size,
                           const Sha256Digest& digest) {
    const auto actualSize = FileSize(file);
    if (!actualSize)
        return PackageCheck::Unreadable;
    // A wrong size is reported without reading the whole file.
    if (*actualSize != size)
        return PackageCheck::SizeDiffers;
    const auto actual = Sha256File(file);
    if (!actual)
        return PackageCheck::Unreadable;
    // Not a secret: a plain comparison is enough.
    return *actual == digest ? PackageCheck::Passed : PackageCheck::DigestDiffers;
}

} // namespace plat
