// The "SysTabControl32" class: a strip of tabs, at the top or (TCS_BOTTOM, also set at run time) at the
// bottom, one of them selected. A tap on another tab asks the parent (TCN_SELCHANGING, non-zero keeps
// the old one) and tells it (TCN_SELCHANGE); selecting in code tells nobody.
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/controls/ControlState.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

inline constexpr std::wstring_view kTabControlClass = L"SysTabControl32";

constexpr std::uint32_t TCS_BOTTOM = 0x0002;

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_GETITEM = TCM_FIRST + 60;
constexpr UINT TCM_SETITEM = TCM_FIRST + 61;
constexpr UINT TCM_INSERTITEM = TCM_FIRST + 62;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;

constexpr UINT TCN_FIRST = 0u - 550u;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1u;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2u;

struct TCITEM {
    UINT mask = 0;
    std::uint32_t dwState = 0;
    std::uint32_t dwStateMask = 0;
    wchar_t* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};

struct TCHITTESTINFO {
    POINT pt;
    UINT flags = 0;
};

struct TabControlState {
    struct Tab {
        std::wstring text;
        LPARAM lParam = 0;
    };
    std::vector<Tab> tabs;
    int selected = -1;
    HFONT font;
};

class TabControl : public ControlClass<TabControlState> {
public:
    static bool Register();
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // The strip's rectangle and each tab's, in client coordinates.
    static RECT Strip(HWND hwnd);
    static std::vector<RECT> TabRects(HWND hwnd);

private:
    static void paint(HWND hwnd);
    static void onPress(HWND hwnd, POINT point);
    static void onKey(HWND hwnd, WPARAM key);
    // Asks the parent and moves the selection; false when the parent kept the old tab.
    static bool changeTo(HWND hwnd, int tab);
    static LRESULT insertItem(HWND hwnd, int index, const TCITEM* item);
    static LRESULT setItem(HWND hwnd, int index, const TCITEM* item);
    static LRESULT getItem(HWND hwnd, int index, TCITEM* item);
    static LRESULT deleteItem(HWND hwnd, int index);
    static LRESULT adjustRect(HWND hwnd, bool larger, RECT* rect);
    static LRESULT hitTest(HWND hwnd, const TCHITTESTINFO* info);
};

} // namespace plat::ui
