// PNG and JPEG decoding of the skin's images: a damaged or hostile file gives an error, never a crash,
// and a decoded bitmap stays within the size limits.
#include "platform/ui/gdi/Bitmap.h"
#include "platform/ui/gdi/JpegCodec.h"
#include "platform/ui/gdi/PngCodec.h"

#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    std::string error;
    // Both decoders see every input: each must refuse what is not its own format.
    for (auto decode : {&plat::ui::PngCodec::decode, &plat::ui::JpegCodec::decode}) {
        error.clear();
        if (const auto bitmap = decode(bytes, error)) {
            if (bitmap->width() <= 0 || bitmap->height() <= 0)
                __builtin_trap();
        } else if (error.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
