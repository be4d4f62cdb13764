// PNG reading (alpha kept, straight) and writing (opaque RGB, for screenshots) of bitmaps.
#pragma once

#include "platform/ui/gdi/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace plat::ui {

class PngCodec {
public:
    static bool isPng(std::span<const std::uint8_t> data);
    // Null with the reason in error when the data is not a whole, valid PNG.
    static std::unique_ptr<Bitmap> decode(std::span<const std::uint8_t> data, std::string& error);
    // Writes the RGB of every pixel; alpha is left out because surfaces are opaque on screen.
    static bool write(const Bitmap& bitmap, const std::filesystem::path& file, std::string& error);
};

} // namespace plat::ui
