// The device tool's route file: any bytes are read or refused with a message, never half-taken.
#include "tools/device/RouteFile.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<tvx::device::RouteStep> steps;
    std::string error;
    const bool read = tvx::device::ReadRoute(file, &steps, &error);
    if (read != error.empty())
        __builtin_trap(); // a refusal always says why, a success never does
    for (std::size_t i = 1; read && i < steps.size(); ++i) {
        if (steps[i].seconds < steps[i - 1].seconds)
            __builtin_trap();
    }
    return 0;
}
