// What a device-tool command works with: its arguments, the streams it talks through, and the exit
// codes every command uses (0 ok, 1 failure with a one-line message, 2 bad usage).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tvx::device {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr const char* kToolName = "tavrenolix-device";

class DeviceTool;

struct CommandContext {
    const DeviceTool& tool;
    std::vector<std::string> args; // after the command's name
    std::istream& in;
    std::ostream& out;
    std::ostream& err;

    // Prints "tavrenolix-device: <message>" on err and returns kExitFailure.
    int Fail(const std::string& message) const;
    // Prints "tavrenolix-device: <message>" and the usage text on err and returns kExitUsage.
    int UsageError(const std::string& message, const std::string& usage) const;
};

} // namespace tvx::device
