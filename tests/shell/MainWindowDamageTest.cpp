// Tests of the main window's partial repaints in the started application: after a change of the phone
// the window shows what a repaint of everything shows, its buttons included.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ShellEnvironment.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "shell/AppConnMgr.h"
#include "shell/WindowMain.h"
#include "windows/ButtonOwnDrawImage.h"

namespace {

using namespace plat::ui;

class MainWindowDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        ShellEnvironment::ClearBoxes();
    }
    void TearDown() override {
        Change([](plat::PhoneState& state) { state = plat::PhoneState{}; });
        TestDriver::Reset();
    }

    static void Change(const std::function<void(plat::PhoneState&)>& change) {
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update(change));
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
    }
    // The managers answer on their own threads, some after a request of their own: let them all finish.
    static void Settle() {
        for (int round = 0; round < 8; ++round) {
            ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
            TestDriver::RunUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        TestDriver::RunUntilIdle();
    }
    static std::vector<COLORREF> Pixels(HWND hwnd) {
        RECT client;
        EXPECT_TRUE(GetClientRect(hwnd, client));
        std::vector<COLORREF> pixels;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                pixels.push_back(TestDriver::ClientPixel(hwnd, x, y));
        return pixels;
    }
    // Where two pictures of the client area differ, as "N pixels in left,top-right,bottom"; empty: nowhere.
    static std::string Differences(HWND hwnd, const std::vector<COLORREF>& a,
                                   const std::vector<COLORREF>& b) {
        RECT client;
        EXPECT_TRUE(GetClientRect(hwnd, client));
        if (a.size() != b.size())
            return "sizes differ";
        RECT box{client.right, client.bottom, 0, 0};
        std::size_t count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i])
                continue;
            ++count;
            const int x = static_cast<int>(i) % client.right;
            const int y = static_cast<int>(i) / client.right;
            box = RECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
        }
        if (count == 0)
            return "";
        return std::to_string(count) + " pixels in " + std::to_string(box.left) + "," +
               std::to_string(box.top) + "-" + std::to_string(box.right) + "," + std::to_string(box.bottom);
    }
    // Everything painted again: the window, then each of its buttons over it.
    static std::vector<COLORREF> FullRepaint(CWindowMain& window) {
        EXPECT_TRUE(InvalidateRect(window.GetHandle(), nullptr, true));
        TestDriver::RunUntilIdle();
        for (CButtonOwnDrawImage* button : window.GetButtons())
            EXPECT_TRUE(InvalidateRect(button->GetHWND(), nullptr, true));
        TestDriver::RunUntilIdle();
        return Pixels(window.GetHandle());
    }
};

TEST_F(MainWindowDamageTest, AfterEachChangeThePartialRepaintEqualsAFullOne) {
    struct Case {
        const char* what;
        std::function<void(plat::PhoneState&)> change;
    };
    const Case cases[] = {
        {"radio off", [](plat::PhoneState& s) { s.equipmentState = plat::kEquipStateMinimum; }},
        {"radio on", [](plat::PhoneState& s) { s.equipmentState = plat::kEquipStateFull; }},
        {"coverage off", [](plat::PhoneState& s) { s.coverage = 0; }},
        {"coverage on", [](plat::PhoneState& s) { s.coverage = 1; }},
        {"moved", [](plat::PhoneState& s) { s.cellId = 2002, s.lac = 22; }},
        {"signal", [](plat::PhoneState& s) { s.signalStrength = -100; }},
        {"battery", [](plat::PhoneState& s) { s.batteryPercent = 30; }},
        {"charger", [](plat::PhoneState& s) { s.acOnline = 1; }},
    };
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CWindowMain& window = *app.GetMainWindow();
    ShowWindow(window.GetHandle(), SW_SHOW);
    Settle();
    for (const Case& c : cases) {
        Change(c.change);
        Settle();
        const std::vector<COLORREF> partial = Pixels(window.GetHandle());
        const std::vector<COLORREF> full = FullRepaint(window);
        EXPECT_EQ(Differences(window.GetHandle(), partial, full), "") << c.what;
    }
    EXPECT_TRUE(ShellEnvironment::Boxes().empty());
}

// Without coverage the place button shows the last place the schedule recorded; when that place was
// deleted since, the place text under the button changes too and the partial repaint must draw it again.
TEST_F(MainWindowDamageTest, CoverageChangesRepaintThePlaceTextUnderThePlaceButton) {
    constexpr int kDeletedPlace = 77;
    CRegistrySettings::GetInstance()->SetDWORD(Settings::kLastPlace, kDeletedPlace);
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CWindowMain& window = *app.GetMainWindow();
    ShowWindow(window.GetHandle(), SW_SHOW);
    Settle();
    for (const int coverage : {0, 1}) {
        Change([coverage](plat::PhoneState& s) { s.coverage = coverage; });
        Settle();
        const std::vector<COLORREF> partial = Pixels(window.GetHandle());
        const std::vector<COLORREF> full = FullRepaint(window);
        EXPECT_EQ(Differences(window.GetHandle(), partial, full), "") << "coverage " << coverage;
    }
    CRegistrySettings::GetInstance()->SetDWORD(Settings::kLastPlace, 0);
}

} // namespace
