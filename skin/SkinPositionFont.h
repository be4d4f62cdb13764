// CSkinPositionFont: an area of text the skin file gives: its rectangle and its font.
#pragma once

#include "skin/SkinFont.h"
#include "skin/SkinRect.h"

struct CSkinPositionFont {
    CSkinRect rectangle;
    CSkinFont font;

    friend bool operator==(const CSkinPositionFont&, const CSkinPositionFont&) = default;
};
