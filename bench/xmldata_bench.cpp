// Benchmark of the XML data file: export and import of 500 places with 4 cells, 4 periods and 10 actions per
// period each, against parsing the same file alone with pugixml in the same run.
#include "data/DB.h"
#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "data/XmlDataFile.h"
#include "foundation/AppHooks.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// Together these make 500 places, 2,000 cells, 2,000 periods and 20,000 actions, 24,500 rows in
// all.
constexpr int kPlaces = 500;
constexpr int kCellsPerPlace = 4;
constexpr int kPeriodsPerPlace = 4;
constexpr int kActionsPerPeriod = 10;

double ElapsedMs(int64_t start) {
    return static_cast<double>(plat::QueryPerformanceCounter() - start) * 1000.0 /
           static_cast<double>(plat::QueryPerformanceFrequency());
}

std::filesystem::path FreshFolder() {
    std::random_device seed;
    auto folder = std::filesystem::temp_directory_path() / ("tvx-xmlbench-" + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    return folder;
}

// The places, written in one change so that setting up costs no fsync per row.
void Fill(CDB& db) {
    // If an insert throws, RunInTransaction rolls back all the rows and passes the exception on to
    // the benchmark.
    db.RunInTransaction([&] {
        for (int p = 0; p < kPlaces; ++p) {
            CStrPlace place(L"Place " + std::to_wstring(p), L"Description of the place", L"place.png",
                            CStrPlace::kNoId);
            // The place goes in before its cells and periods because they store its key, which is
            // read back after the insert. Periods precede their actions for the same reason.
            db.GetPlaces()->Insert(place);
            for (int c = 0; c < kCellsPerPlace; ++c) {
                CStrCell cell;
                // Gives every cell its own value, from 1 to 2,000: place 3, cell 2 gets 1 + 3 * 4
                // + 2 = 15.
                cell.SetValue(1 + p * kCellsPerPlace + c);
                cell.SetPlace(place.GetKey());
                db.GetCells()->Insert(cell);
            }
            for (int t = 0; t < kPeriodsPerPlace; ++t) {
                CStrPeriod period;
                period.SetName(L"Period " + std::to_wstring(t));
                period.SetIdPlace(place.GetKey());
                // The fifth field is the hour and the sixth the minute. The four periods run 0:00
                // to 5:30, 6:00 to 11:30, 12:00 to 17:30 and 18:00 to 23:30, so none overlap or
                // cross midnight.
                period.SetBegin({0, 0, 0, 0, static_cast<uint16_t>(t * 6), 0, 0, 0});
                period.SetEnd({0, 0, 0, 0, static_cast<uint16_t>(t * 6 + 5), 30, 0, 0});
                db.GetPeriods()->Insert(period);
                for (int a = 0; a < kActionsPerPeriod; ++a) {
                    CStrAction action;
                    action.SetIdPeriod(period.GetKey());
                    action.SetId(a);
                    action.SetType(a % 2);
                    action.SetIntOp1(a);
                    action.SetIntOp2(1111100);
                    action.SetSzOp1(L"operand text");
                    db.GetActions()->Insert(action);
                }
            }
        }
    });
}

void BM_XmlDataFile(benchmark::State& state) {
    AppHooks::Reset();
    // Message boxes are answered with OK at once, so none can hold up the run waiting for a user.
    VornUtils::SetBoxHook(
        [](const std::wstring&, const std::wstring&, unsigned) { return VornUtils::kAnswerOk; });
    const std::filesystem::path folder = FreshFolder();
    const std::filesystem::path file = folder / "Tavrenolix.xml";
    for (auto _ : state) {
        double exportMs = 0;
        {
            // Export reaches the rows through the one database object: keep a single one alive at a time.
            CDB source(folder / "source.db");
            source.OpenDB();
            Fill(source);
            // The clock starts after Fill and is read before the block ends, so neither filling
            // nor unmounting counts as export time.
            const int64_t start = plat::QueryPerformanceCounter();
            if (!CXmlDataFile(source, file).Export()) {
                throw std::runtime_error("export failed");
            }
            exportMs = ElapsedMs(start);
        }
        // The volume is unmounted when the block above ends, so the file can go. Left in place, it
        // would give a further pass its old rows as well as the new ones.
        std::filesystem::remove(folder / "source.db");

        int64_t start = plat::QueryPerformanceCounter();
        pugi::xml_document parsed;
        if (!parsed.load_file(file.c_str())) {
            throw std::runtime_error("pugixml could not parse the export");
        }
        const double parseMs = ElapsedMs(start);

        double importMs = 0;
        {
            CDB target(folder / "target.db");
            target.OpenDB();
            start = plat::QueryPerformanceCounter();
            CXmlDataFile(target, file).Import();
            importMs = ElapsedMs(start);
            // The leading 1 is the default place that a new volume creates for itself. The rest is
            // 500 * (1 + 4 + 4 * 11) = 24,500, so 24,501 rows are expected.
            if (target.GetRecordCount() !=
                1 + kPlaces * (1 + kCellsPerPlace + kPeriodsPerPlace * (1 + kActionsPerPeriod))) {
                throw std::runtime_error("import lost rows");
            }
        }
        std::filesystem::remove(folder / "target.db");

        state.counters["export_ms"] = exportMs;
        state.counters["import_ms"] = importMs;
        state.counters["pugixml_parse_ms"] = parseMs;
        // Shows how many times longer the import takes than parsing alone; a parse time of zero
        // reports 0.
        state.counters["import_to_parse_ratio"] = parseMs > 0 ? importMs / parseMs : 0;
        state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
    }
    VornUtils::SetBoxHook(nullptr);
    // The folder goes last, because each pass writes the export into it and reads its size for
    // file_kb.
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_XmlDataFile)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
