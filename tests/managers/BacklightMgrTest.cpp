// Tests of CBacklightMgr: its names, the registry mode's writes and driver signal, the applet mode's
// taps against the simulated backlight applet, and a manager that goes away while it waits.
#include "managers/BacklightMgr.h"

#include <gtest/gtest.h>

#include <array>
#include <future>
#include <optional>

#include "ChangeMgrFixture.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "platform/applets/BacklightApplet.h"
#include "platform/device/BacklightDriver.h"
#include "platform/device/NamedEvent.h"
#include "platform/device/ProgramStart.h"
#include "platform/msgqueue/MsgQueue.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryChangeMessage.h"
#include "platform/ui/TestDriver.h"

namespace changetest {
namespace {

using plat::applets::BacklightApplet;

constexpr int kNormal = 1;
constexpr int kHigh = CBacklightMgr::kResolutionHigh;

std::optional<uint32_t> RegistryLevel(const wchar_t* value) {
    uint32_t level = 0;
    if (plat::RegistryGetDWORD(plat::RegRoot::HKCU, plat::kBacklightKey, value, level) != plat::kErrorSuccess)
        return std::nullopt;
    return level;
}

class BacklightMgrTest : public ChangeMgrFixture {
protected:
    void TearDown() override {
        plat::ui::TestDriver::Reset();
        ChangeMgrFixture::TearDown();
    }
    static void SetMode(uint32_t mode) {
        CRegistrySettings::GetInstance()->SetDWORD(Settings::kBacklightMode, mode);
    }
    void Set(CBacklightMgr& manager, int battery, int ac) {
        Force(manager, CBacklightMgr::Pack(battery, ac));
    }
};

TEST_F(BacklightMgrTest, NamesOfItsValues) {
    CBacklightMgr manager;
    EXPECT_EQ(manager.GetName(), L"Backlight");
    EXPECT_EQ(manager.GetStatusName(CBacklightMgr::Pack(7, 9)), L"[7-9]");
    EXPECT_EQ(manager.GetStatusName(10), L"[10-0]");
    EXPECT_EQ(manager.GetStatus(), CMgr::kStatusNotRead);
}

// ---- Registry mode -----------------------------------------------------------------------------------

TEST_F(BacklightMgrTest, RegistryModeWritesExternalPowerFirstThenSignalsTheDriverOnce) {
    constexpr wchar_t kQueue[] = L"BACKLIGHT_TEST_QUEUE";
    plat::MsgQueueOptions options;
    options.flags = plat::kMsgQueueAllowBroken;
    options.maxMessageSize = 4112;
    plat::MsgQueueHandle queue;
    ASSERT_EQ(plat::CreateMsgQueue(kQueue, options, queue), plat::kErrorSuccess);
    std::array<plat::RegNotifyHandle, 2> handles{};
    ASSERT_EQ(plat::RegistryNotifyMsgQueue(plat::RegRoot::HKCU, plat::kBacklightKey, plat::kBacklightAcValue,
                                           kQueue, 1, 0xFFFFFFFF, handles[0]),
              plat::kErrorSuccess);
    ASSERT_EQ(plat::RegistryNotifyMsgQueue(plat::RegRoot::HKCU, plat::kBacklightKey,
                                           plat::kBacklightBatteryValue, kQueue, 2, 0xFFFFFFFF, handles[1]),
              plat::kErrorSuccess);

    CBacklightMgr manager;
    Set(manager, 7, 9);

    std::vector<uint32_t> order;
    std::array<uint8_t, 4112> buffer{};
    uint32_t bytes = 0;
    while (plat::ReadMsgQueue(queue, buffer, bytes, 0) == plat::kErrorSuccess)
        if (auto message = plat::RegistryChangeMessage::Decode(std::span(buffer).first(bytes)))
            order.push_back(message->userData);
    for (auto handle : handles)
        plat::RegistryCloseNotification(handle);
    plat::CloseMsgQueue(queue);

    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2}));
    const plat::PhoneState state = Phone().State();
    EXPECT_EQ(state.backlightSignals, 1);
    EXPECT_EQ(state.backlightBattery, 7);
    EXPECT_EQ(state.backlightAc, 9);
    EXPECT_EQ(plat::OpenNamedEvents(), 0);
}

TEST_F(BacklightMgrTest, ALevelOutsideTheRangeLeavesThatSideAlone) {
    CBacklightMgr manager;
    Set(manager, 2, 3);
    Set(manager, 11, 4);
    EXPECT_EQ(RegistryLevel(plat::kBacklightBatteryValue), 2u);
    EXPECT_EQ(RegistryLevel(plat::kBacklightAcValue), 4u);
    Set(manager, 6, -1);
    EXPECT_EQ(RegistryLevel(plat::kBacklightBatteryValue), 6u);
    EXPECT_EQ(RegistryLevel(plat::kBacklightAcValue), 4u);
    EXPECT_EQ(Phone().State().backlightBattery, 6);
    EXPECT_EQ(Phone().State().backlightAc, 4);
}

TEST_F(BacklightMgrTest, PostedLevelsAreAppliedOnTheWorker) {
    CBacklightMgr manager;
    const int before = manager.GetExecutedCount();
    manager.PostSetLevels(1, 8);
    RunUntilIdle(manager, before);
    EXPECT_EQ(Phone().State().backlightBattery, 1);
    EXPECT_EQ(Phone().State().backlightAc, 8);
}

TEST_F(BacklightMgrTest, ATimeLimitDoesNothing) {
    CBacklightMgr manager;
    const int before = manager.GetExecutedCount();
    manager.ForceStatus(CBacklightMgr::Pack(7, 9), 30, 0, 0);
    RunUntilIdle(manager, before);
    const plat::PhoneState applied = Phone().State();
    manager.Notify(CMgr::kIdBacklight, 0);
    ASSERT_TRUE(Phone().WaitIdle());
    EXPECT_EQ(Phone().State(), applied);
}

// ---- Applet mode -------------------------------------------------------------------------------------

class BacklightAppletTest : public BacklightMgrTest {
protected:
    void SetUp() override {
        BacklightMgrTest::SetUp();
        SetMode(1);
        plat::ClearProgramStarts();
    }
    BacklightApplet m_applet;
};

struct TapCase {
    const char* name;
    int battery;
    int ac;
    int resolutionMode;
    int batteryX; // -1: not tapped
    int acX;
    int appliedBattery;
    int appliedAc;
};

class AppletTapTest : public BacklightAppletTest, public ::testing::WithParamInterface<TapCase> {};

// The slider is 200 pixels wide (step 20) and sets min(10, x * 10 / 200) on each release: the corrected
// level 3 lands on 2.
TEST_P(AppletTapTest, TapsEachSliderTwentyTimesAndAppliesOnClose) {
    const TapCase& c = GetParam();
    Change([](plat::PhoneState& s) {
        s.backlightBattery = 5;
        s.backlightAc = 5;
    });
    m_resolutionMode = c.resolutionMode;
    CBacklightMgr manager;
    Set(manager, c.battery, c.ac);
    // The taps and the close are posted to the applet's own thread: it has run them all once it is gone.
    ASSERT_TRUE(m_applet.WaitUntilGone(5000)) << "the applet was closed";
    const auto taps = m_applet.Taps();
    EXPECT_EQ(taps[0].count, c.batteryX < 0 ? 0 : CBacklightMgr::kTapsPerSlider);
    EXPECT_EQ(taps[0].lastX, c.batteryX);
    EXPECT_EQ(taps[1].count, c.acX < 0 ? 0 : CBacklightMgr::kTapsPerSlider);
    EXPECT_EQ(taps[1].lastX, c.acX);
    const plat::PhoneState state = Phone().State();
    EXPECT_EQ(state.backlightBattery, c.appliedBattery);
    EXPECT_EQ(state.backlightAc, c.appliedAc);
    EXPECT_EQ(state.backlightSignals, 1);
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, AppletTapTest,
                         ::testing::Values(TapCase{"ZeroAndFive", 0, 5, kNormal, 14, 100, 0, 5},
                                           TapCase{"ZeroHigh", 0, 10, kHigh, 16, 200, 0, 10},
                                           TapCase{"ThreeNormal", 3, 7, kNormal, 46, 140, 2, 7},
                                           TapCase{"ThreeHigh", 3, 1, kHigh, 44, 20, 2, 1},
                                           TapCase{"BatteryOutOfRange", 11, 4, kNormal, -1, 80, 5, 4},
                                           TapCase{"AcOutOfRange", 8, 12, kHigh, 160, -1, 8, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BacklightAppletTest, ArgumentsFollowTheOwnPanelKey) {
    CBacklightMgr manager;
    Set(manager, 4, 4);
    ASSERT_TRUE(m_applet.WaitUntilGone(5000));
    plat::RegKey key;
    ASSERT_EQ(plat::RegCreateKeyEx(plat::RegRoot::HKLM, L"\\ControlPanel\\MyCPL", key), plat::kErrorSuccess);
    plat::RegCloseKey(key);
    Set(manager, 4, 4);
    ASSERT_TRUE(m_applet.WaitUntilGone(5000));
    const auto starts = plat::ProgramStarts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].program, L"ctlpnl.exe");
    EXPECT_EQ(starts[0].arguments, BacklightApplet::kArgumentsSystemPanel);
    EXPECT_EQ(starts[1].arguments, BacklightApplet::kArgumentsOwnPanel);
}

TEST_F(BacklightAppletTest, WithoutSlidersTheBoxIsShownAndTheAppletStaysOpen) {
    Change([](plat::PhoneState& s) { s.failApplet = BacklightApplet::kFaultNoSliders; });
    CBacklightMgr manager;
    Set(manager, 7, 9);
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{L"no backlight dialog"}));
    EXPECT_TRUE(plat::ui::IsWindow(m_applet.Window()));
    EXPECT_EQ(Phone().State().backlightSignals, 0);
}

TEST_F(BacklightAppletTest, WithoutTheAppletNothingIsTapped) {
    Change([](plat::PhoneState& s) { s.failApplet = BacklightApplet::kFaultNeverUp; });
    CBacklightMgr manager;
    Set(manager, 7, 9);
    EXPECT_FALSE(m_applet.Window());
    EXPECT_EQ(m_applet.Taps()[0].count, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Phone().State().backlightSignals, 0);
}

TEST_F(BacklightAppletTest, DestructionDuringTheAppletWaitReturnsAtOnce) {
    Change([](plat::PhoneState& s) { s.failApplet = BacklightApplet::kFaultNeverUp; });
    auto manager = std::make_unique<CBacklightMgr>();
    manager->ForceStatus(CBacklightMgr::Pack(7, 9), 0, 0, 0);
    // The worker now waits out the applet's 5 s on the virtual clock.
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
    const uint64_t start = m_hooks.Clock().MonotonicMs();
    auto destroyed = std::async(std::launch::async, [&] { manager.reset(); });
    // Only the worker's pause after its command is left to run.
    while (destroyed.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        if (m_hooks.Clock().WaitForTimedWaiters(1, 1))
            m_hooks.Clock().AdvanceBy(100);
    EXPECT_LT(m_hooks.Clock().MonotonicMs() - start, 1000u);
    EXPECT_EQ(Phone().State().backlightSignals, 0);
}

} // namespace
} // namespace changetest
