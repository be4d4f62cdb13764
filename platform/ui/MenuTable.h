// The process's menus: each handle's items (flags, command or sub-menu, text) under one lock. The menu
// calls work on it; pop-up menus read copies of the items.
#pragma once

#include "platform/ui/Menu.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat::ui {

struct MenuItem {
    UINT flags = 0; // MF_GRAYED, MF_CHECKED, MF_POPUP, MF_SEPARATOR...
    UINT id = 0;
    HMENU subMenu;
    std::wstring text;
};

class MenuTable {
public:
    static MenuTable& Get();

    HMENU create();
    // Destroys the menu and every sub-menu it holds.
    bool destroy(HMENU menu);
    bool exists(HMENU menu) const;
    std::optional<std::vector<MenuItem>> items(HMENU menu) const;

    bool insert(HMENU menu, UINT item, UINT flags, MenuItem newItem);
    bool modify(HMENU menu, UINT item, UINT flags, MenuItem newItem);
    // Takes the item out and gives it back (its sub-menu is still alive).
    std::optional<MenuItem> remove(HMENU menu, UINT item, UINT flags);
    // Sets the bits in mask to those of value; returns the previous flags.
    std::optional<UINT> setState(HMENU menu, UINT item, UINT flags, UINT mask, UINT value);
    std::optional<MenuItem> item(HMENU menu, UINT item, UINT flags) const;

private:
    MenuTable() = default;
    struct Place {
        std::vector<MenuItem>* items;
        std::size_t index;
    };
    // By position in the menu itself, or by command anywhere below it (depth first).
    std::optional<Place> locateLocked(HMENU menu, UINT item, UINT flags);
    std::optional<Place> findCommandLocked(HMENU menu, UINT id, int depth);
    void destroyLocked(HMENU menu, int depth);

    mutable std::mutex m_mutex;
    std::map<std::uint32_t, std::vector<MenuItem>> m_menus; // guarded by m_mutex
    std::uint32_t m_nextHandle = 1;                         // guarded by m_mutex
};

} // namespace plat::ui
