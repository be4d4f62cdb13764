// The sending end of the single-instance socket: a copy that found the program running posts its
// records to the running copy through it, and a plug-in reads the records the program sends back.
#pragma once

#include "platform/instance/InstanceFd.h"
#include "platform/instance/InstanceRecord.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace plat {

class InstanceClient {
public:
    struct Reply {
        enum class Status { Record, TimedOut, Closed };
        Status status = Status::Closed;
        InstanceRecord record; // set when status is Record
    };
    // A timeout that never ends: receive waits until a record comes or the program closes.
    static constexpr std::chrono::milliseconds kNoTimeout{-1};

    explicit InstanceClient(InstanceFd socket) : m_socket(std::move(socket)) {}

    // False when the record could not be written whole (the running copy went away).
    bool send(const InstanceRecord& record);
    bool post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
        return send(InstanceRecord::Post(message, wParam, lParam));
    }
    bool bringToFront() { return send(InstanceRecord::BringToFrontRecord()); }

    // The next record the program sent back, waiting at most timeout for it. Closed once the program
    // closed the connection or sent something that is not a record (the connection is dropped then).
    Reply receive(std::chrono::milliseconds timeout);

private:
    InstanceFd m_socket;
    InstanceRecord::Bytes m_buffer{}; // a record that arrived in parts
    std::size_t m_filled = 0;
};

} // namespace plat
