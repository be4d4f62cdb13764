// A device context: the surface it draws on, the objects selected into it, text and background state,
// and the mapping from the caller's coordinates to surface pixels (origin and clip).
#pragma once

#include "platform/ui/gdi/Bitmap.h"
#include "platform/ui/gdi/Brush.h"
#include "platform/ui/gdi/Font.h"
#include "platform/ui/gdi/GdiHandle.h"
#include "platform/ui/gdi/Pen.h"

#include <memory>

namespace plat::ui {

class DeviceContext {
public:
    enum class Kind { Memory, Surface };

    DeviceContext(Kind kind, HBITMAP bitmap, std::shared_ptr<Bitmap> target);

    Kind kind() const { return m_kind; }
    Bitmap* target() const { return m_target.get(); }

    // Selection keeps the object alive while selected, even when its handle is deleted meanwhile.
    HBITMAP bitmapHandle() const { return m_bitmap; }
    void selectBitmap(HBITMAP handle, std::shared_ptr<Bitmap> bitmap);
    HPEN penHandle() const { return m_penHandle; }
    const Pen& pen() const { return *m_pen; }
    void selectPen(HPEN handle, std::shared_ptr<const Pen> pen);
    HBRUSH brushHandle() const { return m_brushHandle; }
    const Brush& brush() const { return *m_brush; }
    void selectBrush(HBRUSH handle, std::shared_ptr<const Brush> brush);
    HFONT fontHandle() const { return m_fontHandle; }
    const Font* font() const { return m_font.get(); }
    void selectFont(HFONT handle, std::shared_ptr<const Font> font);

    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT position;

    // The window layer's placement: where logical (0, 0) lands and what part of the surface is ours.
    void setPlacement(POINT origin, const RECT& clip);
    void setViewportOrigin(POINT origin) { m_viewport = origin; }
    POINT viewportOrigin() const { return m_viewport; }
    void intersectClip(const RECT& logical);

    int toDeviceX(int x) const { return x + m_origin.x + m_viewport.x; }
    int toDeviceY(int y) const { return y + m_origin.y + m_viewport.y; }
    RECT toDevice(const RECT& r) const { return OffsetRectBy(r, toDeviceX(0), toDeviceY(0)); }
    RECT toLogical(const RECT& r) const { return OffsetRectBy(r, -toDeviceX(0), -toDeviceY(0)); }
    // Where drawing may land, in surface pixels; empty when no surface is selected.
    RECT clip() const;

private:
    Kind m_kind;
    HBITMAP m_bitmap;
    std::shared_ptr<Bitmap> m_target;
    HPEN m_penHandle;
    std::shared_ptr<const Pen> m_pen;
    HBRUSH m_brushHandle;
    std::shared_ptr<const Brush> m_brush;
    HFONT m_fontHandle;
    std::shared_ptr<const Font> m_font;
    POINT m_origin;
    POINT m_viewport;
    RECT m_placementClip;
    bool m_hasPlacementClip = false;
    RECT m_userClip;
    bool m_hasUserClip = false;
};

} // namespace plat::ui
