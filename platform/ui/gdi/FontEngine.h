// FreeType behind the fonts: maps a font request to a DejaVu face at the right pixel size and keeps each
// face (and its glyph cache) for the life of the process. One lock guards FreeType and every cache.
#pragma once

#include "platform/ui/gdi/GdiTypes.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct FT_LibraryRec_;

namespace plat::ui {

class FontFace;

class FontEngine {
public:
    static FontEngine& instance();
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // The face serving a request, or null when the font files cannot be read (the reason in *error).
    FontFace* faceFor(const LOGFONT& request, std::string* error);
    // Held while reading glyphs or measuring text of any face.
    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_lock); }

    static constexpr int kDefaultEmHeight = 12;
    // Beyond any screen's height; refusing keeps a bad request from rendering huge glyphs.
    static constexpr int kMaxPixelHeight = 1024;

private:
    FontEngine();
    FontFace* openFace(const std::filesystem::path& file, int pixelHeight, bool heightIsCell,
                       std::string* error);

    std::mutex m_lock;
    FT_LibraryRec_* m_library = nullptr;                      // guarded by m_lock
    std::string m_initError;                                  // set once in the constructor
    std::map<std::string, std::unique_ptr<FontFace>> m_faces; // guarded by m_lock
};

} // namespace plat::ui
