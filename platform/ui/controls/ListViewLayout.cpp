// List view geometry: the header above the rows in report view, icon cells left to right in icon view,
// and a vertical scroll bar on the right whenever not everything fits.
#include "platform/ui/controls/ListViewLayout.h"

#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ImageList.h"
#include "platform/ui/controls/ListViewTypes.h"

#include <algorithm>

namespace plat::ui {

namespace {

// Icon cells leave room for a line of text under the image.
constexpr int kIconCellWidth = 72;
constexpr int kIconPadding = 6;

int rowCount(const ListViewState& state, std::uint32_t style) {
    return (style & LVS_OWNERDATA) != 0 ? state.ownerCount : static_cast<int>(state.rows.size());
}

} // namespace

SIZE ListViewLayout::DefaultIconSpacing(const ListViewState& state) {
    int width = 32;
    int height = 32;
    ImageList_GetIconSize(state.normalImages, width, height);
    const int scale = ControlPainter::Scale();
    return SIZE{std::max(width + kIconPadding * scale, kIconCellWidth * scale),
                height + state.textHeight + 2 * kIconPadding * scale};
}

ListViewLayout::ListViewLayout(const ListViewState& state, std::uint32_t style, const RECT& client)
    : m_state(state), m_iconView((style & LVS_TYPEMASK) == LVS_ICON), m_count(rowCount(state, style)) {
    m_body = client;
    if (!m_iconView && (style & LVS_NOCOLUMNHEADER) == 0) {
        m_header = RECT{client.left, client.top, client.right, client.top + state.rowHeight + 2};
        m_body.top = m_header.bottom;
    }
    m_spacing = state.iconSpacing.cx > 0 ? state.iconSpacing : DefaultIconSpacing(state);
    m_perLine = m_iconView ? std::max(1, m_body.width() / std::max(1, m_spacing.cx)) : 1;
    for (const ListViewColumn& column : state.columns) {
        m_columnsWidth += column.width;
    }
    const bool scrolls = (style & LVS_NOSCROLL) == 0;
    const bool mayScrollSideways = scrolls && !m_iconView && (state.exStyle & LVS_EX_NOHSCROLL) == 0;
    const int barWidth = ControlPainter::ScrollBarWidth();
    auto addHorizontalBar = [&] {
        m_horizontalBar = RECT{client.left, client.bottom - barWidth, m_body.right, client.bottom};
        m_body.bottom = m_horizontalBar.top;
    };
    if (mayScrollSideways && m_columnsWidth > m_body.width()) {
        addHorizontalBar();
    }
    if (scrolls && lines() > perPage()) {
        m_bar = RECT{client.right - barWidth, m_body.top, client.right, m_body.bottom};
        m_body.right = m_bar.left;
        m_header.right = std::min(m_header.right, m_bar.left);
        if (m_iconView) {
            m_perLine = std::max(1, m_body.width() / std::max(1, m_spacing.cx));
        }
        // The vertical bar took width: the columns may not fit any more.
        if (mayScrollSideways && m_horizontalBar.empty() && m_columnsWidth > m_body.width()) {
            addHorizontalBar();
            m_bar.bottom = m_body.bottom;
        }
        m_horizontalBar.right = m_body.right;
    }
}

int ListViewLayout::maxLeft() const {
    return m_horizontalBar.empty() ? 0 : std::max(0, m_columnsWidth - m_body.width());
}

int ListViewLayout::clampLeft(int left) const {
    return std::clamp(left, 0, maxLeft());
}

RECT ListViewLayout::horizontalThumb() const {
    if (m_horizontalBar.empty() || maxLeft() == 0) {
        return RECT{};
    }
    // The same proportions as ControlPainter::HorizontalScrollBar draws.
    const int track = m_horizontalBar.width();
    const int size = std::max(4 * ControlPainter::Scale(), track * m_body.width() / m_columnsWidth);
    const int left =
        m_horizontalBar.left + (track - size) * std::clamp(m_state.left, 0, maxLeft()) / maxLeft();
    return RECT{left, m_horizontalBar.top, left + size, m_horizontalBar.bottom};
}

int ListViewLayout::leftForThumb(int thumbLeft) const {
    const RECT current = horizontalThumb();
    const int travel = m_horizontalBar.width() - current.width();
    if (travel <= 0) {
        return 0;
    }
    const int offset = std::clamp(thumbLeft - m_horizontalBar.left, 0, travel);
    return clampLeft((offset * maxLeft() + travel / 2) / travel);
}

int ListViewLayout::perPage() const {
    const int lineHeight = m_iconView ? m_spacing.cy : m_state.rowHeight;
    return std::max(1, m_body.height() / std::max(1, lineHeight));
}

int ListViewLayout::lines() const {
    return m_iconView ? (m_count + m_perLine - 1) / m_perLine : m_count;
}

int ListViewLayout::maxTop() const {
    return std::max(0, lines() - perPage());
}

int ListViewLayout::clampTop(int top) const {
    return std::clamp(top, 0, maxTop());
}

int ListViewLayout::lineOf(int row) const {
    return m_iconView ? row / m_perLine : row;
}

RECT ListViewLayout::thumb() const {
    if (m_bar.empty() || lines() <= perPage()) {
        return RECT{};
    }
    // The same proportions as ControlPainter::ScrollBar draws.
    const int track = m_bar.height();
    const int size = std::max(4 * ControlPainter::Scale(), track * perPage() / lines());
    const int top = m_bar.top + (track - size) * std::clamp(m_state.top, 0, maxTop()) / maxTop();
    return RECT{m_bar.left, top, m_bar.right, top + size};
}

int ListViewLayout::topForThumb(int thumbTop) const {
    const RECT current = thumb();
    const int travel = m_bar.height() - current.height();
    if (travel <= 0) {
        return 0;
    }
    const int offset = std::clamp(thumbTop - m_bar.top, 0, travel);
    return clampTop((offset * maxTop() + travel / 2) / travel);
}

RECT ListViewLayout::rowRect(int row) const {
    if (m_iconView) {
        return iconRect(row);
    }
    const int top = m_body.top + (row - m_state.top) * m_state.rowHeight;
    const int left = m_body.left - clampLeft(m_state.left);
    return RECT{left, top, left + m_columnsWidth, top + m_state.rowHeight};
}

RECT ListViewLayout::cellRect(int row, int column) const {
    if (m_iconView) {
        return column == 0 ? iconRect(row) : RECT{};
    }
    const RECT line = rowRect(row);
    int left = line.left;
    for (int c = 0; c < column && c < static_cast<int>(m_state.columns.size()); ++c) {
        left += m_state.columns[static_cast<std::size_t>(c)].width;
    }
    const int width = column < static_cast<int>(m_state.columns.size())
                          ? m_state.columns[static_cast<std::size_t>(column)].width
                          : 0;
    return RECT{left, line.top, left + width, line.bottom};
}

RECT ListViewLayout::iconRect(int row) const {
    const int line = row / m_perLine - m_state.top;
    const int left = m_body.left + (row % m_perLine) * m_spacing.cx;
    const int top = m_body.top + line * m_spacing.cy;
    return RECT{left, top, left + m_spacing.cx, top + m_spacing.cy};
}

int ListViewLayout::firstShown() const {
    return std::min(m_count, m_state.top * m_perLine);
}

int ListViewLayout::endShown() const {
    // One line more than fits whole: a partly shown line at the bottom is painted too.
    return std::min(m_count, (m_state.top + perPage() + 1) * m_perLine);
}

int ListViewLayout::rowAt(POINT point, bool anywhereInRow) const {
    if (!m_body.contains(point)) {
        return -1;
    }
    if (m_iconView) {
        const int column = (point.x - m_body.left) / std::max(1, m_spacing.cx);
        const int line = m_state.top + (point.y - m_body.top) / std::max(1, m_spacing.cy);
        const int row = line * m_perLine + column;
        return column < m_perLine && row < m_count ? row : -1;
    }
    const int row = m_state.top + (point.y - m_body.top) / std::max(1, m_state.rowHeight);
    if (row >= m_count) {
        return -1;
    }
    const int column = columnAt(point.x);
    if (anywhereInRow ? column < 0 : column != 0) {
        return -1;
    }
    return row;
}

int ListViewLayout::columnAt(int x) const {
    if (m_iconView) {
        return 0;
    }
    int left = m_body.left - clampLeft(m_state.left);
    for (std::size_t c = 0; c < m_state.columns.size(); ++c) {
        const int right = left + m_state.columns[c].width;
        if (x >= left && x < right) {
            return static_cast<int>(c);
        }
        left = right;
    }
    return -1;
}

} // namespace plat::ui
