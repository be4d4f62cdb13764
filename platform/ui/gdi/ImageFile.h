// Picture files into bitmaps: reads the file, recognises PNG or JPEG by its signature and decodes it.
#pragma once

#include "platform/ui/gdi/Bitmap.h"

#include <filesystem>
#include <memory>
#include <string>

namespace plat::ui {

class ImageFile {
public:
    // Files past this size are refused before reading (no picture of the program comes near it).
    static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024 * 1024;

    static std::unique_ptr<Bitmap> load(const std::filesystem::path& file, std::string& error);
};

} // namespace plat::ui
