// The "BUTTON" class procedure: press and release tracking with capture, the action key, the colour
// message and WM_DRAWITEM for owner-drawn buttons, and a plain framed look for push buttons.
#include "platform/ui/ButtonControl.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

namespace plat::ui {

namespace {

// The button's own state lives in its first extra value.
constexpr int kStateIndex = 0;
constexpr std::intptr_t kShownPressed = 0x1; // drawn selected
constexpr std::intptr_t kTracking = 0x2;     // a tap went down on it and holds the capture
constexpr std::intptr_t kKeyDown = 0x4;      // the action key went down on it

std::intptr_t stateOf(HWND hwnd) {
    return GetWindowLong(hwnd, kStateIndex);
}

void setState(HWND hwnd, std::intptr_t state) {
    if (stateOf(hwnd) != state) {
        SetWindowLong(hwnd, kStateIndex, state);
        InvalidateRect(hwnd, nullptr, false);
    }
}

bool isOwnerDraw(HWND hwnd) {
    return (static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE)) & kButtonKindMask) == BS_OWNERDRAW;
}

bool isActionKey(WPARAM key) {
    return key == VK_RETURN || key == VK_SPACE;
}

bool pointInside(HWND hwnd, LPARAM lParam) {
    RECT client;
    return GetClientRect(hwnd, client) && client.contains(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

} // namespace

bool ButtonControl::Register() {
    WNDCLASS cls;
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.lpfnWndProc = &ButtonControl::Proc;
    cls.cbWndExtra = sizeof(std::intptr_t);
    cls.lpszClassName = std::wstring(kButtonClass);
    return RegisterClass(cls);
}

bool ButtonControl::isPressed(HWND hwnd) {
    return (stateOf(hwnd) & kShownPressed) != 0;
}

void ButtonControl::setPressed(HWND hwnd, bool pressed) {
    const std::intptr_t state = stateOf(hwnd);
    setState(hwnd, pressed ? (state | kShownPressed) : (state & ~kShownPressed));
}

void ButtonControl::click(HWND hwnd) {
    const HWND parent = GetParent(hwnd);
    if (!parent || !IsWindowEnabled(hwnd)) {
        return;
    }
    // The parent may destroy the button while it handles the command: nothing of it is used after.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                static_cast<LPARAM>(HwndToParam(hwnd)));
}

void ButtonControl::drawPushButton(HWND hwnd, HDC dc, const RECT& rect, UINT state) {
    const bool pressed = (state & ODS_SELECTED) != 0;
    const bool thick =
        (state & ODS_FOCUS) != 0 ||
        (static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE)) & kButtonKindMask) == BS_DEFPUSHBUTTON;
    const COLORREF ink = (state & ODS_DISABLED) != 0 ? RGB(128, 128, 128) : RGB(0, 0, 0);
    const HBRUSH face = CreateSolidBrush(pressed ? ink : RGB(255, 255, 255));
    const HPEN frame = CreatePen(PS_SOLID, thick ? 2 : 1, ink);
    const HBRUSH oldBrush = SelectObject(dc, face);
    const HPEN oldPen = SelectObject(dc, frame);
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(frame);
    DeleteObject(face);

    HFONT font{static_cast<std::uint32_t>(SendMessage(hwnd, WM_GETFONT, 0, 0))};
    if (!font) {
        font = HFONT{GetStockObject(DEFAULT_GUI_FONT).value};
    }
    const HFONT oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, pressed ? RGB(255, 255, 255) : ink);
    RECT textRect = rect;
    DrawText(dc, GetWindowText(hwnd), textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void ButtonControl::paint(HWND hwnd) {
    PAINTSTRUCT paintInfo;
    const HDC dc = BeginPaint(hwnd, paintInfo);
    if (!dc) {
        return;
    }
    RECT client;
    GetClientRect(hwnd, client);
    const HWND parent = GetParent(hwnd);
    // The parent chooses the background; its null brush keeps what it drew beneath the button.
    const HBRUSH brush{static_cast<std::uint32_t>(
        parent ? SendMessage(parent, WM_CTLCOLORBTN, dc.value, static_cast<LPARAM>(HwndToParam(hwnd))) : 0)};
    const HBRUSH nullBrush{GetStockObject(NULL_BRUSH).value};
    if (brush != nullBrush && (!brush || !FillRect(dc, client, brush))) {
        FillRect(dc, client, HBRUSH{GetStockObject(WHITE_BRUSH).value});
    }
    UINT state = 0;
    state |= isPressed(hwnd) ? ODS_SELECTED : 0;
    state |= GetFocus() == hwnd ? ODS_FOCUS : 0;
    state |= IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
    if (isOwnerDraw(hwnd)) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = client;
        if (parent) {
            SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(item.CtlID),
                        reinterpret_cast<LPARAM>(&item));
        }
    } else {
        drawPushButton(hwnd, dc, client, state);
    }
    EndPaint(hwnd, paintInfo);
}

LRESULT ButtonControl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // The paint handler erases with the parent's brush.
        return 1;
    case WM_LBUTTONDOWN:
        if (!IsWindowEnabled(hwnd)) {
            return 0;
        }
        SetFocus(hwnd);
        SetCapture(hwnd);
        setState(hwnd, stateOf(hwnd) | kTracking | kShownPressed);
        return 0;
    case WM_MOUSEMOVE:
        if ((stateOf(hwnd) & kTracking) != 0) {
            setPressed(hwnd, pointInside(hwnd, lParam));
        }
        return 0;
    case WM_LBUTTONUP: {
        if ((stateOf(hwnd) & kTracking) == 0) {
            return 0;
        }
        const bool inside = pointInside(hwnd, lParam);
        setState(hwnd, stateOf(hwnd) & ~(kTracking | kShownPressed));
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        if (inside) {
            click(hwnd);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        if ((stateOf(hwnd) & kTracking) != 0) {
            setState(hwnd, stateOf(hwnd) & ~(kTracking | kShownPressed));
        }
        return 0;
    case WM_KEYDOWN:
        if (isActionKey(wParam) && IsWindowEnabled(hwnd)) {
            setState(hwnd, stateOf(hwnd) | kKeyDown | kShownPressed);
        }
        return 0;
    case WM_KEYUP:
        if (isActionKey(wParam) && (stateOf(hwnd) & kKeyDown) != 0) {
            setState(hwnd, stateOf(hwnd) & ~(kKeyDown | kShownPressed));
            click(hwnd);
        }
        return 0;
    case WM_KILLFOCUS:
        // An action key held while the focus leaves does not click.
        if ((stateOf(hwnd) & kKeyDown) != 0) {
            const std::intptr_t state = stateOf(hwnd) & ~kKeyDown;
            setState(hwnd, (state & kTracking) != 0 ? state : (state & ~kShownPressed));
        }
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case WM_ENABLE:
        if (wParam == 0) {
            setState(hwnd, 0);
            if (GetCapture() == hwnd) {
                ReleaseCapture();
            }
        }
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, false);
        return result;
    }
    case BM_GETSTATE:
        return (isPressed(hwnd) ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        setPressed(hwnd, wParam != 0);
        return 0;
    case BM_CLICK:
        click(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
