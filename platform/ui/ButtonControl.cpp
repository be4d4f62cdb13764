// The "BUTTON" class procedure: press and release tracking with capture, the action key, the colour
// message and WM_DRAWITEM for owner-drawn buttons, and a plain framed look for push buttons.
#include "platform/ui/ButtonControl.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <vector>

namespace plat::ui {

namespace {

// The button's own state lives in its first extra value.
constexpr int kStateIndex = 0;
// Tracking and look are separate bits: a tap dragged off the button clears this one but keeps
// kTracking, so dragging back in shows it pressed again.
constexpr std::intptr_t kShownPressed = 0x1; // drawn selected
constexpr std::intptr_t kTracking = 0x2;     // a tap went down on it and holds the capture
constexpr std::intptr_t kKeyDown = 0x4;      // the action key went down on it
constexpr std::intptr_t kChecked = 0x8;      // check boxes and radio buttons
constexpr int kCheckSize = 13;

std::intptr_t stateOf(HWND hwnd) {
    return GetWindowLong(hwnd, kStateIndex);
}

// A write that changes nothing is skipped, so repeated moves inside a pressed button or a
// repeating action key cause no repaint.
void setState(HWND hwnd, std::intptr_t state) {
    if (stateOf(hwnd) != state) {
        SetWindowLong(hwnd, kStateIndex, state);
        InvalidateRect(hwnd, nullptr, false);
    }
}

// Kinds are numbers, not flags: BS_AUTOCHECKBOX (3) holds the bits of BS_DEFPUSHBUTTON (1) and
// BS_CHECKBOX (2). Compare the whole masked value instead of testing single bits.
std::uint32_t kindOf(HWND hwnd) {
    return static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE)) & kButtonKindMask;
}

bool isCheckOrRadio(std::uint32_t kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
           kind == BS_AUTORADIOBUTTON;
}

// The parent's children in the order they were made (which is also the order of their groups).
std::vector<HWND> siblingsInCreationOrder(HWND hwnd) {
    std::vector<HWND> siblings;
    for (HWND h = GetWindow(hwnd, GW_HWNDLAST); h; h = GetWindow(h, GW_HWNDPREV)) {
        siblings.push_back(h);
    }
    return siblings;
}

bool isActionKey(WPARAM key) {
    return key == VK_RETURN || key == VK_SPACE;
}

// Under capture the point can lie left of or above the button. The coordinate macros read signed
// 16-bit halves, so 0xFFFF becomes -1 and counts as outside.
bool pointInside(HWND hwnd, LPARAM lParam) {
    RECT client;
    return GetClientRect(hwnd, client) && client.contains(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

} // namespace

bool ButtonControl::Register() {
    WNDCLASS cls;
    // The look depends on the size (centred text, a frame along the edges), so a change of either
    // dimension must repaint the whole button.
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.lpfnWndProc = &ButtonControl::Proc;
    // Reserves the extra bytes at kStateIndex where stateOf and setState keep the flags; without
    // them a button has nowhere to store its state.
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

bool ButtonControl::isChecked(HWND hwnd) {
    return (stateOf(hwnd) & kChecked) != 0;
}

void ButtonControl::setChecked(HWND hwnd, bool checked) {
    const std::intptr_t state = stateOf(hwnd);
    setState(hwnd, checked ? (state | kChecked) : (state & ~kChecked));
}

// A group runs from the nearest sibling with WS_GROUP, at or before this button, up to the next
// one with it. With siblings A(group) B C D(group), a click on B covers A, B and C, and D stays as
// it is.
void ButtonControl::uncheckGroup(HWND hwnd) {
    const auto siblings = siblingsInCreationOrder(hwnd);
    auto self = std::find(siblings.begin(), siblings.end(), hwnd);
    if (self == siblings.end()) {
        return;
    }
    auto startsGroup = [](HWND h) { return (GetWindowLong(h, GWL_STYLE) & WS_GROUP) != 0; };
    auto first = self;
    // Stops at the first sibling even when it lacks WS_GROUP, so buttons made before any group
    // mark form a group of their own.
    while (first != siblings.begin() && !startsGroup(*first)) {
        --first;
    }
    // The search starts after the button itself; otherwise a button that carries WS_GROUP would
    // end its own group at once.
    auto last = self + 1;
    while (last != siblings.end() && !startsGroup(*last)) {
        ++last;
    }
    for (auto it = first; it != last; ++it) {
        // A group may also hold labels or check boxes, so both class and kind are tested; in
        // another class the same style bits can mean something else.
        if (*it != hwnd && GetClassName(*it) == kButtonClass && kindOf(*it) == BS_AUTORADIOBUTTON) {
            setChecked(*it, false);
        }
    }
}

// Shared end of a tap, the action key and BM_CLICK. Without a parent, or while disabled, nothing
// happens and the check stays unchanged too.
void ButtonControl::click(HWND hwnd) {
    const HWND parent = GetParent(hwnd);
    if (!parent || !IsWindowEnabled(hwnd)) {
        return;
    }
    // Automatic kinds change their check before the parent hears of the click.
    const std::uint32_t kind = kindOf(hwnd);
    // BS_CHECKBOX and BS_RADIOBUTTON fall through both branches: their check changes when the
    // parent answers the click with BM_SETCHECK.
    if (kind == BS_AUTOCHECKBOX) {
        setChecked(hwnd, !isChecked(hwnd));
    } else if (kind == BS_AUTORADIOBUTTON) {
        // Sets rather than toggles, so clicking a checked radio button leaves it checked and the
        // group keeps a choice.
        setChecked(hwnd, true);
        uncheckGroup(hwnd);
    }
    // The parent may destroy the button while it handles the command: nothing of it is used after.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                static_cast<LPARAM>(HwndToParam(hwnd)));
}

void ButtonControl::drawPushButton(HWND hwnd, HDC dc, const RECT& rect, UINT state) {
    const bool pressed = (state & ODS_SELECTED) != 0;
    // The keyboard focus and the default button share one sign, a frame two pixels wide instead of
    // one.
    const bool thick =
        (state & ODS_FOCUS) != 0 ||
        (static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE)) & kButtonKindMask) == BS_DEFPUSHBUTTON;
    const COLORREF ink = (state & ODS_DISABLED) != 0 ? RGB(128, 128, 128) : RGB(0, 0, 0);
    // Pressed swaps the colours: the face takes the ink and the text below turns white. Disabled
    // ink is grey, so the face of a disabled button shown pressed is grey as well.
    const HBRUSH face = CreateSolidBrush(pressed ? ink : RGB(255, 255, 255));
    const HPEN frame = CreatePen(PS_SOLID, thick ? 2 : 1, ink);
    const HBRUSH oldBrush = SelectObject(dc, face);
    const HPEN oldPen = SelectObject(dc, frame);
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    // The old pen and brush go back first because GDI objects must not be deleted while a device
    // context has them selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(frame);
    DeleteObject(face);

    HFONT font{static_cast<std::uint32_t>(SendMessage(hwnd, WM_GETFONT, 0, 0))};
    // WM_GETFONT answers 0 when no font was set; the stock font then stands in, and stock objects
    // need no deletion.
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

void ButtonControl::drawCheckOrRadio(HWND hwnd, HDC dc, const RECT& rect, UINT state) {
    const bool radio = kindOf(hwnd) == BS_RADIOBUTTON || kindOf(hwnd) == BS_AUTORADIOBUTTON;
    const COLORREF ink = (state & ODS_DISABLED) != 0 ? RGB(128, 128, 128) : RGB(0, 0, 0);
    // Centres the box vertically: in a rectangle from 0 to 21 the top is (21 - 13) / 2 = 4, so the
    // box spans 4 to 17.
    const int top = rect.top + (rect.height() - kCheckSize) / 2;
    const RECT box{rect.left + 1, top, rect.left + 1 + kCheckSize, top + kCheckSize};
    const HPEN pen = CreatePen(PS_SOLID, 1, ink);
    const HBRUSH face =
        CreateSolidBrush((state & ODS_SELECTED) != 0 ? RGB(200, 200, 200) : RGB(255, 255, 255));
    const HPEN oldPen = SelectObject(dc, pen);
    const HBRUSH oldBrush = SelectObject(dc, face);
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    if (isChecked(hwnd)) {
        const HBRUSH mark = CreateSolidBrush(ink);
        // A radio button shows a dot, a check box a filled square inside its frame.
        const int inset = radio ? 4 : 3;
        // The inset is taken from both sides of the 13-pixel box, which leaves a mark of 5 pixels
        // for a radio button and 7 for a check box.
        FillRect(dc, RECT{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset}, mark);
        DeleteObject(mark);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(face);
    DeleteObject(pen);

    HFONT font{static_cast<std::uint32_t>(SendMessage(hwnd, WM_GETFONT, 0, 0))};
    if (!font) {
        font = HFONT{GetStockObject(DEFAULT_GUI_FONT).value};
    }
    const HFONT oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The text keeps the colour that the parent may have set in the context during
    // WM_CTLCOLORSTATIC; grey replaces it just for a disabled button.
    COLORREF oldColor = GetTextColor(dc);
    if ((state & ODS_DISABLED) != 0) {
        oldColor = SetTextColor(dc, ink);
    }
    RECT textRect{box.right + 4, rect.top, rect.right, rect.bottom};
    DrawText(dc, GetWindowText(hwnd), textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void ButtonControl::drawGroupBox(HWND hwnd, HDC dc, const RECT& rect) {
    HFONT font{static_cast<std::uint32_t>(SendMessage(hwnd, WM_GETFONT, 0, 0))};
    if (!font) {
        font = HFONT{GetStockObject(DEFAULT_GUI_FONT).value};
    }
    const HFONT oldFont = SelectObject(dc, font);
    const std::wstring text = GetWindowText(hwnd);
    SIZE extent{};
    if (!text.empty()) {
        GetTextExtentPoint32(dc, text, extent);
    }
    // The top line of the frame runs through the middle of the caption: a text 16 high puts it 8
    // below the top. Without a caption the extent stays 0 and the frame fills the rectangle.
    const int frameTop = rect.top + extent.cy / 2;
    const HPEN oldPen = SelectObject(dc, HPEN{GetStockObject(BLACK_PEN).value});
    // The null brush leaves the inside unfilled, so the rectangle does not paint over the
    // background already there.
    const HBRUSH oldBrush = SelectObject(dc, HBRUSH{GetStockObject(NULL_BRUSH).value});
    Rectangle(dc, rect.left, frameTop, rect.right, rect.bottom);
    if (!text.empty()) {
        // Opaque text covers the frame line behind the caption, which makes the gap in the frame;
        // this is why the frame is drawn first.
        const int oldMode = SetBkMode(dc, OPAQUE);
        RECT textRect{rect.left + 6, rect.top, rect.left + 6 + extent.cx + 4, rect.top + extent.cy};
        DrawText(dc, L" " + text + L" ", textRect, DT_LEFT | DT_TOP | DT_SINGLELINE);
        SetBkMode(dc, oldMode);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
}

// Erases and draws in one pass: the parent supplies the background, then the kind selects the
// drawing. Colours the parent sets in the context while answering remain in force for the drawing
// that follows.
void ButtonControl::paint(HWND hwnd) {
    PAINTSTRUCT paintInfo;
    const HDC dc = BeginPaint(hwnd, paintInfo);
    if (!dc) {
        return;
    }
    RECT client;
    GetClientRect(hwnd, client);
    const HWND parent = GetParent(hwnd);
    const std::uint32_t kind = kindOf(hwnd);
    // The parent chooses the background (and for the text-like kinds the text colour); its null brush
    // keeps what it drew beneath the button.
    const UINT colourMessage =
        isCheckOrRadio(kind) || kind == BS_GROUPBOX ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN;
    const HBRUSH brush{static_cast<std::uint32_t>(
        parent ? SendMessage(parent, colourMessage, dc.value, static_cast<LPARAM>(HwndToParam(hwnd))) : 0)};
    const HBRUSH nullBrush{GetStockObject(NULL_BRUSH).value};
    // The null brush skips the fill. A zero answer, no parent or a brush that FillRect refuses all
    // end in white, so the button is not left with old pixels.
    if (brush != nullBrush && (!brush || !FillRect(dc, client, brush))) {
        FillRect(dc, client, HBRUSH{GetStockObject(WHITE_BRUSH).value});
    }
    UINT state = 0;
    state |= isPressed(hwnd) ? ODS_SELECTED : 0;
    state |= GetFocus() == hwnd ? ODS_FOCUS : 0;
    state |= IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
    if (kind == BS_OWNERDRAW) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = client;
        if (parent) {
            // The item lives on this stack frame and its context ends with EndPaint, so it must be
            // sent, not posted, and the parent must not keep the pointer.
            SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(item.CtlID),
                        reinterpret_cast<LPARAM>(&item));
        }
    } else if (isCheckOrRadio(kind)) {
        drawCheckOrRadio(hwnd, dc, client, state);
    } else if (kind == BS_GROUPBOX) {
        drawGroupBox(hwnd, dc, client);
    } else {
        drawPushButton(hwnd, dc, client, state);
    }
    EndPaint(hwnd, paintInfo);
}

// A click is a pair of messages: the first sets kTracking or kKeyDown, the second clicks if that
// flag is still there. Anything that cancels the press clears the flag, and the later release then
// does nothing.
LRESULT ButtonControl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // The paint handler erases with the parent's brush.
        return 1;
    case WM_LBUTTONDOWN:
        // A group box only frames its controls.
        if (!IsWindowEnabled(hwnd) || kindOf(hwnd) == BS_GROUPBOX) {
            return 0;
        }
        SetFocus(hwnd);
        SetCapture(hwnd);
        // The state is read after the focus and capture calls, so changes made by handlers they
        // run are not overwritten with an older value.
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
        // The state is cleared before the capture is released, so the resulting WM_CAPTURECHANGED
        // finds no tap to cancel. The click comes last because the parent may destroy the button
        // in it.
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
        // Another window took the capture, so the release may not arrive here: the tap ends
        // without a click.
        if ((stateOf(hwnd) & kTracking) != 0) {
            setState(hwnd, stateOf(hwnd) & ~(kTracking | kShownPressed));
        }
        return 0;
    case WM_KEYDOWN:
        if (isActionKey(wParam) && IsWindowEnabled(hwnd) && kindOf(hwnd) != BS_GROUPBOX) {
            setState(hwnd, stateOf(hwnd) | kKeyDown | kShownPressed);
        }
        return 0;
    case WM_KEYUP:
        // Requires the key to have gone down here; a key pressed in another window and released
        // after the focus moved does not click.
        if (isActionKey(wParam) && (stateOf(hwnd) & kKeyDown) != 0) {
            setState(hwnd, stateOf(hwnd) & ~(kKeyDown | kShownPressed));
            click(hwnd);
        }
        return 0;
    case WM_KILLFOCUS:
        // An action key held while the focus leaves does not click.
        if ((stateOf(hwnd) & kKeyDown) != 0) {
            const std::intptr_t state = stateOf(hwnd) & ~kKeyDown;
            // A tap still in progress keeps its pressed look: 0x7 becomes 0x3, while 0x5, with the
            // key alone, becomes 0.
            setState(hwnd, (state & kTracking) != 0 ? state : (state & ~kShownPressed));
        }
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case WM_ENABLE:
        if (wParam == 0) {
            // Disabling drops a running tap or key press but keeps the check. As on release, this
            // precedes ReleaseCapture.
            setState(hwnd, stateOf(hwnd) & kChecked);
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
    case BM_GETCHECK:
        return isChecked(hwnd) ? static_cast<LRESULT>(BST_CHECKED) : static_cast<LRESULT>(BST_UNCHECKED);
    case BM_SETCHECK:
        // Set in code: no notice goes to the parent (its handlers would run again).
        if (isCheckOrRadio(kindOf(hwnd))) {
            setChecked(hwnd, wParam == BST_CHECKED);
        }
        return 0;
    case BM_GETSTATE:
        // The three parts use separate bits: pushed (4), focused (8) and checked (1) together give
        // 13.
        return (isPressed(hwnd) ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0) |
               (isChecked(hwnd) ? static_cast<LRESULT>(BST_CHECKED) : 0);
    case BM_SETSTATE:
        // Changes the look alone: no capture, no tracking and no click follow.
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
