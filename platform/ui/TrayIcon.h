// The notification area: icons that programs put in the shell's top bar, each with a callback message
// that reaches its window when the icon is tapped (lParam WM_LBUTTONDOWN, then WM_LBUTTONUP).
#pragma once

#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat::ui {

// Icons are pictures here; the caller keeps them alive while they are shown.
using HICON = HBITMAP;

constexpr UINT NIM_ADD = 0x00000000;
constexpr UINT NIM_MODIFY = 0x00000001;
constexpr UINT NIM_DELETE = 0x00000002;
constexpr UINT NIF_MESSAGE = 0x00000001;
constexpr UINT NIF_ICON = 0x00000002;
constexpr UINT NIF_TIP = 0x00000004;

inline constexpr std::wstring_view kTrayAreaClass = L"HHTaskBar";

struct NOTIFYICONDATA {
    std::uint32_t cbSize = 0; // accepted as given
    HWND hWnd;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon;
    std::wstring szTip;
};

// Add fails for a stale window or an icon (window, id) that exists; modify and delete fail for one that
// does not.
bool Shell_NotifyIcon(UINT message, const NOTIFYICONDATA& data);
// The icon's rectangle on the screen (false when it is not shown).
bool GetTrayIconRect(HWND hwnd, UINT id, RECT& out);

class TrayIcon {
public:
    static bool Add(const NOTIFYICONDATA& data);
    static bool Modify(const NOTIFYICONDATA& data);
    static bool Delete(const NOTIFYICONDATA& data);
    static bool Rect(HWND hwnd, UINT id, RECT& out);

    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // The active dialog's title at the left of the top bar, and its "ok" at the right when okTarget is
    // given (a tap posts IDOK to it). An empty title and no target take them away.
    static void SetTitle(std::wstring_view title, HWND okTarget);
    static std::wstring Title();
    // The "ok" on the screen; false while there is none.
    static bool OkRect(RECT& out);

private:
    struct Icon {
        HWND hwnd;
        UINT id = 0;
        UINT callbackMessage = 0;
        HICON icon;
        std::wstring tip;
    };

    // Makes the top bar's window when the first icon comes and drops it with the last one.
    static void updateArea();
    static void paint(HWND area);
    static std::vector<Icon> liveIcons();
    static std::optional<Icon> iconAt(int x);
    static bool isOkAt(int x);
    static HWND okTarget();
    static void paintTitle(HDC dc, const RECT& client, int reserved);

    static std::mutex s_mutex;
    static std::vector<Icon> s_icons; // guarded by s_mutex; left to right
    static HWND s_area;               // guarded by s_mutex
    static std::wstring s_title;      // guarded by s_mutex
    static HWND s_okTarget;           // guarded by s_mutex
};

} // namespace plat::ui
