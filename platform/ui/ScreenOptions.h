// How the program's main wants the screen: size, headless or a real window, scale, and a screenshot
// to write; read from "--screen WxH", "--headless", "--window", "--scale N" and "--screenshot FILE".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plat::ui {

struct ScreenOptions {
    enum class Display {
        Auto,     // a window when a display is present, headless otherwise
        Headless, // never a window (tests, CI)
        Window,   // a window or an error
    };

    int width = 240;
    int height = 320;
    Display display = Display::Auto;
    int scale = 2;
    std::filesystem::path screenshot; // empty: none

    // Whether a display is there for a window to open on (DISPLAY or WAYLAND_DISPLAY is set).
    static bool DisplayPresent();

    // The sizes the phone comes in (portrait, landscape, square, normal and high resolution).
    static bool IsSupportedSize(int width, int height);

    // Takes the screen options out of args (the others stay, in order). False with a reason for a
    // malformed or unsupported value.
    static bool Parse(std::vector<std::string>& args, ScreenOptions& out, std::string& error);
};

} // namespace plat::ui
