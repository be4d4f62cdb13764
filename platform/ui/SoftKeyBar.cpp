// Soft-key bars as top-most windows over the shell's bottom strip that never take the activation. A bar
// follows its window: shown and hidden with it, raised when it is activated, destroyed with it.
#include "platform/ui/SoftKeyBar.h"

#include "platform/ui/PopupMenu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShellKeys.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>

namespace plat::ui {

// Builds soft-key bars from resources, keeps their records and runs their windows. The records
// live in static maps behind one mutex, and code that calls into windows or menus works on copies
// taken under that lock. SHCreateMenuBar makes the window and hands its record to Adopt, which
// also hooks the owner so that the bar follows it. Mouse taps and posted soft-key messages both
// end in press, which posts a command to the owner or opens a menu first. The record and its menus
// go when the bar window is destroyed.
std::mutex SoftKeyBar::s_mutex;
// Keyed by the bar's handle value. A record here owns the menus of its buttons, which forget
// destroys.
std::map<std::uint32_t, SoftKeyBar::Bar> SoftKeyBar::s_bars;
// Maps an owner's handle value to its current bar, and is changed under the same lock as s_bars so
// that the two agree.
std::map<std::uint32_t, HWND> SoftKeyBar::s_byOwner;
// Owners whose window procedure is already wrapped, so that a second bar for the same owner does
// not wrap it again.
std::set<std::uint32_t> SoftKeyBar::s_watchedOwners;

namespace {

constexpr COLORREF kBarColor = RGB(32, 32, 32);
constexpr COLORREF kPressedColor = RGB(0, 0, 128);
constexpr COLORREF kTextColor = RGB(255, 255, 255);
constexpr COLORREF kInactiveTextColor = RGB(140, 140, 140);
constexpr int kFontHeight = 16;

std::optional<int> parseNumber(const std::optional<std::wstring>& text) {
    // Five digits at most keep the sum at 99999 or below, so it cannot overflow an int. Signs and
    // spaces are refused along with other non-digits.
    if (!text || text->empty() || text->size() > 5) {
        return std::nullopt;
    }
    int value = 0;
    for (wchar_t c : *text) {
        if (c < L'0' || c > L'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - L'0');
    }
    return value;
}

void registerClass() {
    WNDCLASS cls;
    cls.lpfnWndProc = &SoftKeyBar::Proc;
    cls.lpszClassName = std::wstring(kSoftKeyBarClass);
    RegisterClass(cls);
}

// Reads the bar resource's buttons; their menus are loaded here and belong to the caller.
std::optional<SoftKeyBar::Bar> barFromResource(int resourceId) {
    const xml::XmlNode element = Resources::Get().Find(kResourceSoftKeyBar, resourceId);
    if (!element) {
        return std::nullopt;
    }
    SoftKeyBar::Bar bar;
    std::size_t index = 0;
    bool ok = true;
    for (const xml::XmlNode& child : element.childElements()) {
        const auto id = parseNumber(child.getAttribute(L"id"));
        // One bad child refuses the whole bar: a wrong element name, more buttons than the bar has
        // room for, or an id that is not a number.
        if (child.name() != L"button" || index >= bar.buttons.size() || !id) {
            ok = false;
            break;
        }
        SoftKeyBar::Button& button = bar.buttons[index++];
        button.id = *id;
        const auto stringId = parseNumber(child.getAttribute(L"string"));
        // A readable string id wins; the literal text attribute is used only without one, and a
        // button with neither has an empty text.
        button.text = stringId ? LoadString(*stringId) : child.getAttribute(L"text").value_or(L"");
        if (child.hasAttribute(L"menu")) {
            const auto menuId = parseNumber(child.getAttribute(L"menu"));
            // A menu that was asked for but cannot be loaded fails the bar, so a button does not
            // silently turn into a plain command.
            button.menu = menuId ? LoadMenu(*menuId) : HMENU{};
            if (!button.menu) {
                ok = false;
                break;
            }
        }
    }
    if (!ok) {
        // Menus loaded for earlier buttons have no other owner yet and would leak if they were not
        // destroyed here.
        for (const auto& button : bar.buttons) {
            DestroyMenu(button.menu);
        }
        return std::nullopt;
    }
    return bar;
}

} // namespace

// ---- The calls ---------------------------------------------------------------------------------------

bool SHCreateMenuBar(SHMENUBARINFO& info) {
    // Cleared first, so the caller finds a null bar after any failure.
    info.hwndMB = {};
    if (!IsWindow(info.hwndParent)) {
        return false;
    }
    // The resource is read before the old bar is touched, so a bad resource id leaves the owner
    // with the bar it had.
    auto data = barFromResource(info.nToolBarId);
    if (!data) {
        return false;
    }
    registerClass();
    if (const HWND old = SHFindMenuBar(info.hwndParent)) {
        // Destroying the old bar sends it WM_DESTROY, which drops its record and menus before the
        // new bar is adopted.
        DestroyWindow(old);
    }
    const RECT strip = Screen::Get().softKeyBarRect();
    const HWND bar =
        CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kSoftKeyBarClass, L"", WS_POPUP, strip.left,
                       strip.top, strip.width(), strip.height(), info.hwndParent, 0, nullptr);
    if (!bar) {
        // The menus pass to the bar's record only in Adopt, so until then they have to be released
        // here.
        for (const auto& button : data->buttons) {
            DestroyMenu(button.menu);
        }
        return false;
    }
    data->owner = info.hwndParent;
    SoftKeyBar::Adopt(info.hwndParent, bar, std::move(*data));
    // Catches up with an owner that is already on screen. For a hidden one, the hook set by Adopt
    // shows the bar along with it.
    if (IsWindowVisible(info.hwndParent)) {
        ShowWindow(bar, SW_SHOWNA);
    }
    info.hwndMB = bar;
    return true;
}

HWND SHFindMenuBar(HWND owner) {
    return SoftKeyBar::Find(owner);
}

bool SetSoftKeyText(HWND bar, int buttonId, std::wstring_view text) {
    const bool changed = SoftKeyBar::Change(bar, buttonId, [&](SoftKeyBar::Button& b) { b.text = text; });
    InvalidateRect(changed ? bar : HWND{}, nullptr, true);
    return changed;
}

std::wstring GetSoftKeyText(HWND bar, int buttonId) {
    std::wstring text;
    // Change serves as a locked read here. With no such button the text stays empty, which looks
    // the same as a button without text.
    SoftKeyBar::Change(bar, buttonId, [&](SoftKeyBar::Button& b) { text = b.text; });
    return text;
}

// Nothing is repainted, as the id is not drawn. Later calls must name the button by newId.
bool SetSoftKeyCommand(HWND bar, int buttonId, int newId) {
    return SoftKeyBar::Change(bar, buttonId, [&](SoftKeyBar::Button& b) { b.id = newId; });
}

// The handle still belongs to the bar, so the caller must not destroy it.
HMENU GetSoftKeyMenu(HWND bar, int buttonId) {
    HMENU menu;
    SoftKeyBar::Change(bar, buttonId, [&](SoftKeyBar::Button& b) { menu = b.menu; });
    return menu;
}

// The bar takes over the new menu on success, and a null menu turns the key back into a plain
// command. On failure the menu stays with the caller.
bool SetSoftKeyMenu(HWND bar, int buttonId, HMENU menu) {
    if (menu && !IsMenu(menu)) {
        return false;
    }
    HMENU previous;
    const bool changed = SoftKeyBar::Change(bar, buttonId, [&](SoftKeyBar::Button& b) {
        previous = b.menu;
        b.menu = menu;
    });
    // Runs after Change has released the lock. Setting the menu that is already there must not
    // destroy it.
    if (changed && previous && previous != menu) {
        DestroyMenu(previous);
    }
    return changed;
}

bool GetSoftKeyRect(HWND bar, int index, RECT& out) {
    RECT rect;
    if (index < 0 || index > 1 || !SoftKeyBar::Read(bar) || !GetWindowRect(bar, rect)) {
        return false;
    }
    // The right key gets the odd pixel: a bar 241 wide starting at 0 splits at 120, into 120 and
    // 121.
    const int middle = rect.left + rect.width() / 2;
    out = index == 0 ? RECT{rect.left, rect.top, middle, rect.bottom}
                     : RECT{middle, rect.top, rect.right, rect.bottom};
    return true;
}

bool DrawMenuBar(HWND hwnd) {
    const HWND bar = SHFindMenuBar(hwnd);
    return bar && InvalidateRect(bar, nullptr, true);
}

// ---- The bar's records -----------------------------------------------------------------------------

std::optional<SoftKeyBar::Bar> SoftKeyBar::Read(HWND bar) {
    // Returns a copy, so callers can go on to call windows and menus without holding the lock. The
    // copy does not see later changes.
    std::lock_guard lock(s_mutex);
    auto it = s_bars.find(bar.value);
    if (it == s_bars.end()) {
        return std::nullopt;
    }
    return it->second;
}

// Runs change with s_mutex held. The callback must therefore stay short and not call anything that
// takes the lock again, such as Read or Find, because a std::mutex locked twice by one thread does
// not work.
bool SoftKeyBar::Change(HWND bar, int buttonId, const std::function<void(Button&)>& change) {
    std::lock_guard lock(s_mutex);
    auto it = s_bars.find(bar.value);
    if (it == s_bars.end()) {
        return false;
    }
    for (Button& button : it->second.buttons) {
        // A slot with id 0, no text and no menu counts as empty, so asking for button 0 does not
        // match an unused key.
        if (button.id == buttonId && (button.id != 0 || !button.text.empty() || button.menu)) {
            change(button);
            return true;
        }
    }
    return false;
}

HWND SoftKeyBar::Find(HWND owner) {
    std::lock_guard lock(s_mutex);
    auto it = s_byOwner.find(owner.value);
    return it == s_byOwner.end() ? HWND{} : it->second;
}

void SoftKeyBar::Adopt(HWND owner, HWND bar, Bar data) {
    {
        std::lock_guard lock(s_mutex);
        s_bars[bar.value] = std::move(data);
        s_byOwner[owner.value] = bar;
    }
    // Outside the block above because watchOwner takes the same lock.
    watchOwner(owner);
}

// Moves the record out under the lock and destroys the menus after it is released. A second call
// for the same bar finds nothing and returns.
void SoftKeyBar::forget(HWND bar) {
    std::optional<Bar> data;
    {
        std::lock_guard lock(s_mutex);
        auto it = s_bars.find(bar.value);
        if (it == s_bars.end()) {
            return;
        }
        data = std::move(it->second);
        s_bars.erase(it);
        auto owned = s_byOwner.find(data->owner.value);
        // The owner may already have another bar, whose entry must survive the end of this one.
        if (owned != s_byOwner.end() && owned->second == bar) {
            s_byOwner.erase(owned);
        }
    }
    for (const Button& button : data->buttons) {
        DestroyMenu(button.menu);
    }
}

// The owner's procedure is wrapped once, so that its bar follows it.
void SoftKeyBar::watchOwner(HWND owner) {
    {
        std::lock_guard lock(s_mutex);
        if (!s_watchedOwners.insert(owner.value).second) {
            return;
        }
    }
    // The new procedure has to exist before SetWindowProc can return the old one, so the lambda
    // shares a slot that is filled in by the assignment.
    auto previous = std::make_shared<WNDPROC>();
    *previous = SetWindowProc(owner, [previous](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // The owner's own handling comes first, so the bar reacts to the finished change, and the
        // owner's result is what the sender gets.
        const LRESULT result = CallWindowProc(*previous, hwnd, message, wParam, lParam);
        // Looked up again for each message, so the hook follows a replacement bar without being
        // installed anew.
        const HWND bar = SHFindMenuBar(hwnd);
        switch (message) {
        case WM_SHOWWINDOW:
            ShowWindow(bar, wParam != 0 ? SW_SHOWNA : SW_HIDE);
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && bar) {
                BringWindowToTop(bar);
            }
            break;
        case WM_DESTROY: {
            {
                std::lock_guard lock(s_mutex);
                // Lets a later window that gets the same handle value be hooked in its turn.
                s_watchedOwners.erase(hwnd.value);
            }
            // Called with the lock released, because the bar's own WM_DESTROY takes it again in
            // forget.
            DestroyWindow(bar);
            break;
        }
        default:
            break;
        }
        return result;
    });
}

// ---- The bar window --------------------------------------------------------------------------------

void SoftKeyBar::setPressed(HWND bar, int index, bool tracking) {
    {
        std::lock_guard lock(s_mutex);
        auto it = s_bars.find(bar.value);
        if (it == s_bars.end()) {
            return;
        }
        // pressed is the lit half, with -1 for none. tracking is true only while a mouse press is
        // being followed, which tells it apart from a key kept lit by its open menu.
        it->second.pressed = index;
        it->second.tracking = tracking;
    }
    InvalidateRect(bar, nullptr, true);
}

// Gives 0 for the left half, 1 for the right and -1 outside: in a client area 240 wide, x 119 is
// left and x 120 is right. Captured mouse messages can carry positions outside the bar.
int SoftKeyBar::indexAt(HWND bar, LPARAM lParam) {
    RECT client;
    if (!GetClientRect(bar, client)) {
        return -1;
    }
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!client.contains(point)) {
        return -1;
    }
    return point.x < client.width() / 2 ? 0 : 1;
}

bool SoftKeyBar::ownerTakesInput(const Bar& data) {
    return WindowManager::Get().acceptsInput(data.owner);
}

// Serves both toolbar messages. Reading returns the button's index and setting returns 1, while -1
// means there is no such bar, button or info. Only the fields named in dwMask are read or filled
// in.
LRESULT SoftKeyBar::buttonInfo(HWND bar, WPARAM button, TBBUTTONINFO* info, bool set) {
    const auto data = Read(bar);
    if (!data || !info) {
        return -1;
    }
    int index = -1;
    if ((info->dwMask & TBIF_BYINDEX) != 0) {
        index = button < data->buttons.size() ? static_cast<int>(button) : -1;
    } else {
        for (std::size_t i = 0; i < data->buttons.size(); ++i) {
            index = data->buttons[i].id == static_cast<int>(button) ? static_cast<int>(i) : index;
        }
    }
    if (index < 0) {
        return -1;
    }
    const Button& current = data->buttons[static_cast<std::size_t>(index)];
    if (!set) {
        if ((info->dwMask & TBIF_COMMAND) != 0) {
            info->idCommand = current.id;
        }
        if ((info->dwMask & TBIF_TEXT) != 0 && info->pszText && info->cchText > 0) {
            // cchText counts the terminator, so one place is kept for it: with room for 5,
            // "Cancel" is cut to "Canc".
            const std::size_t count =
                std::min(current.text.size(), static_cast<std::size_t>(info->cchText - 1));
            std::copy_n(current.text.begin(), count, info->pszText);
            info->pszText[count] = L'\0';
        }
        return index;
    }
    // Both setters find the button by its id, so the text goes first; once the command is set, the
    // old id no longer finds it.
    const int id = current.id;
    if ((info->dwMask & TBIF_TEXT) != 0) {
        SetSoftKeyText(bar, id, info->pszText ? std::wstring_view(info->pszText) : std::wstring_view());
    }
    if ((info->dwMask & TBIF_COMMAND) != 0) {
        SetSoftKeyCommand(bar, id, info->idCommand);
    }
    return 1;
}

// Carries out a key, from the mouse or from the hardware. An owner that does not take input now
// blocks it, which keeps the bar quiet while the owner is disabled.
void SoftKeyBar::press(HWND bar, int index) {
    auto data = Read(bar);
    if (!data || index < 0 || index > 1 || !ownerTakesInput(*data)) {
        return;
    }
    const Button button = data->buttons[static_cast<std::size_t>(index)];
    // An empty key does nothing (the choice dialogs leave their right key so).
    if (button.text.empty() && !button.menu) {
        return;
    }
    if (!button.menu) {
        // Posted, not sent, so the owner handles the command from its message loop after the bar
        // has finished with the press.
        PostMessage(data->owner, WM_COMMAND, MAKEWPARAM(button.id, 0), 0);
        return;
    }
    // Keeps the key lit while its menu is open. tracking is false, so a capture change during the
    // menu does not put the light out.
    setPressed(bar, index, false);
    RECT strip;
    GetWindowRect(bar, strip);
    // The menu's bottom edge sits on the top of the bar, so it opens upward, flush with the left
    // edge for key 0 and with the right edge for key 1.
    const UINT flags = TPM_RETURNCMD | TPM_BOTTOMALIGN | (index == 0 ? TPM_LEFTALIGN : TPM_RIGHTALIGN);
    const UINT chosen =
        TrackPopupMenu(button.menu, flags, index == 0 ? strip.left : strip.right, strip.top, data->owner);
    // The bar can be destroyed while the menu is open, since messages are still handled then. The
    // owner's handle comes from the copy made at the start.
    if (IsWindow(bar)) {
        setPressed(bar, -1, false);
    }
    // Zero means the menu was closed without a choice.
    if (chosen != 0) {
        PostMessage(data->owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    }
}

void SoftKeyBar::paint(HWND bar) {
    PAINTSTRUCT paintInfo;
    const HDC dc = BeginPaint(bar, paintInfo);
    if (!dc) {
        return;
    }
    RECT client;
    GetClientRect(bar, client);
    const auto data = Read(bar);
    const HBRUSH background = CreateSolidBrush(kBarColor);
    FillRect(dc, client, background);
    DeleteObject(background);
    // A strip higher than 26 pixels gets the font at double size, 32 instead of 16.
    const HFONT font = CreateFont(kFontHeight * (client.height() > 26 ? 2 : 1), FW_BOLD, L"Tahoma");
    const HFONT oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const bool active = data && IsWindowEnabled(data->owner);
    SetTextColor(dc, active ? kTextColor : kInactiveTextColor);
    const int middle = client.width() / 2;
    // Without a record the loop does not run, and only the background is drawn.
    for (int i = 0; data && i < 2; ++i) {
        RECT half = i == 0 ? RECT{0, 0, middle, client.bottom} : RECT{middle, 0, client.right, client.bottom};
        if (data->pressed == i) {
            const HBRUSH lit = CreateSolidBrush(kPressedColor);
            FillRect(dc, half, lit);
            DeleteObject(lit);
        }
        DrawText(dc, data->buttons[static_cast<std::size_t>(i)].text, half,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SetBkMode(dc, oldMode);
    // The old font goes back into the device context first, because a font must not be deleted
    // while it is selected.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    EndPaint(bar, paintInfo);
}

LRESULT SoftKeyBar::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background is erased, as paint fills the whole client area anyway and erasing
        // it first would only flicker.
        return 1;
    case WM_LBUTTONDOWN: {
        auto data = Read(hwnd);
        if (!data || !ownerTakesInput(*data)) {
            return 0;
        }
        // With the capture, the release arrives here even when the pointer has left the bar, so
        // the key does not stay lit.
        SetCapture(hwnd);
        setPressed(hwnd, indexAt(hwnd, lParam), true);
        return 0;
    }
    case WM_LBUTTONUP: {
        auto data = Read(hwnd);
        if (!data || !data->tracking) {
            return 0;
        }
        const int index = indexAt(hwnd, lParam);
        // A press counts only if it ends on the key where it began: down on the left and up on the
        // right gives 1 against 0 and does nothing.
        const bool same = index == data->pressed;
        // tracking is cleared before the capture is released, so the WM_CAPTURECHANGED that
        // follows finds nothing left to undo.
        setPressed(hwnd, -1, false);
        ReleaseCapture();
        if (same) {
            press(hwnd, index);
        }
        return 0;
    }
    case WM_CAPTURECHANGED: {
        auto data = Read(hwnd);
        // The capture was taken away in the middle of a press, so the press is dropped without a
        // command.
        if (data && data->tracking) {
            setPressed(hwnd, -1, false);
        }
        return 0;
    }
    case kMsgSoftKeyPress:
        press(hwnd, static_cast<int>(wParam));
        return 0;
    case TB_GETBUTTONINFO:
    case TB_SETBUTTONINFO:
        return buttonInfo(hwnd, wParam, reinterpret_cast<TBBUTTONINFO*>(lParam), message == TB_SETBUTTONINFO);
    case SHCMBM_GETSUBMENU:
        // The button is named by its id in lParam, not by its index.
        return static_cast<LRESULT>(GetSoftKeyMenu(hwnd, static_cast<int>(lParam)).value);
    case WM_DESTROY:
        forget(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
