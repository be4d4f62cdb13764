// Test helper started by the notification launcher: writes its arguments, one a line, after a first
// line with the local time (100 ns ticks) it started at, to $TVX_ARGV_RECORD (whole, by a rename).
#include "platform/core/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* target = std::getenv("TVX_ARGV_RECORD");
    if (target == nullptr || *target == '\0')
        return 2;
    auto ticks = plat::SystemTimeToTicks(plat::RealClock().LocalTime()).value_or(0);
    std::string text = std::to_string(ticks) + "\n";
    for (int i = 1; i < argc; ++i)
        text += std::string(argv[i]) + "\n";
    std::string temporary = std::string(target) + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return 1;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written)
        return 1;
    return std::rename(temporary.c_str(), target) == 0 ? 0 : 1;
}
