// The pop-up menu session: one window per open pop-up level, all on the calling thread; the first
// level holds the capture so a tap anywhere reaches the menu, and the shell hands it the keys.
#include "platform/ui/PopupMenu.h"

#include "platform/ui/InputRouter.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShellKeys.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <utility>

namespace plat::ui {

namespace {

// Runs a pop-up menu as a nested modal session. TrackPopupMenu makes a PopupMenu on the stack,
// whose Run opens the first level and pumps messages until finish sets m_done. Open sub-menus are
// further entries in m_levels, the deepest last, each with a window of its own. Taps and keys
// reach the session through Proc and t_current, and activate turns them into an open sub-menu or a
// chosen command. Sessions can nest on one thread: the constructor saves the outer session and the
// destructor restores it, so they must end in reverse order.
constexpr const wchar_t* kPopupMenuClass = L"PopupMenuWindow";
// Sizes on the normal-resolution screens; the high ones double them like the bars.
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 6;
constexpr int kFontHeight = 15;
constexpr int kCheckWidth = 16;
constexpr int kArrowWidth = 14;
constexpr int kTextPadding = 4;
constexpr int kMinimumWidth = 60;
// A sub-menu overlaps its parent a little, so both stay readable on a narrow screen.
constexpr int kSubMenuOverlap = 4;
constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr COLORREF kGreyText = RGB(150, 150, 150);

thread_local PopupMenu* t_current = nullptr;

int scaleOfScreen() {
    return Screen::Get().barHeight() > 26 ? 2 : 1;
}

// Shared by taps, keys and painting, so an item that is drawn grey is also one that cannot be
// chosen.
bool selectable(const MenuItem& item) {
    return (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0;
}

void registerClass() {
    WNDCLASS cls;
    cls.lpfnWndProc = &PopupMenu::Proc;
    cls.lpszClassName = kPopupMenuClass;
    RegisterClass(cls);
}

} // namespace

UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner) {
    if (!IsMenu(menu)) {
        return 0;
    }
    UINT chosen = 0;
    {
        // The block ends the session before the owner hears of the choice: the menu windows are
        // gone and t_current is restored, so the command's handler can open a menu or box of its
        // own.
        PopupMenu session(owner, flags);
        chosen = session.Run(menu, x, y);
    }
    // Choosing item 105 returns 105 with this flag and sends nothing; without it the owner gets
    // WM_COMMAND 105 and the result is 1. An item with id 0 looks the same as no choice.
    if ((flags & TPM_RETURNCMD) != 0) {
        return chosen;
    }
    if (chosen != 0 && owner) {
        SendMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    }
    return chosen != 0 ? 1 : 0;
}

// Answers only while a session on the calling thread shows this menu on one of its levels. The
// window argument is not used.
bool GetMenuItemRect(HWND, HMENU menu, UINT position, RECT& out) {
    const PopupMenu* session = PopupMenu::Current();
    return session && session->ItemRect(menu, position, out);
}

PopupMenu::PopupMenu(HWND owner, UINT flags) : m_owner(owner), m_flags(flags) {
    const int scale = scaleOfScreen();
    m_itemHeight = kItemHeight * scale;
    m_separatorHeight = kSeparatorHeight * scale;
    m_font = CreateFont(kFontHeight * scale, FW_NORMAL, L"Tahoma");
    m_outer = t_current;
    t_current = this;
}

PopupMenu::~PopupMenu() {
    // Set first, so that a capture change during the teardown is not taken for a cancel.
    m_done = true;
    // Only a session that registered its window puts the outer one back. If Run failed early,
    // m_outerMenuWindow was never filled in and must not replace what is registered.
    if (m_tookKeys) {
        ShellKeys::SetMenuWindow(m_outerMenuWindow);
    }
    // The windows go before the font they paint with.
    closeLevelsFrom(0);
    if (m_font) {
        DeleteObject(m_font);
    }
    t_current = m_outer;
}

PopupMenu* PopupMenu::Current() {
    return t_current;
}

UINT PopupMenu::Run(HMENU menu, int x, int y) {
    registerClass();
    if (!openLevel(menu, 0, POINT{x, y}, (m_flags & TPM_RIGHTALIGN) != 0, (m_flags & TPM_BOTTOMALIGN) != 0)) {
        return 0;
    }
    // True when the menu opened while a finger was down. onRelease then swallows the first lift,
    // unless a new press has cleared the mark.
    m_ignoreRelease = InputRouter::IsPressed();
    // From here mouse messages arrive at the first level's window even for taps on a sub-menu or
    // outside the menu, which is why Proc converts them to screen points and hit looks for the
    // level.
    SetCapture(m_levels.front().window);
    m_outerMenuWindow = ShellKeys::SetMenuWindow(m_levels.front().window);
    m_tookKeys = true;
    // A quit ends the menu without a choice; the loop has already posted it again for the loop outside.
    if (!ModalLoop::Run([this] { return m_done; })) {
        m_result = 0;
    }
    const HWND capture = GetCapture();
    if (capture && levelOfWindow(capture)) {
        // After a quit m_done is still false; setting it keeps the capture change that follows
        // from calling finish.
        m_done = true;
        ReleaseCapture();
    }
    return m_result;
}

// Measures the texts, lays the items out in window coordinates and then places the window. It
// needs level.window and level.items filled in, and leaves level.rects with one entry per item at
// the same index, which paint, hit and ItemRect rely on.
void PopupMenu::layout(Level& level, POINT anchor, bool rightAligned, bool bottomAligned) {
    const HDC dc = CreateCompatibleDC({});
    const HFONT oldFont = SelectObject(dc, m_font);
    int textWidth = 0;
    for (const MenuItem& item : level.items) {
        SIZE size;
        if (!item.text.empty() && GetTextExtentPoint32(dc, item.text, size)) {
            textWidth = std::max(textWidth, size.cx);
        }
    }
    SelectObject(dc, oldFont);
    DeleteDC(dc);

    const RECT screen = Screen::Get().bounds();
    // A widest text of 80 gives 80 + 16 + 14 + 8 = 118; one of 20 gives 58 and is raised to 60.
    const int width = std::min(
        screen.width(), std::max(kMinimumWidth, textWidth + kCheckWidth + kArrowWidth + 2 * kTextPadding));
    // A menu taller than the screen gets lower items, so that every one of them can still be tapped.
    int separators = 0;
    for (const MenuItem& item : level.items) {
        separators += (item.flags & MF_SEPARATOR) != 0 ? 1 : 0;
    }
    const int texts = static_cast<int>(level.items.size()) - separators;
    int itemHeight = m_itemHeight;
    // The 2 is the frame, one pixel above and one below. On a screen 320 high at scale 1, 18 texts
    // and 2 separators need 2 + 12 + 360 = 374, so each text item shrinks to (320 - 2 - 12) / 18 =
    // 17.
    if (texts > 0 && 2 + separators * m_separatorHeight + texts * itemHeight > screen.height()) {
        itemHeight = std::max(1, (screen.height() - 2 - separators * m_separatorHeight) / texts);
    }
    int top = 1;
    level.rects.clear();
    for (const MenuItem& item : level.items) {
        const int height = (item.flags & MF_SEPARATOR) != 0 ? m_separatorHeight : itemHeight;
        level.rects.push_back(RECT{1, top, width - 1, top + height});
        top += height;
    }
    const int height = std::min(screen.height(), top + 1);
    // The width was limited to the screen's, so the upper bound is never below 0, as std::clamp
    // requires. On a screen 240 wide, a menu of 118 anchored at 200 moves to 122; right-aligned,
    // it starts at 82.
    const int x = std::clamp(rightAligned ? anchor.x - width : anchor.x, 0, screen.width() - width);
    const int y = std::clamp(bottomAligned ? anchor.y - height : anchor.y, 0, screen.height() - height);
    MoveWindow(level.window, x, y, width, height, true);
}

bool PopupMenu::openLevel(HMENU menu, int positionInParent, POINT anchor, bool rightAligned,
                          bool bottomAligned) {
    // Sent before the items are read, which gives the owner its chance to change them.
    if ((m_flags & TPM_NONOTIFY) == 0 && m_owner) {
        SendMessage(m_owner, WM_INITMENUPOPUP, MenuToParam(menu), MAKELPARAM(positionInParent, 0));
    }
    // Read after the owner prepared the pop-up: its greying and texts show.
    auto items = MenuTable::Get().items(menu);
    // m_done is checked because the owner's handler can run code that ends the session, for
    // example by taking the capture. An empty menu opens no window.
    if (!items || items->empty() || m_done) {
        return false;
    }
    // Starts hidden at a token size, as layout sets the real one. Together with SW_SHOWNA below,
    // the style keeps the activation where it was.
    const HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupMenuClass, L"", WS_POPUP, 0, 0,
                                       1, 1, {}, 0, nullptr);
    if (!window) {
        return false;
    }
    Level level;
    level.menu = menu;
    level.window = window;
    level.items = std::move(*items);
    layout(level, anchor, rightAligned, bottomAligned);
    // Stored before the window is shown, so that Proc finds the level for the first paint. The
    // insertion can move the other levels in memory; no Level pointer or reference may be kept
    // across it.
    m_levels.push_back(std::move(level));
    ShowWindow(window, SW_SHOWNA);
    return true;
}

void PopupMenu::closeLevelsFrom(std::size_t level) {
    while (m_levels.size() > level) {
        const HWND window = m_levels.back().window;
        // Removed before the window is destroyed, so messages sent during the destruction find no
        // level and go to DefWindowProc.
        m_levels.pop_back();
        DestroyWindow(window);
    }
}

PopupMenu::Level* PopupMenu::levelOfWindow(HWND hwnd) {
    for (Level& level : m_levels) {
        if (level.window == hwnd) {
            return &level;
        }
    }
    return nullptr;
}

// Returns the level and item under a screen point: {1, 2} is the third item of the first sub-menu,
// {l, -1} a spot in a menu's window that is on no item, and {-1, -1} a point outside the menu. The
// search starts at the deepest level, because a sub-menu covers the edge of its parent.
std::pair<int, int> PopupMenu::hit(POINT screen) const {
    for (int l = static_cast<int>(m_levels.size()) - 1; l >= 0; --l) {
        const Level& level = m_levels[static_cast<std::size_t>(l)];
        RECT windowRect;
        if (!GetWindowRect(level.window, windowRect) || !windowRect.contains(screen)) {
            continue;
        }
        const POINT local{screen.x - windowRect.left, screen.y - windowRect.top};
        for (std::size_t i = 0; i < level.rects.size(); ++i) {
            if (level.rects[i].contains(local)) {
                return {l, static_cast<int>(i)};
            }
        }
        return {l, -1};
    }
    return {-1, -1};
}

// Gives the rectangle in screen coordinates. On failure out is left as it was.
bool PopupMenu::ItemRect(HMENU menu, UINT position, RECT& out) const {
    for (const Level& level : m_levels) {
        RECT windowRect;
        if (level.menu == menu && position < level.rects.size() && GetWindowRect(level.window, windowRect)) {
            out = OffsetRectBy(level.rects[position], windowRect.left, windowRect.top);
            return true;
        }
    }
    return false;
}

bool PopupMenu::CommandRect(UINT command, RECT& out) const {
    for (const Level& level : m_levels) {
        for (std::size_t i = 0; i < level.items.size(); ++i) {
            // An item that opens a sub-menu is passed over, since tapping it never yields its id
            // as a command. Only levels already open are searched.
            if (level.items[i].id == command && level.items[i].subMenu.value == 0) {
                return ItemRect(level.menu, static_cast<UINT>(i), out);
            }
        }
    }
    return false;
}

// Records the result and lets the loop end once the current message is handled; the windows are
// closed by the destructor.
void PopupMenu::finish(UINT command) {
    m_result = command;
    m_done = true;
}

// The common end of a tap and a key. A negative index, as from a tap on the frame or a missing
// highlight, is ignored, and so is an item that cannot be selected; in both cases the menu stays
// open.
void PopupMenu::activate(std::size_t levelIndex, int index) {
    if (levelIndex >= m_levels.size() || index < 0 ||
        static_cast<std::size_t>(index) >= m_levels[levelIndex].items.size()) {
        return;
    }
    // A copy, so it stays valid while levels are closed and opened below.
    const MenuItem item = m_levels[levelIndex].items[static_cast<std::size_t>(index)];
    if (!selectable(item)) {
        return;
    }
    m_levels[levelIndex].highlight = index;
    InvalidateRect(m_levels[levelIndex].window, nullptr, false);
    if (!item.subMenu) {
        finish(item.id);
        return;
    }
    // This sub-menu is already showing, so choosing its item again leaves it as it is.
    if (m_levels.size() > levelIndex + 1 && m_levels[levelIndex + 1].menu == item.subMenu) {
        return;
    }
    // Closes a sibling's sub-menu and everything beneath it before the new one takes its place.
    closeLevelsFrom(levelIndex + 1);
    RECT parentRect;
    GetWindowRect(m_levels[levelIndex].window, parentRect);
    const RECT itemRect = m_levels[levelIndex].rects[static_cast<std::size_t>(index)];
    const POINT beside{parentRect.right - kSubMenuOverlap, parentRect.top + itemRect.top};
    if (!openLevel(item.subMenu, index, beside, false, false)) {
        return;
    }
    // Not enough room on the right: the sub-menu opens to the left of its parent.
    Level& opened = m_levels.back();
    RECT openedRect;
    // A left edge short of the anchor means layout had to push the window back onto the screen.
    // With a parent from 130 to 230 and a sub-menu 80 wide on a screen of 240, the anchor is 226
    // and layout gives 160; the sub-menu moves to 130 + 4 - 80 = 54 and ends at 134, overlapping
    // the parent by 4.
    if (GetWindowRect(opened.window, openedRect) && openedRect.left < beside.x) {
        const int x = std::max(0, parentRect.left + kSubMenuOverlap - openedRect.width());
        MoveWindow(opened.window, x, openedRect.top, openedRect.width(), openedRect.height(), true);
    }
}

// A press only highlights; the choice is made on release, so the finger can still slide to another
// item or off the menu.
void PopupMenu::onPress(POINT screen) {
    m_ignoreRelease = false;
    const auto [l, i] = hit(screen);
    if (l >= 0 && i >= 0 &&
        selectable(m_levels[static_cast<std::size_t>(l)].items[static_cast<std::size_t>(i)])) {
        m_levels[static_cast<std::size_t>(l)].highlight = i;
        InvalidateRect(m_levels[static_cast<std::size_t>(l)].window, nullptr, false);
    }
}

void PopupMenu::onRelease(POINT screen) {
    // Near the lower edge the menu opens under the finger that held: its lifting is no choice.
    if (std::exchange(m_ignoreRelease, false)) {
        return;
    }
    const auto [l, i] = hit(screen);
    // Lifting outside every level cancels the whole menu, sub-menus included.
    if (l < 0) {
        finish(0);
        return;
    }
    activate(static_cast<std::size_t>(l), i);
}

void PopupMenu::moveHighlight(int step) {
    Level& level = m_levels.back();
    const int count = static_cast<int>(level.items.size());
    int index = level.highlight;
    for (int tries = 0; tries < count; ++tries) {
        // Wraps at both ends: with 4 items, down from 3 gives (3 + 1 + 4) % 4 = 0 and up from 0
        // gives 3. Without a highlight, down starts at the first item and up at the last. At most
        // count steps are tried, so a menu with nothing selectable keeps its highlight and the
        // loop still ends.
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (selectable(level.items[static_cast<std::size_t>(index)])) {
            level.highlight = index;
            InvalidateRect(level.window, nullptr, false);
            return;
        }
    }
}

// Keys act on the deepest open level only.
void PopupMenu::onKey(WPARAM key) {
    if (m_levels.empty()) {
        return;
    }
    const std::size_t deepest = m_levels.size() - 1;
    const int highlight = m_levels[deepest].highlight;
    switch (key) {
    case VK_UP:
        moveHighlight(-1);
        break;
    case VK_DOWN:
        moveHighlight(1);
        break;
    case VK_RETURN:
        activate(deepest, highlight);
        break;
    case VK_RIGHT:
        // Right only opens sub-menus; on a plain item it does nothing, where Return would choose
        // it.
        if (highlight >= 0 && m_levels[deepest].items[static_cast<std::size_t>(highlight)].subMenu) {
            activate(deepest, highlight);
        }
        break;
    case VK_LEFT:
    case VK_ESCAPE:
        // Goes back one level at a time and cancels only from the first, while the soft keys
        // cancel from any depth.
        if (deepest > 0) {
            closeLevelsFrom(deepest);
        } else {
            finish(0);
        }
        break;
    case VK_TSOFT1:
    case VK_TSOFT2:
        finish(0);
        break;
    default:
        break;
    }
}

void PopupMenu::paint(HWND hwnd) {
    PAINTSTRUCT paintInfo;
    const HDC dc = BeginPaint(hwnd, paintInfo);
    if (!dc) {
        return;
    }
    const Level* level = levelOfWindow(hwnd);
    RECT client;
    GetClientRect(hwnd, client);
    FillRect(dc, client, HBRUSH{GetStockObject(WHITE_BRUSH).value});
    const HPEN oldPen = SelectObject(dc, HPEN{GetStockObject(BLACK_PEN).value});
    // The empty brush makes Rectangle draw just the frame and keep the white fill.
    const HBRUSH oldBrush = SelectObject(dc, HBRUSH{GetStockObject(NULL_BRUSH).value});
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
    const HFONT oldFont = SelectObject(dc, m_font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const HBRUSH highlight = CreateSolidBrush(kHighlight);
    for (std::size_t i = 0; level && i < level->items.size(); ++i) {
        const MenuItem& item = level->items[i];
        const RECT& rect = level->rects[i];
        if ((item.flags & MF_SEPARATOR) != 0) {
            const int middle = (rect.top + rect.bottom) / 2;
            MoveToEx(dc, rect.left + kTextPadding, middle, nullptr);
            LineTo(dc, rect.right - kTextPadding, middle);
            continue;
        }
        const bool lit = static_cast<int>(i) == level->highlight;
        if (lit) {
            FillRect(dc, rect, highlight);
        }
        // Grey wins over the highlight colour, so an unselectable item never looks ready to
        // choose.
        SetTextColor(dc, !selectable(item) ? kGreyText : lit ? RGB(255, 255, 255) : RGB(0, 0, 0));
        RECT textRect{rect.left + kCheckWidth, rect.top, rect.right - kArrowWidth, rect.bottom};
        DrawText(dc, item.text, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if ((item.flags & MF_CHECKED) != 0) {
            RECT mark{rect.left, rect.top, rect.left + kCheckWidth, rect.bottom};
            DrawText(dc, L"\u2713", mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        if (item.subMenu) {
            RECT arrow{rect.right - kArrowWidth, rect.top, rect.right, rect.bottom};
            DrawText(dc, L"\u25B8", arrow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    // This brush was only passed to FillRect and never selected, so it can go before the old
    // objects are restored. m_font belongs to the session and is kept.
    DeleteObject(highlight);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    EndPaint(hwnd, paintInfo);
}

LRESULT PopupMenu::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PopupMenu* session = t_current;
    // Takes in messages that arrive before a level is stored or after it was removed, and those
    // for an outer session's windows while an inner one runs.
    if (!session || !session->levelOfWindow(hwnd)) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    auto screenPoint = [&] {
        // The signed macros matter: with the capture held, a point left of or above the window has
        // negative coordinates.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, point);
        return point;
    };
    switch (message) {
    case WM_PAINT:
        session->paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, because paint fills the whole client area itself.
        return 1;
    case WM_LBUTTONDOWN:
        session->onPress(screenPoint());
        return 0;
    case WM_LBUTTONUP:
        session->onRelease(screenPoint());
        return 0;
    case WM_KEYDOWN:
        session->onKey(wParam);
        return 0;
    case WM_CAPTURECHANGED:
        // Someone else took the mouse: the menu goes away without a choice.
        if (!session->m_done && !session->levelOfWindow(HwndFromParam(static_cast<std::uintptr_t>(lParam)))) {
            // lParam names the window that gains the capture. A move between the menu's own levels
            // is no cancel, and once m_done is set the result must not be overwritten with 0.
            session->finish(0);
        }
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace plat::ui
