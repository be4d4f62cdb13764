// The guard of a resident program's run ("program.guard" in the device folder): while the program runs it
// holds a lock on the file, which names the program. A clean end (or an end by SIGINT, SIGTERM or SIGHUP)
// removes the file; a program that dies otherwise leaves it behind with nobody holding it. The
// notification launcher watches the file and starts the program again, once; the next run sees that the
// last one died.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace plat {

class ProgramGuard {
public:
    // How the run before this one ended.
    enum class LastRun { Clean, Died };

    static std::filesystem::path DefaultFile();

    // Takes the guard for this process, which runs the executable it was started from. Null with a
    // one-line reason when the file cannot be written or locked. Only one guard is armed per process.
    static std::unique_ptr<ProgramGuard> Arm(LastRun& lastRun, std::string& error,
                                             const std::filesystem::path& file = DefaultFile());
    // The clean end: the file goes, then the lock.
    ~ProgramGuard();
    ProgramGuard(const ProgramGuard&) = delete;
    ProgramGuard& operator=(const ProgramGuard&) = delete;

    // For a deliberate end that skips the destructors (an immediate restart, a missing skin): removes the
    // armed guard's file, so that the end is not taken for a death. Any thread; nothing when none is armed.
    static void DisarmForExit();

    // The launcher's side. True while there is a run to watch: the file is there, and either its program
    // holds it or it was started again only a short while ago and has not taken it yet.
    static bool IsWatched(const std::filesystem::path& file = DefaultFile());
    // When the file's program died (the file is there, nobody holds it, and it was not started again yet):
    // marks the file as restarted and returns the program to start. Nothing otherwise.
    static std::optional<std::filesystem::path>
    TakeDiedProgram(const std::filesystem::path& file = DefaultFile());

private:
    ProgramGuard(std::filesystem::path file, int fd);

    std::filesystem::path m_file;
    int m_fd;
};

} // namespace plat
