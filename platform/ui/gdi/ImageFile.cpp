// Picture files into bitmaps, by signature rather than by name, so a misnamed file still loads.
#include "platform/ui/gdi/ImageFile.h"

#include "platform/ui/gdi/JpegCodec.h"
#include "platform/ui/gdi/PngCodec.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace plat::ui {

// Checks the size, reads the whole file into memory, then lets the leading bytes choose the
// decoder. The size test comes before the buffer is allocated, so an oversized file costs no
// memory. A null result comes with the reason in error.
std::unique_ptr<Bitmap> ImageFile::load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read " + file.string() + ": " + ec.message();
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        error = "image file too large: " + file.string();
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    // A file that shrank since it was measured gives a short read, which fails here too.
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    std::unique_ptr<Bitmap> bitmap;
    if (PngCodec::isPng(data)) {
        bitmap = PngCodec::decode(data, error);
    } else if (JpegCodec::isJpeg(data)) {
        bitmap = JpegCodec::decode(data, error);
    } else {
        error = "not a PNG or JPEG image";
    }
    if (!bitmap) {
        // Puts the path before the reason, as in "a.jpg: JPEG: JPEG too large".
        error = file.string() + ": " + error;
    }
    return bitmap;
}

} // namespace plat::ui
