// A font object: the request as the application made it and the face that serves it.
#pragma once

#include "platform/ui/gdi/GdiTypes.h"

#include <utility>

namespace plat::ui {

class FontFace;

class Font {
public:
    // The face is owned by the font engine and lives as long as the process; null when the font files
    // could not be read, and then text draws nothing and measures zero.
    Font(LOGFONT request, FontFace* face) : m_request(std::move(request)), m_face(face) {}

    const LOGFONT& request() const { return m_request; }
    FontFace* face() const { return m_face; }

private:
    LOGFONT m_request;
    FontFace* m_face;
};

} // namespace plat::ui
