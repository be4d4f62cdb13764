// IEventLogListener: told the number of entries of the event log after each change.
// Called on the event log's worker thread (new entries) and on the thread that clears the log.
#pragma once

class IEventLogListener {
public:
    virtual ~IEventLogListener() = default;
    virtual void OnEntryCount(int count) = 0;
};
