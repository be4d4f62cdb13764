// The soft-key bar: the shell's strip at the bottom of the screen with two buttons for a window, made
// from a bar resource. The left button sends a command; the right one sends a command or opens its
// drop-down menu. Taps on the bar and the hardware soft keys press its buttons.
#pragma once

#include "platform/ui/Menu.h"
#include "platform/ui/WindowTypes.h"

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace plat::ui {

inline constexpr std::wstring_view kSoftKeyBarClass = L"menu_worker";

struct SHMENUBARINFO {
    HWND hwndParent;    // the window the bar belongs to
    int nToolBarId = 0; // the bar resource
    HWND hwndMB;        // out: the bar
};

// Messages the bar answers: a button's text and command by id (or by index with TBIF_BYINDEX), and a
// button's drop-down menu (lParam: the button's id).
constexpr UINT TB_GETBUTTONINFO = WM_USER + 63;
constexpr UINT TB_SETBUTTONINFO = WM_USER + 64;
constexpr UINT SHCMBM_GETSUBMENU = WM_USER + 401;
constexpr std::uint32_t TBIF_TEXT = 0x00000002;
constexpr std::uint32_t TBIF_COMMAND = 0x00000020;
constexpr std::uint32_t TBIF_BYINDEX = 0x80000000;

struct TBBUTTONINFO {
    UINT cbSize = sizeof(TBBUTTONINFO);
    std::uint32_t dwMask = 0;
    int idCommand = 0;
    wchar_t* pszText = nullptr; // TB_GETBUTTONINFO copies at most cchText - 1 characters and terminates
    int cchText = 0;
};

// Makes the window's bar from the resource (a button's text is its "text", or string "string" of the
// string table), replacing the bar it had. False (and no bar) when the window
// or the resource is missing or the resource's menu cannot be loaded.
bool SHCreateMenuBar(SHMENUBARINFO& info);
// The bar of a window, or null.
HWND SHFindMenuBar(HWND owner);

// Buttons are named by their id (the command a button sends).
bool SetSoftKeyText(HWND bar, int buttonId, std::wstring_view text);
std::wstring GetSoftKeyText(HWND bar, int buttonId);
bool SetSoftKeyCommand(HWND bar, int buttonId, int newId);
// The button's drop-down menu (owned by the bar), or null for a command button.
HMENU GetSoftKeyMenu(HWND bar, int buttonId);
// Gives the button a drop-down menu, which the bar then owns (null: the button sends its command).
bool SetSoftKeyMenu(HWND bar, int buttonId, HMENU menu);
// The button's rectangle on the screen; index 0 is the left button, 1 the right one.
bool GetSoftKeyRect(HWND bar, int index, RECT& out);

class SoftKeyBar {
public:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    struct Button {
        int id = 0;
        std::wstring text;
        HMENU menu;
    };
    struct Bar {
        HWND owner;
        std::array<Button, 2> buttons;
        int pressed = -1;      // the button drawn pressed (a tap held on it or its menu open)
        bool tracking = false; // a tap went down on the bar
    };

    static std::optional<Bar> Read(HWND bar);
    static bool Change(HWND bar, int buttonId, const std::function<void(Button&)>& change);
    static void Adopt(HWND owner, HWND bar, Bar data);
    static HWND Find(HWND owner);

private:
    static void press(HWND bar, int index);
    static void paint(HWND bar);
    static void forget(HWND bar);
    static void setPressed(HWND bar, int index, bool tracking);
    static int indexAt(HWND bar, LPARAM lParam);
    static void watchOwner(HWND owner);
    static LRESULT buttonInfo(HWND bar, WPARAM button, TBBUTTONINFO* info, bool set);
    // A bar's keys and taps count only while its owner's window takes input.
    static bool ownerTakesInput(const Bar& data);

    static std::mutex s_mutex;
    static std::map<std::uint32_t, Bar> s_bars;     // guarded by s_mutex; by bar handle
    static std::map<std::uint32_t, HWND> s_byOwner; // guarded by s_mutex
    static std::set<std::uint32_t> s_watchedOwners; // guarded by s_mutex
};

} // namespace plat::ui
