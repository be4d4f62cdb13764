// The raster work behind the drawing calls: fills, frames, lines, pixels, blits, gradients and glyphs on
// one device context, always clipped to what that context may touch.
#pragma once

#include "platform/ui/gdi/DeviceContext.h"
#include "platform/ui/gdi/GdiTypes.h"
#include "platform/ui/gdi/Glyph.h"

namespace plat::ui {

class Painter {
public:
    explicit Painter(DeviceContext& dc);

    // Further narrows the clip for this painter only (DrawText's rectangle); logical coordinates.
    void narrowClip(const RECT& logical);

    void fillRect(const RECT& logical, COLORREF color);
    void rectangle(const RECT& logical);
    void line(POINT from, POINT to);
    COLORREF pixel(int x, int y) const;
    bool setPixel(int x, int y, COLORREF color);

    enum class BlitMode { Copy, Keyed, Alpha };
    struct BlitStyle {
        BlitMode mode = BlitMode::Copy;
        COLORREF key = 0;
        BLENDFUNCTION blend;
    };
    // Copies (scaling by nearest neighbour when the sizes differ) a source rectangle of another context.
    bool blit(const RECT& dstLogical, const DeviceContext& src, const RECT& srcLogical,
              const BlitStyle& style);

    bool gradient(const TRIVERTEX& begin, const TRIVERTEX& end, bool vertical);
    // Blends a glyph mask in the given colour; the pen position sits on the baseline.
    void glyph(const Glyph& g, int penX, int baselineY, COLORREF color);

private:
    void fillDevice(const RECT& device, std::uint32_t argb);

    DeviceContext& m_dc;
    Bitmap* m_target;
    RECT m_clip; // surface pixels
};

} // namespace plat::ui
