// Reads the screen options from the program's arguments, leaving the others for the program.
// Values are checked: a size outside the phone's list or a silly scale is refused with a reason.
#include "platform/ui/ScreenOptions.h"

#include <array>
#include <charconv>
#include <cstdlib>

namespace plat::ui {

namespace {

// Takes the screen options out of the argument list in one walk, checking a size or scale before
// storing it and collecting unknown arguments in a second list that replaces the first on success.
// Sizes are looked up in one table, and numbers go through one strict integer parser. The display
// check only reads the environment and opens nothing.
constexpr std::array<std::pair<int, int>, 6> kSizes{
    {{240, 320}, {320, 240}, {480, 640}, {640, 480}, {240, 240}, {480, 480}}};
constexpr int kMaxScale = 8;

// The whole text must be the number: "2x" stops at the x, short of the end, and an empty text is
// an error. A minus sign does parse, so callers check the range themselves.
bool parseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseSize(std::string_view text, int& width, int& height) {
    const auto x = text.find('x');
    // For "240x320" the x is at index 3, giving 240 and 320. In "240x320x2" the second part is
    // "320x2", which is refused.
    return x != std::string_view::npos && parseInt(text.substr(0, x), width) &&
           parseInt(text.substr(x + 1), height);
}

} // namespace

bool ScreenOptions::DisplayPresent() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

bool ScreenOptions::IsSupportedSize(int width, int height) {
    for (auto [w, h] : kSizes) {
        if (w == width && h == height) {
            return true;
        }
    }
    return false;
}

bool ScreenOptions::Parse(std::vector<std::string>& args, ScreenOptions& out, std::string& error) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--headless") {
            out.display = Display::Headless;
        } else if (arg == "--window") {
            out.display = Display::Window;
        } else if (arg == "--screen" || arg == "--scale" || arg == "--screenshot") {
            if (!hasValue) {
                error = arg + " needs a value";
                return false;
            }
            // arg stays bound to the option's own element, so the tests below still see the
            // option's name after i has moved on to its value.
            const std::string& value = args[++i];
            if (arg == "--screen") {
                int w = 0;
                int h = 0;
                if (!parseSize(value, w, h) || !IsSupportedSize(w, h)) {
                    error = "unsupported screen size '" + value +
                            "' (240x320, 320x240, 480x640, 640x480, 240x240 or 480x480)";
                    return false;
                }
                out.width = w;
                out.height = h;
            } else if (arg == "--scale") {
                int scale = 0;
                if (!parseInt(value, scale) || scale < 1 || scale > kMaxScale) {
                    error = "scale must be a whole number from 1 to 8, not '" + value + "'";
                    return false;
                }
                out.scale = scale;
            } else {
                out.screenshot = value;
            }
        } else {
            rest.push_back(arg);
        }
    }
    // Reached only when nothing was refused, so a failed parse leaves args untouched.
    args = std::move(rest);
    return true;
}

} // namespace plat::ui
