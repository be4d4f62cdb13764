// The system "STATIC" class: text (left with wrapping, centred or right) or a bitmap the control shows
// at its own size. It takes no input and tells its parent nothing.
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ControlState.h"

#include <memory>
#include <string_view>

namespace plat::ui {

inline constexpr std::wstring_view kStaticClass = L"STATIC";

constexpr std::uint32_t SS_LEFT = 0x0000;
constexpr std::uint32_t SS_CENTER = 0x0001;
constexpr std::uint32_t SS_RIGHT = 0x0002;
constexpr std::uint32_t SS_LEFTNOWORDWRAP = 0x000C;
constexpr std::uint32_t SS_BITMAP = 0x000E;
constexpr std::uint32_t kStaticKindMask = 0x001F;
constexpr std::uint32_t SS_NOTIFY = 0x0100;
constexpr std::uint32_t SS_CENTERIMAGE = 0x0200;

constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
constexpr WPARAM IMAGE_BITMAP = 0;

struct StaticState {
    // Not owned: the caller (the image cache) keeps the picture alive and deletes it.
    HBITMAP bitmap;
};

class StaticControl : public ControlClass<StaticState> {
public:
    static bool Register();
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static void paint(HWND hwnd);
    static LRESULT setImage(HWND hwnd, WPARAM type, LPARAM image);
};

} // namespace plat::ui
