// Resolution of notification application paths and the detached start of their programs.
// No shell is involved: the command line reaches the program as one argv entry, whatever it holds.
#include "platform/notify/ProgramLauncher.h"

#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Text.h"
#include "platform/notify/ProgramLocator.h"

#include <cwctype>
#include <system_error>

namespace plat {

namespace {

constexpr const char* kProgramVariable = "TAVRENOLIX_PROGRAM";
constexpr const char* kProgramFileName = "tavrenolix";

bool equalsIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::filesystem::path> ProgramLauncher::ResolveProgram(const std::wstring& application) {
    if (application.empty())
        return std::nullopt;
    if (application.front() == L'/') {
        std::filesystem::path host(WideToUtf8(application));
        return ProgramLocator::IsExecutableFile(host) ? std::optional(host) : std::nullopt;
    }
    // The phone's own file system does not tell case apart, so neither does the program's own path.
    if (equalsIgnoringCase(application, kModulePhonePath))
        return ProgramLocator::Find(kProgramVariable, kProgramFileName);
    auto host = HostPath(application);
    return ProgramLocator::IsExecutableFile(host) ? std::optional(host) : std::nullopt;
}

std::vector<std::string> ProgramLauncher::Arguments(const NotificationTrigger& trigger) {
    if (!trigger.arguments || trigger.arguments->empty())
        return {};
    return {WideToUtf8(*trigger.arguments)};
}

bool ProgramLauncher::Launch(const NotificationTrigger& trigger, std::string& error) {
    auto program = ResolveProgram(trigger.application);
    if (!program) {
        error = "no program to start for " + WideToUtf8(trigger.application);
        return false;
    }
    std::error_code startError;
    if (!StartDetachedProcess(*program, Arguments(trigger), &startError)) {
        error = "cannot start " + program->string() + ": " + startError.message();
        return false;
    }
    return true;
}

} // namespace plat
