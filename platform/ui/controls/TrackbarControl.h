// The trackbar ("msctls_trackbar32"): a thumb on a channel for a position within a range, moved by taps,
// drags and the arrow keys; the parent hears of each move through WM_HSCROLL (WM_VSCROLL when vertical).
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ControlState.h"

#include <memory>
#include <string_view>

namespace plat::ui {

inline constexpr std::wstring_view kTrackbarClass = L"msctls_trackbar32";

constexpr std::uint32_t TBS_AUTOTICKS = 0x0001;
constexpr std::uint32_t TBS_VERT = 0x0002;
constexpr std::uint32_t TBS_HORZ = 0x0000;
constexpr std::uint32_t TBS_TOP = 0x0004;
constexpr std::uint32_t TBS_BOTH = 0x0008;
constexpr std::uint32_t TBS_NOTICKS = 0x0010;

constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;

// Scroll codes a trackbar reports.
constexpr int TB_LINEUP = 0;
constexpr int TB_LINEDOWN = 1;
constexpr int TB_PAGEUP = 2;
constexpr int TB_PAGEDOWN = 3;
constexpr int TB_THUMBPOSITION = 4;
constexpr int TB_THUMBTRACK = 5;
constexpr int TB_ENDTRACK = 8;

struct TrackbarState {
    int low = 0;
    int high = 100;
    int position = 0;
    int lineSize = 1;
    int pageSize = 20;
    bool dragging = false;
};

class TrackbarControl : public ControlClass<TrackbarState> {
public:
    static bool Register();
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    class Impl;
};

} // namespace plat::ui
