// tavrenolix-uidemo: shows the demo window on the phone screen (a real window or headless), replays
// "--tap X,Y" taps, and with "--screenshot FILE" writes the screen as PNG and exits.
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenOptions.h"
#include "platform/ui/TestDriver.h"
#include "tools/uidemo/DemoWindow.h"
#include "tools/uidemo/SheetDemo.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace plat::ui;

namespace {

constexpr const char* kUsage =
    "usage: tavrenolix-uidemo [--screen WxH] [--headless|--window] [--scale N] [--image FILE]\n"
    "                         [--tap X,Y]... [--screenshot FILE] [--sheet]\n";

bool parsePoint(const std::string& text, POINT& out) {
    int x = 0;
    int y = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%d,%d%c", &x, &y, &end) != 2) {
        return false;
    }
    out = POINT{x, y};
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ScreenOptions options;
    std::string error;
    if (!ScreenOptions::Parse(args, options, error)) {
        std::fprintf(stderr, "tavrenolix-uidemo: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    std::filesystem::path image = TVX_UIDEMO_IMAGE;
    std::vector<POINT> taps;
    bool sheet = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        POINT point;
        if (args[i] == "--image" && i + 1 < args.size()) {
            image = args[++i];
        } else if (args[i] == "--sheet") {
            sheet = true;
        } else if (args[i] == "--tap" && i + 1 < args.size() && parsePoint(args[i + 1], point)) {
            taps.push_back(point);
            ++i;
        } else {
            std::fprintf(stderr, "tavrenolix-uidemo: unknown argument '%s'\n%s", args[i].c_str(), kUsage);
            return 2;
        }
    }
    // A screenshot run needs no display.
    if (!options.screenshot.empty() && options.display == ScreenOptions::Display::Auto) {
        options.display = ScreenOptions::Display::Headless;
    }
    if (!Screen::Get().Open(options, &error)) {
        std::fprintf(stderr, "tavrenolix-uidemo: %s\n", error.c_str());
        return 1;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "tavrenolix-uidemo: %s; running headless\n", error.c_str());
    }
    if (sheet) {
        if (options.screenshot.empty() && !Screen::Get().IsInteractive()) {
            std::fprintf(stderr, "tavrenolix-uidemo: no display; use --screenshot FILE to see the screen\n");
            return 0;
        }
        return uidemo::RunSheetDemo(taps, options.screenshot);
    }
    uidemo::DemoWindow window(image);
    if (!window.Create()) {
        return 1;
    }
    TestDriver::RunUntilIdle();
    for (POINT tap : taps) {
        TestDriver::Tap(tap.x, tap.y);
    }
    if (!options.screenshot.empty()) {
        if (!WriteScreenshot(options.screenshot, &error)) {
            std::fprintf(stderr, "tavrenolix-uidemo: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!Screen::Get().IsInteractive()) {
        std::fprintf(stderr, "tavrenolix-uidemo: no display; use --screenshot FILE to see the screen\n");
        return 0;
    }
    MSG msg;
    while (GetMessage(msg, {}, 0, 0)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return static_cast<int>(msg.wParam);
}
