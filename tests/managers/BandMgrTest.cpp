// Tests of CBandMgr: the band rules of a change request, the radio reset's cycles on the simulated line,
// lost replies, time limits, the phone's changes, a radio that is off, and one radio cycle at a time with
// the phone manager.
#include "managers/BandMgr.h"

#include <gtest/gtest.h>

#include <thread>

#include "PhoneMgrFixture.h"
#include "foundation/StateBroker.h"
#include "managers/RadioCycleGate.h"
#include "platform/core/Event.h"
#include "platform/device/RadioBand.h"
#include "platform/registry/Registry.h"

namespace phonetest {
namespace {

using plat::PhoneState;

constexpr const wchar_t* kBandTimer = L"timer_notification_05_00";

class BandMgrTest : public PhoneMgrFixture {
protected:
    void SetUp() override {
        PhoneMgrFixture::SetUp();
        m_storage->bandFromRegistry = true;
        ASSERT_TRUE(plat::WriteOpMode(plat::kOpModeAutomatic));
        // The band's flag is cleared through the phone manager's default hook.
        CPhoneMgrHooks hooks;
        hooks.clearLocationKey = [this] { ++m_locationCleared; };
        hooks.closePinWindow = [this] { ++m_pinWindowClosed; };
        hooks.exclamationBeep = [this] { ++m_beeps; };
        CPhoneMgrHooks::Install(std::move(hooks));
    }
    void TearDown() override {
        if (m_band)
            SettleAll();
        m_band.reset();
        EXPECT_EQ(CRadioCycleGate::Get().Holder(), CRadioCycleGate::Owner::None);
        plat::LoseNextLineReplies(0);
        PhoneMgrFixture::TearDown();
    }

    // A phone manager that has read the radio and the platform, and a band manager listening to it.
    CBandMgr& MakeBand() {
        CMobilePhoneMgr& phone = MakeRead();
        Initialize(phone);
        Settle();
        m_band = std::make_unique<CBandMgr>();
        m_band->Initialize();
        EXPECT_TRUE(m_band->ListenToPhone(phone));
        return *m_band;
    }

    bool CycleRunning() const {
        return m_band->GetPhase() != CBandMgr::kPhaseIdle || m_manager->IsOperationInProgress() != 0;
    }
    bool Quiet() {
        return m_band->IsIdle() && m_manager->IsIdle() && !CycleRunning() && Phone().WaitIdle(0) &&
               CRadioCycleGate::Get().Holder() == CRadioCycleGate::Owner::None;
    }

    // Like Settle, for both managers; the clock stands still while a radio cycle runs on line replies, so
    // no reply is ever late on the virtual clock.
    void SettleAll() {
        const auto bound = std::chrono::steady_clock::now() + kSettleBound;
        while (std::chrono::steady_clock::now() < bound) {
            if (CycleRunning()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (m_hooks.Clock().WaitForTimedWaiters(1, 1))
                m_hooks.Clock().AdvanceBy(100);
            const int band = m_band->GetExecutedCount();
            const int phone = m_manager->GetExecutedCount();
            if (Quiet() && m_band->GetExecutedCount() == band && m_manager->GetExecutedCount() == phone)
                return;
        }
        FAIL() << "the managers did not settle";
    }

    // Real time until done() holds, the clock standing still.
    template <class Done> void WaitReal(Done done) {
        const auto bound = std::chrono::steady_clock::now() + kSettleBound;
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), bound) << "condition never held";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Moves the clock a little at a time, with real time for the threads in between, until done() holds;
    // a reset's reply time-out is never reached on the way.
    template <class Done> void StepUntil(Done done) {
        for (int step = 0; !done(); ++step) {
            ASSERT_LT(step, 50) << "condition never held";
            m_hooks.Clock().AdvanceBy(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    static uint32_t OpMode() { return plat::ReadOpMode().value_or(99); }
    int Resets() { return Phone().State().radioResets; }
    bool HasBandTimer() const {
        const auto timers = OwnTimers();
        return std::find(timers.begin(), timers.end(), kBandTimer) != timers.end();
    }

    std::unique_ptr<CBandMgr> m_band;
};

// ---- The rules of a change request ------------------------------------------------------------------

struct RuleCase {
    const char* name;
    uint32_t opMode;
    int manualFlag;
    int requested;
    bool applied;
    bool flagAfter;
    bool timerCleared;
};

class BandMgrRuleTest : public BandMgrTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(BandMgrRuleTest, ChangeFollowsTheBandAndTheManualFlag) {
    const RuleCase& c = GetParam();
    ASSERT_TRUE(plat::WriteOpMode(c.opMode));
    CBandMgr& band = MakeBand();
    band.SetManualFlag(c.manualFlag);
    band.SetTimeLimitNotification(CMgr::kIdBand, 60, 0);
    const int resets = Resets();

    band.ForceStatusChild(c.requested, 0);
    SettleAll();

    EXPECT_EQ(Resets() > resets, c.applied);
    EXPECT_EQ(OpMode(), c.applied ? static_cast<uint32_t>(c.requested) : c.opMode);
    EXPECT_EQ(band.GetManualFlag(), c.flagAfter ? 1 : 0);
    EXPECT_EQ(HasBandTimer(), !c.timerCleared);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BandMgrRuleTest,
    ::testing::Values(
        RuleCase{"To2G", 0, 0, 1, true, false, true}, RuleCase{"Already2G", 1, 0, 1, false, false, false},
        // 2G clears the flag even when 2G is set already.
        RuleCase{"Already2GManual", 1, 1, 1, false, false, false},
        RuleCase{"To2GManual", 0, 1, 1, true, false, true}, RuleCase{"ToAuto", 2, 0, 0, true, false, false},
        RuleCase{"AlreadyAuto", 0, 0, 0, false, false, false},
        RuleCase{"AlreadyAutoManual", 0, 1, 0, true, true, false},
        RuleCase{"To3G", 0, 0, 2, true, false, false}, RuleCase{"Already3G", 2, 0, 2, false, false, false},
        RuleCase{"Already3GManual", 2, 1, 2, true, true, false},
        RuleCase{"UnknownValue", 0, 0, 7, false, false, false},
        // "OpMode" holding a value of no band: the manager's status is -1 and nothing changes.
        RuleCase{"Unreadable", 9, 0, 2, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Reset cycles -------------------------------------------------------------------------------------

struct CycleCase {
    const char* name;
    int osMajor;
    int osMinor;
    int band;
    int resets;
};

class BandMgrCycleTest : public BandMgrTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(BandMgrCycleTest, ResetCyclesTheRadioAndTheBandTakesEffect) {
    const CycleCase& c = GetParam();
    Change([&](PhoneState& s) {
        s.osMajor = c.osMajor;
        s.osMinor = c.osMinor;
    });
    CBandMgr& band = MakeBand();
    band.ForceStatus(c.band, 0, 0, 0);
    SettleAll();
    EXPECT_EQ(Resets(), c.resets);
    EXPECT_EQ(Phone().State().radioBand, c.band);
    EXPECT_TRUE(Phone().State().Registered());
    EXPECT_EQ(band.GetStatus(), c.band);
    // The phone manager is read again at the end, with force.
    EXPECT_EQ(m_manager->GetStatus(), CMobilePhoneMgr::kStatusOn);
}

INSTANTIATE_TEST_SUITE_P(Cycles, BandMgrCycleTest,
                         ::testing::Values(CycleCase{"Generation6To3G", 5, 2, 2, 2},
                                           CycleCase{"Generation6To2G", 5, 2, 1, 1},
                                           CycleCase{"Generation5To3G", 5, 1, 2, 1},
                                           CycleCase{"UnknownGenerationTo3G", 0, 0, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A reset that runs ----------------------------------------------------------------------------------

TEST_F(BandMgrTest, RequestDuringAResetIsIgnored) {
    CBandMgr& band = MakeBand();
    // The first reply is lost, so the reset stays at its first step.
    plat::LoseNextLineReplies(1);
    band.ForceStatus(CBandMgr::kBand3G, 0, 0, 0);
    WaitReal([&] { return band.GetPhase() == CBandMgr::kPhaseFirst; });
    band.ForceStatus(CBandMgr::kBand2G, 0, 0, 0);
    StepUntil([&] { return band.IsIdle(); });
    EXPECT_EQ(OpMode(), plat::kOpMode3G);
    EXPECT_EQ(band.GetPhase(), CBandMgr::kPhaseFirst);
    m_hooks.Clock().AdvanceBy(CBandMgr::kReplyTimeoutMs);
    SettleAll();
}

TEST_F(BandMgrTest, LostReplyEndsTheCycleAfterThirtySeconds) {
    CBandMgr& band = MakeBand();
    const int fired = m_listener.CountReason(CMgr::kReasonRefresh);
    plat::LoseNextLineReplies(1);
    const uint64_t start = m_hooks.Clock().MonotonicMs();
    band.ForceStatus(CBandMgr::kBand3G, 0, 0, 0);
    WaitReal([&] { return band.GetPhase() == CBandMgr::kPhaseFirst; });
    EXPECT_EQ(m_manager->IsOperationInProgress(), 1);

    m_hooks.Clock().AdvanceBy(CBandMgr::kReplyTimeoutMs - 100 - (m_hooks.Clock().MonotonicMs() - start));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(band.GetPhase(), CBandMgr::kPhaseFirst);

    m_hooks.Clock().AdvanceBy(200);
    WaitReal([&] { return band.GetPhase() == CBandMgr::kPhaseIdle; });
    SettleAll();
    EXPECT_EQ(plat::OpenLines(), 0);
    EXPECT_EQ(m_manager->IsOperationInProgress(), 0);
    EXPECT_GT(m_listener.CountReason(CMgr::kReasonRefresh), fired);

    // The next change is not blocked by the lost one.
    const int resets = Resets();
    band.ForceStatus(CBandMgr::kBand2G, 0, 0, 0);
    SettleAll();
    EXPECT_EQ(OpMode(), plat::kOpMode2G);
    EXPECT_EQ(Resets(), resets + 1);
}

// ---- Time limit, the phone, the radio off ---------------------------------------------------------------

TEST_F(BandMgrTest, ExpiryClearsTheFlagAndRestoresTheBand) {
    CBandMgr& band = MakeBand();
    // The band pop-up's seam: the user forces 3G for an hour.
    band.SetManualFlag(1);
    band.ForceStatus(CBandMgr::kBand3G, 60, CBandMgr::kBandAuto, 0);
    SettleAll();
    ASSERT_EQ(OpMode(), plat::kOpMode3G);
    EXPECT_TRUE(HasBandTimer());
    EXPECT_EQ(band.GetManualFlag(), 1);

    band.Notify(CMgr::kIdBand, CBandMgr::kBandAuto);
    EXPECT_EQ(band.GetManualFlag(), 0);
    SettleAll();
    EXPECT_EQ(OpMode(), plat::kOpModeAutomatic);
    EXPECT_EQ(Phone().State().radioBand, CBandMgr::kBandAuto);
    EXPECT_FALSE(HasBandTimer());
}

TEST_F(BandMgrTest, EveryPhoneChangeRereadsTheBand) {
    plat::RegKey key;
    ASSERT_EQ(0u, plat::RegCreateKeyEx(plat::RegRoot::HKLM, L"System\\State\\Battery", key));
    plat::RegCloseKey(key);
    ASSERT_EQ(0u, plat::RegistrySetDWORD(plat::RegRoot::HKLM, L"System\\State\\Battery", L"Main", 80u << 16));
    CStateBroker broker;
    CBandMgr& band = MakeBand();
    ASSERT_EQ(band.GetStatus(), CBandMgr::kBandAuto);

    // The phone's settings change the mode; the band manager hears of it with the phone's next change.
    ASSERT_TRUE(plat::WriteOpMode(plat::kOpMode2G));
    m_manager->RefreshStatus(true);
    EXPECT_EQ(band.GetStatus(), CBandMgr::kBand2G);

    ASSERT_TRUE(plat::WriteOpMode(plat::kOpMode3G));
    Change([](PhoneState& s) { s.acOnline = 1; });
    ASSERT_EQ(0u, plat::RegistrySetDWORD(plat::RegRoot::HKLM, L"System\\State\\Battery", L"Main",
                                         (80u << 16) | 1u));
    PumpUntil([&] { return band.GetStatus() == CBandMgr::kBand3G; });
    EXPECT_EQ(m_manager->GetOnExternalPower(), 1);
    SettleAll();
    band.StopListening();
    m_band.reset();
    m_manager.reset();
}

TEST_F(BandMgrTest, ChangeWithTheRadioOffIsWrittenAndTakenWhenItComesOn) {
    CBandMgr& band = MakeBand();
    m_manager->ForceStatus(CMobilePhoneMgr::kRequestOff, 0, 0, 0);
    SettleAll();
    ASSERT_FALSE(Phone().State().RadioOn());
    const int resets = Resets();

    band.ForceStatus(CBandMgr::kBand3G, 0, 0, 0);
    SettleAll();
    EXPECT_EQ(OpMode(), plat::kOpMode3G);
    EXPECT_EQ(band.GetStatus(), CBandMgr::kBand3G);
    EXPECT_FALSE(Phone().State().RadioOn());
    EXPECT_EQ(Resets(), resets);

    m_manager->SwitchOn();
    SettleAll();
    EXPECT_EQ(Phone().State().radioBand, CBandMgr::kBand3G);
    EXPECT_EQ(Resets(), resets + 1);
}

TEST_F(BandMgrTest, PhoneOffAndBandChangeOfOnePeriodEndWithTheRadioOff) {
    CBandMgr& band = MakeBand();
    const int resets = Resets();
    // The phone holds the reset's first reply back until the phone manager has its request.
    plat::Event release{true, false};
    Phone().Post([&] { release.Wait(); });
    band.ForceStatus(CBandMgr::kBand3G, 0, 0, 0);
    WaitReal([&] { return band.GetPhase() == CBandMgr::kPhaseFirst; });
    m_manager->ForceStatus(CMobilePhoneMgr::kRequestOff, 0, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release.Set();

    SettleAll();
    EXPECT_FALSE(Phone().State().RadioOn());
    EXPECT_EQ(Resets(), resets + 2);
    EXPECT_EQ(Phone().State().radioBand, CBandMgr::kBand3G);
    EXPECT_EQ(m_manager->GetStatus(), CMobilePhoneMgr::kStatusOff);
}

TEST_F(BandMgrTest, SwitchingThePhoneOffClearsTheManualBand) {
    CBandMgr& band = MakeBand();
    band.SetManualFlag(1);
    m_manager->ForceStatus(CMobilePhoneMgr::kRequestOff, 0, 0, 0);
    SettleAll();
    EXPECT_EQ(band.GetManualFlag(), 0);
}

TEST_F(BandMgrTest, DestroyedDuringAResetLeavesNothingBehind) {
    CBandMgr& band = MakeBand();
    plat::LoseNextLineReplies(1);
    band.ForceStatus(CBandMgr::kBand3G, 0, 0, 0);
    WaitReal([&] { return band.GetPhase() == CBandMgr::kPhaseFirst; });
    StepUntil([&] { return band.IsIdle(); });
    m_band.reset();
    EXPECT_EQ(CBandMgr::GetInstance(), nullptr);
    EXPECT_EQ(plat::OpenLineApplications(), 0);
    EXPECT_EQ(m_manager->IsOperationInProgress(), 0);
    // The reset had unregistered the line: the radio is back on the network all the same.
    ASSERT_TRUE(Phone().WaitIdle());
    EXPECT_TRUE(Phone().State().RadioOn());
    EXPECT_EQ(Phone().State().RegistrationStatus(), plat::kRegStatusHome);
    // The phone manager switches as before.
    m_manager->ForceStatus(CMobilePhoneMgr::kRequestOff, 0, 0, 0);
    Settle();
    EXPECT_FALSE(Phone().State().RadioOn());
}

TEST_F(BandMgrTest, RadioCycleWaitIsBoundedAndCancellable) {
    CRadioCycleGate& gate = CRadioCycleGate::Get();
    ASSERT_TRUE(gate.Acquire(CRadioCycleGate::Owner::Band, std::atomic<bool>{false}, CMgr::kIdBand));
    std::atomic<bool> stop{false};
    std::atomic<int> result{-1};
    std::thread waiter(
        [&] { result = gate.Acquire(CRadioCycleGate::Owner::Phone, stop, CMgr::kIdPhone) ? 1 : 0; });
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
    m_hooks.Clock().AdvanceBy(CRadioCycleGate::kWaitLimitMs - 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(result, -1);
    PumpUntil([&] { return result != -1; });
    waiter.join();
    EXPECT_EQ(result, 0);
    const auto events = m_hooks.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().category, CMgr::kIdPhone);

    // A manager going away stops its wait at once; the cycle's owner keeps the gate.
    result = -1;
    std::thread cancelled(
        [&] { result = gate.Acquire(CRadioCycleGate::Owner::Phone, stop, CMgr::kIdPhone) ? 1 : 0; });
    stop = true;
    PumpUntil([&] { return result != -1; });
    cancelled.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(gate.Holder(), CRadioCycleGate::Owner::Band);
    gate.Release(CRadioCycleGate::Owner::Phone);
    EXPECT_EQ(gate.Holder(), CRadioCycleGate::Owner::Band);
    gate.Release(CRadioCycleGate::Owner::Band);
}

TEST_F(BandMgrTest, ResetDoesNotSendAPinTheSimRefused) {
    Change([](PhoneState& s) { s.simLock = static_cast<int>(plat::SimLock::Pin); });
    CMobilePhoneMgr& phone = Make();
    phone.SetPin(L"9999");
    Initialize(phone);
    Settle();
    ASSERT_EQ(Phone().State().simAttempts, plat::kSimPinAttempts - 1);
    m_band = std::make_unique<CBandMgr>();
    m_band->Initialize();

    m_band->ForceStatus(CBandMgr::kBand3G, 0, 0, 0);
    SettleAll();
    EXPECT_GT(Resets(), 0);
    EXPECT_EQ(Phone().State().simAttempts, plat::kSimPinAttempts - 1);
    EXPECT_EQ(Boxes().size(), 1u);
}

} // namespace
} // namespace phonetest
