// A device context: selection bookkeeping and the logical-to-surface mapping.
#include "platform/ui/gdi/DeviceContext.h"

#include <utility>

namespace plat::ui {

DeviceContext::DeviceContext(Kind kind, HBITMAP bitmap, std::shared_ptr<Bitmap> target)
    : m_kind(kind), m_bitmap(bitmap), m_target(std::move(target)) {}

void DeviceContext::selectBitmap(HBITMAP handle, std::shared_ptr<Bitmap> bitmap) {
    m_bitmap = handle;
    // Only the user clip is reset below; origin, viewport and placement clip carry over to the new
    // bitmap.
    m_target = std::move(bitmap);
    // The application's clip is in the old bitmap's terms; a new bitmap starts unclipped.
    m_hasUserClip = false;
}

void DeviceContext::selectPen(HPEN handle, std::shared_ptr<const Pen> pen) {
    m_penHandle = handle;
    m_pen = std::move(pen);
}

void DeviceContext::selectBrush(HBRUSH handle, std::shared_ptr<const Brush> brush) {
    m_brushHandle = handle;
    m_brush = std::move(brush);
}

void DeviceContext::selectFont(HFONT handle, std::shared_ptr<const Font> font) {
    m_fontHandle = handle;
    m_font = std::move(font);
}

void DeviceContext::setPlacement(POINT origin, const RECT& clip) {
    m_origin = origin;
    m_placementClip = clip;
    m_hasPlacementClip = true;
    // Viewport and user clip were relative to the old placement, so both are dropped; callers set
    // them again afterwards.
    m_viewport = POINT{};
    m_hasUserClip = false;
}

void DeviceContext::intersectClip(const RECT& logical) {
    // Stored in surface pixels, so a later setViewportOrigin does not move the clip. With origin
    // 100 and viewport 5, logical left 10 becomes 115.
    RECT device = toDevice(logical);
    // The first call sets the clip and later ones can only narrow it, until selectBitmap or
    // setPlacement clears it.
    m_userClip = m_hasUserClip ? IntersectRects(m_userClip, device) : device;
    m_hasUserClip = true;
}

RECT DeviceContext::clip() const {
    if (!m_target) {
        return RECT{};
    }
    // Bounds are read on every call, so a resized bitmap is respected at once.
    RECT r = m_target->bounds();
    if (m_hasPlacementClip) {
        r = IntersectRects(r, m_placementClip);
    }
    if (m_hasUserClip) {
        r = IntersectRects(r, m_userClip);
    }
    return r;
}

} // namespace plat::ui
