// The window messages a second copy of the program hands to the running one, and the thread message
// with which the running copy brings its main window to the front.
#pragma once

#include "platform/ui/WindowTypes.h"

// A timed notification arrived: wParam is the receiver id, lParam the value.
constexpr plat::ui::UINT kMsgTimerNotification = 1224;
// The idle notification arrived (no parameters).
constexpr plat::ui::UINT kMsgIdleNotification = 1225;
// Posted to the GUI thread (no window) when another copy asks for the main window: the message loop
// brings it to the front and shows it there, since windows are only shown on their own thread.
constexpr plat::ui::UINT kMsgBringToFront = plat::ui::WM_APP + 0x101;
// Work queued for the GUI thread by other threads (the schedule engine's boxes).
constexpr plat::ui::UINT kMsgRunQueuedWork = plat::ui::WM_APP + 0x102;
