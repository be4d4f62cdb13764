// Power status, the vibrator LED, power-state requests and the system identity.
#include "platform/device/Power.h"
#include "tests/platform/device/PhoneFixture.h"

namespace plat::test {
namespace {

using PowerTest = PhoneFixture;

// Changes the simulated phone's state and reads it back through the system-style calls, or makes
// such a call and looks at the state and the event log it leaves. The event log is not part of the
// phone's state, so the tests that count events clear it first.
TEST_F(PowerTest, PowerStatusFollowsTheAcLineAndTheBattery) {
    Change([](PhoneState& s) {
        s.acOnline = 1;
        s.batteryPercent = 42;
    });
    SystemPowerStatus status;
    ASSERT_TRUE(GetSystemPowerStatusEx2(&status, true));
    EXPECT_EQ(kAcLineOnline, status.acLineStatus);
    EXPECT_EQ(42, status.batteryLifePercent);
    // A null status pointer is answered with false.
    EXPECT_FALSE(GetSystemPowerStatusEx2(nullptr, true));
}

TEST_F(PowerTest, TheVibratorLedSwitchesAndIsRecorded) {
    ClearPowerEvents();
    EXPECT_TRUE(NLedSetDevice(kLedVibrator, kLedOn));
    EXPECT_EQ(1, Phone().State().vibratorOn);
    EXPECT_TRUE(NLedSetDevice(kLedVibrator, kLedOff));
    EXPECT_EQ(0, Phone().State().vibratorOn);
    // An unknown LED number is refused and leaves no event, which is why the count below is still
    // 2.
    EXPECT_FALSE(NLedSetDevice(7, kLedOn));
    std::vector<PowerEvent> events = PowerEvents();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(L"vibrator on", events[0].what);
    EXPECT_EQ(L"vibrator off", events[1].what);
}

TEST_F(PowerTest, PowerStateRequestsAreRecorded) {
    ClearPowerEvents();
    EXPECT_EQ(0u, SetSystemPowerState(nullptr, kPowerStateOn, kPowerForce));
    ASSERT_EQ(1u, PowerEvents().size());
    // With a null state name, two spaces stand in a row before the state and the option in
    // hexadecimal.
    EXPECT_EQ(L"power state  0x10000 0x1000", PowerEvents()[0].what);
}

TEST_F(PowerTest, SystemIdentityIsSettable) {
    Change([](PhoneState& s) {
        s.oemInfo = L"Model X";
        s.osMinor = 1;
    });
    std::wstring oem;
    ASSERT_TRUE(SystemParametersInfoOemInfo(&oem));
    EXPECT_EQ(L"Model X", oem);
    // Both start values differ from the expected 5 and 1, so the call must have written them.
    uint32_t major = 0, minor = 9;
    ASSERT_TRUE(GetVersionEx(&major, &minor));
    EXPECT_EQ(5u, major);
    EXPECT_EQ(1u, minor);
}

} // namespace
} // namespace plat::test
