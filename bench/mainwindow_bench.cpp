// Benchmarks of the main window's painting on the headless screen with the default theme and the program's
// database open with a place in it (the place button reads it on every paint): a full repaint at 240x320 and
// 480x640, and a burst of 100 level changes (how many repaints it costs, time per repaint).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "data/DB.h"
#include "data/TablePlaces.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/VornUtils.h"
#include "platform/install/Installer.h"
#include "platform/notify/UserNotifications.h"
#include "platform/registry/DeviceDb.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "schedule/RilMgr.h"
#include "shell/WindowMain.h"
#include "tests/support/TempDevice.h"
#include "windows/ButtonOwnCurrentLocation.h"

namespace {

using namespace plat::ui;

constexpr int kBurstChanges = 100;

// The main window with its own paints counted and its indicator hook reachable.
class CBenchWindow : public CWindowMain {
public:
    CBenchWindow() : CWindowMain(true) {}
    long paints = 0;
    void Indicator(CRilMgr::Indicator indicator) { InvalidateIndicator(static_cast<int>(indicator)); }

protected:
    LRESULT OnPaint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        ++paints;
        return CWindowMain::OnPaint(hwnd, message, wParam, lParam);
    }
};

// The program's database with one place, which the registry names as the last one: the phone reports no area
// yet, so the place button shows that place.
struct BenchDatabase {
    static constexpr const wchar_t* kPlaceName = L"Home";
    BenchDatabase() {
        db.OpenDB();
        CStrPlace home(kPlaceName, L"", L"", CStrPlace::kNoId);
        db.GetPlaces()->Insert(home);
        CRegistrySettings::GetInstance()->SetDWORD(Settings::kLastPlace,
                                                   static_cast<std::uint32_t>(home.GetKey()));
    }
    CDB db;
};

// One installed device for the whole run; boxes are answered without being shown.
class BenchDevice {
public:
    BenchDevice() : m_device("tvx-mainwindow-bench") {
        ::setenv("TAVRENOLIX_SHARE", TVX_SOURCE_DIR "/share", 1);
        plat::SetLauncherStartHook([] {});
        plat::DeviceDb::SetWatcherEnabled(false);
        std::string error;
        m_ready = !m_device.Folder().empty() &&
                  plat::InstallIfFresh({}, &error) != plat::InstallResult::Failed &&
                  Resources::Get().Load(TVX_SOURCE_DIR "/resources");
        VornUtils::SetBoxHook(
            [](const std::wstring&, const std::wstring&, unsigned) { return VornUtils::kAnswerOk; });
        if (m_ready)
            m_database = std::make_unique<BenchDatabase>();
    }
    bool ready() const { return m_ready; }

private:
    tvx_test::TempDevice m_device;
    bool m_ready = false;
    std::unique_ptr<BenchDatabase> m_database;
};

BenchDevice& Device() {
    static BenchDevice device;
    return device;
}

// A shown main window on a screen of the given size, with a location manager for the levels.
class ShownWindow {
public:
    ShownWindow(int width, int height) {
        Screen::Get().SetSize(width, height);
        UnregisterClass(CWindowMain::kClassName);
        m_window = std::make_unique<CBenchWindow>();
        m_created = m_window->Create(0, L"", 0);
        m_location = std::make_unique<CRilMgr>();
        if (m_created) {
            ShowWindow(m_window->GetHWND(), SW_SHOW);
            TestDriver::RunUntilIdle();
        }
    }
    ~ShownWindow() {
        m_location.reset();
        m_window.reset();
        TestDriver::Reset();
        UnregisterClass(CWindowMain::kClassName);
    }
    bool created() const { return m_created; }
    CBenchWindow& window() { return *m_window; }
    CRilMgr& location() { return *m_location; }

private:
    std::unique_ptr<CBenchWindow> m_window;
    std::unique_ptr<CRilMgr> m_location;
    bool m_created = false;
};

// The window and its nine buttons painted again, all of it.
void BM_FullRepaint(benchmark::State& state) {
    if (!Device().ready()) {
        state.SkipWithError("no installed device");
        return;
    }
    ShownWindow shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!shown.created()) {
        state.SkipWithError("no main window");
        return;
    }
    const HWND hwnd = shown.window().GetHWND();
    const long before = shown.window().paints;
    for (auto _ : state) {
        InvalidateRect(hwnd, nullptr, true);
        UpdateWindow(hwnd);
    }
    const CButtonOwnCurrentLocation* place = shown.window().GetPlaceButton();
    if (place == nullptr || place->GetPlace().GetName() != BenchDatabase::kPlaceName) {
        state.SkipWithError("the place button did not read the place");
    }
    state.counters["window_paints"] = benchmark::Counter(static_cast<double>(shown.window().paints - before),
                                                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRepaint)->Args({240, 320})->Args({480, 640})->Unit(benchmark::kMicrosecond);

// Battery and signal changing in turns, as the location manager reports them, then the queue runs.
void BM_LevelBurst(benchmark::State& state) {
    if (!Device().ready()) {
        state.SkipWithError("no installed device");
        return;
    }
    ShownWindow shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!shown.created()) {
        state.SkipWithError("no main window");
        return;
    }
    const long before = shown.window().paints;
    for (auto _ : state) {
        for (int change = 0; change < kBurstChanges; ++change) {
            const bool battery = change % 2 == 0;
            if (battery)
                shown.location().SetBatteryPercent(change);
            else
                shown.location().SetSignalPercent(change);
            shown.window().Indicator(battery ? CRilMgr::Indicator::Battery : CRilMgr::Indicator::Signal);
        }
        TestDriver::RunUntilIdle();
    }
    const double repaints = static_cast<double>(shown.window().paints - before);
    state.counters["repaints_per_burst"] = benchmark::Counter(repaints, benchmark::Counter::kAvgIterations);
    state.counters["seconds_per_repaint"] =
        benchmark::Counter(repaints, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelBurst)->Args({240, 320})->Args({480, 640})->Unit(benchmark::kMicrosecond);

} // namespace
