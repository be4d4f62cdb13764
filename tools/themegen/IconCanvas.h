// IconCanvas: one theme picture being drawn: a bitmap of the drawing layer painted with anti-aliased
// shapes in design units, colour gradients and DejaVu labels, then written as a PNG.
#pragma once

#include <filesystem>
#include <string>

#include "platform/ui/gdi/GdiHandle.h"
#include "tools/themegen/Shape.h"

struct Colour {
    int r = 0;
    int g = 0;
    int b = 0;

    Colour mix(const Colour& other, double weight) const {
        return Colour{static_cast<int>(r + (other.r - r) * weight + 0.5),
                      static_cast<int>(g + (other.g - g) * weight + 0.5),
                      static_cast<int>(b + (other.b - b) * weight + 0.5)};
    }
};

class IconCanvas {
public:
    // width x height pixels; `scale` pixels per design unit; every pixel starts as `background`.
    IconCanvas(int width, int height, double scale, Colour background);
    ~IconCanvas();
    IconCanvas(const IconCanvas&) = delete;
    IconCanvas& operator=(const IconCanvas&) = delete;

    bool valid() const { return static_cast<bool>(m_bitmap); }
    double scale() const { return m_scale; }

    void fill(const Shape& shape, Colour colour);
    // The colour runs from `top` at design y `from` to `bottom` at design y `to`.
    void fillGradient(const Shape& shape, Colour top, Colour bottom, double from, double to);
    // A label centred on (cx, cy), `height` design units high (the em height).
    void label(const std::wstring& text, double cx, double cy, double height, bool bold, Colour colour);

    bool save(const std::filesystem::path& file, std::string& error) const;

private:
    template <typename ColourAt> void paint(const Shape& shape, ColourAt colourAt);

    plat::ui::HBITMAP m_bitmap;
    int m_width;
    int m_height;
    double m_scale;
};
