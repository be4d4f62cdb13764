// IStatusListener: told of every status change of the managers it listens to, on whatever thread fired it.
// It must accept calls from any thread and hold no lock of the manager's.
#pragma once

#include <string>

class IStatusListener {
public:
    virtual ~IStatusListener() = default;
    virtual void StatusChanged(int status, int managerId, int reason) = 0;
    // Used only for tracing.
    virtual const std::wstring& GetName() = 0;
};
