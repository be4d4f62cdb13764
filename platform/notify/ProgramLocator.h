// Finding a program of this build on the host: the file an environment variable names, else the file
// beside the running executable or one folder up (where programs and test binaries land).
#pragma once

#include <filesystem>
#include <optional>

namespace plat {

class ProgramLocator {
public:
    // A regular file this user may run.
    static bool IsExecutableFile(const std::filesystem::path& path);
    // $variable when it is set (nothing when that file cannot run), else fileName beside this
    // executable or one folder up; nothing when neither holds a file that can run.
    static std::optional<std::filesystem::path> Find(const char* variable, const char* fileName);
};

} // namespace plat
