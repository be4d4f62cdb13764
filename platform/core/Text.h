// Conversion between the program's wide text and the encodings files use (UTF-8, UTF-16LE).
// Invalid input never fails: each bad sequence becomes U+FFFD.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
// Reads UTF-16LE bytes; a leading byte order mark is dropped and an odd last byte ignored.
std::wstring Utf16LeToWide(std::span<const uint8_t> bytes);
std::vector<uint8_t> WideToUtf16Le(std::wstring_view text, bool withByteOrderMark = false);

} // namespace plat
