// How a control tells its parent: WM_COMMAND with the id and a notification code, WM_NOTIFY with a
// header the control fills here, and the scroll messages of sliders. Nothing else packs these by hand.
#pragma once

#include "platform/ui/WindowTypes.h"

namespace plat::ui {

// The header every WM_NOTIFY block starts with; lParam points at it, wParam is the control id.
struct NMHDR {
    HWND hwndFrom;
    std::uintptr_t idFrom = 0;
    UINT code = 0;
};

// Common notification codes (negative numbers, as unsigned).
constexpr UINT NM_FIRST = 0u;
constexpr UINT NM_CLICK = NM_FIRST - 2u;
constexpr UINT NM_DBLCLK = NM_FIRST - 3u;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7u;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8u;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12u;

// Scroll codes (low word of WM_HSCROLL/WM_VSCROLL's wParam).
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_ENDSCROLL = 8;

class ControlNotify {
public:
    // WM_COMMAND to the parent: id in the low word, code in the high word, the control in lParam.
    static LRESULT Command(HWND control, int code);
    // A header from the control for the given code.
    static NMHDR Header(HWND control, UINT code);
    // WM_NOTIFY to the parent with a block that starts with its header (filled here).
    static LRESULT Notify(HWND control, NMHDR& header);
    template <class Block> static LRESULT Notify(HWND control, UINT code, Block& block) {
        block.hdr = Header(control, code);
        return Notify(control, block.hdr);
    }
    // WM_HSCROLL or WM_VSCROLL to the parent: the scroll code and position, the control in lParam.
    static LRESULT Scroll(HWND control, UINT message, int code, int position);
};

} // namespace plat::ui
