// The time picker ("SysDateTimePick32") in its up-down time form: fields from a format ("HH:mm"), one
// chosen by a tap, stepped with Up and Down (wrapping) or set by two digits. It starts at the local time.
#pragma once

#include "platform/core/SystemTime.h"
#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/ControlState.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

inline constexpr std::wstring_view kTimePickerClass = L"SysDateTimePick32";

using SYSTEMTIME = plat::SystemTime;

constexpr std::uint32_t DTS_UPDOWN = 0x0001;
constexpr std::uint32_t DTS_SHOWNONE = 0x0002;
constexpr std::uint32_t DTS_SHORTDATEFORMAT = 0x0000;
constexpr std::uint32_t DTS_LONGDATEFORMAT = 0x0004;
constexpr std::uint32_t DTS_TIMEFORMAT = 0x0009;

constexpr UINT DTM_GETSYSTEMTIME = 0x1001;
constexpr UINT DTM_SETSYSTEMTIME = 0x1002;
constexpr UINT DTM_SETFORMAT = 0x1032;

constexpr WPARAM GDT_VALID = 0;
constexpr WPARAM GDT_NONE = 1;
constexpr LRESULT GDT_ERROR = -1;

constexpr UINT DTN_FIRST = 0u - 760u;
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;

struct NMDATETIMECHANGE {
    NMHDR hdr;
    std::uint32_t dwFlags = GDT_VALID;
    SYSTEMTIME st;
};

struct TimePickerState {
    // One piece of the format: a field (H, HH, h, hh, m, mm, s, ss, t, tt) or literal text.
    struct Piece {
        std::wstring text;
        bool field = false;
    };
    std::vector<Piece> pieces;
    SYSTEMTIME time;
    int selectedField = 0; // index into pieces of the chosen field
    int pendingDigit = -1; // the first digit typed into the chosen field, -1 none
};

class TimePickerControl : public ControlClass<TimePickerState> {
public:
    static bool Register();
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    class Impl;
};

} // namespace plat::ui
