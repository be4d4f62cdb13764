// Finding a program of this build on the host. A variable that is set but names nothing runnable is an
// answer in itself: falling back to a neighbour then would start a program the caller did not choose.
#include "platform/notify/ProgramLocator.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace plat {

bool ProgramLocator::IsExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> ProgramLocator::Find(const char* variable, const char* fileName) {
    if (const char* configured = std::getenv(variable); configured && *configured) {
        if (IsExecutableFile(configured))
            return std::filesystem::path(configured);
        return std::nullopt;
    }
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    // Programs land at the top of the build folder; test binaries one folder below it.
    for (const auto& folder : {self.parent_path(), self.parent_path().parent_path()}) {
        if (IsExecutableFile(folder / fileName))
            return folder / fileName;
    }
    return std::nullopt;
}

} // namespace plat
