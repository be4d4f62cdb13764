// A message sent from one thread to a window of another: it waits in the owner's queue until the owner
// answers it, and the sender blocks until then (answering sends made to it meanwhile).
#pragma once

#include "platform/ui/WindowTypes.h"

#include <atomic>
#include <memory>

namespace plat {
class Waiter;
}

namespace plat::ui {

class MessageQueue;

struct SentMessage {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;                   // written by the answering thread before done is set
    std::atomic<bool> done{false};        // set once answered (or dropped with result 0)
    std::shared_ptr<MessageQueue> sender; // its waiter is woken when done
};

} // namespace plat::ui
