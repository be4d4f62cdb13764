// What the window layer keeps about one window: class, procedure, tree links, geometry, state, the
// invalid part and, for a top-level window, the surface its whole tree paints on.
#pragma once

#include "platform/ui/WindowTypes.h"
#include "platform/ui/gdi/Bitmap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat::ui {

class MessageQueue;

// Posts a message to a window of another process; false when it is gone.
using RemotePoster = std::function<bool(UINT, WPARAM, LPARAM)>;

struct WindowRecord {
    HWND handle;
    std::shared_ptr<const WNDCLASS> windowClass;
    WNDPROC proc;
    std::wstring text;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int id = 0;
    HWND parent;                // set for child windows only
    HWND owner;                 // a top-level window's owner
    std::vector<HWND> children; // bottom of the z-order first, which is also the paint order
    RECT rect;                  // in the parent's client coordinates; screen coordinates for top-level
    bool visible = false;
    bool enabled = true;
    bool destroying = false;
    bool painting = false; // inside its own WM_PAINT (UpdateWindow does not re-enter it)
    std::shared_ptr<MessageQueue> queue;
    RECT invalid; // client coordinates; empty when valid
    bool erase = false;
    std::intptr_t userData = 0;
    std::map<int, std::intptr_t> extra;
    HFONT font;
    // Top-level windows only: the surface the window and its children paint on.
    std::shared_ptr<Bitmap> surface;
    HBITMAP surfaceHandle;
    // Set for a window of another process: it only takes posted messages.
    RemotePoster remote;

    bool isChild() const { return static_cast<bool>(parent); }
};

} // namespace plat::ui
