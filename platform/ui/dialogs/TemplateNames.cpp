// The names templates may use: control classes with their default styles, and style names with their
// numbers. One row each, so that a new control adds its rows here.
#include "platform/ui/dialogs/DialogTemplate.h"

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/controls/ProgressControl.h"
#include "platform/ui/controls/StaticControl.h"
#include "platform/ui/controls/TabControl.h"
#include "platform/ui/controls/TimePickerControl.h"
#include "platform/ui/controls/TrackbarControl.h"
#include "platform/ui/controls/UpDownControl.h"
#include "platform/ui/dialogs/Dialog.h"

#include <algorithm>
#include <cwctype>
#include <span>

namespace plat::ui {

namespace {

// Turns the text of a dialog template into style bits, from two constant tables: control classes
// with their default bits, and style names with their values. A template reader can check a class
// with IsTemplateClass, take its starting bits from DefaultTemplateStyle and pass them as the
// defaults to ParseStyleText, which adds or clears bits word by word. Each word is looked up by
// name first and read as a number second. Nothing here changes after start-up, so the calls share
// no mutable state.
struct ClassRow {
    std::wstring_view name;
    std::uint32_t defaults; // besides WS_CHILD | WS_VISIBLE
};

// Rows holding 0 get no WS_TABSTOP from DefaultTemplateStyle, so the keyboard stop has to come
// from the template's own style text.
constexpr ClassRow kClasses[] = {
    {kStaticClass, 0},
    {kButtonClass, WS_TABSTOP},
    {kEditClass, WS_TABSTOP},
    {kComboBoxClass, WS_TABSTOP},
    {kUpDownClass, 0},
    {kTrackbarClass, WS_TABSTOP},
    {kProgressClass, 0},
    {kTimePickerClass, WS_TABSTOP},
    {kListViewClass, WS_TABSTOP},
    {kTabControlClass, 0},
};

// Names are matched exactly, case included, unlike class names.
struct StyleRow {
    std::wstring_view name;
    std::uint32_t value;
};

// Makes the text and the value from one token, so a row's spelling cannot drift from its constant.
// The # operator takes the argument unexpanded, so this holds even for a constant that is itself a
// macro.
#define TVX_STYLE(name)                                                                                      \
    { L## #name, name }

// A style name without a row here makes ParseStyleText reject the whole text, not just that word.
constexpr StyleRow kStyles[] = {
    TVX_STYLE(WS_POPUP),
    TVX_STYLE(WS_CHILD),
    TVX_STYLE(WS_VISIBLE),
    TVX_STYLE(WS_DISABLED),
    TVX_STYLE(WS_CLIPSIBLINGS),
    TVX_STYLE(WS_CLIPCHILDREN),
    TVX_STYLE(WS_CAPTION),
    TVX_STYLE(WS_BORDER),
    TVX_STYLE(WS_VSCROLL),
    TVX_STYLE(WS_HSCROLL),
    TVX_STYLE(WS_SYSMENU),
    TVX_STYLE(WS_GROUP),
    TVX_STYLE(WS_TABSTOP),
    // Dialogs
    TVX_STYLE(DS_SETFONT),
    TVX_STYLE(DS_MODALFRAME),
    TVX_STYLE(DS_CONTROL),
    TVX_STYLE(DS_CENTER),
    // Static
    TVX_STYLE(SS_LEFT),
    TVX_STYLE(SS_CENTER),
    TVX_STYLE(SS_RIGHT),
    TVX_STYLE(SS_LEFTNOWORDWRAP),
    TVX_STYLE(SS_BITMAP),
    TVX_STYLE(SS_NOTIFY),
    TVX_STYLE(SS_CENTERIMAGE),
    // Buttons
    TVX_STYLE(BS_PUSHBUTTON),
    TVX_STYLE(BS_DEFPUSHBUTTON),
    TVX_STYLE(BS_CHECKBOX),
    TVX_STYLE(BS_AUTOCHECKBOX),
    TVX_STYLE(BS_RADIOBUTTON),
    TVX_STYLE(BS_GROUPBOX),
    TVX_STYLE(BS_AUTORADIOBUTTON),
    TVX_STYLE(BS_OWNERDRAW),
    // Edits
    TVX_STYLE(ES_LEFT),
    TVX_STYLE(ES_CENTER),
    TVX_STYLE(ES_RIGHT),
    TVX_STYLE(ES_MULTILINE),
    TVX_STYLE(ES_UPPERCASE),
    TVX_STYLE(ES_LOWERCASE),
    TVX_STYLE(ES_PASSWORD),
    TVX_STYLE(ES_AUTOVSCROLL),
    TVX_STYLE(ES_AUTOHSCROLL),
    TVX_STYLE(ES_NOHIDESEL),
    TVX_STYLE(ES_READONLY),
    TVX_STYLE(ES_WANTRETURN),
    TVX_STYLE(ES_NUMBER),
    // Combo boxes
    TVX_STYLE(CBS_DROPDOWN),
    TVX_STYLE(CBS_DROPDOWNLIST),
    TVX_STYLE(CBS_AUTOHSCROLL),
    TVX_STYLE(CBS_SORT),
    // Up-down
    TVX_STYLE(UDS_WRAP),
    TVX_STYLE(UDS_SETBUDDYINT),
    TVX_STYLE(UDS_ALIGNRIGHT),
    TVX_STYLE(UDS_ALIGNLEFT),
    TVX_STYLE(UDS_AUTOBUDDY),
    TVX_STYLE(UDS_ARROWKEYS),
    TVX_STYLE(UDS_HORZ),
    TVX_STYLE(UDS_NOTHOUSANDS),
    // Trackbar
    TVX_STYLE(TBS_AUTOTICKS),
    TVX_STYLE(TBS_VERT),
    TVX_STYLE(TBS_HORZ),
    TVX_STYLE(TBS_TOP),
    TVX_STYLE(TBS_BOTH),
    TVX_STYLE(TBS_NOTICKS),
    // Progress bar
    TVX_STYLE(PBS_SMOOTH),
    TVX_STYLE(PBS_VERTICAL),
    // Time picker
    TVX_STYLE(DTS_UPDOWN),
    TVX_STYLE(DTS_SHOWNONE),
    TVX_STYLE(DTS_SHORTDATEFORMAT),
    TVX_STYLE(DTS_LONGDATEFORMAT),
    TVX_STYLE(DTS_TIMEFORMAT),
    // List view
    TVX_STYLE(LVS_ICON),
    TVX_STYLE(LVS_REPORT),
    TVX_STYLE(LVS_SMALLICON),
    TVX_STYLE(LVS_LIST),
    TVX_STYLE(LVS_SINGLESEL),
    TVX_STYLE(LVS_SHOWSELALWAYS),
    TVX_STYLE(LVS_SHAREIMAGELISTS),
    TVX_STYLE(LVS_OWNERDATA),
    TVX_STYLE(LVS_NOSCROLL),
    TVX_STYLE(LVS_NOCOLUMNHEADER),
    // Tab control
    TVX_STYLE(TCS_BOTTOM),
};

#undef TVX_STYLE

// Ignores case. The result points into the static table, so it stays valid for the whole run; null
// means no such class.
const ClassRow* findClass(std::wstring_view name) {
    auto it = std::find_if(std::begin(kClasses), std::end(kClasses), [&](const ClassRow& row) {
        // The sizes must be compared first: std::equal takes its length from row.name alone and
        // would read past the end of a shorter name.
        return row.name.size() == name.size() &&
               std::equal(row.name.begin(), row.name.end(), name.begin(),
                          [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
    });
    return it == std::end(kClasses) ? nullptr : &*it;
}

std::wstring_view trim(std::wstring_view text) {
    while (!text.empty() && std::iswspace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::iswspace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Reads unsigned decimal, or hex after 0x; signs, inner spaces and suffixes give nullopt. For
// example, "0x1F" gives 1 * 16 + 15 = 31.
std::optional<std::uint32_t> parseNumber(std::wstring_view word) {
    int base = 10;
    // A bare "0x" fails the length test, stays decimal and is then refused at the x.
    if (word.size() > 2 && word[0] == L'0' && (word[1] == L'x' || word[1] == L'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    // Ten digits, leading zeros included, stay below 2^40 even in hex, so the 64-bit sum below
    // cannot overflow before the range check.
    if (word.empty() || word.size() > 10) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (wchar_t c : word) {
        int digit = -1;
        if (c >= L'0' && c <= L'9') {
            digit = c - L'0';
        } else if (base == 16 && std::iswxdigit(c)) {
            digit = static_cast<int>(std::towlower(c) - L'a') + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    // Ten digits can still exceed 32 bits: 4294967295 passes, 4294967296 is refused.
    if (value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// The optional keeps a valid zero, such as the word "0", apart from an unknown word.
std::optional<std::uint32_t> styleValue(std::wstring_view word) {
    for (const StyleRow& row : kStyles) {
        if (row.name == word) {
            return row.value;
        }
    }
    return parseNumber(word);
}

} // namespace

bool IsTemplateClass(std::wstring_view className) {
    return findClass(className) != nullptr;
}

// An unknown class still gets WS_CHILD | WS_VISIBLE, with no sign of failure; IsTemplateClass is
// what tells the two apart.
std::uint32_t DefaultTemplateStyle(std::wstring_view className) {
    const ClassRow* row = findClass(className);
    return WS_CHILD | WS_VISIBLE | (row ? row->defaults : 0);
}

// Applies the words from left to right, so a later word overrides an earlier one. With defaults
// 0x3, "NOT 0x1 | 0x4" goes to 0x2 and then 0x6. Empty text returns the defaults unchanged, and
// one closing bar is accepted, but an empty word between two bars fails.
std::optional<std::uint32_t> ParseStyleText(std::wstring_view text, std::uint32_t defaults,
                                            std::wstring* unknown) {
    std::uint32_t style = defaults;
    while (!text.empty()) {
        const std::size_t bar = text.find(L'|');
        std::wstring_view word = trim(text.substr(0, bar));
        // The last word needs its own case: npos + 1 wraps to 0, so substr would return the same
        // text again and the loop would never end.
        text = bar == std::wstring_view::npos ? std::wstring_view() : text.substr(bar + 1);
        const bool negate = word.starts_with(L"NOT ");
        if (negate) {
            // The second trim allows several spaces after NOT.
            word = trim(word.substr(4));
        }
        const auto value = styleValue(word);
        if (!value) {
            // Written only on failure, and without the NOT prefix; on success the caller's string
            // is left as it was.
            if (unknown) {
                *unknown = std::wstring(word);
            }
            return std::nullopt;
        }
        style = negate ? (style & ~*value) : (style | *value);
    }
    return style;
}

} // namespace plat::ui
