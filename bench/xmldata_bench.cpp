// Benchmark of the XML data file over 50, 500 and 2000 places with 4 cells, 4 periods and 10 actions per
// period each: export against a bare pugixml build-and-save of the same rows, import (read, check, write)
// against a bare pugixml parse of the same file, both sides in each round, with each side's peak memory.
// The counters give each side's quickest round and their ratio.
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

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCellsPerPlace = 4;
constexpr int kPeriodsPerPlace = 4;
constexpr int kActionsPerPeriod = 10;

std::filesystem::path FreshFolder() {
    std::random_device seed;
    auto folder = std::filesystem::temp_directory_path() / ("tvx-xmlbench-" + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    return folder;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
double StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stod(line.substr(field.size() + 1));
        }
    }
    return 0;
}

struct Measured {
    double ms = 0;
    double peakMb = 0; // resident memory above what the process held before

    // Over the rounds: the quickest time (the least disturbed by the rest of the machine), the highest peak.
    void Keep(const Measured& round) {
        ms = ms == 0 ? round.ms : std::min(ms, round.ms);
        peakMb = std::max(peakMb, round.peakMb);
    }
};

// Times `work` and measures its resident peak: the kernel's high-water mark is reset first.
Measured Measure(const std::function<void()>& work) {
    ::malloc_trim(0); // what the last side freed would otherwise hide this one's growth
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = StatusKb("VmRSS");
    const int64_t start = plat::QueryPerformanceCounter();
    work();
    Measured measured;
    measured.ms = static_cast<double>(plat::QueryPerformanceCounter() - start) * 1000.0 /
                  static_cast<double>(plat::QueryPerformanceFrequency());
    measured.peakMb = (StatusKb("VmHWM") - before) / 1024.0;
    return measured;
}

// The places, written in one change so that setting up costs no fsync per row.
void Fill(CDB& db, int places) {
    db.RunInTransaction([&] {
        for (int p = 0; p < places; ++p) {
            CStrPlace place(L"Place " + std::to_wstring(p), L"Description of the place", L"place.png",
                            CStrPlace::kNoId);
            db.GetPlaces()->Insert(place);
            for (int c = 0; c < kCellsPerPlace; ++c) {
                CStrCell cell;
                cell.SetValue(1 + p * kCellsPerPlace + c);
                cell.SetPlace(place.GetKey());
                db.GetCells()->Insert(cell);
            }
            for (int t = 0; t < kPeriodsPerPlace; ++t) {
                CStrPeriod period;
                period.SetName(L"Period " + std::to_wstring(t));
                period.SetIdPlace(place.GetKey());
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

int ExpectedRecords(int places) {
    return 1 + places * (1 + kCellsPerPlace + kPeriodsPerPlace * (1 + kActionsPerPeriod));
}

// The rows as the export reads them, held in memory for the bare side.
struct Rows {
    std::vector<CStrPlace> places;
    std::vector<CStrCell> cells;
    std::vector<CStrPeriod> periods;
    std::vector<CStrAction> actions;
};

std::string Utf8(const std::wstring& text) {
    return pugi::as_utf8(text);
}

template <class Record, class Owner>
std::unordered_map<int, std::vector<const Record*>> ByOwner(const std::vector<Record>& rows, Owner owner) {
    std::unordered_map<int, std::vector<const Record*>> groups;
    for (const Record& row : rows) {
        groups[owner(row)].push_back(&row);
    }
    return groups;
}

template <class Record>
const std::vector<const Record*>& Of(const std::unordered_map<int, std::vector<const Record*>>& groups,
                                     int owner) {
    static const std::vector<const Record*> kNone;
    const auto found = groups.find(owner);
    return found != groups.end() ? found->second : kNone;
}

void BareAction(const CStrAction& action, pugi::xml_node child) {
    static const char* const kTimeNames[3][6] = {
        {"arg_time_1_year", "arg_time_1_month", "arg_time_1_day", "arg_time_1_hour", "arg_time_1_minute",
         "arg_time_1_second"},
        {"arg_time_2_year", "arg_time_2_month", "arg_time_2_day", "arg_time_2_hour", "arg_time_2_minute",
         "arg_time_2_second"},
        {"arg_time_3_year", "arg_time_3_month", "arg_time_3_day", "arg_time_3_hour", "arg_time_3_minute",
         "arg_time_3_second"}};
    child.append_attribute("id").set_value(action.GetId());
    child.append_attribute("type").set_value(action.GetType());
    child.append_attribute("arg_int_1").set_value(action.GetIntOp1());
    child.append_attribute("arg_int_2").set_value(action.GetIntOp2());
    child.append_attribute("arg_int_3").set_value(action.GetIntOp3());
    child.append_attribute("arg_char_1").set_value(Utf8(action.GetSzOp1()).c_str());
    child.append_attribute("arg_char_2").set_value(Utf8(action.GetSzOp2()).c_str());
    child.append_attribute("arg_char_3").set_value(Utf8(action.GetSzOp3()).c_str());
    const plat::SystemTime* times[] = {&action.GetStOp1(), &action.GetStOp2(), &action.GetStOp3()};
    for (int operand = 0; operand < 3; ++operand) {
        const plat::SystemTime& time = *times[operand];
        const uint16_t parts[] = {time.year, time.month, time.day, time.hour, time.minute, time.second};
        for (int part = 0; part < 6; ++part) {
            child.append_attribute(kTimeNames[operand][part]).set_value(parts[part]);
        }
    }
}

// The same elements and attributes as the export, built from the same rows and saved straight with pugixml.
void BareExport(const Rows& rows, const std::filesystem::path& file) {
    const auto cellsOf = ByOwner(rows.cells, [](const CStrCell& row) { return row.GetPlace(); });
    const auto periodsOf = ByOwner(rows.periods, [](const CStrPeriod& row) { return row.GetIdPlace(); });
    const auto actionsOf = ByOwner(rows.actions, [](const CStrAction& row) { return row.GetIdPeriod(); });
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Tavrenolix");
    for (const CStrPlace& place : rows.places) {
        pugi::xml_node element = root.append_child("place");
        element.append_attribute("name").set_value(Utf8(place.GetName()).c_str());
        element.append_attribute("description").set_value(Utf8(place.GetDescription()).c_str());
        element.append_attribute("image").set_value(Utf8(place.GetImage()).c_str());
        element.append_attribute("id").set_value(place.GetKey());
        for (const CStrCell* cell : Of(cellsOf, place.GetKey())) {
            element.append_child("cell").append_attribute("id").set_value(cell->GetValue());
        }
        for (const CStrPeriod* period : Of(periodsOf, place.GetKey())) {
            pugi::xml_node schedule = element.append_child("schedule");
            schedule.append_attribute("name").set_value(Utf8(period->GetName()).c_str());
            schedule.append_attribute("begin_hour").set_value(period->GetBegin().hour);
            schedule.append_attribute("begin_minute").set_value(period->GetBegin().minute);
            schedule.append_attribute("end_hour").set_value(period->GetEnd().hour);
            schedule.append_attribute("end_minute").set_value(period->GetEnd().minute);
            for (const CStrAction* action : Of(actionsOf, period->GetKey())) {
                BareAction(*action, schedule.append_child("action"));
            }
        }
    }
    if (!document.save_file(file.c_str(), "  ", pugi::format_default, pugi::encoding_utf8)) {
        throw std::runtime_error("pugixml could not save");
    }
}

class Silenced {
public:
    Silenced() {
        AppHooks::Reset();
        VornUtils::SetBoxHook(
            [](const std::wstring&, const std::wstring&, unsigned) { return VornUtils::kAnswerOk; });
    }
    ~Silenced() { VornUtils::SetBoxHook(nullptr); }
};

void Report(benchmark::State& state, const Measured& ours, const Measured& bare, const std::string& side,
            const std::filesystem::path& file) {
    const double fileMb = static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    state.counters[side + "_ms"] = ours.ms;
    state.counters["bare_ms"] = bare.ms;
    state.counters["ratio"] = bare.ms > 0 ? ours.ms / bare.ms : 0;
    state.counters["file_mb"] = fileMb;
    state.counters["peak_mb"] = ours.peakMb;
    state.counters["bare_peak_mb"] = bare.peakMb;
    state.counters["peak_to_file"] = fileMb > 0 ? ours.peakMb / fileMb : 0;
}

// Export through CXmlDataFile (which reads the rows from the tables itself) against the bare build and save.
void BM_XmlExport(benchmark::State& state) {
    const Silenced silenced;
    const int places = static_cast<int>(state.range(0));
    const std::filesystem::path folder = FreshFolder();
    const std::filesystem::path file = folder / "Tavrenolix.xml";
    const std::filesystem::path bareFile = folder / "bare.xml";
    CDB source(folder / "source.db");
    source.OpenDB();
    Fill(source, places);
    Rows rows{source.GetPlaces()->CopyAllRecords(), source.GetCells()->CopyAllRecords(),
              source.GetPeriods()->CopyAllRecords(), source.GetActions()->CopyAllRecords()};
    Measured ours;
    Measured bare;
    for (auto _ : state) {
        bare.Keep(Measure([&] { BareExport(rows, bareFile); }));
        const Measured round = Measure([&] {
            if (!CXmlDataFile(source, file).Export()) {
                throw std::runtime_error("export failed");
            }
        });
        ours.Keep(round);
        state.SetIterationTime(round.ms / 1000.0);
    }
    Report(state, ours, bare, "export", file);
    std::filesystem::remove_all(folder);
}

// Import of the export into an empty database against parsing the same file alone.
void BM_XmlImport(benchmark::State& state) {
    const Silenced silenced;
    const int places = static_cast<int>(state.range(0));
    const std::filesystem::path folder = FreshFolder();
    const std::filesystem::path file = folder / "Tavrenolix.xml";
    {
        CDB source(folder / "source.db");
        source.OpenDB();
        Fill(source, places);
        if (!CXmlDataFile(source, file).Export()) {
            throw std::runtime_error("export failed");
        }
    }
    Measured ours;
    Measured bare;
    for (auto _ : state) {
        Measured round;
        bare.Keep(Measure([&] {
            pugi::xml_document parsed;
            if (!parsed.load_file(file.c_str())) {
                throw std::runtime_error("pugixml could not parse the export");
            }
        }));
        {
            CDB target(folder / "target.db");
            target.OpenDB();
            round = Measure([&] { CXmlDataFile(target, file).Import(); });
            if (target.GetRecordCount() != ExpectedRecords(places)) {
                throw std::runtime_error("import lost rows");
            }
        }
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(folder / ("target.db" + std::string(suffix)));
        }
        ours.Keep(round);
        state.SetIterationTime(round.ms / 1000.0);
    }
    Report(state, ours, bare, "import", file);
    std::filesystem::remove_all(folder);
}

// Export and import run over the same sizes, so the two reports line up.
void XmlRounds(benchmark::internal::Benchmark* bench) {
    bench->Args({50})->Args({500})->Args({2000});
    bench->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_XmlExport)->Apply(XmlRounds);
BENCHMARK(BM_XmlImport)->Apply(XmlRounds);

} // namespace
