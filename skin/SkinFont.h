// CSkinFont: a font the skin file gives: height in pixels, weight (700 = bold), face name and text colour.
// Numbers the file did not give stay -1 and the face stays empty.
#pragma once

#include <string>

#include "skin/SkinRGB.h"

class CSkinFont {
public:
    CSkinFont() = default;
    CSkinFont(const CSkinFont&) = default;
    CSkinFont& operator=(const CSkinFont&) = default;
    virtual ~CSkinFont() = default;

    int size = -1;
    int bold = -1;
    std::wstring family;
    CSkinRGB colour;

    friend bool operator==(const CSkinFont& a, const CSkinFont& b) {
        return a.size == b.size && a.bold == b.bold && a.family == b.family && a.colour == b.colour;
    }
};
