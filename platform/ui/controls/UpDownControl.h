// The up-down control ("msctls_updown32"): two arrows that step a position within a range, and a buddy
// edit beside it that shows the position and is read back when asked.
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/ControlState.h"

#include <memory>
#include <string_view>

namespace plat::ui {

inline constexpr std::wstring_view kUpDownClass = L"msctls_updown32";

constexpr std::uint32_t UDS_WRAP = 0x0001;
constexpr std::uint32_t UDS_SETBUDDYINT = 0x0002;
constexpr std::uint32_t UDS_ALIGNRIGHT = 0x0004;
constexpr std::uint32_t UDS_ALIGNLEFT = 0x0008;
constexpr std::uint32_t UDS_AUTOBUDDY = 0x0010;
constexpr std::uint32_t UDS_ARROWKEYS = 0x0020;
constexpr std::uint32_t UDS_HORZ = 0x0040;
constexpr std::uint32_t UDS_NOTHOUSANDS = 0x0080;

constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;

constexpr UINT UDN_FIRST = 0u - 721u;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

// What UDN_DELTAPOS carries: a non-zero answer keeps the position.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};

struct UpDownState {
    int low = 100; // the phone's default range runs backwards
    int high = 0;
    int position = 0;
    HWND buddy;
    int pressed = 0; // +1 the up arrow, -1 the down arrow, 0 none
};

class UpDownControl : public ControlClass<UpDownState> {
public:
    static bool Register();
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    class Impl;
};

} // namespace plat::ui
