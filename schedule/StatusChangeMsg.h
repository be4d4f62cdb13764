// CStatusChangeMsg: one status change as the schedule engine's worker receives it (command 2): the
// manager's status, its id and the reason of the change.
#pragma once

struct CStatusChangeMsg {
    int status = 0;
    int managerId = 0;
    int reason = 0;
};
