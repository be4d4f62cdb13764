// The route file reader. Blank lines and # comments are skipped; times never go backwards.
#include "tools/device/RouteFile.h"

#include "tools/device/Numbers.h"

#include <cstdint>
#include <istream>
#include <sstream>

namespace tvx::device {

namespace {

enum class LineRead { Line, End, TooLong };

LineRead ReadLine(std::istream& file, std::string& line) {
    line.clear();
    for (int c = file.get(); c != std::char_traits<char>::eof(); c = file.get()) {
        if (c == '\n')
            return LineRead::Line;
        if (line.size() == kMaxRouteLine)
            return LineRead::TooLong;
        line += static_cast<char>(c);
    }
    return line.empty() ? LineRead::End : LineRead::Line;
}

} // namespace

bool ReadRoute(std::istream& file, std::vector<RouteStep>* steps, std::string* error) {
    std::string line;
    int number = 0;
    for (LineRead read; (read = ReadLine(file, line)) != LineRead::End;) {
        ++number;
        if (read == LineRead::TooLong) {
            *error = "line " + std::to_string(number) + " is longer than " + std::to_string(kMaxRouteLine) +
                     " characters";
            return false;
        }
        std::istringstream fields(line);
        std::string first;
        if (!(fields >> first) || first[0] == '#')
            continue;
        std::string cell, lac, extra;
        RouteStep step{};
        if (!(fields >> cell >> lac) || (fields >> extra) || !ParseInt(first, 0, 86400 * 7, &step.seconds) ||
            !ParseInt(cell, 0, INT32_MAX, &step.cell) || !ParseInt(lac, 0, INT32_MAX, &step.lac)) {
            *error = "line " + std::to_string(number) + " is not \"SECONDS CELL_ID LAC\"";
            return false;
        }
        if (!steps->empty() && step.seconds < steps->back().seconds) {
            *error = "line " + std::to_string(number) + " goes back in time";
            return false;
        }
        steps->push_back(step);
    }
    if (file.bad()) {
        *error = "read failed after line " + std::to_string(number);
        return false;
    }
    return true;
}

} // namespace tvx::device
