// ForwardRequest: what a second copy of the program hands to the running one for its command line:
// nothing, the main window brought to the front, or one posted message.
#pragma once

#include <string_view>

#include "platform/instance/InstanceClient.h"
#include "platform/ui/WindowTypes.h"

struct ForwardRequest {
    enum class Kind { Nothing, BringToFront, Post };

    static constexpr std::wstring_view kIdleCommandLine = L"iddle_notification";

    Kind kind = Kind::Nothing;
    plat::ui::UINT message = 0;
    int wParam = 0;
    int lParam = 0;

    // Empty line: bring to front. A line that reads as "timer_notification_%02d_%02d" from its start
    // with both numbers: the timer message; exactly "iddle_notification": the idle message. Anything
    // else, a timer line that does not parse whole included, asks for nothing (a half-read line would
    // reach receiver 0 and toggle its radio).
    static ForwardRequest FromCommandLine(std::wstring_view commandLine);

    // Sends the request to the running copy; true when there was nothing to send.
    bool SendTo(plat::InstanceClient& client) const;

    bool operator==(const ForwardRequest&) const = default;
};
