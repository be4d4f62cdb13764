// The menu calls over the menu table, and the loader of menu resources (<item>, <popup> and
// <separator> elements in order; an item's "command" is its id).
#include "platform/ui/Menu.h"

#include "platform/ui/MenuTable.h"
#include "platform/ui/Resources.h"

namespace plat::ui {

namespace {

// Menus are handles into one shared MenuTable, and the calls here translate flags and arguments
// into its operations. New and changed items pass through makeItem, which splits the caller's
// flags into stored state and an id or submenu. The resource loader builds on the same public
// calls, recursing for popups and giving up the whole menu on the first bad element. Failed
// lookups come back as kNoMenuItem, -1, an empty text or a null handle, depending on the call.
MenuTable& table() {
    return MenuTable::Get();
}

// The menu itself is depth 0, so popups may nest eight deep; a ninth level makes the load fail.
constexpr int kMaxResourceDepth = 8;

std::optional<UINT> parseCommand(const std::optional<std::wstring>& text) {
    // Five digits at most keep the sum far from overflow; the range check at the end then accepts
    // 65535 and refuses 65536.
    if (!text || text->empty() || text->size() > 5) {
        return std::nullopt;
    }
    UINT value = 0;
    for (wchar_t c : *text) {
        if (c < L'0' || c > L'9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<UINT>(c - L'0');
    }
    return value <= 0xFFFF ? std::optional<UINT>(value) : std::nullopt;
}

UINT stateFlags(const xml::XmlNode& element) {
    UINT flags = 0;
    // A missing attribute reads as "no"; any other text, even an empty one, sets the flag.
    if (element.getAttribute(L"grayed").value_or(L"no") != L"no") {
        flags |= MF_GRAYED;
    }
    if (element.getAttribute(L"checked").value_or(L"no") != L"no") {
        flags |= MF_CHECKED;
    }
    return flags;
}

bool fillFromResource(HMENU menu, const xml::XmlNode& element, int depth) {
    if (depth > kMaxResourceDepth) {
        return false;
    }
    for (const xml::XmlNode& child : element.childElements()) {
        const std::wstring kind = child.name();
        const std::wstring text = child.getAttribute(L"text").value_or(L"");
        if (kind == L"separator") {
            AppendMenu(menu, MF_SEPARATOR, 0, L"");
        } else if (kind == L"item") {
            const auto command = parseCommand(child.getAttribute(L"command"));
            if (!command) {
                return false;
            }
            AppendMenu(menu, MF_STRING | stateFlags(child), *command, text);
        } else if (kind == L"popup") {
            const HMENU sub = CreatePopupMenu();
            // The submenu is filled before it is attached. If either step fails no menu holds it
            // yet, so it must be destroyed here; LoadMenu destroys the outermost menu.
            if (!fillFromResource(sub, child, depth + 1) ||
                !AppendMenu(menu, MF_POPUP | stateFlags(child), MenuToParam(sub), text)) {
                DestroyMenu(sub);
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

MenuItem makeItem(UINT flags, std::uintptr_t newItem, std::wstring_view text) {
    MenuItem item;
    // Keeps the flags that describe the item. MF_BYPOSITION tells how to find a place in the menu
    // and is not stored.
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    // The same argument is a menu handle for a popup and an id otherwise; ids keep their low 16
    // bits, so 0x12345 becomes 0x2345.
    if ((flags & MF_POPUP) != 0) {
        item.subMenu = MenuFromParam(newItem);
    } else {
        item.id = static_cast<UINT>(newItem & 0xFFFF);
    }
    if ((flags & MF_SEPARATOR) == 0) {
        item.text = std::wstring(text);
    }
    return item;
}

} // namespace

HMENU CreateMenu() {
    return table().create();
}

HMENU CreatePopupMenu() {
    return table().create();
}

bool DestroyMenu(HMENU menu) {
    return table().destroy(menu);
}

bool IsMenu(HMENU menu) {
    return table().exists(menu);
}

HMENU LoadMenu(int resourceId) {
    const xml::XmlNode element = Resources::Get().Find(kResourceMenu, resourceId);
    if (!element) {
        return {};
    }
    const HMENU menu = CreateMenu();
    if (!fillFromResource(menu, element, 0)) {
        DestroyMenu(menu);
        return {};
    }
    return menu;
}

// An existing menu without items gives 0, an unknown handle -1.
int GetMenuItemCount(HMENU menu) {
    auto items = table().items(menu);
    return items ? static_cast<int>(items->size()) : -1;
}

HMENU GetSubMenu(HMENU menu, int position) {
    // Checked before the cast, which would turn -1 into the largest UINT.
    if (position < 0) {
        return {};
    }
    auto item = table().item(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item ? item->subMenu : HMENU{};
}

UINT GetMenuItemID(HMENU menu, int position) {
    if (position < 0) {
        return kNoMenuItem;
    }
    auto item = table().item(menu, static_cast<UINT>(position), MF_BYPOSITION);
    // A popup item has no id of its own and answers like a missing item.
    return item && !item->subMenu ? item->id : kNoMenuItem;
}

std::wstring GetMenuString(HMENU menu, UINT item, UINT flags) {
    auto found = table().item(menu, item, flags);
    return found ? found->text : std::wstring();
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    auto found = table().item(menu, item, flags);
    return found ? found->flags : kNoMenuItem;
}

bool InsertMenu(HMENU menu, UINT item, UINT flags, std::uintptr_t newItem, std::wstring_view text) {
    return table().insert(menu, item, flags, makeItem(flags, newItem, text));
}

bool AppendMenu(HMENU menu, UINT flags, std::uintptr_t newItem, std::wstring_view text) {
    // Appending is an insert by position with kNoMenuItem in place of an index.
    return table().insert(menu, kNoMenuItem, flags | MF_BYPOSITION, makeItem(flags, newItem, text));
}

bool ModifyMenu(HMENU menu, UINT item, UINT flags, std::uintptr_t newItem, std::wstring_view text) {
    // The flags serve twice: the table uses them to find the item, makeItem to describe its
    // replacement.
    return table().modify(menu, item, flags, makeItem(flags, newItem, text));
}

bool DeleteMenu(HMENU menu, UINT item, UINT flags) {
    auto taken = table().remove(menu, item, flags);
    if (!taken) {
        return false;
    }
    // The item is already out of the table's menu, so its submenu is destroyed separately;
    // RemoveMenu skips this step and leaves the submenu to the caller.
    if (taken->subMenu) {
        table().destroy(taken->subMenu);
    }
    return true;
}

bool RemoveMenu(HMENU menu, UINT item, UINT flags) {
    return table().remove(menu, item, flags).has_value();
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    // Disabled and grayed become one state: either flag stores MF_GRAYED, and neither clears both
    // bits. The result is the earlier state, not the new one.
    const UINT value = (flags & (MF_GRAYED | MF_DISABLED)) != 0 ? MF_GRAYED : 0;
    auto previous = table().setState(menu, item, flags, MF_GRAYED | MF_DISABLED, value);
    return previous ? (*previous & (MF_GRAYED | MF_DISABLED)) : kNoMenuItem;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    auto previous = table().setState(menu, item, flags, MF_CHECKED, flags & MF_CHECKED);
    return previous ? (*previous & MF_CHECKED) : kNoMenuItem;
}

} // namespace plat::ui
