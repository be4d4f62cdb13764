// Menus: item lists with commands, sub-menus, separators, grey and check states, built in code or
// loaded from a menu resource, changed by position or by command. Handles are never reused.
#pragma once

#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plat::ui {

struct HMENU {
    std::uint32_t value = 0;

    constexpr HMENU() = default;
    constexpr explicit HMENU(std::uint32_t v) : value(v) {}
    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr bool operator==(HMENU, HMENU) = default;
};

// The item argument of InsertMenu for MF_POPUP carries the sub-menu's handle.
constexpr std::uintptr_t MenuToParam(HMENU menu) {
    return menu.value;
}
constexpr HMENU MenuFromParam(std::uintptr_t param) {
    return HMENU{static_cast<std::uint32_t>(param)};
}

// Item flags and states.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
// What GetMenuState and the state calls give for an item that is not there.
constexpr UINT kNoMenuItem = 0xFFFFFFFFu;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus.
bool DestroyMenu(HMENU menu);
bool IsMenu(HMENU menu);
// A new menu built from the menu resource with this id; null when there is none or it is malformed.
HMENU LoadMenu(int resourceId);

int GetMenuItemCount(HMENU menu);
// The sub-menu at a position, or null.
HMENU GetSubMenu(HMENU menu, int position);
// The command of the item at a position; kNoMenuItem for a sub-menu or a position out of range.
UINT GetMenuItemID(HMENU menu, int position);
// By command (searched in sub-menus too) or by position (MF_BYPOSITION).
std::wstring GetMenuString(HMENU menu, UINT item, UINT flags);
// The item's flags (MF_GRAYED, MF_CHECKED, MF_POPUP, MF_SEPARATOR...), kNoMenuItem when absent.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Inserts before the item (by position: an index past the end appends). With MF_POPUP, newItem is the
// sub-menu's handle (MenuToParam), which the menu then owns.
bool InsertMenu(HMENU menu, UINT item, UINT flags, std::uintptr_t newItem, std::wstring_view text);
bool AppendMenu(HMENU menu, UINT flags, std::uintptr_t newItem, std::wstring_view text);
// Replaces an item's flags, command (or sub-menu) and text in place.
bool ModifyMenu(HMENU menu, UINT item, UINT flags, std::uintptr_t newItem, std::wstring_view text);
// Takes the item out and destroys its sub-menu.
bool DeleteMenu(HMENU menu, UINT item, UINT flags);
// Takes the item out; its sub-menu stays alive for the caller.
bool RemoveMenu(HMENU menu, UINT item, UINT flags);
// MF_GRAYED (or MF_DISABLED) greys, MF_ENABLED enables; returns the previous state, kNoMenuItem when
// the item is not there.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
// MF_CHECKED or MF_UNCHECKED; returns the previous check state, kNoMenuItem when absent.
UINT CheckMenuItem(HMENU menu, UINT item, UINT flags);
// Asks a window's soft-key bar to draw again.
bool DrawMenuBar(HWND hwnd);

} // namespace plat::ui
