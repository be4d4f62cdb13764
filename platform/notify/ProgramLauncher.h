// Starting the program a notification names: the phone path of the application is mapped to a file on
// this machine and started detached, with the notification's command line as its one argument.
#pragma once

#include "platform/notify/NotificationTrigger.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class ProgramLauncher {
public:
    // The real executable for an application path: the program's own phone path names the tavrenolix
    // program ($TAVRENOLIX_PROGRAM, else "tavrenolix" beside this executable or one folder up); any other
    // phone path ("\...") a file under the device folder; an absolute host path ("/...") itself.
    // Empty when nothing executable is there.
    static std::optional<std::filesystem::path> ResolveProgram(const std::wstring& application);
    // The arguments after argv[0]: the command line as one entry, none when absent or empty.
    static std::vector<std::string> Arguments(const NotificationTrigger& trigger);
    // Starts the program detached; false with a one-line reason in error.
    static bool Launch(const NotificationTrigger& trigger, std::string& error);
};

} // namespace plat
