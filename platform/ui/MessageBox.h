// Message boxes: modal boxes on the phone screen with OK or Yes and No buttons and an icon, owned by a
// window (disabled while the box is up) or by none; a responder hook for tests, and the box function
// the utility library's boxes are given at start.
#pragma once

#include "platform/ui/WindowTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

// Buttons (low nibble).
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT kBoxButtonsMask = 0x0000000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT kBoxIconMask = 0x000000F0;
// Accepted and without effect here: every box is top-most and in front.
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// Shows the box and returns the button chosen: IDOK, IDYES or IDNO. Any other button bits give an OK box.
// Works on any thread, with or without an owner, before any window exists. A quit that arrives while the
// box is up ends it as if dismissed (OK, or No). Every box also writes one line to standard error (its
// kind, caption and text), so that a box on a screen nobody looks at is never silent.
int MessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, UINT type);

// "error", "warning", "question", "information" or "message", after the box's icon.
std::wstring MessageBoxKind(UINT type);
// The line a box writes to standard error, without its line feed: "error box "Caption": text".
std::wstring MessageBoxLine(std::wstring_view text, std::wstring_view caption, UINT type);

// A box that is up now, as a person sees it.
struct OpenMessageBox {
    HWND box;
    UINT type;
    std::wstring caption;
    std::wstring text;
    std::vector<std::wstring> buttons; // left to right
};
// The boxes up now on every thread, the innermost (latest) last.
std::vector<OpenMessageBox> OpenMessageBoxes();

struct MessageBoxInfo {
    HWND owner;
    HWND box; // the box's window, shown and painted
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
};
// Called on the box's thread once each box is up. A non-zero answer ends the box with it; 0 leaves the box
// for taps and keys. Returns the responder it replaces; an empty one shows boxes to the user.
using MessageBoxResponder = std::function<int(const MessageBoxInfo&)>;
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

// A box function of the utility library's shape: the box is owned by the calling thread's active window.
using BoxFunction = std::function<int(const std::wstring& text, const std::wstring& caption, unsigned type)>;
BoxFunction ScreenBoxFunction();
// Hands the screen's box function to the utility library: InstallMessageBoxHook(VornUtils::SetBoxHook).
void InstallMessageBoxHook(const std::function<void(BoxFunction)>& install);

} // namespace plat::ui
