// The raster work behind the drawing calls, on 0xAARRGGBB surfaces; every write is clipped first.
#include "platform/ui/gdi/Painter.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace plat::ui {

namespace {

// Turns drawing calls given in logical coordinates into pixel writes on the bitmap behind one
// device context. A call maps its coordinates to surface pixels, intersects them with m_clip and
// then touches only rows and columns inside the result. Solid shapes go through fillDevice, while
// blit, gradient and glyph run their own loops because their colour changes from pixel to pixel.
// Partial coverage and alpha both end in mix, which takes a weight from 0 to 255. Offsets into a
// source, a gradient or a mask are counted from the unclipped origin, so clipping hides pixels
// without shifting the picture.
constexpr std::uint32_t channel(std::uint32_t argb, int shift) {
    return (argb >> shift) & 0xFF;
}

// (a * (255 - t) + b * t) / 255, rounded, per channel; the result is opaque where either input was.
std::uint32_t mix(std::uint32_t dst, std::uint32_t src, std::uint32_t t) {
    // A weight of 0 gives back dst and 255 gives the colour of src. In between, 100 and 200 at t =
    // 128 give (12700 + 25600 + 127) / 255 = 150. The top byte of src is not read, so callers must
    // fold its alpha into t beforehand.
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        std::uint32_t v = (channel(dst, shift) * (255 - t) + channel(src, shift) * t + 127) / 255;
        out |= v << shift;
    }
    // An opaque destination stays opaque, since t + (255 - t) is 255; a fully transparent one ends
    // up with alpha t.
    std::uint32_t a = t + (channel(dst, 24) * (255 - t) + 127) / 255;
    return out | (std::min<std::uint32_t>(a, 255) << 24);
}

// Swaps reversed edges, because RECT counts right <= left as empty and such a shape would
// otherwise vanish.
RECT normalized(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

} // namespace

// The surface pointer and the clip are taken once, here; pen and brush are asked for at each call.
// The context is held by reference and must outlive the painter.
Painter::Painter(DeviceContext& dc) : m_dc(dc), m_target(dc.target()), m_clip(dc.clip()) {}

// Intersecting can only shrink the clip, so repeated calls add up. A rectangle that misses it
// leaves RECT{}, after which nothing is drawn.
void Painter::narrowClip(const RECT& logical) {
    m_clip = IntersectRects(m_clip, m_dc.toDevice(logical));
}

void Painter::fillDevice(const RECT& device, std::uint32_t argb) {
    // An empty intersection comes back as all zeros, so the loop does not run and no row is asked
    // for.
    RECT r = IntersectRects(device, m_clip);
    for (int y = r.top; y < r.bottom; ++y) {
        std::fill(m_target->row(y) + r.left, m_target->row(y) + r.right, argb);
    }
}

void Painter::fillRect(const RECT& logical, COLORREF color) {
    fillDevice(m_dc.toDevice(normalized(logical)), Bitmap::fromColor(color));
}

void Painter::rectangle(const RECT& logical) {
    RECT r = m_dc.toDevice(normalized(logical));
    const Pen& pen = m_dc.pen();
    RECT inner = r;
    // The frame width is capped at half of each side, rounded up. A 5 by 9 rectangle with a 10
    // pixel pen gets w = 3, which covers all five columns and leaves inner empty.
    if (pen.draws()) {
        // The frame lies inside the rectangle, so a wide pen never spills over the caller's area.
        const int w = std::min({pen.width(), (r.width() + 1) / 2, (r.height() + 1) / 2});
        const std::uint32_t argb = Bitmap::fromColor(pen.color());
        fillDevice(RECT{r.left, r.top, r.right, r.top + w}, argb);
        fillDevice(RECT{r.left, r.bottom - w, r.right, r.bottom}, argb);
        // The side strips run only between the top and bottom ones, which already hold the
        // corners.
        fillDevice(RECT{r.left, r.top + w, r.left + w, r.bottom - w}, argb);
        fillDevice(RECT{r.right - w, r.top + w, r.right, r.bottom - w}, argb);
        inner = RECT{r.left + w, r.top + w, r.right - w, r.bottom - w};
    }
    const Brush& brush = m_dc.brush();
    if (brush.fills() && !inner.empty()) {
        fillDevice(inner, Bitmap::fromColor(brush.color()));
    }
}

// Bresenham stepping with a w by w square stamped at each position. The loop stops on reaching the
// end point without stamping there, so a line whose ends coincide draws nothing.
void Painter::line(POINT from, POINT to) {
    const Pen& pen = m_dc.pen();
    if (!pen.draws()) {
        return;
    }
    const std::uint32_t argb = Bitmap::fromColor(pen.color());
    const int w = pen.width();
    const int half = w / 2;
    int x = m_dc.toDeviceX(from.x);
    int y = m_dc.toDeviceY(from.y);
    const int x1 = m_dc.toDeviceX(to.x);
    const int y1 = m_dc.toDeviceY(to.y);
    const int dx = std::abs(x1 - x);
    const int dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1;
    const int sy = y < y1 ? 1 : -1;
    int err = dx + dy;
    while (x != x1 || y != y1) {
        fillDevice(RECT{x - half, y - half, x - half + w, y - half + w}, argb);
        // Both tests must use this one value, taken before err changes; when both pass, the step
        // is diagonal. From (0,0) to (3,1) the stamps fall on (0,0), (1,0) and (2,1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

COLORREF Painter::pixel(int x, int y) const {
    POINT p{m_dc.toDeviceX(x), m_dc.toDeviceY(y)};
    if (!m_clip.contains(p)) {
        return CLR_INVALID;
    }
    return Bitmap::toColor(m_target->pixel(p.x, p.y));
}

bool Painter::setPixel(int x, int y, COLORREF color) {
    POINT p{m_dc.toDeviceX(x), m_dc.toDeviceY(y)};
    if (!m_clip.contains(p)) {
        return false;
    }
    m_target->setPixel(p.x, p.y, Bitmap::fromColor(color));
    return true;
}

bool Painter::blit(const RECT& dstLogical, const DeviceContext& src, const RECT& srcLogical,
                   const BlitStyle& style) {
    const Bitmap* source = src.target();
    if (!m_target || !source) {
        return false;
    }
    const RECT d = m_dc.toDevice(dstLogical);
    const RECT s = src.toDevice(srcLogical);
    // Tested before emptiness, because empty() is also true for reversed rectangles: those are
    // refused, while a zero size succeeds with nothing to do.
    if (d.width() < 0 || d.height() < 0 || s.width() < 0 || s.height() < 0) {
        return false;
    }
    if (d.empty() || s.empty()) {
        return true;
    }
    const RECT visible = IntersectRects(d, m_clip);
    if (visible.empty()) {
        return true;
    }
    // Copying within one surface (scrolling, saving what lies beneath) must read the old pixels.
    std::optional<Bitmap> snapshot;
    // The copy is made only after the clip test, so a blit that shows nothing does not pay for it.
    if (source == m_target) {
        snapshot.emplace(*source);
        source = &*snapshot;
    }
    const RECT readable = source->bounds();
    // The alpha byte is masked off here and in the comparison, so the key matches on colour alone.
    const std::uint32_t key = Bitmap::fromColor(style.key) & 0x00FFFFFF;
    const std::uint32_t constant = style.blend.SourceConstantAlpha;
    const bool perPixel = (style.blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    const long long dw = d.width();
    const long long dh = d.height();
    // Sample at each destination pixel's centre so scaling up and down both stay symmetric; at 1:1 that is
    // the pixel at the same offset. Columns are worked out once for all rows.
    const bool sameSize = d.width() == s.width() && d.height() == s.height();
    std::vector<int> columns;
    if (!sameSize) {
        columns.resize(static_cast<std::size_t>(visible.width()));
        for (int x = visible.left; x < visible.right; ++x) {
            // Doubling keeps the half-pixel centre in whole numbers. Two source columns stretched
            // over four give 0, 0, 1, 1; four shrunk to two give 1 and 3.
            columns[static_cast<std::size_t>(x - visible.left)] =
                s.left + static_cast<int>(((2LL * (x - d.left) + 1) * s.width()) / (2 * dw));
        }
    }
    // The destination columns whose source column lies on the source surface.
    int first = visible.left;
    int last = visible.right;
    if (sameSize) {
        // With d.left = 10 and s.left = -3, the first three columns have no source, so copying
        // starts at 13, which reads source column 0.
        first = std::max(first, d.left + readable.left - s.left);
        last = std::min(last, d.left + readable.right - s.left);
    }
    const auto sourceColumn = [&](int x) {
        return sameSize ? s.left + (x - d.left) : columns[static_cast<std::size_t>(x - visible.left)];
    };
    // One loop per mode, so the choice is made once per blit and not per pixel.
    const auto eachPixel = [&](auto&& put) {
        for (int y = visible.top; y < visible.bottom; ++y) {
            const int sy = sameSize
                               ? s.top + (y - d.top)
                               : s.top + static_cast<int>(((2LL * (y - d.top) + 1) * s.height()) / (2 * dh));
            // Destination rows without a source row keep their old pixels.
            if (sy < readable.top || sy >= readable.bottom) {
                continue;
            }
            const std::uint32_t* srcRow = source->row(sy);
            std::uint32_t* dstRow = m_target->row(y);
            if (sameSize) {
                for (int x = first; x < last; ++x) {
                    put(dstRow[x], srcRow[s.left + (x - d.left)]);
                }
                continue;
            }
            for (int x = first; x < last; ++x) {
                const int sx = sourceColumn(x);
                if (sx >= readable.left && sx < readable.right) {
                    put(dstRow[x], srcRow[sx]);
                }
            }
        }
    };
    switch (style.mode) {
    case BlitMode::Copy:
        eachPixel([](std::uint32_t& dst, std::uint32_t p) { dst = p; });
        break;
    case BlitMode::Keyed:
        eachPixel([key](std::uint32_t& dst, std::uint32_t p) {
            if ((p & 0x00FFFFFF) != key) {
                dst = p | Bitmap::kOpaque;
            }
        });
        break;
    case BlitMode::Alpha:
        if (perPixel) {
            eachPixel([constant](std::uint32_t& dst, std::uint32_t p) {
                // The pixel's alpha is scaled by the constant one: 128 with 128 gives a weight of
                // 64.
                dst = mix(dst, p, (Bitmap::alphaOf(p) * constant + 127) / 255);
            });
        } else {
            eachPixel([constant](std::uint32_t& dst, std::uint32_t p) { dst = mix(dst, p, constant); });
        }
        break;
    }
    return true;
}

bool Painter::gradient(const TRIVERTEX& begin, const TRIVERTEX& end, bool vertical) {
    const RECT r = m_dc.toDevice(normalized(RECT{begin.x, begin.y, end.x, end.y}));
    if (r.empty()) {
        return true;
    }
    // Counting the gaps between pixels gives the first pixel exactly the begin colour and the last
    // the end colour. A single row or column makes this 0, which lerp checks before dividing.
    const int steps = (vertical ? r.height() : r.width()) - 1;
    const RECT visible = IntersectRects(r, m_clip);
    auto colourAt = [&](int i) {
        auto lerp = [&](std::uint16_t a, std::uint16_t b) {
            const long long v = steps == 0 ? a : a + (static_cast<long long>(b) - a) * i / steps;
            // Drops the 16-bit component to 8 bits: halfway from 0 to 0xFF00 is 32640, which
            // becomes 127.
            return static_cast<std::uint32_t>(v >> 8);
        };
        return Bitmap::kOpaque | (lerp(begin.Red, end.Red) << 16) | (lerp(begin.Green, end.Green) << 8) |
               lerp(begin.Blue, end.Blue);
    };
    if (vertical) {
        for (int y = visible.top; y < visible.bottom; ++y) {
            const std::uint32_t argb = colourAt(y - r.top);
            std::fill(m_target->row(y) + visible.left, m_target->row(y) + visible.right, argb);
        }
        return true;
    }
    for (int x = visible.left; x < visible.right; ++x) {
        const std::uint32_t argb = colourAt(x - r.left);
        for (int y = visible.top; y < visible.bottom; ++y) {
            m_target->row(y)[x] = argb;
        }
    }
    return true;
}

void Painter::glyph(const Glyph& g, int penX, int baselineY, COLORREF color) {
    if (!m_target || g.width == 0 || g.height == 0) {
        return;
    }
    const int left = m_dc.toDeviceX(penX) + g.left;
    // Glyph::top counts upwards while y grows downwards, hence the subtraction: a baseline at 20
    // and a top of 9 put the first mask row at 11.
    const int top = m_dc.toDeviceY(baselineY) - g.top;
    const RECT visible = IntersectRects(RECT{left, top, left + g.width, top + g.height}, m_clip);
    const std::uint32_t argb = Bitmap::fromColor(color);
    for (int y = visible.top; y < visible.bottom; ++y) {
        // The mask has no row padding, so its stride is g.width.
        const std::uint8_t* mask = g.coverage.data() + static_cast<std::size_t>(y - top) * g.width;
        std::uint32_t* row = m_target->row(y);
        for (int x = visible.left; x < visible.right; ++x) {
            const std::uint32_t c = mask[x - left];
            if (c == 255) {
                row[x] = argb;
            } else if (c != 0) {
                row[x] = mix(row[x], argb, c);
            }
        }
    }
}

} // namespace plat::ui
