// The SIM: unlocking with the PIN, blocking after three wrong ones, and the PUK.
#include "platform/device/Sim.h"
#include "tests/platform/device/PhoneFixture.h"

namespace plat::test {
namespace {

// Opens a SIM session on a phone locked by PIN and follows the lock through right and wrong codes.
// Results are checked twice, by the state the session reports and by the phone's own fields, where
// the PIN and the remaining attempts are kept.
class SimTest : public PhoneFixture {
protected:
    void SetUp() override {
        PhoneFixture::SetUp();
        Change([](PhoneState& s) { s.simLock = static_cast<int>(SimLock::Pin); });
        ASSERT_EQ(0, SimInitialize(&m_sim));
    }
    void TearDown() override {
        SimDeinitialize(m_sim);
        PhoneFixture::TearDown();
    }
    uint32_t LockedState() {
        uint32_t state = 0;
        EXPECT_EQ(0, SimGetPhoneLockedState(m_sim, &state));
        return state;
    }
    HSim m_sim = 0;
};

TEST_F(SimTest, TheRightPinUnlocks) {
    EXPECT_EQ(kSimLockedStatePin, LockedState());
    EXPECT_EQ(0, SimUnlockPhone(m_sim, L"1234", L""));
    EXPECT_EQ(kSimLockedStateReady, LockedState());
}

TEST_F(SimTest, ThreeWrongPinsBlockTheSimUntilThePuk) {
    for (int attempt = 0; attempt < kSimPinAttempts; ++attempt)
        EXPECT_EQ(static_cast<int32_t>(kSimErrIncorrectPassword), SimUnlockPhone(m_sim, L"0000", L""));
    EXPECT_EQ(kSimLockedStatePuk, LockedState());
    // Once the PUK is asked for, even the correct PIN is refused as a wrong password.
    EXPECT_EQ(static_cast<int32_t>(kSimErrIncorrectPassword), SimUnlockPhone(m_sim, L"1234", L""));
    // In this state the first text is the PUK and the second the new PIN. Success stores 4321 and
    // refills the attempts.
    EXPECT_EQ(0, SimUnlockPhone(m_sim, L"12345678", L"4321"));
    EXPECT_EQ(kSimLockedStateReady, LockedState());
    EXPECT_EQ(L"4321", Phone().State().simPin);
    EXPECT_EQ(kSimPinAttempts, Phone().State().simAttempts);
}

TEST_F(SimTest, AWrongPinCostsOneAttempt) {
    EXPECT_NE(0, SimUnlockPhone(m_sim, L"9999", L""));
    EXPECT_EQ(kSimPinAttempts - 1, Phone().State().simAttempts);
    // One wrong PIN lowers the counter but still leaves the SIM asking for the PIN.
    EXPECT_EQ(kSimLockedStatePin, LockedState());
}

TEST_F(SimTest, NoSimMeansNoSession) {
    Change([](PhoneState& s) { s.simPresent = 0; });
    // A non-zero start value shows that the failing call sets the handle to 0.
    HSim sim = 5;
    EXPECT_EQ(static_cast<int32_t>(kSimErrNoSim), SimInitialize(&sim));
    EXPECT_EQ(0u, sim);
}

} // namespace
} // namespace plat::test
