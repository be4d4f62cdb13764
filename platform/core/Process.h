// Starting other programs (an argument vector, never a shell), waiting for them, and this process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace plat {

using ProcessId = int;

// Starts program with args (after argv[0], which is the program path) and the current environment.
// Descriptors other than 0, 1, 2 are not inherited. nullopt when the program could not be started.
std::optional<ProcessId> StartProcess(const std::filesystem::path& program,
                                      const std::vector<std::string>& args, std::error_code* error = nullptr);
// The same, but the program runs in a session of its own and is not our child: it outlives us and
// nobody has to wait for it. Returns its process id.
std::optional<ProcessId> StartDetachedProcess(const std::filesystem::path& program,
                                              const std::vector<std::string>& args,
                                              std::error_code* error = nullptr);
// Waits for a child started by StartProcess, in real time (another process does not follow a test's
// virtual clock). Its exit code, 128 + signal when a signal ended it; nullopt on time-out or error.
std::optional<int> WaitForProcess(ProcessId pid, uint32_t timeoutMs);
// True while a process with this id exists.
bool IsProcessAlive(ProcessId pid);

// SIGINT and SIGTERM held back from the calling thread and the threads it starts while this lives, so
// that Wait can take one: a program that serves until stopped then tidies up before it ends.
class StopSignals {
public:
    StopSignals();
    ~StopSignals(); // the previous mask again
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Blocks until one of them comes; its number.
    int Wait();

private:
    struct Mask;
    std::unique_ptr<Mask> m_previous;
};

ProcessId CurrentProcessId();
// Bytes this process's heap hands out now (the blocks in use, not what it keeps free).
std::uint64_t HeapBytesInUse();
// Ends the process at once, without running destructors or exit handlers.
[[noreturn]] void ExitProcessNow(int code);

} // namespace plat
