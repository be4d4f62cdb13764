// The sending end of the single-instance socket: a copy that found the program running posts its
// records to the running copy through it.
#pragma once

#include "platform/instance/InstanceFd.h"
#include "platform/instance/InstanceRecord.h"

#include <cstdint>

namespace plat {

class InstanceClient {
public:
    explicit InstanceClient(InstanceFd socket) : m_socket(std::move(socket)) {}

    // False when the record could not be written whole (the running copy went away).
    bool send(const InstanceRecord& record);
    bool post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
        return send(InstanceRecord::Post(message, wParam, lParam));
    }
    bool bringToFront() { return send(InstanceRecord::BringToFrontRecord()); }

private:
    InstanceFd m_socket;
};

} // namespace plat
