// Opening the twenty-control demo dialog (template, controls, WM_INITDIALOG, first paint) and closing
// it again, at the phone's small and high-resolution portrait screens. Reports the time per open.
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "tools/uidemo/DemoDialog.h"

#include <benchmark/benchmark.h>

namespace {

using namespace plat::ui;

void BM_OpenAndCloseDemoDialog(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::string error;
    if (!uidemo::DemoDialog::LoadResources(&error) || !Screen::Get().SetSize(width, height)) {
        state.SkipWithError(error.empty() ? "no screen of that size" : error.c_str());
        return;
    }
    uidemo::DemoDialog demo(TVX_UIDEMO_IMAGE);
    for (auto _ : state) {
        const HWND dialog = demo.Open({});
        TestDriver::RunUntilIdle(); // the first paint
        Screen::Get().Compose();
        benchmark::DoNotOptimize(dialog);
        DestroyWindow(dialog);
        TestDriver::RunUntilIdle();
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
    TestDriver::Reset();
}

BENCHMARK(BM_OpenAndCloseDemoDialog)->Args({240, 320})->Args({480, 640})->Unit(benchmark::kMicrosecond);

} // namespace
