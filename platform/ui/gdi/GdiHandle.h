// Handles of the drawing layer: small integers naming device contexts, bitmaps, pens, brushes and fonts.
// They are never reused, so a stale handle is refused instead of reaching another object.
#pragma once

#include <cstdint>

namespace plat::ui {

enum class GdiKind : std::uint8_t { Any, Dc, Bitmap, Pen, Brush, Font };

template <GdiKind K> struct GdiHandle {
    std::uint32_t value = 0;

    constexpr GdiHandle() = default;
    constexpr explicit GdiHandle(std::uint32_t v) : value(v) {}
    // Any typed object handle converts to the generic one (for SelectObject and DeleteObject).
    template <GdiKind O>
    requires(K == GdiKind::Any && O != GdiKind::Any &&
             O != GdiKind::Dc) constexpr GdiHandle(GdiHandle<O> other)
        : value(other.value) {}

    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr bool operator==(GdiHandle, GdiHandle) = default;
};

using HGDIOBJ = GdiHandle<GdiKind::Any>;
using HDC = GdiHandle<GdiKind::Dc>;
using HBITMAP = GdiHandle<GdiKind::Bitmap>;
using HPEN = GdiHandle<GdiKind::Pen>;
using HBRUSH = GdiHandle<GdiKind::Brush>;
using HFONT = GdiHandle<GdiKind::Font>;

} // namespace plat::ui
