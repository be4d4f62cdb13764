// Where a list view's parts lie for a given state and size: header, rows or icon cells, the vertical
// scroll bar and its thumb, and what lies under a point. Pure geometry, no messages.
#pragma once

#include "platform/ui/controls/ListViewState.h"

namespace plat::ui {

class ListViewLayout {
public:
    ListViewLayout(const ListViewState& state, std::uint32_t style, const RECT& client);

    bool iconView() const { return m_iconView; }
    int count() const { return m_count; }
    RECT header() const { return m_header; }
    // The rows' area, without header and scroll bar.
    RECT body() const { return m_body; }
    bool hasScrollBar() const { return !m_bar.empty(); }
    RECT scrollBar() const { return m_bar; }
    RECT thumb() const;
    // Report view: a bar along the bottom when the columns are wider than the rows' area (unless
    // LVS_EX_NOHSCROLL), and how far the columns scroll.
    bool hasHorizontalBar() const { return !m_horizontalBar.empty(); }
    RECT horizontalBar() const { return m_horizontalBar; }
    RECT horizontalThumb() const;
    int columnsWidth() const { return m_columnsWidth; }
    int maxLeft() const;
    int clampLeft(int left) const;
    int leftForThumb(int thumbLeft) const;

    // Whole rows (report) or icon lines that fit; lines in all; the largest top.
    int perPage() const;
    int lines() const;
    int maxTop() const;
    int clampTop(int top) const;
    // The line a row sits on (report: the row).
    int lineOf(int row) const;

    // Client rectangles at the state's top; a row above or below the view lies outside the body.
    RECT rowRect(int row) const;
    RECT cellRect(int row, int column) const;
    RECT iconRect(int row) const;
    // The rows that show, [first, end).
    int firstShown() const;
    int endShown() const;

    // The row under a client point (-1: none). Without full-row select only column 0 counts in report.
    int rowAt(POINT point, bool anywhereInRow) const;
    int columnAt(int x) const;
    // The top that a thumb dragged to y gives.
    int topForThumb(int thumbTop) const;

    static SIZE DefaultIconSpacing(const ListViewState& state);

private:
    const ListViewState& m_state;
    bool m_iconView = false;
    int m_count = 0;
    RECT m_header;
    RECT m_body;
    RECT m_bar;
    RECT m_horizontalBar;
    int m_columnsWidth = 0;
    SIZE m_spacing;
    int m_perLine = 1;
};

} // namespace plat::ui
