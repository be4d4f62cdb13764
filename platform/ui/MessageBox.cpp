// The box call and the box function handed to the utility library.
#include "platform/ui/MessageBox.h"

#include "platform/ui/MessageBoxWindow.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"

#include "platform/core/Text.h"

#include <cstdio>

namespace plat::ui {

namespace {

void WriteToStandardError(const std::wstring& line) {
    const std::string bytes = WideToUtf8(line) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

} // namespace

std::wstring MessageBoxKind(UINT type) {
    switch (type & kBoxIconMask) {
    case MB_ICONHAND:
        return L"error";
    case MB_ICONEXCLAMATION:
        return L"warning";
    case MB_ICONQUESTION:
        return L"question";
    case MB_ICONASTERISK:
        return L"information";
    default:
        return L"message";
    }
}

std::wstring MessageBoxLine(std::wstring_view text, std::wstring_view caption, UINT type) {
    std::wstring line = MessageBoxKind(type) + L" box \"" + std::wstring(caption) + L"\": ";
    // One line whatever the text holds: its line breaks become " / ".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            continue;
        if (text[i] == L'\n' || text[i] == L'\r')
            line += L" / ";
        else
            line += text[i];
    }
    return line;
}

int MessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, UINT type) {
    WriteToStandardError(MessageBoxLine(text, caption, type));
    if (owner && !IsWindow(owner)) {
        owner = {};
    }
    MessageBoxWindow box(owner, std::wstring(text), std::wstring(caption), type);
    return box.Run();
}

BoxFunction ScreenBoxFunction() {
    return [](const std::wstring& text, const std::wstring& caption, unsigned type) {
        // The utility library does not pass the owner on: the box is modal to what this thread shows.
        HWND owner = GetActiveWindow();
        if (owner && !WindowManager::Get().isOwnedByCurrentThread(owner)) {
            owner = {};
        }
        return MessageBox(owner, text, caption, type);
    };
}

void InstallMessageBoxHook(const std::function<void(BoxFunction)>& install) {
    if (install) {
        install(ScreenBoxFunction());
    }
}

} // namespace plat::ui
