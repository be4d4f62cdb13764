// CButtonText: a named text item of the skin file (element ButtonText): its id, rectangle and font.
// An item the file did not give keeps an empty id, which is how the drawing code tells it is absent.
#pragma once

#include <string>

#include "skin/SkinFont.h"
#include "skin/SkinRect.h"

class CButtonText {
public:
    CButtonText() = default;
    CButtonText(const CButtonText&) = default;
    CButtonText& operator=(const CButtonText&) = default;
    virtual ~CButtonText() = default;

    std::wstring id;
    CSkinRect rectangle;
    CSkinFont font;

    friend bool operator==(const CButtonText& a, const CButtonText& b) {
        return a.id == b.id && a.rectangle == b.rectangle && a.font == b.font;
    }
};
