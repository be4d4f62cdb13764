// A brush: how areas are filled. The null brush fills nothing.
#pragma once

#include "platform/ui/gdi/GdiTypes.h"

namespace plat::ui {

class Brush {
public:
    static Brush null() { return Brush(); }
    explicit Brush(COLORREF color) : m_color(color), m_fills(true) {}

    bool fills() const { return m_fills; }
    COLORREF color() const { return m_color; }

private:
    Brush() = default;
    COLORREF m_color = 0;
    bool m_fills = false;
};

} // namespace plat::ui
