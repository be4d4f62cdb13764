// The program's entry: only one copy runs; a further copy hands its command line to the running one and
// ends. The first copy opens the screen, installs the program on a fresh device and runs the application.
#pragma once

#include "platform/ui/ScreenOptions.h"
#include "shell/App.h"

// How the first copy opens the screen; set by the program's main before WinMain (default: automatic).
void SetDisplayOptions(const plat::ui::ScreenOptions& options);

// The entry's result: 0 for a forwarding copy, else what the application's run returned.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const wchar_t* commandLine, int showCommand);
