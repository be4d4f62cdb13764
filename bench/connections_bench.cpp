// The connections manager's rebuild of its entries (the work of each status notice on the GUI thread): a
// single entry under the fresh device's provider tree beside 50 entries under 500 provider keys.
#include "platform/device/RemoteAccess.h"
#include "schedule/ConnectionsMgr.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int kEntries = 50;
constexpr int kProviderKeys = 500;
constexpr int kKeysPerGroup = 10;

// A fresh device folder for the process: $TAVRENOLIX_DEVICE points at it.
void UseFreshDevice() {
    std::random_device seed;
    const auto folder =
        std::filesystem::temp_directory_path() / ("tvx-connections-bench-" + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    ::setenv("TAVRENOLIX_DEVICE", folder.c_str(), 1);
}

// Provider keys in groups below the providers key; the phonebook's entries are spread across the groups.
void FillLargePhonebook() {
    const std::wstring root = plat::kConnMgrProvidersKey;
    int entries = 0;
    for (int key = 0; key < kProviderKeys; ++key) {
        const std::wstring group = root + L"\\Group" + std::to_wstring(key / kKeysPerGroup);
        const std::wstring name = L"Net" + std::to_wstring(key);
        const std::wstring network = L"{net-" + std::to_wstring(key) + L"}";
        plat::WriteConnMgrProvider(group + L"\\" + name, network);
        if (key % (kProviderKeys / kEntries) == 0 && entries < kEntries - 1) {
            plat::AddRasEntry(name, network);
            ++entries;
        }
    }
}

void Rebuild(benchmark::State& state) {
    CConnectionsMgr manager;
    for (auto _ : state) {
        manager.EnumEntries();
        benchmark::DoNotOptimize(manager.GetEntries().size());
    }
    state.counters["entries"] = static_cast<double>(manager.GetEntries().size());
}

void BM_RebuildSingleEntry(benchmark::State& state) {
    Rebuild(state);
}

void BM_RebuildFiftyEntriesUnder500Keys(benchmark::State& state) {
    static const bool filled = (FillLargePhonebook(), true);
    benchmark::DoNotOptimize(filled);
    Rebuild(state);
}

const bool s_device = (UseFreshDevice(), plat::ListRasEntries().has_value());

} // namespace

BENCHMARK(BM_RebuildSingleEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildFiftyEntriesUnder500Keys)->Unit(benchmark::kMillisecond);
