// The few steps every message path shares: calling a window's procedure, answering a message sent
// from another thread, and painting one window now.
#pragma once

#include "platform/ui/SentMessage.h"
#include "platform/ui/WindowTypes.h"

#include <memory>

namespace plat::ui {

// Asks the owner's thread to destroy its window (DestroyWindow from another thread is marshalled).
constexpr UINT kMsgDestroyFromOtherThread = 0x0090;
// Asks the owner's thread to move or size its window: its surface is only resized where it is painted.
// lParam points at the caller's WindowPosRequest, alive while the caller waits for the answer.
constexpr UINT kMsgSetPosFromOtherThread = 0x0091;

struct WindowPosRequest {
    HWND insertAfter;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    UINT flags = 0;
};

class MessageDispatch {
public:
    // The window's procedure, or DefWindowProc when its class has none; 0 for a stale handle.
    static LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Runs a sent message on this (the owner's) thread and wakes the sender, even when the
    // procedure throws (the exception then goes on to this thread's loop).
    static void Answer(const std::shared_ptr<SentMessage>& sent);
    // Sends WM_PAINT to the window unless it is already painting. A handler that neither began a paint
    // nor validated is validated for it, so that it is not asked again and again.
    static LRESULT PaintNow(HWND hwnd);
};

} // namespace plat::ui
