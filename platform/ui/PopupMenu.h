// Pop-up menus: a menu shown at a screen point in its own modal loop, with sub-menus opened beside it;
// the owner gets WM_INITMENUPOPUP for every pop-up as it opens and the chosen command at the end.
#pragma once

#include "platform/ui/Menu.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/WindowTypes.h"

#include <vector>

namespace plat::ui {

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Shows the menu until a command is chosen or the menu is dismissed (a tap outside, Escape, a soft
// key). With TPM_RETURNCMD the chosen command comes back (0: none); otherwise WM_COMMAND is sent to the
// owner and the result says whether something was chosen. TPM_NONOTIFY sends no WM_INITMENUPOPUP.
UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner);
// The screen rectangle of an item of a menu that is open on this thread (false when it is not shown).
bool GetMenuItemRect(HWND owner, HMENU menu, UINT position, RECT& out);

class PopupMenu {
public:
    PopupMenu(HWND owner, UINT flags);
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // Runs the menu; the chosen command or 0.
    UINT Run(HMENU menu, int x, int y);
    bool ItemRect(HMENU menu, UINT position, RECT& out) const;
    // The screen rectangle of the item with this command in any open level.
    bool CommandRect(UINT command, RECT& out) const;
    // The session open on this thread, or null.
    static PopupMenu* Current();

    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct Level {
        HMENU menu;
        HWND window;
        std::vector<MenuItem> items;
        std::vector<RECT> rects; // client coordinates of the level's window
        int highlight = -1;
    };

    bool openLevel(HMENU menu, int positionInParent, POINT anchor, bool rightAligned, bool bottomAligned);
    void closeLevelsFrom(std::size_t level);
    void layout(Level& level, POINT anchor, bool rightAligned, bool bottomAligned);
    void paint(HWND hwnd);
    void onRelease(POINT screen);
    void onPress(POINT screen);
    void onKey(WPARAM key);
    void activate(std::size_t level, int index);
    void moveHighlight(int step);
    void finish(UINT command);
    // Which level and item lie under a screen point (level -1: none of the menu's windows).
    std::pair<int, int> hit(POINT screen) const;
    Level* levelOfWindow(HWND hwnd);

    HWND m_owner;
    UINT m_flags;
    std::vector<Level> m_levels; // the open pop-ups, the first one at the bottom
    HFONT m_font;
    int m_itemHeight = 20;
    int m_separatorHeight = 6;
    bool m_done = false;
    UINT m_result = 0;
    PopupMenu* m_outer = nullptr;
    HWND m_outerMenuWindow;
    bool m_tookKeys = false;
    // The menu opened under a finger still down (a hold): that finger's release chooses nothing.
    bool m_ignoreRelease = false;
};

} // namespace plat::ui
