// The menu table: handles, items by position or command, and the destruction of whole menu trees.
// Depth limits guard against a menu made its own sub-menu by mistake.
#include "platform/ui/MenuTable.h"

#include <algorithm>

namespace plat::ui {

namespace {

// Deeper than any real menu; stops a walk through a menu that contains itself.
constexpr int kMaxDepth = 16;

} // namespace

// The table is allocated once, on first use, and never deleted, so menu calls made while the
// program shuts down still find it.
MenuTable& MenuTable::Get() {
    static MenuTable* table = new MenuTable();
    return *table;
}

HMENU MenuTable::create() {
    std::lock_guard lock(m_mutex);
    const HMENU menu{m_nextHandle++};
    // Indexing the map adds an empty item list under the new handle, which is what makes the menu
    // exist. Counting starts at 1, so 0 stays the null handle.
    m_menus[menu.value];
    return menu;
}

// The caller holds m_mutex. An unknown handle is ignored, so an item whose sub-menu is already
// gone does no harm.
void MenuTable::destroyLocked(HMENU menu, int depth) {
    auto it = m_menus.find(menu.value);
    if (it == m_menus.end() || depth > kMaxDepth) {
        return;
    }
    // The items are moved out and the entry erased before going down. If A holds B and B holds A,
    // the walk erases A, then B, then finds A gone and stops.
    const std::vector<MenuItem> items = std::move(it->second);
    m_menus.erase(it);
    for (const MenuItem& item : items) {
        if (item.subMenu) {
            destroyLocked(item.subMenu, depth + 1);
        }
    }
}

bool MenuTable::destroy(HMENU menu) {
    std::lock_guard lock(m_mutex);
    // destroyLocked is silent about unknown handles, so the check for the return value is made
    // here, under the same lock.
    if (!m_menus.contains(menu.value)) {
        return false;
    }
    destroyLocked(menu, 0);
    return true;
}

bool MenuTable::exists(HMENU menu) const {
    std::lock_guard lock(m_mutex);
    return m_menus.contains(menu.value);
}

// Gives a copy that can be read without the lock and does not follow later changes. An empty list
// means an empty menu, nullopt an unknown handle.
std::optional<std::vector<MenuItem>> MenuTable::items(HMENU menu) const {
    std::lock_guard lock(m_mutex);
    auto it = m_menus.find(menu.value);
    if (it == m_menus.end()) {
        return std::nullopt;
    }
    return it->second;
}

// A sub-menu is searched when its item is reached, before the items after it: with a pop-up
// holding command 5 followed by a plain item 5, the one inside the pop-up is found. Pop-up items
// and separators never match by their own id. The Place points into the live vector, so it may be
// used only under the lock and before that vector changes.
std::optional<MenuTable::Place> MenuTable::findCommandLocked(HMENU menu, UINT id, int depth) {
    auto it = m_menus.find(menu.value);
    if (it == m_menus.end() || depth > kMaxDepth) {
        return std::nullopt;
    }
    std::vector<MenuItem>& items = it->second;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].subMenu) {
            if (auto inside = findCommandLocked(items[i].subMenu, id, depth + 1)) {
                return inside;
            }
        } else if ((items[i].flags & MF_SEPARATOR) == 0 && items[i].id == id) {
            return Place{&items, i};
        }
    }
    return std::nullopt;
}

std::optional<MenuTable::Place> MenuTable::locateLocked(HMENU menu, UINT item, UINT flags) {
    if ((flags & MF_BYPOSITION) == 0) {
        return findCommandLocked(menu, item, 0);
    }
    auto it = m_menus.find(menu.value);
    // The position is unsigned, so a negative one converted to UINT is very large and fails here
    // too.
    if (it == m_menus.end() || item >= it->second.size()) {
        return std::nullopt;
    }
    return Place{&it->second, item};
}

bool MenuTable::insert(HMENU menu, UINT item, UINT flags, MenuItem newItem) {
    std::lock_guard lock(m_mutex);
    auto it = m_menus.find(menu.value);
    // Everything about the sub-menu is checked before any list is touched, so a refused call
    // changes nothing.
    if (it == m_menus.end() || (newItem.subMenu && !m_menus.contains(newItem.subMenu.value)) ||
        newItem.subMenu == menu) {
        return false;
    }
    if ((flags & MF_BYPOSITION) != 0) {
        std::vector<MenuItem>& items = it->second;
        // In a menu of three items, position 1 inserts before the second item, while 7 or
        // 0xFFFFFFFF becomes 3 and appends.
        const std::size_t at = std::min<std::size_t>(item, items.size());
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(newItem));
        return true;
    }
    auto place = findCommandLocked(menu, item, 0);
    if (!place) {
        return false;
    }
    // The command may have been found in a sub-menu. The new item then goes into that sub-menu's
    // list, not the list of the menu passed in.
    place->items->insert(place->items->begin() + static_cast<std::ptrdiff_t>(place->index),
                         std::move(newItem));
    return true;
}

bool MenuTable::modify(HMENU menu, UINT item, UINT flags, MenuItem newItem) {
    std::lock_guard lock(m_mutex);
    if (newItem.subMenu && (!m_menus.contains(newItem.subMenu.value) || newItem.subMenu == menu)) {
        return false;
    }
    auto place = locateLocked(menu, item, flags);
    if (!place) {
        return false;
    }
    MenuItem& target = (*place->items)[place->index];
    // The replaced sub-menu is destroyed unless the new item carries the same handle, which must
    // then survive the change of text or flags.
    if (target.subMenu && target.subMenu != newItem.subMenu) {
        destroyLocked(target.subMenu, 0);
    }
    // The table may have shrunk its maps but never the vector the place points into.
    target = std::move(newItem);
    return true;
}

std::optional<MenuItem> MenuTable::remove(HMENU menu, UINT item, UINT flags) {
    std::lock_guard lock(m_mutex);
    auto place = locateLocked(menu, item, flags);
    if (!place) {
        return std::nullopt;
    }
    // The item is moved out first because erase destroys its slot. The sub-menu's own entry in
    // m_menus stays, so the caller has to destroy it or insert it elsewhere.
    MenuItem taken = std::move((*place->items)[place->index]);
    place->items->erase(place->items->begin() + static_cast<std::ptrdiff_t>(place->index));
    return taken;
}

std::optional<UINT> MenuTable::setState(HMENU menu, UINT item, UINT flags, UINT mask, UINT value) {
    std::lock_guard lock(m_mutex);
    auto place = locateLocked(menu, item, flags);
    if (!place) {
        return std::nullopt;
    }
    MenuItem& target = (*place->items)[place->index];
    const UINT previous = target.flags;
    // Bits outside the mask are kept: flags 0x0009 (grey and checked) with mask 0x0003 and value 0
    // become 0x0008, and 0x0009 is returned.
    target.flags = (target.flags & ~mask) | (value & mask);
    return previous;
}

std::optional<MenuItem> MenuTable::item(HMENU menu, UINT item, UINT flags) const {
    // locateLocked is not const because its Place allows changes. Here the item is only read, and
    // copied out while the lock is held.
    auto* self = const_cast<MenuTable*>(this);
    std::lock_guard lock(m_mutex);
    auto place = self->locateLocked(menu, item, flags);
    if (!place) {
        return std::nullopt;
    }
    return (*place->items)[place->index];
}

} // namespace plat::ui
