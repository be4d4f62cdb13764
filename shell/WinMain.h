// The program's entry: only one copy runs; a further copy hands its command line to the running one and
// ends. The first copy opens the screen, installs the program on a fresh device and runs the application.
#pragma once

#include "platform/ui/ScreenOptions.h"
#include "shell/App.h"

#include <cstdint>

// The longest a "--screenshot" run waits for its screen before it ends as a failure.
constexpr std::uint32_t kScreenshotLimitSeconds = 30;
// What a program without "--window" or "--headless" says when it finds no display.
constexpr const char* kHeadlessHint =
    "tavrenolix: no display, running headless. Look and touch with the device tool:\n"
    "  tavrenolix-device screenshot FILE, tap X Y, hold X Y, key NAME, type TEXT, boxes\n";
// What a "--window" program says when it finds no display; it ends with kExitNoDisplay.
constexpr const char* kNoDisplayMessage =
    "tavrenolix: --window needs a display, and none is there (DISPLAY and WAYLAND_DISPLAY are not set,\n"
    "or the window cannot be opened). Leave --window out to run headless.\n";
constexpr int kExitNoDisplay = 2;

// How the first copy opens the screen; set by the program's main before WinMain (default: automatic).
void SetDisplayOptions(const plat::ui::ScreenOptions& options);

// The entry's result: 0 for a forwarding copy, else what the application's run returned.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const wchar_t* commandLine, int showCommand);
