// The scanner of the command line: a small scanf over wide text with its width semantics
// ("%02d" reads at most two digits). Outputs are type checked; a mismatch stops the scan.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/core/ScanArg.h"

namespace plat {

// Conversions d i u x X c s f %; widths; '*' suppresses the store. Literal characters must match,
// a space in the format matches any run of white space. Returns the number of outputs stored.
int ScanList(std::wstring_view input, std::wstring_view format, std::span<const ScanArg> outputs);

template <class... Outputs> int Scan(std::wstring_view input, std::wstring_view format, Outputs*... outputs) {
    const std::array<ScanArg, sizeof...(Outputs)> list{ScanArg(outputs)...};
    return ScanList(input, format, list);
}

} // namespace plat
