// The phone's look for every control, drawn in one place: backgrounds the parent chooses through the
// colour messages, frames, fields, focus and selection, push buttons, check and radio marks, arrows,
// scroll bars, slider channels and progress bars. Change the look here and every control follows.
#pragma once

#include "platform/ui/WindowTypes.h"

#include <string_view>

namespace plat::ui {

class ControlPainter {
public:
    static constexpr COLORREF kInk = RGB(0, 0, 0);
    static constexpr COLORREF kDisabledInk = RGB(128, 128, 128);
    static constexpr COLORREF kFace = RGB(255, 255, 255);
    static constexpr COLORREF kFieldFrame = RGB(96, 96, 96);
    static constexpr COLORREF kSelection = RGB(0, 84, 166);
    static constexpr COLORREF kSelectedInk = RGB(255, 255, 255);
    static constexpr COLORREF kPressedFace = RGB(200, 200, 200);
    static constexpr COLORREF kTrack = RGB(220, 220, 220);
    // Read-only and disabled fields, unless their parent colours them.
    static constexpr COLORREF kReadOnlyFace = RGB(236, 236, 236);

    enum class Direction { Up, Down, Left, Right };

    // 2 on the high-resolution screens, 1 otherwise: sizes of marks, arrows and bars follow it.
    static int Scale();
    static int ScrollBarWidth() { return 8 * Scale(); }
    static int MarkSize() { return 13 * Scale(); }

    // A brush the table knows (any other answer to a colour message means default colours).
    static bool IsLiveBrush(HBRUSH brush);
    // The control's font, or the GUI font when none was set.
    static HFONT FontOf(HWND control);
    // The height of a line of text in the font.
    static int TextHeight(HFONT font);
    // Sets the default text colour, asks the parent with the colour message and fills the rectangle with
    // its brush (the face colour when the answer is no brush). The null brush keeps what lies beneath.
    // The DC keeps the text colour the parent chose.
    static void EraseFromParent(HWND control, HDC dc, const RECT& rect, UINT colourMessage, bool enabled,
                                COLORREF face = kFace);
    // The caret: a steady bar (a blinking one would make screenshots differ).
    static void Caret(HDC dc, int x, int top, int bottom);

    static void Fill(HDC dc, const RECT& rect, COLORREF colour);
    // A frame inside the rectangle.
    static void Frame(HDC dc, const RECT& rect, COLORREF colour, int thickness = 1);
    // The frame of an edit field or a combo box; thicker while focused.
    static void Field(HDC dc, const RECT& rect, bool enabled, bool focused);
    static void FocusFrame(HDC dc, const RECT& rect);
    static void Selection(HDC dc, const RECT& rect);
    // Text in the given colour over what is there; returns the height drawn (DrawText's).
    static int Text(HDC dc, HFONT font, std::wstring_view text, RECT rect, unsigned format, COLORREF colour);
    // Text in the DC's current text colour (a parent's colour message may have set it).
    static int Text(HDC dc, HFONT font, std::wstring_view text, RECT rect, unsigned format);

    // state: ODS_SELECTED, ODS_DISABLED, ODS_FOCUS.
    static void PushButton(HDC dc, const RECT& rect, HFONT font, std::wstring_view text, UINT state,
                           bool isDefault);
    static void CheckBox(HDC dc, const RECT& box, bool checked, UINT state);
    static void RadioButton(HDC dc, const RECT& box, bool checked, UINT state);
    static void Disc(HDC dc, int cx, int cy, int radius, COLORREF colour);
    static void GroupFrame(HDC dc, const RECT& rect, HFONT font, std::wstring_view text);

    static void Arrow(HDC dc, const RECT& rect, Direction direction, COLORREF colour);
    static void ArrowButton(HDC dc, const RECT& rect, Direction direction, bool pressed, bool enabled);
    // A vertical bar: `first` of `total` lines shown from, `visible` at once.
    static void ScrollBar(HDC dc, const RECT& rect, int first, int visible, int total);
    static void SliderChannel(HDC dc, const RECT& channel, const RECT& thumb, bool focused);
    static void ProgressBar(HDC dc, const RECT& rect, int low, int high, int position);

    // A list's column heading, with a separator on its right.
    static void HeaderItem(HDC dc, const RECT& rect, HFONT font, std::wstring_view text);
    // A list's grid line (a one-pixel rectangle).
    static void GridLine(HDC dc, const RECT& rect);
    // One tab of a tab strip; the selected tab joins the page (above it, or below with the strip at the
    // bottom).
    static void Tab(HDC dc, const RECT& rect, HFONT font, std::wstring_view text, bool selected, bool bottom);
    // A horizontal bar: `first` of `total` pixels shown from the left, `visible` at once.
    static void HorizontalScrollBar(HDC dc, const RECT& rect, int first, int visible, int total);
};

// One paint of a control's window: begun when made, ended when it goes out of scope. A null dc() means
// the window cannot be painted now, and nothing is drawn.
class ControlPaint {
public:
    explicit ControlPaint(HWND hwnd);
    ~ControlPaint();
    ControlPaint(const ControlPaint&) = delete;
    ControlPaint& operator=(const ControlPaint&) = delete;

    HDC dc() const { return m_dc; }
    const PAINTSTRUCT& info() const { return m_info; }
    // The window's client rectangle.
    const RECT& client() const { return m_client; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_info;
    HDC m_dc;
    RECT m_client;
};

} // namespace plat::ui
