// Tests of CMobilePhoneMgr: the radio read through the telephony line, switches with their steps and
// time limits, the manual-off flag, the SIM unlock with stored codes, external power and destruction.
#include "managers/MobilePhoneMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <thread>

#include "PhoneMgrFixture.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/StateBroker.h"
#include "platform/core/Event.h"
#include "platform/core/Text.h"
#include "platform/device/PhoneState.h"
#include "platform/registry/Registry.h"

namespace phonetest {
namespace {

using plat::PhoneState;

// Cases without parameters live here; the parameterised suites below derive from PhoneMgrFixture
// themselves, each with its own parameter type.
class PhoneMgrTest : public PhoneMgrFixture {};

// ---- Reading the radio ------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    // A plain function pointer, so the lambdas in the case tables must not capture anything.
    void (*setup)(PhoneState&);
    // The status expected once everything has settled, so after the retries of a case that is
    // retried.
    int status;
};

class TelephonyOutcomeTest : public PhoneMgrFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TelephonyOutcomeTest, RefreshReportsTheStatus) {
    // The phone is altered before the manager exists, so that the very first read meets the
    // prepared state.
    Change(GetParam().setup);
    CMobilePhoneMgr& manager = Make();
    manager.RefreshStatus(true);
    // Settle moves the virtual clock in steps of 100 ms, so the pauses between retries cost hardly
    // any real time.
    Settle();
    EXPECT_EQ(manager.GetStatus(), GetParam().status);
    // The forced refresh fires reason 10 at once; the change read on the worker is fired with reason 0.
    EXPECT_EQ(m_listener.CountReason(CMgr::kReasonRefresh), 1);
    const auto calls = m_listener.Calls();
    // Searched from the end because a failing read can pass through another status first:
    // InitialiseFails goes by way of kStatusNoTelephony before it ends unreadable. Only the last
    // call with reason 0 has to carry the final status.
    const auto last = std::find_if(calls.rbegin(), calls.rend(),
                                   [](const auto& call) { return std::get<2>(call) == CMgr::kReasonOther; });
    // Guards the dereference below: without a matching call the iterator would be rend().
    ASSERT_NE(last, calls.rend());
    EXPECT_EQ(*last, std::make_tuple(GetParam().status, CMgr::kIdPhone, CMgr::kReasonOther));
}

// The last argument makes the case name part of the test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, TelephonyOutcomeTest,
    ::testing::Values(
        // Four failures are retried a second apart; the fifth makes the radio unreadable.
        ReadCase{"InitialiseFails", [](PhoneState& s) { s.failLineInitialize = 1; }, CMgr::kStatusUnreadable},
        ReadCase{"OpenFailsRadioOff",
                 [](PhoneState& s) { s.failLineOpenError = static_cast<int>(0x80000048); },
                 CMobilePhoneMgr::kStatusOff},
        ReadCase{"OpenFailsOtherwise",
                 [](PhoneState& s) { s.failLineOpenError = static_cast<int>(plat::kLineErrResourceUnavail); },
                 CMobilePhoneMgr::kStatusLineUnavailable},
        ReadCase{"RadioOn", [](PhoneState&) {}, CMobilePhoneMgr::kStatusOn},
        ReadCase{"RadioOff", [](PhoneState& s) { s.equipmentState = plat::kEquipStateMinimum; },
                 CMobilePhoneMgr::kStatusOff},
        ReadCase{"RegisteredRoaming", [](PhoneState& s) { s.roaming = 1; }, CMobilePhoneMgr::kStatusOn},
        ReadCase{"RegistrationDenied",
                 [](PhoneState& s) { s.simLock = static_cast<int>(plat::SimLock::Puk); },
                 CMobilePhoneMgr::kStatusOn}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneMgrTest, TelephonyFailuresAreRetriedFourTimesAfterASuccess) {
    Change([](PhoneState& s) { s.failLineInitialize = 1; });
    CMobilePhoneMgr& manager = Make();
    manager.RefreshStatus(true);
    // Settle would not do here: it would run through all the retries and end at unreadable.
    // PumpUntil stops at the first failure, so the phone can be repaired while retries are still
    // left.
    PumpUntil([&] { return manager.GetStatus() == CMobilePhoneMgr::kStatusNoTelephony; });
    Change([](PhoneState& s) { s.failLineInitialize = 0; });
    Settle();
    EXPECT_EQ(manager.GetStatus(), CMobilePhoneMgr::kStatusOn);

    // The success started the count over: one read and four retries before the radio is unreadable.
    Change([](PhoneState& s) { s.failLineInitialize = 1; });
    // Taken while the worker is idle, so the difference below counts only the commands of the
    // second failing run.
    const int executed = manager.GetExecutedCount();
    manager.RefreshStatus(true);
    Settle();
    EXPECT_EQ(manager.GetStatus(), CMgr::kStatusUnreadable);
    // One read and four retries make 5. Had the failure before the success still counted, the
    // retries would have run out sooner and the difference would be smaller.
    EXPECT_EQ(manager.GetExecutedCount() - executed, 1 + CMobilePhoneMgr::kTelephonyRetries);
}

TEST_F(PhoneMgrTest, ChangedStatusWritesOneDebugEntry) {
    // The default phone has its radio on, so this first read is a change from the unread status,
    // whose name is also "off". That is why the description reads "off -> on".
    CMobilePhoneMgr& manager = MakeRead();
    const auto events = m_hooks.Events();
    // Has to be an ASSERT, since the lines below index the first entry.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].category, CMgr::kIdPhone);
    EXPECT_EQ(events[0].severity, kSeverityDebug);
    EXPECT_EQ(events[0].resume, L"Phone: on");
    EXPECT_EQ(events[0].description, L"Phone: off -> on");
    // A second forced read finds the same status, and an unchanged status must not add an entry.
    manager.RefreshStatus(true);
    Settle();
    EXPECT_EQ(m_hooks.Events().size(), 1u);
}

TEST_F(PhoneMgrTest, StatusNames) {
    CMobilePhoneMgr& manager = Make();
    EXPECT_EQ(manager.GetId(), CMgr::kIdPhone);
    EXPECT_EQ(manager.GetName(), L"Phone");
    // Of the values tried here only 0 is named "on"; negative ones and the other positive ones
    // fall back to "off".
    for (int status : {-2, -1, 1, 4, 6})
        EXPECT_EQ(manager.GetStatusName(status), L"off") << status;
    EXPECT_EQ(manager.GetStatusName(0), L"on");
}

// ---- Switching --------------------------------------------------------------------------------------

struct SwitchOffCase {
    const char* name;
    void (*setup)(PhoneState&);
    // Used twice: as the expected number of hook calls, and as a flag for whether the registration
    // is given up.
    int locationCleared; // the unregistration step ran and succeeded
};

class SwitchOffTest : public PhoneMgrFixture, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchOffTest, RadioGoesOffThroughTheRegistrationItHad) {
    CMobilePhoneMgr& manager = MakeRead();
    // Altered only after the first read, so the manager already holds a known status when the
    // request comes, and the case decides only which way the switch takes.
    Change(GetParam().setup);
    manager.ForceStatus(CMobilePhoneMgr::kRequestOff, 0, 0, 0);
    Settle();
    EXPECT_FALSE(Phone().State().RadioOn());
    // After an unregistration the phone no longer wants to be registered (0). Where that step is
    // left out, the wish stays at 1 although the radio goes off.
    EXPECT_EQ(Phone().State().registrationWanted, GetParam().locationCleared ? 0 : 1);
    EXPECT_EQ(manager.GetStatus(), CMobilePhoneMgr::kStatusOff);
    EXPECT_EQ(m_locationCleared, GetParam().locationCleared);
    // Expected in every case, whichever way the switch took.
    EXPECT_EQ(m_manualBandCleared, 1);
    EXPECT_EQ(manager.GetPendingRequest(), CMobilePhoneMgr::kPendingNone);
    // The switch has to close its line application itself. TearDown checks the same count, but
    // only after the manager is destroyed.
    EXPECT_EQ(plat::OpenLineApplications(), 0);
}

// Home and Roaming are registered and go through the unregistration. Denied and NoCoverage have no
// registration to give up, so the location hook must stay silent while the radio still goes off.
INSTANTIATE_TEST_SUITE_P(
    Registrations, SwitchOffTest,
    ::testing::Values(
        SwitchOffCase{"Home", [](PhoneState&) {}, 1},
        SwitchOffCase{"Roaming", [](PhoneState& s) { s.roaming = 1; }, 1},
        SwitchOffCase{"Denied", [](PhoneState& s) { s.simLock = static_cast<int>(plat::SimLock::Puk); }, 0},
        SwitchOffCase{"NoCoverage", [](PhoneState& s) { s.coverage = 0; }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneMgrTest, SwitchOnRegistersTheLine) {
    // The state that a completed switch-off from the home network leaves behind: radio off and
    // registration not wanted.
    Change([](PhoneState& s) {
        s.equipmentState = plat::kEquipStateMinimum;
        s.registrationWanted = 0;
    });
    CMobilePhoneMgr& manager = MakeRead();
    // If the status were already on, the request would change nothing and the test would prove
    // nothing.
    ASSERT_EQ(manager.GetStatus(), CMobilePhoneMgr::kStatusOff);
    manager.SwitchOn();
    Settle();
    EXPECT_TRUE(Phone().State().Registered());
    EXPECT_EQ(manager.GetStatus(), CMobilePhoneMgr::kStatusOn);
    // The manual band is cleared by a switch off, as SwitchOffTest expects, and not by a switch
    // on.
    EXPECT_EQ(m_manualBandCleared, 0);
}

TEST_F(PhoneMgrTest, FailedRegistrationsStillCompleteTheSwitch) {
    // Without coverage the radio can be turned on, but the registration that follows cannot
    // succeed.
    Change([](PhoneState& s) {
        s.equipmentState = plat::kEquipStateMinimum;
        s.coverage = 0;
    });
    CMobilePhoneMgr& manager = MakeRead();
    manager.SwitchOn();
    Settle();
    EXPECT_TRUE(Phone().State().RadioOn());
    // The status follows the radio and not the registration, so a phone without network still
    // counts as on.
    EXPECT_EQ(manager.GetStatus(), CMobilePhoneMgr::kStatusOn);
    // The counter is static and outlives the manager, so it has to be back at 0 or the next
    // manager would start with retries already used.
    EXPECT_EQ(CMobilePhoneMgr::s_registrationRetried.load(), 0);
}

struct NoOpCase {
    const char* name;
    void (*setup)(PhoneState&);
    int request;
};

class NoOpRequestTest : public PhoneMgrFixture, public ::testing::WithParamInterface<NoOpCase> {};

TEST_P(NoOpRequestTest, RequestForTheCurrentStateTouchesNothing) {
    // Set before the read, so that the status the manager holds already agrees with the request.
    Change(GetParam().setup);
    CMobilePhoneMgr& manager = MakeRead();
    // A copy of the whole phone state, so a change to any compared field shows up, not just one to
    // the radio.
    const PhoneState before = Phone().State();
    const int status = manager.GetStatus();
    manager.ForceStatus(GetParam().request, 0, 0, 0);
    Settle();
    EXPECT_EQ(Phone().State(), before);
    EXPECT_EQ(manager.GetStatus(), status);
    EXPECT_EQ(m_manualBandCleared, 0);
}

// A line that cannot be opened counts as off for this purpose: the off request is dropped and the
// status stays at line unavailable instead of turning into off.
INSTANTIATE_TEST_SUITE_P(
    Requests, NoOpRequestTest,
    ::testing::Values(
        NoOpCase{"OnWhileOn", [](PhoneState&) {}, CMobilePhoneMgr::kRequestOn},
        NoOpCase{"OffWhileOff", [](PhoneState& s) { s.equipmentState = plat::kEquipStateMinimum; },
                 CMobilePhoneMgr::kRequestOff},
        NoOpCase{"OffWhileLineUnavailable",
                 [](PhoneState& s) { s.failLineOpenError = static_cast<int>(plat::kLineErrResourceUnavail); },
                 CMobilePhoneMgr::kRequestOff}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneMgrTest, RequestBeforeTheFirstReadDecidesOnTheRadio) {
    CMobilePhoneMgr& manager = Make();
    // The unread status is named "off" too, but it must not be taken for off: the radio is in fact
    // on, and the request has to reach it.
    ASSERT_EQ(manager.GetStatus(), CMgr::kStatusNotRead);
    manager.ForceStatus(CMobilePhoneMgr::kRequestOff, 0, 0, 0);
    Settle();
    EXPECT_FALSE(Phone().State().RadioOn());
    EXPECT_EQ(manager.GetStatus(), CMobilePhoneMgr::kStatusOff);
}

TEST_F(PhoneMgrTest, OnRequestedDuringASwitchOffEndsWithTheRadioOn) {
    CMobilePhoneMgr& manager = MakeRead();
    manager.ForceStatus(CMobilePhoneMgr::kRequestOff, 0, 0, 0);
    // Sent without a Settle in between, so it can meet the first switch still queued or running.
    // The later request decides the end state.
    manager.ForceStatus(CMobilePhoneMgr::kRequestOn, 0, 0, 0);
    Settle();
    EXPECT_TRUE(Phone().State().RadioOn());
    EXPECT_EQ(manager.GetStatus(), CMobilePhoneMgr::kStatusOn);
}

TEST_F(PhoneMgrTest, TimeLimitSwitchesBackAndClearsTheManualFlag) {
    CMobilePhoneMgr& manager = MakeRead();
    // The main window's phone pop-up: the user switches the radio off for five minutes.
    manager.SetManualOff(1);
    // The argument is the time limit in minutes. It shows up as one stored notification, which
    // OwnTimers finds by its arguments.
    manager.Toggle(5);
    Settle();
    EXPECT_FALSE(Phone().State().RadioOn());
    EXPECT_EQ(manager.GetStatus(), CMobilePhoneMgr::kStatusOff);
    EXPECT_EQ(OwnTimers(), std::vector<std::wstring>{L"timer_notification_03_00"});
    EXPECT_EQ(manager.GetManualOff(), 1);

    // The notification's value is not used: expiry toggles.
    manager.Notify(CMgr::kIdPhone, 7);
    Settle();
    EXPECT_TRUE(Phone().State().RadioOn());
    EXPECT_EQ(manager.GetStatus(), CMobilePhoneMgr::kStatusOn);
    // The flag describes a radio the user switched off, so it is dropped once the radio is on
    // again.
    EXPECT_EQ(manager.GetManualOff(), 0);
    EXPECT_TRUE(OwnTimers().empty());
}

TEST_F(PhoneMgrTest, ManualFlagStaysWhileTheRadioStaysOff) {
    CMobilePhoneMgr& manager = MakeRead();
    manager.SetManualOff(1);
    manager.Toggle(0);
    Settle();
    // Reading the radio again must not clear the flag as long as the read still finds it off.
    manager.RefreshStatus(true);
    Settle();
    EXPECT_EQ(manager.GetStatus(), CMobilePhoneMgr::kStatusOff);
    EXPECT_EQ(manager.GetManualOff(), 1);
}

// ---- SIM --------------------------------------------------------------------------------------------

void LockSim(PhoneState& s) {
    s.simLock = static_cast<int>(plat::SimLock::Pin);
}

TEST_F(PhoneMgrTest, RightStoredPinUnlocksOnceAndSwitchesTheRadioOn) {
    // Locked and with the radio off, so the unlock alone would not be enough: the phone must also
    // end up switched on and registered.
    Change([](PhoneState& s) {
        LockSim(s);
        s.equipmentState = plat::kEquipStateMinimum;
    });
    CMobilePhoneMgr& manager = Make();
    // Stored before Initialize, because the unlock with the stored code is tried there.
    manager.SetPin(L"1234");
    Initialize(manager);
    Settle();
    EXPECT_EQ(Phone().State().simLock, static_cast<int>(plat::SimLock::Ready));
    EXPECT_TRUE(Phone().State().Registered());
    EXPECT_EQ(m_pinWindowClosed, 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(m_beeps, 0);
}

// A SIM accepts only a few wrong PINs before it asks for the PUK, so a refused code must not be
// repeated by later unlock attempts.
TEST_F(PhoneMgrTest, WrongStoredPinIsTriedOnlyOnce) {
    Change(LockSim);
    CMobilePhoneMgr& manager = Make();
    manager.SetPin(L"9999");
    Initialize(manager);
    Settle();
    // Exactly one attempt is used up. The box, the beep and the vibrator pulse below each report
    // that one refusal.
    EXPECT_EQ(Phone().State().simAttempts, plat::kSimPinAttempts - 1);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"The SIM refused the stored code"});
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(PowerEventNames(), (std::vector<std::wstring>{L"vibrator on", L"vibrator off"}));
    EXPECT_EQ(m_pinWindowClosed, 0);

    // A switch on passes the unlock twice more; the refused code is not sent again.
    manager.ForceStatus(CMobilePhoneMgr::kRequestOff, 0, 0, 0);
    Settle();
    manager.SwitchOn();
    Settle();
    EXPECT_EQ(Phone().State().simAttempts, plat::kSimPinAttempts - 1);
    EXPECT_EQ(Boxes().size(), 1u);

    // A new code stored by the user is tried.
    manager.SetPin(L"1234");
    manager.ForceStatus(CMobilePhoneMgr::kRequestOff, 0, 0, 0);
    Settle();
    manager.SwitchOn();
    Settle();
    EXPECT_EQ(Phone().State().simLock, static_cast<int>(plat::SimLock::Ready));
}

TEST_F(PhoneMgrTest, SecondCodeIsNeverSentAsThePin) {
    Change(LockSim);
    CMobilePhoneMgr& manager = Make();
    manager.SetPin(L"9999");
    // The right PIN stored as the second code: still never sent as the PIN.
    manager.SetPin2(L"1234");
    Initialize(manager);
    Settle();
    // The one missing attempt is the 9999. Had 1234 been sent as well, the SIM would be unlocked,
    // as that is the PIN it accepts.
    EXPECT_EQ(Phone().State().simAttempts, plat::kSimPinAttempts - 1);
    EXPECT_EQ(Phone().State().simLock, static_cast<int>(plat::SimLock::Pin));
}

class UnusableCodeTest : public PhoneMgrFixture, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(UnusableCodeTest, IsNotSent) {
    Change(LockSim);
    CMobilePhoneMgr& manager = Make();
    manager.SetPin(GetParam());
    // The right PIN as the second code makes a forbidden fallback visible: it would unlock the
    // SIM.
    manager.SetPin2(L"1234");
    Initialize(manager);
    Settle();
    EXPECT_EQ(Phone().State().simAttempts, plat::kSimPinAttempts);
    EXPECT_EQ(Phone().State().simLock, static_cast<int>(plat::SimLock::Pin));
    // Nothing was sent, so nothing was refused and the user gets no message.
    EXPECT_TRUE(Boxes().empty());
}

// No digits, one digit fewer than the PIN that works, and ten digits: each must be held back
// without costing an attempt.
INSTANTIATE_TEST_SUITE_P(Codes, UnusableCodeTest, ::testing::Values(L"", L"123", L"1234567890"));

TEST_F(PhoneMgrTest, CodesAreStoredProtectedAndReadBackByTheNextManager) {
    {
        CMobilePhoneMgr& manager = Make();
        manager.SetPin(L"4321");
        manager.SetPin2(L"876543210");
        Settle();
        // Destroyed here because Make builds the new manager before its assignment releases the
        // old one, so two would exist for a moment. It also ensures that the codes read below come
        // from the registry and not from memory.
        m_manager.reset();
    }
    for (std::wstring_view setting : {Settings::kPin, Settings::kPin2}) {
        std::vector<uint8_t> stored(CSimUnlocker::kStoredBufferBytes);
        uint32_t size = 0;
        ASSERT_EQ(CRegistrySettings::GetInstance()->QueryValue(setting, stored, size), 0);
        // Cuts the buffer down to the bytes really stored, so the search does not run over the
        // unused rest.
        stored.resize(size);
        for (const wchar_t* code : {L"4321", L"876543210"}) {
            // The readable form to look for: "4321" becomes the bytes 34 00 33 00 32 00 31 00.
            // Both codes are searched for in both settings, and std::search returning the end
            // means not found.
            const std::vector<uint8_t> plain = plat::WideToUtf16Le(code);
            EXPECT_EQ(std::search(stored.begin(), stored.end(), plain.begin(), plain.end()), stored.end());
        }
    }
    CMobilePhoneMgr& next = Make();
    EXPECT_EQ(next.GetPin(), L"4321");
    EXPECT_EQ(next.GetPin2(), L"876543210"); // the longest code fits the read buffer
}

// ---- Start-up, power, vibrator ------------------------------------------------------------------------

struct IdentityCase {
    const char* name;
    int minor;
    int generation;
};

class IdentityTest : public PhoneMgrFixture, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityTest, InitializeReadsModelAndGeneration) {
    // Set before Initialize, which is where the version is read.
    Change([](PhoneState& s) { s.osMinor = GetParam().minor; });
    CMobilePhoneMgr& manager = Make();
    EXPECT_EQ(manager.GetDeviceModel(), L"unknown");
    // Called directly and not through the fixture's helper: the SIM is not locked here, so no
    // refused PIN makes the call sleep on the virtual clock.
    manager.Initialize();
    EXPECT_EQ(manager.GetDeviceModel(), L"Simulated Phone");
    EXPECT_EQ(manager.GetPlatformGeneration(), GetParam().generation);
}

// Minor version 1 gives generation 5; 2 and 3 both give 6.
INSTANTIATE_TEST_SUITE_P(Versions, IdentityTest,
                         ::testing::Values(IdentityCase{"MinorOne", 1, 5}, IdentityCase{"MinorTwo", 2, 6},
                                           IdentityCase{"MinorThree", 3, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneMgrTest, VibrateSwitchesTheVibratorOnForTheTime) {
    // Vibrate blocks until its time is over, so it needs its own thread while this one moves the
    // clock.
    std::thread caller([] { CMobilePhoneMgr::Vibrate(3000); });
    // The clock may move only once the caller is asleep. Moved earlier, the 3000 ms would be gone
    // before the sleep began and the join would hang.
    ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
    EXPECT_EQ(Phone().State().vibratorOn, 1);
    m_hooks.Clock().AdvanceBy(3000);
    caller.join();
    const auto events = plat::PowerEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].what, L"vibrator off");
    // Exactly 3000, because the ticks come from the virtual clock and not from real time.
    EXPECT_EQ(events[1].tick - events[0].tick, 3000u);
    EXPECT_EQ(Phone().State().vibratorOn, 0);
}

class BrokerPowerTest : public PhoneMgrFixture {
protected:
    static constexpr const wchar_t* kBatteryKey = L"System\\State\\Battery";
    static void WriteBattery(uint32_t value) {
        plat::RegKey key;
        // Creates the key so that it exists. The handle is closed at once, as the write below goes
        // by path.
        ASSERT_EQ(0u, plat::RegCreateKeyEx(plat::RegRoot::HKLM, kBatteryKey, key));
        plat::RegCloseKey(key);
        ASSERT_EQ(0u, plat::RegistrySetDWORD(plat::RegRoot::HKLM, kBatteryKey, L"Main", value));
    }
};

TEST_F(BrokerPowerTest, ChargerFiresReasonOneWithTheStatusUnchanged) {
    WriteBattery(80u << 16);
    // Must outlive the manager, hence the explicit reset at the end of the test; left to TearDown,
    // the manager would be destroyed after the broker.
    CStateBroker broker;
    CMobilePhoneMgr& manager = MakeRead();
    Initialize(manager);
    Settle();
    ASSERT_EQ(manager.GetOnExternalPower(), 0);
    const int status = manager.GetStatus();

    // The power state changes before the registry value, so whoever reacts to the value already
    // finds the charger connected.
    Change([](PhoneState& s) { s.acOnline = 1; });
    // Only the lowest bit differs from the first value: 0x500000 becomes 0x500001.
    WriteBattery((80u << 16) | 1u);
    // Settle watches just the manager and the phone, so it could return before the notice of the
    // registry change has come through.
    PumpUntil([&] { return m_listener.CountReason(CMgr::kReasonLocation) == 1; });
    EXPECT_EQ(manager.GetOnExternalPower(), 1);
    EXPECT_EQ(m_listener.Calls().back(), std::make_tuple(status, CMgr::kIdPhone, CMgr::kReasonLocation));
    Settle();
    m_manager.reset();
}

// ---- Destruction ------------------------------------------------------------------------------------

TEST_F(PhoneMgrTest, ReplyAfterDestructionIsDropped) {
    CMobilePhoneMgr& manager = MakeRead();
    // The phone holds the unregistration reply back until the manager is gone.
    plat::Event release{true, false};
    // Queued ahead of the switch, so the replies of the phone wait behind it.
    Phone().Post([&] { release.Wait(); });
    manager.ForceStatus(CMobilePhoneMgr::kRequestOff, 0, 0, 0);
    // Settle would never finish here, as the switch cannot complete. The condition is the exact
    // moment wanted: the worker has done its part and the switch is waiting for a reply.
    PumpUntil([&] { return manager.IsIdle() && manager.IsOperationInProgress() == 1; });
    m_manager.reset();
    release.Set();
    // Also keeps the event alive until the phone has finished with it, since the posted function
    // holds it by reference.
    PumpUntil([&] { return Phone().WaitIdle(0); });
    EXPECT_EQ(CMobilePhoneMgr::GetInstance(), nullptr);
    // A reply that still reached the switch would have run this hook.
    EXPECT_EQ(m_locationCleared, 0);
}

TEST_F(PhoneMgrTest, DestroyedWhileAReplyIsBeingDelivered) {
    plat::Event entered{true, false};
    plat::Event release{true, false};
    plat::Event hold{true, false};
    // Replaces the fixture's hooks altogether, so its counters are not moved in this test.
    CPhoneMgrHooks hooks;
    // Runs while the unregistration reply is being delivered. Stopping inside it keeps that
    // delivery open while the destructor starts.
    hooks.clearLocationKey = [&] {
        entered.Set();
        release.Wait();
        // The next request of the switch (and its reply) waits behind this until the manager is gone.
        Phone().Post([&] { hold.Wait(); });
    };
    CPhoneMgrHooks::Install(std::move(hooks));
    CMobilePhoneMgr& manager = MakeRead();
    manager.ForceStatus(CMobilePhoneMgr::kRequestOff, 0, 0, 0);
    // The worker idle: stopping it waits for no command and needs no clock.
    PumpUntil([&] { return entered.IsSet() && manager.IsIdle(); });
    // The destructor waits for the reply in progress, whichever of the two gets on first.
    std::thread destroyer([&] { m_manager.reset(); });
    release.Set();
    destroyer.join();
    // Released only after the join, so the reply to the next request cannot arrive while the
    // manager still exists.
    hold.Set();
    PumpUntil([&] { return Phone().WaitIdle(0); });
    EXPECT_EQ(CMobilePhoneMgr::GetInstance(), nullptr);
}

} // namespace
} // namespace phonetest
