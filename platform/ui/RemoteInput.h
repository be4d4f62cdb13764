// Input that another program gives the screen (the device tool's taps, holds, keys and characters) and
// work it asks of the GUI thread, done there one request at a time, each answered once the queue went idle.
#pragma once

#include "platform/ui/WindowTypes.h"

#include <functional>

namespace plat::ui {

class RemoteInput {
public:
    // How long a hold keeps the point pressed: longer than a tap-and-hold needs.
    static constexpr UINT kHoldMs = 800;

    struct Request {
        enum class Kind { Tap, Hold, Key, Character, Work };
        Kind kind = Kind::Work;
        POINT point{};              // Tap, Hold: screen pixels
        int virtualKey = 0;         // Key
        wchar_t character = 0;      // Key (a character the key also types, or 0), Character
        std::function<bool()> work; // Work: runs on the GUI thread; its result is the answer
    };
    // Called on the GUI thread: true once the request was handled, false when it could not be.
    using Answer = std::function<void(bool handled)>;

    // On the thread that runs the program's loops: makes the hidden window the requests go through.
    // Requests are done in whichever loop runs then, a box's or a menu's as well as the main one.
    static bool Start();
    // On the same thread: answers what is still waiting with false and takes the window down.
    static void Stop();
    // Any thread: queues the request; it is answered exactly once. False, and no answer, when no thread
    // has started.
    static bool Submit(Request request, Answer answer);
};

} // namespace plat::ui
