// The system "BUTTON" class: owner-drawn buttons (the parent draws them on WM_DRAWITEM), push buttons,
// check boxes, radio buttons and group boxes. A tap released inside or the action key clicks them, which
// reports BN_CLICKED to the parent; setting a check in code reports nothing.
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ControlState.h"

#include <functional>
#include <memory>
#include <string_view>

namespace plat::ui {

inline constexpr std::wstring_view kButtonClass = L"BUTTON";

// Styles (the low nibble is the kind).
constexpr std::uint32_t BS_PUSHBUTTON = 0x0000;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr std::uint32_t BS_CHECKBOX = 0x0002;
constexpr std::uint32_t BS_AUTOCHECKBOX = 0x0003;
constexpr std::uint32_t BS_RADIOBUTTON = 0x0004;
constexpr std::uint32_t BS_GROUPBOX = 0x0007;
constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x0009;
constexpr std::uint32_t BS_OWNERDRAW = 0x000B;
constexpr std::uint32_t kButtonKindMask = 0x000F;

// Notification codes (high word of WM_COMMAND's wParam).
constexpr int BN_CLICKED = 0;

// Button messages.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_CLICK = 0x00F5;
constexpr WPARAM BST_UNCHECKED = 0x0000;
constexpr WPARAM BST_CHECKED = 0x0001;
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

struct ButtonState {
    bool shownPressed = false; // drawn selected
    bool tracking = false;     // a tap went down on it and holds the capture
    bool keyDown = false;      // the action key went down on it
    bool checked = false;      // check boxes and radio buttons
};

class ButtonControl : public ControlClass<ButtonState> {
public:
    // Registers the class (harmless when it exists). The window layer calls it before the first window.
    static bool Register();

    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static void paint(HWND hwnd);
    static void drawCheckOrRadio(HWND hwnd, HDC dc, const RECT& rect, UINT state);
    static LRESULT onPress(HWND hwnd);
    static LRESULT onMove(HWND hwnd, LPARAM lParam);
    static LRESULT onRelease(HWND hwnd, LPARAM lParam);
    static LRESULT onKeyDown(HWND hwnd, WPARAM key);
    static LRESULT onKeyUp(HWND hwnd, WPARAM key);
    static LRESULT onKillFocus(HWND hwnd);
    static LRESULT onEnable(HWND hwnd, bool enabled);
    static LRESULT onSetCheck(HWND hwnd, WPARAM check);
    static LRESULT getState(HWND hwnd);
    static LRESULT dialogCode(HWND hwnd);
    // Changes the state and repaints when it differs.
    static void update(HWND hwnd, const std::function<void(ButtonState&)>& change);
    // Unchecks the other automatic radio buttons of the button's group.
    static void uncheckGroup(HWND hwnd);
    // Up and Down move the check to the previous or next radio button of the group.
    static bool moveInGroup(HWND hwnd, int step);
    static void click(HWND hwnd);
};

} // namespace plat::ui
