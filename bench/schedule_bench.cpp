// The first period start after launch over N places (4 cells, 4 periods of 10 actions each): the engine's
// deciding (the cell's place, the period of the hour) and the period's start actions, with the real period
// actions on the virtual clock (their sleeps cost no time, so the wall time is the busy time). Cold: a newly
// opened database whose tables have read nothing yet, as at launch; launch: cold, with the engine's reading
// ahead of the actions started where the engine starts it, when it posts the period's start, and the worker's
// pause after the deciding (real time, not counted) before the start actions; warm: every table read. Each
// round's database, engine and actions are made and ended outside the timed part.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "data/DB.h"
#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"
#include "platform/registry/DeviceDb.h"
#include "schedule/PeriodActions.h"
#include "schedule/ScheduleEngine.h"
#include "tests/support/TempDevice.h"

namespace {

constexpr int kCellsPerPlace = 4;
constexpr int kPeriodsPerPlace = 4;
constexpr int kActionsPerPeriod = 10;
// The virtual hour of the start: inside each place's second period (06:00-11:30).
constexpr uint16_t kHour = 8;

// The places, written in one change; each period runs a few of the engine's own actions and device changes.
void Fill(CDB& db, int places) {
    db.RunInTransaction([&] {
        for (int p = 0; p < places; ++p) {
            CStrPlace place(L"Place " + std::to_wstring(p), L"", L"", CStrPlace::kNoId);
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
                    action.SetIntOp2(1111111); // every day
                    db.GetActions()->Insert(action);
                }
            }
        }
    });
}

// One device with the places written once per size; each round opens the volume anew.
class BenchDevice {
public:
    explicit BenchDevice(int places) : m_device("tvx-schedule-bench") {
        plat::DeviceDb::SetWatcherEnabled(false);
        VornUtils::SetBoxHook(
            [](const std::wstring&, const std::wstring&, unsigned) { return VornUtils::kAnswerOk; });
        CDB db(Volume());
        m_ready = db.OpenDB() == 1;
        if (m_ready)
            Fill(db, places);
    }
    bool ready() const { return m_ready; }
    std::filesystem::path Volume() const { return m_device.Folder() / "bench.db"; }

private:
    tvx_test::TempDevice m_device;
    bool m_ready = false;
};

double Ms(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

void BM_FirstPeriodStart(benchmark::State& state) {
    const int places = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1)); // 0 cold, 1 launch, 2 warm
    BenchDevice device(places);
    if (!device.ready()) {
        state.SkipWithError("no database");
        return;
    }
    auto clock = std::make_shared<plat::VirtualClock>(plat::SystemTime{2007, 3, 1, 4, kHour, 0, 0, 0});
    plat::ScopedClock scoped(clock);
    int round = 0;
    double decideMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<CDB>(device.Volume());
        db->OpenDB();
        if (mode == 2)
            for (CTable* table : std::initializer_list<CTable*>{db->GetPlaces(), db->GetCells(),
                                                                db->GetPeriods(), db->GetActions()})
                table->EnsureCache();
        auto engine = std::make_unique<CScheduleEngine>();
        auto actions = std::make_unique<CPeriodActions>(CPeriodActions::Hooks{}, db.get());
        // A different place every round, spread over the table.
        const int placeIndex = (round++ * 7919) % places;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        CStrCell cell;
        cell.SetValue(1 + placeIndex * kCellsPerPlace);
        if (!db->GetCells()->FindAndFill(cell)) {
            state.SkipWithError("the cell has no place");
            return;
        }
        CStrPlace place;
        place.SetKey(cell.GetPlace());
        db->GetPlaces()->FindAndFill(place);
        CStrPeriod period;
        if (!engine->GetPeriodForNow(period, place.GetKey())) {
            state.SkipWithError("no period for now");
            return;
        }
        decideMs += Ms(std::chrono::steady_clock::now() - start);
        if (mode == 1) {
            engine->ReadActionsAhead(period.GetKey());
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(WorkerThread::kPauseAfterCommandMs));
            state.ResumeTiming();
        }
        actions->RunStartActions(period.GetKey());

        // The round's objects go out of time: their end is no part of the start.
        state.PauseTiming();
        actions->WaitForThreads(0);
        actions.reset();
        engine.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["decide_ms"] = decideMs / round;
}

} // namespace

BENCHMARK(BM_FirstPeriodStart)
    ->ArgNames({"places", "mode"})
    ->ArgsProduct({{500, 2000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
