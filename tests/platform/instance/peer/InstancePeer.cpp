// Test helper: a copy of the program that, on a byte from stdin, claims the instance socket, prints
// "server" or "client" (a client also posts one record), then holds its claim until stdin closes.
#include "platform/instance/SingleInstance.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void say(const std::string& text) {
    std::string line = text + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        std::exit(3);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6)
        return 2;
    char go = 0;
    if (::read(STDIN_FILENO, &go, 1) != 1)
        return 2;
    auto claim = plat::SingleInstance::ClaimOrConnect(argv[1], argv[2]);
    if (claim.server) {
        say("server");
    } else if (claim.client) {
        bool sent = claim.client->post(static_cast<std::uint32_t>(std::stoul(argv[3])), std::stoll(argv[4]),
                                       std::stoll(argv[5]));
        say(sent ? "client" : "client-send-failed");
    } else {
        say("error " + claim.error);
    }
    while (::read(STDIN_FILENO, &go, 1) > 0) {
    }
    return 0;
}
