// Tests of CBeamMgr and CCpuMgr: the beam device's controls per change, the power-state request with
// its force flag, and their names.
#include "managers/BeamMgr.h"
#include "managers/CpuMgr.h"

#include <gtest/gtest.h>

#include "ChangeMgrFixture.h"
#include "platform/core/Text.h"
#include "platform/device/DeviceFile.h"
#include "platform/device/Power.h"

namespace changetest {
namespace {

class BeamMgrTest : public ChangeMgrFixture {};

struct BeamCase {
    const char* name;
    int value;
    const wchar_t* controls; // the last opening's controls; null: the device was not opened
    int beamOn;
};

class BeamChangeTest : public ChangeMgrFixture, public ::testing::WithParamInterface<BeamCase> {};

TEST_P(BeamChangeTest, ChangeGivesItsControls) {
    Change([](plat::PhoneState& s) {
        s.beamOn = 1;
        s.beamIoctls = L"before";
    });
    CBeamMgr manager;
    Force(manager, GetParam().value);
    const plat::PhoneState state = Phone().State();
    EXPECT_EQ(state.beamIoctls, GetParam().controls ? GetParam().controls : L"before");
    EXPECT_EQ(state.beamOn, GetParam().beamOn);
    EXPECT_EQ(plat::OpenDeviceFiles(), 0);
    EXPECT_EQ(manager.GetStatus(), CMgr::kStatusNotRead);
}

INSTANTIATE_TEST_SUITE_P(Values, BeamChangeTest,
                         ::testing::Values(BeamCase{"On", 1, L"0x01040004 0x01040020:1", 1},
                                           BeamCase{"Off", 0, L"0x01040008", 0},
                                           BeamCase{"OtherValue", 2, nullptr, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeamMgrTest, MissingDeviceIsTracedAndChangesNothing) {
    Change([](plat::PhoneState& s) { s.failBeamMissing = 1; });
    CBeamMgr manager;
    Force(manager, 1);
    EXPECT_EQ(Phone().State().beamOn, 0);
    EXPECT_TRUE(Traced(L"no beam device"));
}

TEST_F(BeamMgrTest, NamesOfTheBeamAndPowerValues) {
    CBeamMgr beam;
    CCpuMgr power;
    EXPECT_EQ(beam.GetName(), L"Beam");
    EXPECT_EQ(beam.GetStatusName(1), L"on");
    EXPECT_EQ(beam.GetStatusName(0), L"off");
    EXPECT_EQ(beam.GetStatusName(2), L"unknown");
    EXPECT_EQ(power.GetName(), L"Power state");
    EXPECT_EQ(power.GetStatusName(0x800000), L"[8388608]");
    EXPECT_EQ(power.GetStatusName(0x20000), L"[131072]");
}

TEST_F(BeamMgrTest, PowerStateIsRequestedWithTheForceFlag) {
    plat::ClearPowerEvents();
    CCpuMgr manager;
    Force(manager, 0x20000);
    EXPECT_EQ(Phone().State().powerState, 0x20000);
    const auto events = plat::PowerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].what, L"power state  0x20000 0x1000");
    // A reset is only recorded.
    Force(manager, 0x800000);
    EXPECT_EQ(Phone().State().powerState, 0x800000);
    EXPECT_EQ(manager.GetStatus(), CMgr::kStatusNotRead);
}

TEST_F(BeamMgrTest, ATimeLimitDoesNothing) {
    CBeamMgr manager;
    Force(manager, 1);
    const plat::PhoneState before = Phone().State();
    manager.Notify(CMgr::kIdBeam, 0);
    ASSERT_TRUE(Phone().WaitIdle());
    EXPECT_EQ(Phone().State(), before);
}

} // namespace
} // namespace changetest
