// The drawing pieces the skinned buttons share: the default looks per focus and press, skin colours and
// fonts, objects selected for one drawing, and a memory context showing a cached bitmap.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/gdi/Gdi.h"
#include "skin/SkinFont.h"
#include "skin/SkinRGB.h"

namespace button_drawing {

using namespace plat::ui;

// Used when the skin gives no border width for the button's states.
struct DefaultLook {
    int penWidth;
    COLORREF pen;
    COLORREF brush;
};
constexpr DefaultLook kFocusedPressedLook{1, RGB(100, 100, 200), RGB(100, 100, 150)};
constexpr DefaultLook kFocusedLook{3, RGB(29, 184, 226), RGB(200, 255, 255)};
constexpr DefaultLook kNotFocusedLook{1, RGB(100, 100, 200), RGB(150, 150, 255)};

constexpr int kDefaultWeight = FW_BOLD;
constexpr wchar_t kDefaultFace[] = L"Tahoma";
constexpr int kFontQuality = 5;
// The pixel whose colour is transparent when the skin names no key colour.
constexpr int kKeyPixel = 1;

inline COLORREF ToColour(const CSkinRGB& colour) {
    return RGB(colour.r, colour.g, colour.b);
}

// The skin's font, with the drawing's own defaults for what the skin leaves out.
inline HFONT MakeFont(const CSkinFont& skin, int defaultSize) {
    LOGFONT font;
    font.lfHeight = skin.size >= 0 ? skin.size : defaultSize;
    font.lfWeight = skin.bold >= 0 ? skin.bold : kDefaultWeight;
    font.lfFaceName = skin.family.empty() ? std::wstring(kDefaultFace) : skin.family;
    font.lfQuality = kFontQuality;
    return CreateFontIndirect(font);
}

// Objects selected for one drawing: what they replaced goes back and the ones made for it are deleted
// when the drawing ends, also when it throws.
class DrawingObjects {
public:
    explicit DrawingObjects(HDC dc) : m_dc(dc) {}
    ~DrawingObjects() {
        for (auto it = m_selected.rbegin(); it != m_selected.rend(); ++it)
            SelectObject(m_dc, *it);
        for (const HGDIOBJ object : m_objects)
            DeleteObject(object);
    }
    DrawingObjects(const DrawingObjects&) = delete;
    DrawingObjects& operator=(const DrawingObjects&) = delete;

    // Selects an object (made for this drawing when owned) and keeps what it replaced.
    template <class Handle> void Select(Handle object, bool owned) {
        if (owned && object)
            m_objects.push_back(HGDIOBJ{object.value});
        const HGDIOBJ previous = SelectObject(m_dc, HGDIOBJ{object.value});
        if (previous)
            m_selected.push_back(previous);
    }

private:
    HDC m_dc;
    std::vector<HGDIOBJ> m_selected;
    std::vector<HGDIOBJ> m_objects;
};

// A memory context showing a cache bitmap (not owned), for blitting from it.
class BitmapSource {
public:
    explicit BitmapSource(HBITMAP bitmap) : m_dc(CreateCompatibleDC(HDC{})) {
        if (m_dc)
            m_previous = SelectObject(m_dc, bitmap);
    }
    ~BitmapSource() {
        if (m_previous)
            SelectObject(m_dc, m_previous);
        if (m_dc)
            DeleteDC(m_dc);
    }
    BitmapSource(const BitmapSource&) = delete;
    BitmapSource& operator=(const BitmapSource&) = delete;

    HDC dc() const { return m_dc; }
    // The skin's key colour, or the colour of the bitmap's key pixel when the skin names none.
    COLORREF KeyColour(const CSkinRGB& colour) const {
        return colour.r >= 0 ? ToColour(colour) : GetPixel(m_dc, kKeyPixel, kKeyPixel);
    }
    COLORREF KeyColour(int r, int g, int b) const { return KeyColour(CSkinRGB{r, g, b}); }

private:
    HDC m_dc;
    HBITMAP m_previous{};
};

} // namespace button_drawing
