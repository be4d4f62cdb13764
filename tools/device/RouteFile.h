// A route file: a journey of timed moves, one "SECONDS CELL_ID LAC" a line, read whole before it is played.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace tvx::device {

struct RouteStep {
    int seconds;
    int cell;
    int lac;
};

// Far longer than any route line; a file without line ends (a device, a binary) is refused, not swallowed.
constexpr std::size_t kMaxRouteLine = 1024;

// Reads every step; false with a message naming the line on a bad line or a failed read.
bool ReadRoute(std::istream& file, std::vector<RouteStep>* steps, std::string* error);

} // namespace tvx::device
