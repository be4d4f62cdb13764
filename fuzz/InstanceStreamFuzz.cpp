// The single-instance socket's record stream: random bytes sent to the running copy's socket in random
// pieces. Every record the server hands on must decode to itself again, and the server must end every
// connection it cannot use.
#include "platform/instance/SingleInstance.h"
#include "tests/support/TempDevice.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::atomic<std::size_t> g_records{0};

plat::InstanceServer& Server() {
    static tvx_test::TempDevice device("tvx-fuzz-instance");
    static plat::SingleInstance::Claim claim = [] {
        plat::SingleInstance::Claim made =
            plat::SingleInstance::ClaimOrConnect(device.Folder(), "FuzzWindow");
        if (!made.isFirst() || !made.server->start([](const plat::InstanceRecord& record) {
                if (plat::InstanceRecord::decode(record.encode()) != record)
                    __builtin_trap();
                ++g_records;
            }))
            __builtin_trap();
        return made;
    }();
    return *claim.server;
}

int Connect(const std::filesystem::path& socketFile) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketFile.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        __builtin_trap();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int fd = Connect(Server().socketFile());
    while (input.remaining_bytes() > 0) {
        const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, 64);
        const std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(piece);
        if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0)
            break; // the server dropped a malformed stream
    }
    ::shutdown(fd, SHUT_WR);
    // The server closes the connection once it has read everything or found a bad record; a server that
    // never does is a hang, which the fuzzer's own time-out reports.
    char ignored[64];
    while (::recv(fd, ignored, sizeof(ignored), 0) > 0) {
    }
    ::close(fd);
    return 0;
}
