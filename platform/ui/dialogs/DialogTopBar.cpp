// The active top-level window decides what the top bar shows; windows that are not dialogs show nothing.
#include "platform/ui/dialogs/DialogTopBar.h"

#include "platform/ui/TrayIcon.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/DialogWindow.h"

namespace plat::ui {

void DialogTopBar::Update() {
    const HWND active = GetActiveWindow();
    const auto state = active ? DialogWindow::State(active) : nullptr;
    if (!state) {
        TrayIcon::SetTitle(L"", {});
        return;
    }
    TrayIcon::SetTitle(GetWindowText(active), state->doneButton ? active : HWND{});
}

} // namespace plat::ui
