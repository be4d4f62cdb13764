// The one printf-style formatter. Each conversion is checked against its argument's kind: a mismatch,
// a missing argument or %n prints "<?>", so a wrong translated format prints harmless text.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/FormatArg.h"

namespace plat {

// Printed in place of a conversion that cannot be honoured.
inline constexpr std::wstring_view kBadConversion = L"<?>";
// No limit on the output of FormatN.
constexpr size_t kNoLimit = static_cast<size_t>(-1);

// %[flags][width][.precision][length]conv with flags "-+ #0", width and precision numbers or '*',
// length letters (h hh l ll L I64 z j t) accepted and ignored (the argument's own type rules), and
// conversions s S c C d i u x X o f F e E g G p %. The result is cut to maxChars characters.
std::wstring FormatList(size_t maxChars, std::wstring_view format, std::span<const FormatArg> args);

template <class... Args>
std::wstring FormatN(size_t maxChars, std::wstring_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatList(maxChars, format, list);
}

template <class... Args> std::wstring Format(std::wstring_view format, const Args&... args) {
    return FormatN(kNoLimit, format, args...);
}

// The same over UTF-8 text: format and narrow string arguments are read as UTF-8.
std::string FormatListA(std::string_view format, std::span<const FormatArg> args);

template <class... Args> std::string FormatA(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatListA(format, list);
}

} // namespace plat
