// Strict number parsing for the tool's arguments and the route file: no blanks, no trailing characters.
#include "tools/device/Numbers.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace tvx::device {

// The value is written on success alone, so a caller's default survives a refused text.
bool ParseInt(const std::string& text, long long min, long long max, int* value) {
    long long parsed = 0;
    int base = 10;
    std::string_view digits = text;
    bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.remove_prefix(1);
    // More than two characters are required, so a bare "0x" stays decimal, stops at the x and is
    // refused. The prefix is removed because from_chars does not accept one.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed, base);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return false;
    if (negative)
        parsed = -parsed;
    // Compared in 64 bits, before narrowing: 0x80000048 is 2147483720 here and becomes -2147483576
    // in the int.
    if (parsed < min || parsed > max)
        return false;
    *value = static_cast<int>(static_cast<int64_t>(parsed) & 0xFFFFFFFF);
    return true;
}

} // namespace tvx::device
