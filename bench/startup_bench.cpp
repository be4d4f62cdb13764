// Start-up of the program against a yardstick: both are started as processes, side by side in alternating
// order each round. "frame" is the time from the start to the first write of the frame file (the program's
// --screenshot of its first painted main window; the yardstick's largest theme picture), "exit" the time
// from that write to the end of the process, so the writing of the file is in it. Installed: a device the
// program ran on before; fresh: a new device folder every round (the program installs itself, the yardstick
// makes the volume and decodes the shipped theme). TVX_BENCH_PROGRAM names another build of the program
// to time (an older one, for a before and after).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/FileWatch.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "tests/support/TempDevice.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kRunLimitMs = 30'000;
constexpr const char* kFrameName = "frame.png";

struct Timing {
    double frameMs = 0;
    double exitMs = 0;
};

// Starts the program, times its first write of the frame file and its end.
std::optional<Timing> TimeRun(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::filesystem::path& frameFolder) {
    std::error_code ignored;
    std::filesystem::remove(frameFolder / kFrameName, ignored);
    plat::Event written(true, false);
    plat::FileWatch watch(frameFolder, {kFrameName}, written);
    if (!watch.IsWatching())
        return std::nullopt;
    const Clock::time_point start = Clock::now();
    const std::optional<plat::ProcessId> pid = plat::StartProcess(program, args);
    if (!pid)
        return std::nullopt;
    const bool wrote = written.Wait(kRunLimitMs) == plat::WaitResult::Signaled;
    const Clock::time_point frame = Clock::now();
    const std::optional<int> code = plat::WaitForProcess(*pid, kRunLimitMs);
    const Clock::time_point end = Clock::now();
    if (!wrote || code != 0)
        return std::nullopt;
    const auto ms = [](Clock::duration span) {
        return std::chrono::duration<double, std::milli>(span).count();
    };
    return Timing{ms(frame - start), ms(end - frame)};
}

std::filesystem::path Program() {
    const char* other = std::getenv("TVX_BENCH_PROGRAM");
    return other != nullptr && *other != '\0' ? std::filesystem::path(other)
                                              : std::filesystem::path(TVX_PROGRAM);
}

void BM_Startup(benchmark::State& state) {
    const bool fresh = state.range(0) != 0;
    ::setenv("TAVRENOLIX_SHARE", TVX_SOURCE_DIR "/share", 1);
    tvx_test::TempDevice frames("tvx-startup-frames");
    const std::filesystem::path frame = frames.Folder() / kFrameName;
    auto device = std::make_unique<tvx_test::TempDevice>("tvx-startup-bench");
    const auto runProgram = [&] {
        return TimeRun(Program(), {"--headless", "--screenshot", frame.string()}, frames.Folder());
    };
    const auto runYardstick = [&] {
        std::error_code ignored;
        std::filesystem::create_directories(plat::ProgramFolder(), ignored);
        const std::filesystem::path theme =
            fresh ? std::filesystem::path(TVX_SOURCE_DIR "/share/themes/default/qvga")
                  : plat::ProgramFolder() / "themes/default/qvga";
        return TimeRun(TVX_YARDSTICK,
                       {(plat::ProgramFolder() / "tavren.db").string(), theme.string(), frame.string()},
                       frames.Folder());
    };
    // Each side of a fresh round gets a device of its own.
    const auto nextDevice = [&] {
        if (!fresh)
            return;
        device.reset(); // first: a device folder puts back the variable it found
        device = std::make_unique<tvx_test::TempDevice>("tvx-startup-bench");
    };
    if (!fresh && !runProgram()) {
        state.SkipWithError("the program did not write its first frame");
        return;
    }
    Timing program;
    Timing yardstick;
    long rounds = 0;
    for (auto _ : state) {
        std::optional<Timing> ours;
        std::optional<Timing> bare;
        // Alternating which goes first, so that neither always finds the caches the other warmed.
        nextDevice();
        if (rounds % 2 == 0) {
            ours = runProgram();
            nextDevice();
            bare = runYardstick();
        } else {
            bare = runYardstick();
            nextDevice();
            ours = runProgram();
        }
        if (!ours || !bare) {
            state.SkipWithError(!ours ? "the program did not write its first frame" : "the yardstick failed");
            return;
        }
        state.SetIterationTime(ours->frameMs / 1000);
        program.frameMs += ours->frameMs;
        program.exitMs += ours->exitMs;
        yardstick.frameMs += bare->frameMs;
        yardstick.exitMs += bare->exitMs;
        ++rounds;
    }
    if (rounds == 0)
        return;
    state.counters["frame_ms"] = program.frameMs / rounds;
    state.counters["bare_frame_ms"] = yardstick.frameMs / rounds;
    state.counters["frame_ratio"] = program.frameMs / yardstick.frameMs;
    state.counters["exit_ms"] = program.exitMs / rounds;
    state.counters["bare_exit_ms"] = yardstick.exitMs / rounds;
}

} // namespace

BENCHMARK(BM_Startup)
    ->ArgName("fresh")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
