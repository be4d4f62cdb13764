// The system "EDIT" class: single-line, password, number, read-only and multi-line (with a scroll bar)
// text fields with a steady caret, the editing keys and a selection. Only the user's edits send EN_CHANGE.
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ControlState.h"

#include <memory>
#include <string>
#include <string_view>

namespace plat::ui {

inline constexpr std::wstring_view kEditClass = L"EDIT";

constexpr std::uint32_t ES_LEFT = 0x0000;
constexpr std::uint32_t ES_CENTER = 0x0001;
constexpr std::uint32_t ES_RIGHT = 0x0002;
constexpr std::uint32_t ES_MULTILINE = 0x0004;
constexpr std::uint32_t ES_UPPERCASE = 0x0008;
constexpr std::uint32_t ES_LOWERCASE = 0x0010;
constexpr std::uint32_t ES_PASSWORD = 0x0020;
constexpr std::uint32_t ES_AUTOVSCROLL = 0x0040;
constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr std::uint32_t ES_NOHIDESEL = 0x0100;
constexpr std::uint32_t ES_READONLY = 0x0800;
constexpr std::uint32_t ES_WANTRETURN = 0x1000;
constexpr std::uint32_t ES_NUMBER = 0x2000;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;

constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_CHANGE = 0x0300;
constexpr int EN_UPDATE = 0x0400;
constexpr int EN_MAXTEXT = 0x0501;

// What a field shows in place of each character of a password.
inline constexpr wchar_t kPasswordChar = L'*';
// The limit of a field nobody limited.
constexpr std::size_t kDefaultEditLimit = 30000;

struct EditState {
    std::size_t selStart = 0; // the anchor
    std::size_t caret = 0;    // the other end of the selection, where the caret stands
    std::size_t limit = kDefaultEditLimit;
    std::size_t firstLine = 0; // multi-line: the first line shown
    int scrollX = 0;           // single-line: pixels scrolled to keep the caret in view
};

class EditControl : public ControlClass<EditState> {
public:
    static bool Register();
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    class Impl;
};

} // namespace plat::ui
