// IconCanvas: shapes are covered by 4 x 4 samples per pixel and blended into the bitmap by their
// coverage, so edges stay smooth at phone size; labels go through the drawing layer's text.
#include "tools/themegen/IconCanvas.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/gdi/Bitmap.h"
#include "platform/ui/gdi/Gdi.h"

namespace {

// Draws shapes and labels into one 32-bit bitmap, which the canvas creates, owns and deletes. fill
// and fillGradient differ only in the colour function they hand to paint, which samples the shape
// and blends the result; label draws text on the same bitmap through a memory device context. Each
// call draws over what is already there, so the order of calls is the stacking order, and save
// writes the state reached by then.
constexpr int kSamples = 4;
constexpr std::wstring_view kFace = L"DejaVu Sans";

} // namespace

IconCanvas::IconCanvas(int width, int height, double scale, Colour background)
    : m_bitmap(plat::ui::CreateBitmap(width, height, 1, 32)), m_width(width), m_height(height),
      m_scale(scale) {
    if (const auto pixels = plat::ui::GetBitmapObject(m_bitmap)) {
        pixels->fill(plat::ui::Bitmap::fromColor(plat::ui::RGB(background.r, background.g, background.b)));
    }
}

IconCanvas::~IconCanvas() {
    if (m_bitmap) {
        plat::ui::DeleteObject(m_bitmap);
    }
}

// colourAt gets the design y of a pixel row's centre and gives the colour to blend there. The
// template can live in this file because it is private and used only by the two fill methods
// below.
template <typename ColourAt> void IconCanvas::paint(const Shape& shape, ColourAt colourAt) {
    const auto pixels = plat::ui::GetBitmapObject(m_bitmap);
    if (!pixels) {
        return;
    }
    // The box is rounded outwards and cut to the canvas: at scale 2 a shape from 3.3 to 5.2 visits
    // the pixels 6 to 11. For a shape wholly off the canvas the range is empty and the loops do
    // not run.
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.left() * m_scale)));
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.top() * m_scale)));
    const int x1 = std::min(m_width - 1, static_cast<int>(std::ceil(shape.right() * m_scale)));
    const int y1 = std::min(m_height - 1, static_cast<int>(std::ceil(shape.bottom() * m_scale)));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit in the middle of their sub-cells: pixel 10 at scale 2 is tested
                    // at x from 5.0625 to 5.4375.
                    const double x = (px + (sx + 0.5) / kSamples) / m_scale;
                    const double y = (py + (sy + 0.5) / kSamples) / m_scale;
                    hits += shape.contains(x, y) ? 1 : 0;
                }
            }
            if (hits == 0) {
                continue;
            }
            // Four hits of 16 give 0.25, which moves a channel from 255 towards 55 as far as 205.
            const double coverage = static_cast<double>(hits) / (kSamples * kSamples);
            const plat::ui::COLORREF old = plat::ui::Bitmap::toColor(pixels->pixel(px, py));
            const Colour was{plat::ui::GetRValue(old), plat::ui::GetGValue(old), plat::ui::GetBValue(old)};
            const Colour now = was.mix(colourAt((py + 0.5) / m_scale), coverage);
            pixels->setPixel(px, py, plat::ui::Bitmap::fromColor(plat::ui::RGB(now.r, now.g, now.b)));
        }
    }
}

void IconCanvas::fill(const Shape& shape, Colour colour) {
    paint(shape, [colour](double) { return colour; });
}

void IconCanvas::fillGradient(const Shape& shape, Colour top, Colour bottom, double from, double to) {
    paint(shape, [=](double y) {
        // An empty or reversed range would divide by zero or run backwards, so it gives the top
        // colour throughout. From 10 to 30, y = 15 gives a quarter of the way.
        const double t = to > from ? std::clamp((y - from) / (to - from), 0.0, 1.0) : 0.0;
        return top.mix(bottom, t);
    });
}

void IconCanvas::label(const std::wstring& text, double cx, double cy, double height, bool bold,
                       Colour colour) {
    const plat::ui::HDC dc = plat::ui::CreateCompatibleDC(plat::ui::HDC{});
    if (!dc) {
        return;
    }
    // A negative height asks for the em height rather than the cell height, as in GDI.
    const plat::ui::HFONT font = plat::ui::CreateFont(-static_cast<int>(std::lround(height * m_scale)),
                                                      bold ? plat::ui::FW_BOLD : plat::ui::FW_NORMAL, kFace);
    const plat::ui::HBITMAP oldBitmap = plat::ui::SelectObject(dc, m_bitmap);
    const plat::ui::HFONT oldFont = plat::ui::SelectObject(dc, font);
    plat::ui::SetBkMode(dc, plat::ui::TRANSPARENT);
    plat::ui::SetTextColor(dc, plat::ui::RGB(colour.r, colour.g, colour.b));
    const int x = static_cast<int>(std::lround(cx * m_scale));
    const int y = static_cast<int>(std::lround(cy * m_scale));
    // The rectangle is centred on the label's point and twice the canvas size, so the centring
    // flags put the middle of the text on that point.
    plat::ui::RECT area{x - m_width, y - m_height, x + m_width, y + m_height};
    plat::ui::DrawText(dc, text, area,
                       plat::ui::DT_CENTER | plat::ui::DT_VCENTER | plat::ui::DT_SINGLELINE |
                           plat::ui::DT_NOCLIP);
    // The old objects go back first: a font must not be deleted while it is selected, and the
    // bitmap outlives this device context.
    if (oldFont) {
        plat::ui::SelectObject(dc, oldFont);
    }
    if (oldBitmap) {
        plat::ui::SelectObject(dc, oldBitmap);
    }
    if (font) {
        plat::ui::DeleteObject(font);
    }
    plat::ui::DeleteDC(dc);
}

bool IconCanvas::save(const std::filesystem::path& file, std::string& error) const {
    return plat::ui::SaveBitmapPng(m_bitmap, file, &error);
}
