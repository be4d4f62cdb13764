// ForwardRequest: the reading of a second copy's command line and its delivery over the single-instance
// socket.
#include "shell/ForwardRequest.h"

#include "foundation/OwnNotifications.h"
#include "shell/AppMessages.h"

ForwardRequest ForwardRequest::FromCommandLine(std::wstring_view commandLine) {
    ForwardRequest request;
    if (commandLine.empty()) {
        request.kind = Kind::BringToFront;
        return request;
    }
    // The tag chooses this branch wherever it stands in the line; the parse then decides. A failed
    // parse still returns here, with kind left at Nothing.
    if (commandLine.find(OwnNotifications::kTimerTag) != std::wstring_view::npos) {
        int receiver = 0;
        int value = 0;
        if (OwnNotifications::ParseTimerArguments(commandLine, receiver, value)) {
            request.kind = Kind::Post;
            request.message = kMsgTimerNotification;
            // The receiver goes in wParam and the value in lParam, the order in which
            // CPlainMainWindow::WindowProc unpacks them.
            request.wParam = receiver;
            request.lParam = value;
        }
        return request;
    }
    if (commandLine == kIdleCommandLine) {
        request.kind = Kind::Post;
        request.message = kMsgIdleNotification;
    }
    return request;
}

bool ForwardRequest::SendTo(plat::InstanceClient& client) const {
    switch (kind) {
    case Kind::BringToFront:
        return client.bringToFront();
    case Kind::Post:
        return client.post(message, wParam, lParam);
    case Kind::Nothing:
        break;
    }
    // Having nothing to send counts as success, so the caller's warning is kept for a request that
    // the client did not deliver.
    return true;
}
