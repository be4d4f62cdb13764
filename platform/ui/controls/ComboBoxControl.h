// The system "COMBOBOX" class as a drop-down list: items with texts and data, sorted or in the order
// given, a selection, and a list that a tap opens below the field (above when there is no room).
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ControlState.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

inline constexpr std::wstring_view kComboBoxClass = L"COMBOBOX";

constexpr std::uint32_t CBS_SIMPLE = 0x0001;
constexpr std::uint32_t CBS_DROPDOWN = 0x0002;
constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003;
constexpr std::uint32_t CBS_AUTOHSCROLL = 0x0040;
constexpr std::uint32_t CBS_SORT = 0x0100;

constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr LRESULT CB_ERR = -1;

constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_SETFOCUS = 3;
constexpr int CBN_KILLFOCUS = 4;
constexpr int CBN_DROPDOWN = 7;
constexpr int CBN_CLOSEUP = 8;

// CB_GETLBTEXT takes no size: this copies the item's text into a buffer of the given size, always
// terminated, and returns the characters copied (CB_ERR for a bad index or no room).
LRESULT GetComboItemText(HWND combo, int index, wchar_t* buffer, std::size_t size);
std::wstring GetComboItemText(HWND combo, int index);

struct ComboItem {
    std::wstring text;
    std::intptr_t data = 0;
};

struct ComboBoxState {
    std::vector<ComboItem> items;
    int selected = -1;
    HWND list;          // the open list's window, null while closed
    int firstShown = 0; // the first item the open list shows
    int highlight = -1; // the item the keys move over while the list is open
};

// The open list's window class.
inline constexpr std::wstring_view kComboListClass = L"ComboLBox";
// Items the open list shows at once; more scroll.
constexpr int kComboVisibleItems = 5;

class ComboBoxControl : public ControlClass<ComboBoxState> {
public:
    static bool Register();
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    static LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The open list's rectangle on the screen; false while closed.
    static bool ListRect(HWND combo, RECT& out);
    // The screen rectangle of an item as the open list shows it; false when closed or not shown.
    static bool ItemRect(HWND combo, int index, RECT& out);

private:
    class Impl;
};

} // namespace plat::ui
