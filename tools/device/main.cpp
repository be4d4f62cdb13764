// The device tool's program: runs one command on the simulated phone and exits with its code.
// Everything it does lives in the command groups, so tests run the same code in-process.
#include "tools/device/DeviceTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tvx::device::DeviceTool::WithAllCommands().Run(args, std::cin, std::cout, std::cerr);
}
