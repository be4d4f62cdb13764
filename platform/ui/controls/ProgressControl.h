// The progress bar ("msctls_progress32"): a range and a position, drawn as the part done.
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ControlState.h"

#include <memory>
#include <string_view>

namespace plat::ui {

inline constexpr std::wstring_view kProgressClass = L"msctls_progress32";

constexpr std::uint32_t PBS_SMOOTH = 0x0001;
constexpr std::uint32_t PBS_VERTICAL = 0x0004;

constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;

// The state of one bar. While high is above low, Proc keeps position between them; with an empty
// range it may be any number. By default ten PBM_STEPIT messages from 0 fill the bar to 100, and
// the eleventh makes 110, which wraps to 10.
struct ProgressState {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

class ProgressControl : public ControlClass<ProgressState> {
public:
    static bool Register();
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    class Impl;
};

} // namespace plat::ui
