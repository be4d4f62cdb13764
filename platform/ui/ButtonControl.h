// The system "BUTTON" class: owner-drawn buttons (the parent draws them on WM_DRAWITEM) and plain push
// buttons, pressed by a tap released inside or by the action key, reporting BN_CLICKED to the parent.
#pragma once

#include "platform/ui/WindowTypes.h"

#include <string_view>

namespace plat::ui {

inline constexpr std::wstring_view kButtonClass = L"BUTTON";

// Styles (the low nibble is the kind).
constexpr std::uint32_t BS_PUSHBUTTON = 0x0000;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr std::uint32_t BS_OWNERDRAW = 0x000B;
constexpr std::uint32_t kButtonKindMask = 0x000F;

// Notification codes (high word of WM_COMMAND's wParam).
constexpr int BN_CLICKED = 0;

// Button messages.
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_CLICK = 0x00F5;
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr LRESULT BST_FOCUS = 0x0008;

// What WM_DRAWITEM carries in its lParam (a pointer to this); wParam is the control id.
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    std::uintptr_t itemData = 0;
};

class ButtonControl {
public:
    // Registers the class (harmless when it exists). The window layer calls it before the first window.
    static bool Register();

    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static void paint(HWND hwnd);
    static void drawPushButton(HWND hwnd, HDC dc, const RECT& rect, UINT state);
    static void setPressed(HWND hwnd, bool pressed);
    static bool isPressed(HWND hwnd);
    static void click(HWND hwnd);
};

} // namespace plat::ui
