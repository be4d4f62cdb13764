// The box call and the box function handed to the utility library.
#include "platform/ui/MessageBox.h"

#include "platform/ui/MessageBoxWindow.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"

namespace plat::ui {

int MessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, UINT type) {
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
