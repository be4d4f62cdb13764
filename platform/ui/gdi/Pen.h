// A pen: how lines and rectangle frames are drawn. A null pen (or width below one) draws nothing.
#pragma once

#include "platform/ui/gdi/GdiTypes.h"

namespace plat::ui {

class Pen {
public:
    Pen(int style, int width, COLORREF color)
        : m_style(style), m_width(width < 1 ? 1 : width), m_color(color) {}

    bool draws() const { return m_style != PS_NULL; }
    int width() const { return m_width; }
    COLORREF color() const { return m_color; }

private:
    int m_style;
    int m_width;
    COLORREF m_color;
};

} // namespace plat::ui
