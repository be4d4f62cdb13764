// Resolution of notification application paths and the detached start of their programs.
// No shell is involved: the command line reaches the program as one argv entry, whatever it holds.
#include "platform/notify/ProgramLauncher.h"

#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Text.h"

#include <cstdlib>
#include <cwctype>
#include <system_error>
#include <unistd.h>

namespace plat {

namespace {

constexpr const char* kProgramVariable = "TAVRENOLIX_PROGRAM";
constexpr const char* kProgramFileName = "tavrenolix";

bool isExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

bool equalsIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    }
    return true;
}

std::optional<std::filesystem::path> theProgram() {
    if (const char* configured = std::getenv(kProgramVariable); configured && *configured) {
        if (isExecutableFile(configured))
            return std::filesystem::path(configured);
        return std::nullopt;
    }
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    // Programs land at the top of the build folder; test binaries one folder below it.
    for (const auto& folder : {self.parent_path(), self.parent_path().parent_path()}) {
        if (isExecutableFile(folder / kProgramFileName))
            return folder / kProgramFileName;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> ProgramLauncher::ResolveProgram(const std::wstring& application) {
    if (application.empty())
        return std::nullopt;
    if (application.front() == L'/') {
        std::filesystem::path host(WideToUtf8(application));
        return isExecutableFile(host) ? std::optional(host) : std::nullopt;
    }
    // The phone's own file system does not tell case apart, so neither does the program's own path.
    if (equalsIgnoringCase(application, kModulePhonePath))
        return theProgram();
    auto host = HostPath(application);
    return isExecutableFile(host) ? std::optional(host) : std::nullopt;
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
