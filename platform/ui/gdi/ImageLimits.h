// The largest picture the decoders accept, so a hostile header cannot ask for gigabytes.
#pragma once

namespace plat::ui {

class ImageLimits {
public:
    static constexpr long long kMaxSide = 8192;
    static constexpr long long kMaxPixels = 16LL * 1024 * 1024;

    static constexpr bool acceptable(long long width, long long height) {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
               width * height <= kMaxPixels;
    }
};

} // namespace plat::ui
