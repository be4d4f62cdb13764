// The "BUTTON" class procedure: press and release tracking with capture, the action key, radio groups
// and their arrow keys, the colour message and WM_DRAWITEM for owner-drawn buttons; the look comes from
// the control painter.
#include "platform/ui/controls/ButtonControl.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <vector>

namespace plat::ui {

namespace {

// Every message enters through Proc, where createOrDrop sees it first and a switch then passes it
// to a handler working on the ButtonState of that window. Handlers change the state through
// update, which repaints when the look changed. Mouse, action key, arrow keys and BM_CLICK all end
// in click, which sets automatic checks and then tells the parent. Two flags keep apart who holds
// the button down, tracking for the mouse and keyDown for the key, while shownPressed is only the
// look. Handlers call click last, because the button may not exist afterwards.
std::uint32_t kindOf(HWND hwnd) {
    return static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE)) & kButtonKindMask;
}

bool isRadio(std::uint32_t kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

bool isCheckOrRadio(std::uint32_t kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || isRadio(kind);
}

bool isPush(std::uint32_t kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// The parent's children in the order they were made (which is also the order of their groups).
std::vector<HWND> siblingsInCreationOrder(HWND hwnd) {
    std::vector<HWND> siblings;
    // The walk goes through the z-order from back to front, so changing a sibling's place in the
    // z-order also changes its place among the groups.
    for (HWND h = GetWindow(hwnd, GW_HWNDLAST); h; h = GetWindow(h, GW_HWNDPREV)) {
        siblings.push_back(h);
    }
    return siblings;
}

// The siblings of the button's group: from the last WS_GROUP at or before it to the next one.
std::vector<HWND> groupOf(HWND hwnd) {
    const auto siblings = siblingsInCreationOrder(hwnd);
    auto self = std::find(siblings.begin(), siblings.end(), hwnd);
    if (self == siblings.end()) {
        // A window that is not found among the siblings has an empty group, and the callers then
        // do nothing.
        return {};
    }
    auto startsGroup = [](HWND h) { return (GetWindowLong(h, GWL_STYLE) & WS_GROUP) != 0; };
    auto first = self;
    // The button itself is tested first. With siblings 1 to 5 and WS_GROUP on 1 and 4, the walk
    // from 3 stops at 1 and the group is 1, 2, 3; from 4 it stops at once and the group is 4, 5.
    // Without any WS_GROUP it ends at the first sibling.
    while (first != siblings.begin() && !startsGroup(*first)) {
        --first;
    }
    // Starts one past the button, since its own WS_GROUP would otherwise end the group before it
    // began.
    auto last = self + 1;
    while (last != siblings.end() && !startsGroup(*last)) {
        ++last;
    }
    return std::vector<HWND>(first, last);
}

bool isActionKey(WPARAM key) {
    return key == VK_RETURN || key == VK_SPACE;
}

bool pointInside(HWND hwnd, LPARAM lParam) {
    RECT client;
    // The coordinates are read as signed numbers: while the button has the capture, the pointer
    // may be left of it or above it, and -3 must not turn into 65533.
    return GetClientRect(hwnd, client) && client.contains(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

} // namespace

bool ButtonControl::Register() {
    return RegisterControlClass(kButtonClass, &ButtonControl::Proc);
}

void ButtonControl::update(HWND hwnd, const std::function<void(ButtonState&)>& change) {
    const auto state = State(hwnd);
    if (!state) {
        return;
    }
    // A copy from before the change, to compare with. Changes to tracking or keyDown alone cause
    // no repaint, as they do not show. Without state, change is not called at all.
    const ButtonState before = *state;
    change(*state);
    if (before.shownPressed != state->shownPressed || before.checked != state->checked) {
        InvalidateRect(hwnd, nullptr, false);
    }
}

void ButtonControl::uncheckGroup(HWND hwnd) {
    for (HWND h : groupOf(hwnd)) {
        // Only automatic radio buttons are cleared; other kinds in the group keep their check, and
        // the parent gets no notice for those that lose theirs.
        if (h != hwnd && GetClassName(h) == kButtonClass && kindOf(h) == BS_AUTORADIOBUTTON) {
            update(h, [](ButtonState& s) { s.checked = false; });
        }
    }
}

bool ButtonControl::moveInGroup(HWND hwnd, int step) {
    std::vector<HWND> radios;
    for (HWND h : groupOf(hwnd)) {
        // Hidden and disabled buttons are left out, so the arrows step over them.
        if (GetClassName(h) == kButtonClass && isRadio(kindOf(h)) && IsWindowVisible(h) &&
            IsWindowEnabled(h)) {
            radios.push_back(h);
        }
    }
    auto self = std::find(radios.begin(), radios.end(), hwnd);
    // The button has to be in the list itself, and there must be another one to go to.
    if (self == radios.end() || radios.size() < 2) {
        return false;
    }
    // Wraps round at both ends. With three radios, going back from the first gives (0 - 1 + 3) % 3
    // = 2, the last; going on from the last gives (2 + 1 + 3) % 3 = 0. Adding the size keeps the
    // left side of % from being negative.
    const auto index =
        (self - radios.begin() + step + static_cast<long>(radios.size())) % static_cast<long>(radios.size());
    const HWND next = radios[static_cast<std::size_t>(index)];
    // The focus moves before the click, so the parent normally hears of the click with the focus
    // already on the chosen button.
    SetFocus(next);
    click(next);
    return true;
}

void ButtonControl::click(HWND hwnd) {
    // Tested here for all ways of clicking, BM_CLICK included: a disabled button, or one with no
    // parent to tell, does nothing.
    if (!GetParent(hwnd) || !IsWindowEnabled(hwnd)) {
        return;
    }
    // Automatic kinds change their check before the parent hears of the click.
    const std::uint32_t kind = kindOf(hwnd);
    if (kind == BS_AUTOCHECKBOX) {
        update(hwnd, [](ButtonState& s) { s.checked = !s.checked; });
    } else if (kind == BS_AUTORADIOBUTTON) {
        // Set and not toggled, so clicking a checked radio leaves it checked; the parent is still
        // told.
        update(hwnd, [](ButtonState& s) { s.checked = true; });
        uncheckGroup(hwnd);
    }
    // The parent may destroy the button while it handles the command: nothing of it is used after.
    ControlNotify::Command(hwnd, BN_CLICKED);
}

void ButtonControl::drawCheckOrRadio(HWND hwnd, HDC dc, const RECT& rect, UINT state) {
    const auto button = State(hwnd);
    const bool checked = button && button->checked;
    const int size = ControlPainter::MarkSize();
    // Centres the mark in the height: in a rectangle 20 high a mark of 13 starts (20 - 13) / 2 = 3
    // below the top.
    const int top = rect.top + (rect.height() - size) / 2;
    const RECT box{rect.left + 1, top, rect.left + 1 + size, top + size};
    if (isRadio(kindOf(hwnd))) {
        ControlPainter::RadioButton(dc, box, checked, state);
    } else {
        ControlPainter::CheckBox(dc, box, checked, state);
    }
    const RECT textRect{box.right + 4 * ControlPainter::Scale(), rect.top, rect.right, rect.bottom};
    // Only the disabled colour is set here. Otherwise the text keeps the colour already in the DC,
    // which the parent may have chosen.
    if ((state & ODS_DISABLED) != 0) {
        SetTextColor(dc, ControlPainter::kDisabledInk);
    }
    ControlPainter::Text(dc, ControlPainter::FontOf(hwnd), GetWindowText(hwnd), textRect,
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if ((state & ODS_FOCUS) != 0) {
        ControlPainter::FocusFrame(dc, rect);
    }
}

void ButtonControl::paint(HWND hwnd) {
    const ControlPaint painting(hwnd);
    const HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    const RECT& client = painting.client();
    const std::uint32_t kind = kindOf(hwnd);
    const bool enabled = IsWindowEnabled(hwnd);
    // The parent chooses the background (and for the text-like kinds the text colour); its null brush
    // keeps what it drew beneath the button.
    const UINT colourMessage =
        isCheckOrRadio(kind) || kind == BS_GROUPBOX ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN;
    // The one place where the background is erased, as WM_ERASEBKGND is answered without drawing.
    // All other drawing has to come after it.
    ControlPainter::EraseFromParent(hwnd, dc, client, colourMessage, enabled);
    const auto button = State(hwnd);
    UINT state = 0;
    state |= button && button->shownPressed ? ODS_SELECTED : 0;
    state |= GetFocus() == hwnd ? ODS_FOCUS : 0;
    state |= enabled ? 0 : ODS_DISABLED;
    if (kind == BS_OWNERDRAW) {
        // Lives in this stack frame, and its DC serves this paint only, so the parent must do its
        // drawing before it returns from WM_DRAWITEM.
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = client;
        if (const HWND parent = GetParent(hwnd)) {
            SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(item.CtlID),
                        reinterpret_cast<LPARAM>(&item));
        }
    } else if (isCheckOrRadio(kind)) {
        drawCheckOrRadio(hwnd, dc, client, state);
    } else if (kind == BS_GROUPBOX) {
        ControlPainter::GroupFrame(dc, client, ControlPainter::FontOf(hwnd), GetWindowText(hwnd));
    } else {
        ControlPainter::PushButton(dc, client, ControlPainter::FontOf(hwnd), GetWindowText(hwnd), state,
                                   kind == BS_DEFPUSHBUTTON);
    }
}

LRESULT ButtonControl::onPress(HWND hwnd) {
    // A group box only frames its controls.
    if (!IsWindowEnabled(hwnd) || kindOf(hwnd) == BS_GROUPBOX) {
        return 0;
    }
    SetFocus(hwnd);
    // With the capture, moves and the release reach the button even when the pointer has left it,
    // so the press cannot be left hanging.
    SetCapture(hwnd);
    update(hwnd, [](ButtonState& s) { s.tracking = s.shownPressed = true; });
    return 0;
}

LRESULT ButtonControl::onMove(HWND hwnd, LPARAM lParam) {
    const bool inside = pointInside(hwnd, lParam);
    // While the mouse is tracked, the look follows the pointer in and out. Without tracking the
    // look stays as it is, so moving the mouse does not disturb a press made by key.
    update(hwnd, [inside](ButtonState& s) { s.shownPressed = s.tracking ? inside : s.shownPressed; });
    return 0;
}

LRESULT ButtonControl::onRelease(HWND hwnd, LPARAM lParam) {
    const auto state = State(hwnd);
    // A release whose press did not begin here, or whose tracking has been broken off since, is no
    // click.
    if (!state || !state->tracking) {
        return 0;
    }
    const bool inside = pointInside(hwnd, lParam);
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this same window; the
    // handler then finds tracking off and has nothing to do.
    update(hwnd, [](ButtonState& s) { s.tracking = s.shownPressed = false; });
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    if (inside) {
        click(hwnd);
    }
    return 0;
}

LRESULT ButtonControl::onKeyDown(HWND hwnd, WPARAM key) {
    const std::uint32_t kind = kindOf(hwnd);
    if (isRadio(kind) && (key == VK_UP || key == VK_LEFT || key == VK_DOWN || key == VK_RIGHT)) {
        moveInGroup(hwnd, key == VK_UP || key == VK_LEFT ? -1 : 1);
        // The arrows are used up here even when there is no other radio to move to.
        return 0;
    }
    if (isActionKey(key) && IsWindowEnabled(hwnd) && kind != BS_GROUPBOX) {
        // A held key repeats WM_KEYDOWN, but setting the same values again makes update skip the
        // repaint, and the click waits for the release.
        update(hwnd, [](ButtonState& s) { s.keyDown = s.shownPressed = true; });
    }
    return 0;
}

LRESULT ButtonControl::onKeyUp(HWND hwnd, WPARAM key) {
    const auto state = State(hwnd);
    // The key must have gone down while this button was listening. A release that arrives after
    // the focus came here with the key already held does not click.
    if (isActionKey(key) && state && state->keyDown) {
        update(hwnd, [](ButtonState& s) { s.keyDown = s.shownPressed = false; });
        click(hwnd);
    }
    return 0;
}

LRESULT ButtonControl::onKillFocus(HWND hwnd) {
    // An action key held while the focus leaves does not click.
    update(hwnd, [](ButtonState& s) {
        if (s.keyDown) {
            s.keyDown = false;
            // If the mouse is holding the button as well, it goes on looking pressed.
            s.shownPressed = s.tracking;
        }
    });
    // Needed besides update, which compares only the press and the check: the focus frame has to
    // disappear too.
    InvalidateRect(hwnd, nullptr, false);
    return 0;
}

LRESULT ButtonControl::onEnable(HWND hwnd, bool enabled) {
    if (!enabled) {
        // Forgets a press that is under way, so enabling the button again before the release does
        // not bring a click. The flags are cleared before the capture is released, as in
        // onRelease.
        update(hwnd, [](ButtonState& s) { s.shownPressed = s.tracking = s.keyDown = false; });
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
    }
    InvalidateRect(hwnd, nullptr, false);
    return 0;
}

LRESULT ButtonControl::onSetCheck(HWND hwnd, WPARAM check) {
    // Set in code: no notice goes to the parent (its handlers would run again).
    if (isCheckOrRadio(kindOf(hwnd))) {
        // BST_CHECKED sets the check and any other value clears it. The rest of the radio group is
        // left alone; only click clears it.
        update(hwnd, [check](ButtonState& s) { s.checked = check == BST_CHECKED; });
    }
    return 0;
}

LRESULT ButtonControl::getState(HWND hwnd) {
    const auto state = State(hwnd);
    if (!state) {
        return 0;
    }
    // The answers are bits joined together, so a pressed and checked button with the focus reports
    // all three at once.
    return (state->shownPressed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0) |
           (state->checked ? static_cast<LRESULT>(BST_CHECKED) : 0);
}

LRESULT ButtonControl::dialogCode(HWND hwnd) {
    const std::uint32_t kind = kindOf(hwnd);
    if (isRadio(kind)) {
        // Asking for the arrow keys makes dialog handling leave them to the radio, where onKeyDown
        // moves through the group with them.
        return DLGC_BUTTON | DLGC_RADIOBUTTON | DLGC_WANTARROWS;
    }
    if (kind == BS_DEFPUSHBUTTON) {
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    }
    // Check boxes, group boxes and owner-drawn buttons answer with DLGC_BUTTON alone.
    return DLGC_BUTTON | (isPush(kind) ? DLGC_UNDEFPUSHBUTTON : 0);
}

LRESULT ButtonControl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Runs ahead of the switch, and a true answer settles the message. The 0 returned then also
    // lets a WM_CREATE succeed, as only -1 refuses the window.
    if (createOrDrop(hwnd, message)) {
        return 0;
    }
    switch (message) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint handler erases with the parent's brush
    case WM_LBUTTONDOWN:
        return onPress(hwnd);
    case WM_MOUSEMOVE:
        return onMove(hwnd, lParam);
    case WM_LBUTTONUP:
        return onRelease(hwnd, lParam);
    case WM_CAPTURECHANGED:
        update(hwnd, [](ButtonState& s) {
            // Losing the capture in the middle of a press ends it without a click. A press held by
            // key has tracking off and is left alone.
            if (s.tracking) {
                s.tracking = s.shownPressed = false;
            }
        });
        return 0;
    case WM_KEYDOWN:
        return onKeyDown(hwnd, wParam);
    case WM_KEYUP:
        return onKeyUp(hwnd, wParam);
    case WM_KILLFOCUS:
        return onKillFocus(hwnd);
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case WM_ENABLE:
        return onEnable(hwnd, wParam != 0);
    case WM_GETDLGCODE:
        return dialogCode(hwnd);
    case WM_SETTEXT: {
        // The default procedure stores the text but does not repaint, so the button is invalidated
        // afterwards, and the default's answer is passed back.
        const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, false);
        return result;
    }
    case BM_GETCHECK: {
        const auto state = State(hwnd);
        return state && state->checked ? static_cast<LRESULT>(BST_CHECKED)
                                       : static_cast<LRESULT>(BST_UNCHECKED);
    }
    case BM_SETCHECK:
        return onSetCheck(hwnd, wParam);
    case BM_GETSTATE:
        return getState(hwnd);
    case BM_SETSTATE:
        // Changes the look only: tracking and keyDown stay as they are, so this alone leads to no
        // click.
        update(hwnd, [wParam](ButtonState& s) { s.shownPressed = wParam != 0; });
        return 0;
    case BM_CLICK:
        click(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
