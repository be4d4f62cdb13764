// Describes controls through their own messages, so every class reads the same way it answers.
#include "platform/ui/controls/ControlDescription.h"

#include "platform/core/Text.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/ProgressControl.h"
#include "platform/ui/controls/TrackbarControl.h"
#include "platform/ui/controls/UpDownControl.h"

namespace plat::ui {

namespace {

// Appended piece by piece: a literal prepended to a temporary string trips GCC 12's false -Wrestrict in
// Release builds.
std::string quoted(const std::wstring& text) {
    // The result is a named variable grown with +=, so no temporary string is prepended to.
    std::string out = "\"";
    out += WideToUtf8(text);
    out += '"';
    return out;
}

// The low style bits hold one kind number, not separate flags, so they are masked and then
// compared whole. Kinds without a mark, such as push buttons, give an empty string and add nothing
// to the line.
std::string buttonState(HWND control) {
    const auto kind = static_cast<std::uint32_t>(GetWindowLong(control, GWL_STYLE)) & kButtonKindMask;
    const bool checkable = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
                           kind == BS_AUTORADIOBUTTON;
    if (!checkable) {
        return "";
    }
    // Any answer other than BST_CHECKED reads as unchecked.
    return SendMessage(control, BM_GETCHECK, 0, 0) == static_cast<LRESULT>(BST_CHECKED) ? " checked"
                                                                                        : " unchecked";
}

std::string editState(HWND control) {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    // The positions come back through the two pointers as 32-bit values. The message's return
    // value packs each into 16 bits and could not carry a position past 65535.
    SendMessage(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return " sel " + std::to_string(start) + "-" + std::to_string(end);
}

// The index counts from zero, so " 2/5" is the third of five items. With nothing selected the
// index is negative, the line reads " -1/5" and no item text is fetched.
std::string comboState(HWND control) {
    const LRESULT selected = SendMessage(control, CB_GETCURSEL, 0, 0);
    const LRESULT count = SendMessage(control, CB_GETCOUNT, 0, 0);
    std::string text = " ";
    text += std::to_string(selected);
    text += '/';
    text += std::to_string(count);
    if (selected >= 0) {
        text += ' ';
        text += quoted(GetComboItemText(control, static_cast<int>(selected)));
    }
    return SendMessage(control, CB_GETDROPPEDSTATE, 0, 0) != 0 ? text + " open" : text;
}

} // namespace

std::string DescribeControl(HWND control) {
    // This check comes first because the calls below all query the window.
    if (!IsWindow(control)) {
        return "(gone)";
    }
    const std::wstring className = GetClassName(control);
    std::string line = std::to_string(GetDlgCtrlID(control)) + " " + WideToUtf8(className);
    if (className == kComboBoxClass) {
        line += comboState(control);
    } else if (className == kUpDownClass) {
        // The position sits in the low word as a signed 16-bit number: 0xFFFB must read as -5, not
        // 65531.
        line += " pos " + std::to_string(static_cast<std::int16_t>(
                              LOWORD(static_cast<std::uintptr_t>(SendMessage(control, UDM_GETPOS, 0, 0)))));
    } else if (className == kTrackbarClass) {
        line += " pos " + std::to_string(SendMessage(control, TBM_GETPOS, 0, 0));
    } else if (className == kProgressClass) {
        line += " pos " + std::to_string(SendMessage(control, PBM_GETPOS, 0, 0));
    } else if (className == kEditClass &&
               (static_cast<std::uint32_t>(GetWindowLong(control, GWL_STYLE)) & ES_PASSWORD) != 0) {
        // A password never reaches a test log or a failure message: it reads as the screen shows it.
        line += ' ';
        // Just the length of the text is used, so "abc" becomes three mask characters. This branch
        // must stay ahead of the general one below, which quotes the text itself.
        line += quoted(std::wstring(GetWindowText(control).size(), kPasswordChar));
        line += editState(control);
    } else {
        line += ' ';
        line += quoted(GetWindowText(control));
        if (className == kButtonClass) {
            line += buttonState(control);
        } else if (className == kEditClass) {
            line += editState(control);
        }
    }
    // These words follow in a fixed order, hidden, disabled, focus, so an expected line can be
    // compared as a whole string.
    if (!IsWindowVisible(control)) {
        line += " hidden";
    }
    if (!IsWindowEnabled(control)) {
        line += " disabled";
    }
    if (GetFocus() == control) {
        line += " focus";
    }
    return line;
}

} // namespace plat::ui
