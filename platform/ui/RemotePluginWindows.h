// Window handles for plug-ins, the programs that registered over the single-instance socket: posting to
// such a handle sends the message back over the plug-in's own connection.
#pragma once

#include "platform/instance/InstanceReplyChannel.h"
#include "platform/ui/WindowTypes.h"

#include <cstddef>
#include <memory>

namespace plat::ui {

class RemotePluginWindows {
public:
    RemotePluginWindows();
    // Removes every handle made here: nothing can post to a plug-in through it afterwards.
    ~RemotePluginWindows();
    RemotePluginWindows(const RemotePluginWindows&) = delete;
    RemotePluginWindows& operator=(const RemotePluginWindows&) = delete;

    // The handle of the plug-in at the other end of channel, from any thread: the same for the same
    // channel. It stops being a window once the connection closes (posts to it then fail quietly);
    // an empty handle when the channel is null or closed already.
    HWND HandleFor(const std::shared_ptr<plat::InstanceReplyChannel>& channel);
    // Handles that are windows now.
    std::size_t Count() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace plat::ui
