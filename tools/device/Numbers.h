// The numbers a device-tool user types: decimal or 0x hex, with a sign, within a range.
#pragma once

#include <string>

namespace tvx::device {

// False unless the whole text is one number from min to max. Values above INT32_MAX keep their 32 bits,
// so a register-like value such as 0x80000048 fits an int field.
bool ParseInt(const std::string& text, long long min, long long max, int* value);

} // namespace tvx::device
