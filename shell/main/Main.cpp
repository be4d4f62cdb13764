// The tavrenolix program: takes the display options ("--screen WxH", "--headless", "--window",
// "--scale N", "--screenshot FILE") and hands the rest of its arguments, joined by blanks, to WinMain as the
// command line.
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/VornUtils.h"
#include "platform/core/Process.h"
#include "platform/core/Text.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenOptions.h"
#include "shell/WinMain.h"

namespace {

constexpr int kExitUsage = 2;
constexpr HINSTANCE kModuleInstance = 1;
constexpr int kShowCommand = 5; // SW_SHOW, what the phone's shell passes

constexpr const char* kUsageFormat =
    "usage: tavrenolix [--screen WxH] [--headless|--window] [--scale N] [--screenshot FILE]\n"
    "                  [COMMAND LINE...]\n"
    "  --screen WxH       240x320 (default), 320x240, 480x640, 640x480, 240x240 or 480x480.\n"
    "  --headless         no window: look and touch with tavrenolix-device (screenshot, tap, hold,\n"
    "                     key, type, boxes). Without a display this is what happens anyway.\n"
    "  --window           a window, or exit 2 at once when there is no display.\n"
    "  --scale N          the window's pixels per screen pixel, 1 to 8 (default 2).\n"
    "  --screenshot FILE  shows the main window, writes the screen as PNG and ends: exit 0 when the\n"
    "                     main window was drawn; exit 1 when a message box came up first (the PNG\n"
    "                     shows the box, its text goes to standard error) or nothing was ready\n"
    "                     within %u seconds.\n"
    "  A second copy hands its command line to the running one: none brings it to the front,\n"
    "  \"timer_notification_RR_VV\" and \"iddle_notification\" are its notifications.\n";

void PrintUsage(std::FILE* out) {
    std::fprintf(out, kUsageFormat, static_cast<unsigned>(kScreenshotLimitSeconds));
}

std::string JoinArguments(const std::vector<std::string>& args) {
    std::string joined;
    for (const std::string& arg : args) {
        if (!joined.empty())
            joined += ' ';
        joined += arg;
    }
    return joined;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args.front() == "--help" || args.front() == "-h")) {
        PrintUsage(stdout);
        return 0;
    }
    plat::ui::ScreenOptions options;
    std::string error;
    if (!plat::ui::ScreenOptions::Parse(args, options, error)) {
        std::fprintf(stderr, "tavrenolix: %s\n", error.c_str());
        PrintUsage(stderr);
        return kExitUsage;
    }
    // Before anything is claimed or installed: a window without a display is a mistake said at once.
    if (options.display == plat::ui::ScreenOptions::Display::Window &&
        !plat::ui::ScreenOptions::DisplayPresent()) {
        std::fputs(kNoDisplayMessage, stderr);
        return kExitNoDisplay;
    }
    // A screenshot run needs no display.
    if (!options.screenshot.empty() && options.display == plat::ui::ScreenOptions::Display::Auto)
        options.display = plat::ui::ScreenOptions::Display::Headless;
    SetDisplayOptions(options);
    // The utility library's boxes are real boxes on the phone screen.
    plat::ui::InstallMessageBoxHook(VornUtils::SetBoxHook);
    const std::wstring commandLine = plat::Utf8ToWide(JoinArguments(args));
    const int result = WinMain(kModuleInstance, 0, commandLine.c_str(), kShowCommand);
    // Abandoned worker threads may still be running: the process ends here without running the static
    // destructors under them.
    std::fflush(stdout);
    std::fflush(stderr);
    plat::ExitProcessNow(result);
}
