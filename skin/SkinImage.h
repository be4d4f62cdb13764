// CSkinImage: an image the skin file names: where and how large it is drawn, its file name (relative to
// the theme folder) and the colour drawn transparent. What the file did not give stays -1 or empty.
#pragma once

#include <string>

#include "skin/SkinRGB.h"
#include "skin/SkinRect.h"

struct CSkinImage {
    CSkinRect rectangle;
    std::wstring fileName;
    CSkinRGB colour;

    friend bool operator==(const CSkinImage&, const CSkinImage&) = default;
};
