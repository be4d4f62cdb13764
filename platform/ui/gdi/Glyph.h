// One rendered character: its coverage mask (8-bit, row-major) and where it sits relative to the pen.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::ui {

struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;    // from the pen position to the mask's left edge
    int top = 0;     // from the baseline up to the mask's top edge
    int advance = 0; // whole pixels, so measured widths add up exactly
    std::vector<std::uint8_t> coverage;
};

} // namespace plat::ui
