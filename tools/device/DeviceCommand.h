// One command of the device tool: its name, a one-line summary for the command list, its full help
// text, and the function that runs it.
#pragma once

#include "tools/device/CommandContext.h"

#include <functional>
#include <string>

namespace tvx::device {

struct DeviceCommand {
    std::string name;
    std::string summary; // one line, for "tavrenolix-device --help"
    std::string usage;   // "usage: ..." lines and a description, for "<command> --help"
    std::function<int(CommandContext&)> run;
};

} // namespace tvx::device
