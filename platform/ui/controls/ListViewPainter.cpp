// List view painting: pre-paint, item pre-paint and sub-item pre-paint notices, in that order, with the
// colours and fonts the parent leaves in the block, whatever it answers.
#include "platform/ui/controls/ListViewPainter.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ImageList.h"
#include "platform/ui/controls/ListViewControl.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>

namespace plat::ui {

namespace {

constexpr int kTextInset = 2;
constexpr unsigned kCellFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;

COLORREF resolve(COLORREF colour, COLORREF fallback) {
    return colour == CLR_DEFAULT ? fallback : colour;
}

NMLVCUSTOMDRAW drawBlock(std::uint32_t stage, HDC dc, const RECT& rect, int row, UINT itemState,
                         LPARAM lParam) {
    NMLVCUSTOMDRAW block;
    block.nmcd.dwDrawStage = stage;
    block.nmcd.hdc = dc;
    block.nmcd.rc = rect;
    block.nmcd.dwItemSpec = static_cast<std::uintptr_t>(row);
    block.nmcd.uItemState = itemState;
    block.nmcd.lItemlParam = lParam;
    block.clrText = ControlPainter::kInk;
    block.clrTextBk = ControlPainter::kFace;
    return block;
}

LRESULT notify(HWND hwnd, NMLVCUSTOMDRAW& block) {
    block.nmcd.hdr = ControlNotify::Header(hwnd, NM_CUSTOMDRAW);
    return ControlNotify::Notify(hwnd, block.nmcd.hdr);
}

UINT drawState(const ListViewState& state, int row) {
    return (row == state.selected ? CDIS_SELECTED : 0u) | (row == state.focused ? CDIS_FOCUS : 0u);
}

LPARAM lParamOf(HWND hwnd, const ListViewState& state, int row) {
    if (ListViewControl::IsOwnerData(hwnd) || row < 0 || row >= static_cast<int>(state.rows.size())) {
        return 0;
    }
    return state.rows[static_cast<std::size_t>(row)].lParam;
}

HFONT fontOfDc(HDC dc, HFONT fallback) {
    const HFONT font{GetCurrentObject(dc, GdiKind::Font).value};
    return font ? font : fallback;
}

} // namespace

bool ListViewPainter::stillThere(const Pass& pass, const ListViewState& state, int row) {
    return IsWindow(pass.hwnd) && row < ListViewControl::Count(pass.hwnd, state);
}

void ListViewPainter::Paint(HWND hwnd) {
    const ControlPaint painting(hwnd);
    const HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    // Held for the whole paint: a parent that destroys the list in a notice leaves this valid.
    const auto state = ListViewControl::State(hwnd);
    if (state) {
        const RECT& client = painting.client();
        ControlPainter::Fill(dc, painting.info().rcPaint, ControlPainter::kFace);
        state->painted.clear();
        const HFONT oldFont = SelectObject(dc, state->font);
        Pass pass{hwnd, dc, painting.info().rcPaint};
        NMLVCUSTOMDRAW start = drawBlock(CDDS_PREPAINT, dc, client, 0, 0, 0);
        pass.itemNotices = (notify(hwnd, start) & CDRF_NOTIFYITEMDRAW) != 0;
        if (IsWindow(hwnd)) {
            SelectObject(dc, state->font);
            if (ListViewControl::Layout(hwnd, *state).iconView()) {
                paintIcons(pass, *state);
            } else {
                paintRows(pass, *state);
            }
        }
        if (IsWindow(hwnd)) {
            const ListViewLayout layout = ListViewControl::Layout(hwnd, *state);
            paintHeader(pass, *state, layout);
            if (layout.hasScrollBar()) {
                ControlPainter::ScrollBar(dc, layout.scrollBar(), state->top, layout.perPage(),
                                          layout.lines());
            }
        }
        SelectObject(dc, oldFont);
    }
}

void ListViewPainter::paintHeader(const Pass& pass, ListViewState& state, const ListViewLayout& layout) {
    if (layout.header().empty()) {
        return;
    }
    const RECT header = layout.header();
    ControlPainter::Fill(pass.dc, header, ControlPainter::kTrack);
    int left = header.left - layout.clampLeft(state.left);
    for (const ListViewColumn& column : state.columns) {
        const RECT cell = IntersectRects(RECT{left, header.top, left + column.width, header.bottom}, header);
        if (!cell.empty()) {
            ControlPainter::HeaderItem(pass.dc, cell, state.font, column.text);
        }
        left += column.width;
    }
}

void ListViewPainter::paintRows(const Pass& pass, ListViewState& state) {
    for (int row = ListViewControl::Layout(pass.hwnd, state).firstShown();; ++row) {
        // Laid out again for each row: a notice may have changed the rows or the columns.
        if (!IsWindow(pass.hwnd) || row >= ListViewControl::Layout(pass.hwnd, state).endShown()) {
            break;
        }
        paintRow(pass, state, row);
    }
    if (IsWindow(pass.hwnd)) {
        paintGrid(pass, state, ListViewControl::Layout(pass.hwnd, state));
    }
}

void ListViewPainter::paintRow(const Pass& pass, ListViewState& state, int row) {
    const RECT rowRect = ListViewControl::Layout(pass.hwnd, state).rowRect(row);
    if (IntersectRects(RECT{pass.clip.left, rowRect.top, pass.clip.right, rowRect.bottom}, pass.clip)
            .empty()) {
        return;
    }
    NMLVCUSTOMDRAW item = drawBlock(CDDS_ITEMPREPAINT, pass.dc, rowRect, row, drawState(state, row),
                                    lParamOf(pass.hwnd, state, row));
    LRESULT itemAnswer = CDRF_DODEFAULT;
    if (pass.itemNotices) {
        itemAnswer = notify(pass.hwnd, item);
        if (!stillThere(pass, state, row)) {
            return;
        }
    }
    const HFONT rowFont = (itemAnswer & CDRF_NEWFONT) != 0 ? fontOfDc(pass.dc, state.font) : state.font;
    for (int column = 0; column < static_cast<int>(state.columns.size()); ++column) {
        const RECT cell = ListViewControl::Layout(pass.hwnd, state).cellRect(row, column);
        NMLVCUSTOMDRAW sub = item;
        sub.nmcd.dwDrawStage = CDDS_SUBITEM | CDDS_ITEMPREPAINT;
        sub.nmcd.rc = cell;
        sub.iSubItem = column;
        HFONT font = rowFont;
        if ((itemAnswer & CDRF_NOTIFYSUBITEMDRAW) != 0) {
            SelectObject(pass.dc, rowFont);
            // The colours the parent leaves in the block apply whatever it answers.
            if ((notify(pass.hwnd, sub) & CDRF_NEWFONT) != 0) {
                font = fontOfDc(pass.dc, rowFont);
            }
            if (!stillThere(pass, state, row)) {
                return;
            }
        }
        const std::wstring text = ListViewControl::CellText(pass.hwnd, row, column);
        if (!stillThere(pass, state, row) || column >= static_cast<int>(state.columns.size())) {
            return;
        }
        COLORREF ink = resolve(sub.clrText, ControlPainter::kInk);
        COLORREF back = resolve(sub.clrTextBk, ControlPainter::kFace);
        const bool fullRow = (state.exStyle & LVS_EX_FULLROWSELECT) != 0;
        if (row == state.selected && (fullRow || column == 0)) {
            ink = ControlPainter::kSelectedInk;
            back = ControlPainter::kSelection;
        }
        ControlPainter::Fill(pass.dc, cell, back);
        RECT textRect{cell.left + kTextInset * ControlPainter::Scale(), cell.top, cell.right, cell.bottom};
        int imageWidth = 0;
        int imageHeight = 0;
        // Only a list with small images shows them in report view (and asks for them).
        const bool images = column == 0 && ImageList_GetIconSize(state.smallImages, imageWidth, imageHeight);
        const int image = images ? ListViewControl::CellImage(pass.hwnd, row) : -1;
        if (!stillThere(pass, state, row)) {
            return;
        }
        if (image >= 0) {
            ImageList_Draw(state.smallImages, image, pass.dc, textRect.left, cell.top, ILD_NORMAL);
            textRect.left += imageWidth + kTextInset;
        }
        ControlPainter::Text(pass.dc, font, text, textRect, kCellFormat, ink);
        state.painted.push_back(ListViewPaintedCell{row, column, text, ink, back, font, cell});
    }
}

void ListViewPainter::paintGrid(const Pass& pass, const ListViewState& state, const ListViewLayout& layout) {
    if ((state.exStyle & LVS_EX_GRIDLINES) == 0) {
        return;
    }
    const RECT body = layout.body();
    const int start = body.left - layout.clampLeft(state.left);
    const int right = std::min(start + layout.columnsWidth(), body.right);
    for (int row = layout.firstShown(); row < layout.endShown(); ++row) {
        const RECT line = layout.rowRect(row);
        ControlPainter::GridLine(pass.dc, RECT{body.left, line.bottom - 1, right, line.bottom});
    }
    const int bottom = std::min(body.bottom, layout.rowRect(layout.endShown()).top);
    int x = start;
    for (const ListViewColumn& column : state.columns) {
        x += column.width;
        if (x - 1 < body.right && x > body.left) {
            ControlPainter::GridLine(pass.dc, RECT{x - 1, body.top, x, bottom});
        }
    }
}

void ListViewPainter::paintIcons(const Pass& pass, ListViewState& state) {
    for (int row = ListViewControl::Layout(pass.hwnd, state).firstShown();; ++row) {
        if (!IsWindow(pass.hwnd) || row >= ListViewControl::Layout(pass.hwnd, state).endShown()) {
            break;
        }
        paintIcon(pass, state, row);
    }
}

void ListViewPainter::paintIcon(const Pass& pass, ListViewState& state, int row) {
    const RECT cell = ListViewControl::Layout(pass.hwnd, state).iconRect(row);
    if (IntersectRects(cell, pass.clip).empty()) {
        return;
    }
    NMLVCUSTOMDRAW item = drawBlock(CDDS_ITEMPREPAINT, pass.dc, cell, row, drawState(state, row),
                                    lParamOf(pass.hwnd, state, row));
    HFONT font = state.font;
    if (pass.itemNotices) {
        if ((notify(pass.hwnd, item) & CDRF_NEWFONT) != 0) {
            font = fontOfDc(pass.dc, state.font);
        }
        if (!stillThere(pass, state, row)) {
            return;
        }
    }
    const std::wstring text = ListViewControl::CellText(pass.hwnd, row, 0);
    const int image = ListViewControl::CellImage(pass.hwnd, row);
    if (!stillThere(pass, state, row)) {
        return;
    }
    int width = 0;
    int height = 0;
    ImageList_GetIconSize(state.normalImages, width, height);
    const int scale = ControlPainter::Scale();
    const RECT imageRect{cell.left + (cell.width() - width) / 2, cell.top + 2 * scale,
                         cell.left + (cell.width() + width) / 2, cell.top + 2 * scale + height};
    COLORREF ink = resolve(item.clrText, ControlPainter::kInk);
    COLORREF back = resolve(item.clrTextBk, ControlPainter::kFace);
    if (row == state.selected) {
        ink = ControlPainter::kSelectedInk;
        back = ControlPainter::kSelection;
        ControlPainter::Fill(pass.dc,
                             RECT{imageRect.left - scale, imageRect.top - scale, imageRect.right + scale,
                                  imageRect.bottom + scale},
                             back);
    }
    ImageList_Draw(state.normalImages, image, pass.dc, imageRect.left, imageRect.top, ILD_NORMAL);
    const RECT label{cell.left + scale, imageRect.bottom + scale, cell.right - scale, cell.bottom};
    if (!text.empty()) {
        ControlPainter::Fill(pass.dc, label, back);
        ControlPainter::Text(pass.dc, font, text, label, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS,
                             ink);
    }
    state.painted.push_back(ListViewPaintedCell{row, 0, text, ink, back, font, cell});
}

} // namespace plat::ui
