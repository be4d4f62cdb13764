// JPEG reading into opaque bitmaps; corrupt or truncated data is refused, not patched over.
#pragma once

#include "platform/ui/gdi/Bitmap.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace plat::ui {

class JpegCodec {
public:
    static bool isJpeg(std::span<const std::uint8_t> data);
    static std::unique_ptr<Bitmap> decode(std::span<const std::uint8_t> data, std::string& error);
};

} // namespace plat::ui
