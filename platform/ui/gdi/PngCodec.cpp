// PNG through libpng's simplified interface, which keeps its error jumps inside the library.
#include "platform/ui/gdi/PngCodec.h"

#include "platform/ui/gdi/ImageLimits.h"

#include <png.h>

#include <bit>
#include <cstring>
#include <vector>

namespace plat::ui {

// Converts between PNG data and Bitmap through libpng's png_image calls. Decoding reads the
// header, checks the dimensions, and only then allocates the bitmap that receives the pixels;
// writing first repacks the bitmap as RGB bytes. Both directions keep the library's state in a
// PngImage and report failure through the return value, with the reason in error. The byte order
// matters because BGRA puts blue at the lowest address, which a little-endian word reads as its
// low byte.
static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as 0xAARRGGBB words");

namespace {

// Frees libpng's state on every path out.
class PngImage {
public:
    PngImage() {
        // libpng expects a zeroed structure with its version set before the first call on it.
        std::memset(&m_image, 0, sizeof m_image);
        m_image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&m_image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    png_image& get() { return m_image; }

private:
    png_image m_image;
};

} // namespace

bool PngCodec::isPng(std::span<const std::uint8_t> data) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data.size() >= sizeof kSignature && std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

std::unique_ptr<Bitmap> PngCodec::decode(std::span<const std::uint8_t> data, std::string& error) {
    PngImage holder;
    png_image& image = holder.get();
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        error = std::string("PNG header: ") + image.message;
        return nullptr;
    }
    // The dimensions come from the data itself, so they are checked before memory is allocated
    // from them. Returning here abandons a started read, whose state the holder's destructor
    // frees.
    if (!ImageLimits::acceptable(static_cast<long long>(image.width), static_cast<long long>(image.height))) {
        error = "PNG too large: " + std::to_string(image.width) + "x" + std::to_string(image.height);
        return nullptr;
    }
    // Set after the header read, which stores the file's own format here; the finishing call
    // converts to whatever this field then asks for.
    image.format = PNG_FORMAT_BGRA;
    auto bitmap = std::make_unique<Bitmap>(static_cast<int>(image.width), static_cast<int>(image.height));
    // Bitmap rows are contiguous and exactly as wide as the image, so libpng fills them in place.
    if (!png_image_finish_read(&image, nullptr, bitmap->row(0), 0, nullptr)) {
        error = std::string("PNG data: ") + image.message;
        return nullptr;
    }
    return bitmap;
}

bool PngCodec::write(const Bitmap& bitmap, const std::filesystem::path& file, std::string& error) {
    if (bitmap.width() == 0 || bitmap.height() == 0) {
        error = "empty bitmap";
        return false;
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(bitmap.width()) * bitmap.height() * 3);
    for (std::uint32_t p : bitmap.pixels()) {
        // Red, green, blue in memory order: 0xFF102030 becomes the bytes 10 20 30.
        rgb.push_back(static_cast<std::uint8_t>(p >> 16));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8));
        rgb.push_back(static_cast<std::uint8_t>(p));
    }
    PngImage holder;
    png_image& image = holder.get();
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = "cannot write " + file.string() + ": " + image.message;
        return false;
    }
    return true;
}

} // namespace plat::ui
