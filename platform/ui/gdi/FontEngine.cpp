// FreeType behind the fonts: request to face file and pixel size, faces kept for the process's life.
#include "platform/ui/gdi/FontEngine.h"

#include "platform/ui/gdi/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace plat::ui {

namespace {

// Picks a font file and pixel size for a request and keeps the opened face for reuse. faceFor
// checks the height and takes the lock, fileFor picks one of four DejaVu files by weight and
// slant, and openFace returns the cached face or opens, measures and stores a new one. The face
// name in the request plays no part in the choice.
const std::filesystem::path kFontFolder = "/usr/share/fonts/truetype/dejavu";

std::filesystem::path fileFor(const LOGFONT& request) {
    const bool bold = request.lfWeight >= FW_SEMIBOLD;
    if (request.lfItalic) {
        return kFontFolder / (bold ? "DejaVuSans-BoldOblique.ttf" : "DejaVuSans-Oblique.ttf");
    }
    return kFontFolder / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

int roundToInt(double v) {
    return static_cast<int>(std::lround(v));
}

} // namespace

FontEngine& FontEngine::instance() {
    // Never destroyed, like the handle table whose fonts point at its faces.
    static FontEngine* engine = new FontEngine();
    return *engine;
}

FontEngine::FontEngine() {
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        m_initError = "FreeType could not start";
    }
}

FontEngine::~FontEngine() {
    // Faces go before the library, because each FontFace destructor calls FT_Done_Face, which
    // needs a live library.
    m_faces.clear();
    if (m_library) {
        FT_Done_FreeType(m_library);
    }
}

FontFace* FontEngine::faceFor(const LOGFONT& request, std::string* error) {
    // The mutex is not recursive, so a thread that holds lock() must not call faceFor.
    std::lock_guard guard(m_lock);
    if (!m_library) {
        if (error) {
            *error = m_initError;
        }
        return nullptr;
    }
    const int height = request.lfHeight == 0 ? -kDefaultEmHeight : request.lfHeight;
    // Checking the range before the sign is dropped also means the negation below cannot overflow.
    if (height < -kMaxPixelHeight || height > kMaxPixelHeight) {
        if (error) {
            *error = "font height out of range: " + std::to_string(height);
        }
        return nullptr;
    }
    // A negative height asks for an em size and a positive one for a whole cell: -16 opens a 16
    // pixel em, 16 fits ascent plus descent into 16 rows.
    return openFace(fileFor(request), height < 0 ? -height : height, height > 0, error);
}

FontFace* FontEngine::openFace(const std::filesystem::path& file, int pixelHeight, bool heightIsCell,
                               std::string* error) {
    const std::string key = file.string() + (heightIsCell ? "|cell|" : "|em|") + std::to_string(pixelHeight);
    if (auto it = m_faces.find(key); it != m_faces.end()) {
        return it->second.get();
    }
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, file.c_str(), 0, &face) != 0) {
        if (error) {
            *error = "cannot open font file " + file.string();
        }
        return nullptr;
    }
    auto owned = std::make_unique<FontFace>(face);
    // Windows-style metrics from the face's design units: a cell height splits into ascent and descent
    // in the design's proportion, so a positive request gets exactly that many rows.
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048.0;
    const double ascender = face->ascender;
    // FreeType gives the descender as negative below the baseline; it is flipped to a positive
    // distance.
    const double descender = -static_cast<double>(face->descender);
    const double cellUnits = ascender + descender > 0 ? ascender + descender : units;
    int em = pixelHeight;
    int ascent = 0;
    int descent = 0;
    if (heightIsCell) {
        em = std::max(1, roundToInt(pixelHeight * units / cellUnits));
        ascent = roundToInt(pixelHeight * ascender / cellUnits);
        // Taken as the remainder, since rounding both parts could add a row. With 2000 units,
        // ascender 1800 and descender 600, a cell of 24 gives em 20, ascent 18, descent 6.
        descent = pixelHeight - ascent;
    } else {
        em = std::max(1, pixelHeight);
        ascent = roundToInt(em * ascender / units);
        descent = roundToInt(em * descender / units);
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
        if (error) {
            *error = "font cannot take size " + std::to_string(em);
        }
        return nullptr;
    }
    // Must follow FT_Set_Pixel_Sizes, as setMetrics renders an 'x' and reads the size's metrics.
    owned->setMetrics(ascent, descent);
    FontFace* result = owned.get();
    // Stored only after every step worked, so a failed request is tried again next time.
    m_faces.emplace(key, std::move(owned));
    return result;
}

} // namespace plat::ui
