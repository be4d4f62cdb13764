// Windows of another process: local handles that forward posted messages, and the finder for FindWindow.
// The transport (the single-instance socket) is plugged in by whoever owns it.
#include "platform/ui/RemoteWindows.h"

#include "platform/ui/WindowManager.h"

namespace plat::ui {

HWND RemoteWindows::Add(RemotePoster poster) {
    return WindowManager::Get().addRemote(std::move(poster));
}

bool RemoteWindows::Remove(HWND hwnd) {
    return WindowManager::Get().removeRemote(hwnd);
}

void RemoteWindows::SetFinder(Finder finder) {
    WindowManager::Get().setRemoteFinder(std::move(finder));
}

} // namespace plat::ui
