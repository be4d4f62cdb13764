// The shared look: every control paints its frames, marks and bars through these calls.
#include "platform/ui/controls/ControlPainter.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gdi/GdiObjectTable.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

namespace {

// Compared with the shorter side, so turning the screen does not change the scale: 480x800 and
// 800x480 both give 2, while 320x480 gives 1.
constexpr int kHighResolutionShortSide = 480;

// Selects a new object for the scope and deletes it after putting the old one back.
template <class Handle> class Selected {
public:
    Selected(HDC dc, Handle object, bool owned) : m_dc(dc), m_object(object), m_owned(owned) {
        m_old = SelectObject(dc, object);
    }
    // The old object goes back first, because GDI does not delete an object properly while it is
    // selected into a DC.
    ~Selected() {
        SelectObject(m_dc, m_old);
        if (m_owned) {
            DeleteObject(m_object);
        }
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    Handle m_object;
    Handle m_old;
    bool m_owned;
};

HBRUSH nullBrush() {
    return HBRUSH{GetStockObject(NULL_BRUSH).value};
}

HPEN nullPen() {
    return HPEN{GetStockObject(NULL_PEN).value};
}

// Draws outline and interior in one call. The flags say who deletes: true for a pen or brush
// created for this call, false for stock objects, which are shared and must stay.
void rectangle(HDC dc, const RECT& rect, HPEN pen, bool ownedPen, HBRUSH brush, bool ownedBrush) {
    Selected<HPEN> p(dc, pen, ownedPen);
    Selected<HBRUSH> b(dc, brush, ownedBrush);
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

COLORREF inkFor(UINT state) {
    return (state & ODS_DISABLED) != 0 ? ControlPainter::kDisabledInk : ControlPainter::kInk;
}

} // namespace

int ControlPainter::Scale() {
    const Screen& screen = Screen::Get();
    return std::min(screen.width(), screen.height()) >= kHighResolutionShortSide ? 2 : 1;
}

// The number may come from a parent's message answer and need not be a handle at all, so it is
// looked up in the object table before use.
bool ControlPainter::IsLiveBrush(HBRUSH brush) {
    return brush && GdiObjectTable::instance().brush(brush) != nullptr;
}

// WM_GETFONT answers 0 when the control uses the default font, and the stock font stands in. The
// caller must not delete the result, as it belongs to the control's owner or to the system.
HFONT ControlPainter::FontOf(HWND control) {
    const HFONT font{static_cast<std::uint32_t>(SendMessage(control, WM_GETFONT, 0, 0))};
    return font ? font : HFONT{GetStockObject(DEFAULT_GUI_FONT).value};
}

// Measures in a temporary memory DC, so no window is needed. The old font is selected back before
// the DC is deleted, and 13 is the answer if the metrics cannot be read.
int ControlPainter::TextHeight(HFONT font) {
    const HDC dc = CreateCompatibleDC({});
    const HFONT old = SelectObject(dc, font);
    TEXTMETRIC metrics;
    const int height = GetTextMetrics(dc, metrics) ? metrics.tmHeight : 13;
    SelectObject(dc, old);
    DeleteDC(dc);
    return height;
}

// The default colours are set before the parent is asked, so whatever it sets on the DC in its
// handler wins and is still there when the control draws its text.
void ControlPainter::EraseFromParent(HWND control, HDC dc, const RECT& rect, UINT colourMessage, bool enabled,
                                     COLORREF face) {
    SetTextColor(dc, enabled ? kInk : kDisabledInk);
    SetBkColor(dc, face);
    const HWND parent = GetParent(control);
    const HBRUSH brush{static_cast<std::uint32_t>(
        parent ? SendMessage(parent, colourMessage, dc.value, static_cast<LPARAM>(HwndToParam(control)))
               : 0)};
    // Tested before the live-brush check, since this answer means "leave the pixels alone" and
    // must not fall through to the face colour.
    if (brush == nullBrush()) {
        return;
    }
    // Covers an answer of 0, a number that is no brush, and a fill that fails: the area still gets
    // painted.
    if (!IsLiveBrush(brush) || !FillRect(dc, rect, brush)) {
        Fill(dc, rect, face);
    }
}

void ControlPainter::Caret(HDC dc, int x, int top, int bottom) {
    Fill(dc, RECT{x, top, x + Scale(), bottom}, kInk);
}

void ControlPainter::Fill(HDC dc, const RECT& rect, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

// The null brush leaves the interior as it was, so a frame can be drawn after its contents.
void ControlPainter::Frame(HDC dc, const RECT& rect, COLORREF colour, int thickness) {
    rectangle(dc, rect, CreatePen(PS_SOLID, thickness, colour), true, nullBrush(), false);
}

void ControlPainter::Field(HDC dc, const RECT& rect, bool enabled, bool focused) {
    Frame(dc, rect, enabled ? (focused ? kSelection : kFieldFrame) : kDisabledInk,
          focused ? 2 * Scale() : Scale());
}

void ControlPainter::FocusFrame(HDC dc, const RECT& rect) {
    Frame(dc, rect, kSelection, Scale());
}

void ControlPainter::Selection(HDC dc, const RECT& rect) {
    Fill(dc, rect, kSelection);
}

// Lends the DC a colour for one call and puts the old one back, so text drawn later still has the
// colour the parent chose.
int ControlPainter::Text(HDC dc, HFONT font, std::wstring_view text, RECT rect, unsigned format,
                         COLORREF colour) {
    const COLORREF old = SetTextColor(dc, colour);
    const int height = Text(dc, font, text, rect, format);
    SetTextColor(dc, old);
    return height;
}

// Empty text returns before the DC is touched. DT_NOPREFIX is added for every caller, so an
// ampersand is drawn as itself and not turned into an underline.
int ControlPainter::Text(HDC dc, HFONT font, std::wstring_view text, RECT rect, unsigned format) {
    if (text.empty()) {
        return 0;
    }
    Selected<HFONT> f(dc, font, false);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const int height = DrawText(dc, text, rect, format | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    return height;
}

void ControlPainter::PushButton(HDC dc, const RECT& rect, HFONT font, std::wstring_view text, UINT state,
                                bool isDefault) {
    // A pressed button swaps its colours: the ink fills the face and the text takes the face
    // colour. Being the default or having the focus doubles the outline, from 2 to 4 pixels at
    // scale 2.
    const bool pressed = (state & ODS_SELECTED) != 0;
    const COLORREF ink = inkFor(state);
    const bool thick = isDefault || (state & ODS_FOCUS) != 0;
    rectangle(dc, rect, CreatePen(PS_SOLID, (thick ? 2 : 1) * Scale(), ink), true,
              CreateSolidBrush(pressed ? ink : kFace), true);
    Text(dc, font, text, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, pressed ? kFace : ink);
}

void ControlPainter::CheckBox(HDC dc, const RECT& box, bool checked, UINT state) {
    const COLORREF ink = inkFor(state);
    rectangle(dc, box, CreatePen(PS_SOLID, Scale(), ink), true,
              CreateSolidBrush((state & ODS_SELECTED) != 0 ? kPressedFace : kFace), true);
    if (!checked) {
        return;
    }
    // A tick from the left third down to the bottom and up to the top right.
    const HPEN pen = CreatePen(PS_SOLID, 2 * Scale(), ink);
    // Made after the box is drawn and after the unchecked return, and deleted at the end of the
    // function. In a 26-pixel box at scale 2 the tick runs from (6,13) to (11,20) to (22,4),
    // measured from the top left corner.
    Selected<HPEN> p(dc, pen, true);
    const int w = box.width();
    const int h = box.height();
    MoveToEx(dc, box.left + w / 4, box.top + h / 2, nullptr);
    LineTo(dc, box.left + w / 2 - Scale(), box.bottom - h / 4);
    LineTo(dc, box.right - w / 4 + Scale(), box.top + h / 4 - Scale());
}

// Three discs are stacked, so their order matters: ink, then the face one scale step smaller,
// which leaves a ring, then the dot. A 13-pixel box at scale 1 gives radii 6, 5 and 3.
void ControlPainter::RadioButton(HDC dc, const RECT& box, bool checked, UINT state) {
    const COLORREF ink = inkFor(state);
    const int cx = box.left + box.width() / 2;
    const int cy = box.top + box.height() / 2;
    const int r = box.width() / 2;
    Disc(dc, cx, cy, r, ink);
    Disc(dc, cx, cy, r - Scale(), (state & ODS_SELECTED) != 0 ? kPressedFace : kFace);
    if (checked) {
        // At least 1, so that a checked mark in a tiny box still shows a dot.
        Disc(dc, cx, cy, std::max(1, r / 2), ink);
    }
}

// Filled row by row, with the half-width taken from the circle equation. For radius 5, the row at
// dy 3 has half 4 and is 9 pixels wide. Radius 0 gives one pixel and a negative radius draws
// nothing.
void ControlPainter::Disc(HDC dc, int cx, int cy, int radius, COLORREF colour) {
    for (int dy = -radius; dy <= radius; ++dy) {
        const int half = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
        Fill(dc, RECT{cx - half, cy + dy, cx + half + 1, cy + dy + 1}, colour);
    }
}

void ControlPainter::GroupFrame(HDC dc, const RECT& rect, HFONT font, std::wstring_view text) {
    SIZE extent{};
    if (!text.empty()) {
        Selected<HFONT> f(dc, font, false);
        GetTextExtentPoint32(dc, text, extent);
    }
    // The top edge runs through the middle of the caption's height. With no caption the extent is
    // zero and the frame starts at the top of the rectangle.
    const RECT frame{rect.left, rect.top + extent.cy / 2, rect.right, rect.bottom};
    Frame(dc, frame, kInk, Scale());
    if (!text.empty()) {
        const RECT label{rect.left + 6, rect.top, rect.left + 10 + extent.cx, rect.top + extent.cy};
        // Cuts a gap in the line just drawn, so it must follow the frame. The gap and the caption
        // use the DC's current background and text colours, which the caller has to set
        // beforehand.
        Fill(dc, label, GetBkColor(dc));
        Text(dc, font, text, RECT{label.left + 2, label.top, label.right, label.bottom},
             DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
}

void ControlPainter::Arrow(HDC dc, const RECT& rect, Direction direction, COLORREF colour) {
    // A filled triangle, drawn line by line from its base (the widest line) to its tip.
    const int size = std::max(2, std::min(rect.width(), rect.height()) / 3);
    const int cx = rect.left + rect.width() / 2;
    const int cy = rect.top + rect.height() / 2;
    for (int i = 0; i < size; ++i) {
        // Shrinks by one pixel on both sides per step and reaches 0, a single pixel, at the tip.
        // The cases below differ in the axis and in the way i moves from the base.
        const int half = size - 1 - i;
        switch (direction) {
        case Direction::Up:
            Fill(dc, RECT{cx - half, cy + size / 2 - i, cx + half + 1, cy + size / 2 - i + 1}, colour);
            break;
        case Direction::Down:
            Fill(dc, RECT{cx - half, cy - size / 2 + i, cx + half + 1, cy - size / 2 + i + 1}, colour);
            break;
        case Direction::Left:
            Fill(dc, RECT{cx + size / 2 - i, cy - half, cx + size / 2 - i + 1, cy + half + 1}, colour);
            break;
        case Direction::Right:
            Fill(dc, RECT{cx - size / 2 + i, cy - half, cx - size / 2 + i + 1, cy + half + 1}, colour);
            break;
        }
    }
}

void ControlPainter::ArrowButton(HDC dc, const RECT& rect, Direction direction, bool pressed, bool enabled) {
    rectangle(dc, rect, CreatePen(PS_SOLID, Scale(), enabled ? kFieldFrame : kDisabledInk), true,
              CreateSolidBrush(pressed ? kPressedFace : kFace), true);
    Arrow(dc, rect, direction, enabled ? kInk : kDisabledInk);
}

void ControlPainter::ScrollBar(HDC dc, const RECT& rect, int first, int visible, int total) {
    Fill(dc, rect, kTrack);
    // When everything fits, the track stays without a thumb. The return also guarantees that total
    // - visible is at least 1 for the division below.
    if (total <= 0 || visible >= total) {
        return;
    }
    const int track = rect.height();
    const int thumb = std::max(4 * Scale(), track * visible / total);
    // Spreads the thumb's free travel over the possible first lines. With a track of 100, visible
    // 10, total 30 and first 5 at scale 1, the thumb is 33 high and starts at 67 * 5 / 20 = 16.
    // Clamping first keeps the thumb inside the track.
    const int top = rect.top + (track - thumb) * std::clamp(first, 0, total - visible) / (total - visible);
    rectangle(dc, RECT{rect.left, top, rect.right, top + thumb}, nullPen(), false,
              CreateSolidBrush(kFieldFrame), true);
}

void ControlPainter::SliderChannel(HDC dc, const RECT& channel, const RECT& thumb, bool focused) {
    // The channel goes down first because the thumb lies over it.
    Fill(dc, channel, kTrack);
    Frame(dc, channel, kFieldFrame, 1);
    rectangle(dc, thumb, CreatePen(PS_SOLID, Scale(), focused ? kSelection : kInk), true,
              CreateSolidBrush(focused ? kSelection : kFieldFrame), true);
}

void ControlPainter::ProgressBar(HDC dc, const RECT& rect, int low, int high, int position) {
    Fill(dc, rect, kFace);
    Frame(dc, rect, kFieldFrame, Scale());
    // An empty range shows nothing done.
    if (high <= low) {
        return;
    }
    const int inner = rect.width() - 2 * Scale();
    // Scales the position to the width inside the frame: with 100 inner pixels, a range of 0 to
    // 200 and position 50, 25 are filled. Positions outside the range are clamped, and the product
    // is computed in 64 bits so that a wide range does not overflow.
    const long long done =
        static_cast<long long>(std::clamp(position, low, high) - low) * inner / (high - low);
    if (done > 0) {
        Fill(dc,
             RECT{rect.left + Scale(), rect.top + Scale(), rect.left + Scale() + static_cast<int>(done),
                  rect.bottom - Scale()},
             kSelection);
    }
}

void ControlPainter::HeaderItem(HDC dc, const RECT& rect, HFONT font, std::wstring_view text) {
    Fill(dc, rect, kTrack);
    // The separators lie on the last pixel column and row inside the rectangle, so neighbouring
    // headings do not overpaint each other.
    Fill(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, kFieldFrame);
    Fill(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, kFieldFrame);
    const RECT inner{rect.left + 2 * Scale(), rect.top, rect.right - Scale(), rect.bottom};
    Text(dc, font, text, inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, kInk);
}

void ControlPainter::GridLine(HDC dc, const RECT& rect) {
    Fill(dc, rect, kTrack);
}

void ControlPainter::Tab(HDC dc, const RECT& rect, HFONT font, std::wstring_view text, bool selected,
                         bool bottom) {
    Fill(dc, rect, selected ? kFace : kTrack);
    Frame(dc, rect, kFieldFrame, 1);
    if (selected) {
        // The side that touches the page stays open.
        const int edge = bottom ? rect.top : rect.bottom - 1;
        // Paints over one side of the frame drawn above, so it must come after it. One pixel is
        // left at both ends to keep the side lines whole.
        Fill(dc, RECT{rect.left + 1, edge, rect.right - 1, edge + 1}, kFace);
    }
    Text(dc, font, text, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX,
         selected ? kInk : kDisabledInk);
}

void ControlPainter::HorizontalScrollBar(HDC dc, const RECT& rect, int first, int visible, int total) {
    Fill(dc, rect, kTrack);
    if (total <= 0 || visible >= total) {
        return;
    }
    const int track = rect.width();
    const int thumb = std::max(4 * Scale(), track * visible / total);
    // The same proportion as in ScrollBar, along the other axis; the return above keeps the
    // divisor positive here too.
    const int left = rect.left + (track - thumb) * std::clamp(first, 0, total - visible) / (total - visible);
    Fill(dc, RECT{left, rect.top, left + thumb, rect.bottom}, kFieldFrame);
}

// BeginPaint writes into m_info, so m_info has to stay declared before m_dc in the class: members
// are initialised in the order of declaration.
ControlPaint::ControlPaint(HWND hwnd) : m_hwnd(hwnd), m_dc(BeginPaint(hwnd, m_info)) {
    if (m_dc) {
        GetClientRect(hwnd, m_client);
    }
}

ControlPaint::~ControlPaint() {
    // EndPaint pairs with a BeginPaint that succeeded, so a null DC skips it.
    if (m_dc) {
        EndPaint(m_hwnd, m_info);
    }
}

} // namespace plat::ui
