// The device tool's requests for the screen, as they come off the single-instance socket: the
// screenshot and the list of boxes, written in the device folder, and input for the screen. Each is done
// on the GUI thread, inside whatever loop runs there, and answered on the request's own connection.
#pragma once

#include "platform/instance/InstanceRecord.h"
#include "platform/instance/InstanceReplyChannel.h"

#include <memory>
#include <string>

namespace plat::ui {

class ScreenRequests {
public:
    // Any thread (the socket's reader). True when the record is one of these and was taken care of;
    // false leaves it to the caller.
    static bool Handle(const InstanceRecord& record, const std::shared_ptr<InstanceReplyChannel>& channel);

    // The boxes up now as the boxes file holds them: one line each, innermost last, with their buttons.
    static std::string BoxesText();
};

} // namespace plat::ui
