// Tests of CWifiOssVcsMgr and CWifiMgr: the read of the device list (the last Wi-Fi record decides), the
// switch of every Wi-Fi record, a missing library or entry point, the broker's forced refresh, the
// toggling time limit, and the base class's read and device-power switch.
#include "managers/WifiOssVcsMgr.h"

#include <gtest/gtest.h>

#include "PhoneMgrFixture.h"
#include "foundation/StateBroker.h"
#include "platform/device/WirelessRadios.h"
#include "platform/device/WirelessService.h"
#include "platform/registry/DeviceDb.h"
#include "platform/registry/Registry.h"

namespace phonetest {
namespace {

using plat::PhoneState;

// The manager is held as a CWifiMgr, so one fixture serves both the base class and the derived
// one; tests work through the typed reference MakeWifi returns.
class WifiMgrTest : public PhoneMgrFixture {
protected:
    // Settling comes first, so no command is still running when the manager is destroyed, and the
    // counts are taken only after that. A test that has already reset m_wifi skips the settling.
    void TearDown() override {
        if (m_wifi)
            SettleWifi();
        m_wifi.reset();
        // Every list the manager read was freed, and the library with it.
        EXPECT_EQ(plat::LiveWirelessDevices(), 0u);
        EXPECT_EQ(plat::LoadedLibraries(), 0u);
        PhoneMgrFixture::TearDown();
    }

    // The listener is added before Initialize, so it also hears whatever the first read reports.
    // The returned reference is valid only until m_wifi is reset or MakeWifi is called again.
    template <class Manager = CWifiOssVcsMgr> Manager& MakeWifi() {
        auto made = std::make_unique<Manager>();
        Manager& manager = *made;
        m_wifi = std::move(made);
        EXPECT_TRUE(m_wifi->AddStatusListener(&m_listener));
        m_wifi->Initialize();
        SettleWifi();
        return manager;
    }

    // Drives the simulated clock in steps of 100 while something sleeps on it, until manager and
    // phone are both idle. The bound is real time, so a hang ends in a failure. FAIL leaves only
    // this function; the test itself runs on. Settling therefore also moves simulated time
    // forward.
    void SettleWifi() {
        const auto bound = std::chrono::steady_clock::now() + kSettleBound;
        while (std::chrono::steady_clock::now() < bound) {
            if (m_hooks.Clock().WaitForTimedWaiters(1, 1))
                m_hooks.Clock().AdvanceBy(100);
            // The count is taken before the idle checks and compared after them: a command that
            // ran in between, perhaps started by the phone finishing its work, forces another
            // pass.
            const int executed = m_wifi->GetExecutedCount();
            if (m_wifi->IsIdle() && Phone().WaitIdle(0) && m_wifi->GetExecutedCount() == executed)
                return;
        }
        FAIL() << "the Wi-Fi manager did not settle";
    }

    // A failed list comes back empty, so callers that use front() rely on the phone having at
    // least one radio record.
    static std::vector<plat::RadioInfo> Radios() {
        return plat::ListRadios().value_or(std::vector<plat::RadioInfo>{});
    }
    // The result of the read is not looked at; if nothing is stored, the caller sees 99.
    static uint32_t WifiStateValue() {
        uint32_t value = 99;
        plat::RegistryGetDWORD(plat::RegRoot::HKLM, plat::kHardwareStateKey, plat::kWifiStateValue, value);
        return value;
    }

    std::unique_ptr<CWifiMgr> m_wifi;
};

// ---- Reading ------------------------------------------------------------------------------------------

struct ListCase {
    const char* name;
    // A plain function pointer, so the setups are lambdas without captures. It runs before the
    // manager exists, so the manager's first read already sees the change.
    void (*setup)();
    int status;
};

class WifiMgrListTest : public WifiMgrTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(WifiMgrListTest, StatusComesFromTheLastWifiRecord) {
    // Listing once makes the fresh device's radios; the setups that switch or delete records need
    // them to be there.
    ASSERT_TRUE(plat::ListRadios());
    GetParam().setup();
    CWifiOssVcsMgr& manager = MakeWifi();
    EXPECT_EQ(manager.GetStatus(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, WifiMgrListTest,
    ::testing::Values(
        // The phone radio of a fresh device is on: a record of another type never decides.
        ListCase{"FreshDevice", [] {}, 0}, ListCase{"WifiOn", [] { plat::SetRadioState(L"WLAN1", 1); }, 1},
        ListCase{"OtherTypesOnWifiOff", [] { plat::SetRadioState(L"Bluetooth", 1); }, 0},
        ListCase{"LastWifiOff",
                 [] {
                     // The list ends WLAN1 on, WLAN2 off, and the expected status is 0; a rule of
                     // "on if one is on" would give 1. The next case turns it round: WLAN1 off,
                     // WLAN2 on, status 1.
                     plat::SetRadioState(L"WLAN1", 1);
                     plat::AddWifiAdapter(L"WLAN2");
                 },
                 0},
        ListCase{"LastWifiOn",
                 [] {
                     plat::AddWifiAdapter(L"WLAN2");
                     plat::SetRadioState(L"WLAN2", 1);
                 },
                 1},
        ListCase{"NoWifiRecord", [] { plat::DeviceDb::Shared()->Exec("DELETE FROM radios WHERE type = 1"); },
                 0},
        ListCase{"ListFails",
                 [] {
                     // With the radio on, a status of 0 can only come from the failed list.
                     plat::SetRadioState(L"WLAN1", 1);
                     plat::SimulatedPhone::Get().Update([](PhoneState& s) { s.failWifiList = 1; });
                 },
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Switching ----------------------------------------------------------------------------------------

TEST_F(WifiMgrTest, SwitchSetsEveryWifiRecordAndNothingElse) {
    // The second adapter lands at the end of the list, behind the phone and Bluetooth records, so
    // a switch that stopped at the first Wi-Fi record would show.
    ASSERT_TRUE(plat::AddWifiAdapter(L"WLAN2"));
    CWifiOssVcsMgr& manager = MakeWifi();
    manager.ForceStatus(CWifiMgr::kStatusOn, 0, 0, 0);
    SettleWifi();
    EXPECT_EQ(Radios(), (std::vector<plat::RadioInfo>{{L"WLAN1", plat::kRadioTypeWifi, 1},
                                                      {L"Cellular", plat::kRadioTypePhone, 1},
                                                      {L"Bluetooth", plat::kRadioTypeBluetooth, 0},
                                                      {L"WLAN2", plat::kRadioTypeWifi, 1}}));
    EXPECT_EQ(manager.GetStatus(), CWifiMgr::kStatusOn);
    EXPECT_EQ(WifiStateValue(), plat::kWifiStateOn);

    // There is no settling between the two requests; only the state left after both is checked.
    manager.SwitchOn();
    manager.ForceStatus(CWifiMgr::kStatusOff, 0, 0, 0);
    SettleWifi();
    EXPECT_EQ(manager.GetStatus(), CWifiMgr::kStatusOff);
    EXPECT_EQ(WifiStateValue(), plat::kWifiStateOff);

    // A change the library refuses is not reported; the refresh after it shows the radio as it is.
    Change([](PhoneState& s) { s.failWifiSet = 1; });
    manager.ForceStatus(CWifiMgr::kStatusOn, 0, 0, 0);
    SettleWifi();
    EXPECT_EQ(manager.GetStatus(), CWifiMgr::kStatusOff);
    // The refusal stays silent here, unlike the base class, whose failed switch puts up a box.
    EXPECT_TRUE(Boxes().empty());
}

struct MissingCase {
    const char* name;
    int library;
    // The entry point that cannot be found; 0 leaves them all in place.
    int ordinal;
};

class WifiMgrMissingTest : public WifiMgrTest, public ::testing::WithParamInterface<MissingCase> {};

// One missing entry point of the three is enough: the manager then counts as having no library at
// all.
TEST_P(WifiMgrMissingTest, MissingLibraryOrEntryPointLeavesTheRadioUnreadable) {
    Change([](PhoneState& s) {
        s.failWifiLibrary = GetParam().library;
        s.failWifiOrdinal = GetParam().ordinal;
    });
    // A broker is present, so the manager's not listening is due to the missing library and not to
    // a missing broker.
    CStateBroker broker;
    CWifiOssVcsMgr& manager = MakeWifi();
    EXPECT_EQ(manager.GetStatus(), CMgr::kStatusUnreadable);
    EXPECT_FALSE(manager.HasLibrary());
    EXPECT_FALSE(manager.IsListeningToBroker());
    EXPECT_TRUE(m_listener.Calls().empty());
    // Nothing can be read later either: the button stays disabled.
    manager.RefreshStatus(true);
    EXPECT_EQ(manager.GetStatus(), CMgr::kStatusUnreadable);
    // The broker is a local and would be gone before TearDown, so the manager is destroyed while
    // it still exists.
    m_wifi.reset();
}

INSTANTIATE_TEST_SUITE_P(Missing, WifiMgrMissingTest,
                         ::testing::Values(MissingCase{"Library", 1, 0}, MissingCase{"ListEntry", 0, 276},
                                           MissingCase{"ChangeEntry", 0, 273},
                                           MissingCase{"FreeEntry", 0, 280}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WifiMgrTest, WifiSwitchedElsewhereGivesOneForcedRefresh) {
    CStateBroker broker;
    CWifiOssVcsMgr& manager = MakeWifi();
    ASSERT_TRUE(manager.IsListeningToBroker());
    // Making the manager may already have reported refreshes, so only the increase counts.
    const int forced = m_listener.CountReason(CMgr::kReasonRefresh);

    // What "tavrenolix-device wifi on" does.
    ASSERT_TRUE(plat::SetWifiRadios(1));
    PumpUntil([&] { return manager.GetStatus() == CWifiMgr::kStatusOn; });
    // More simulated time passes after the status has changed, so that a second refresh would be
    // caught by the exact count below.
    m_hooks.Clock().AdvanceBy(3000);
    SettleWifi();
    EXPECT_EQ(m_listener.CountReason(CMgr::kReasonRefresh), forced + 1);
    m_wifi.reset();
}

// ---- Time limit ---------------------------------------------------------------------------------------

struct ExpiryCase {
    const char* name;
    int statusBefore; // -1: unreadable
    int value;
    uint32_t after;
};

class WifiMgrExpiryTest : public WifiMgrTest, public ::testing::WithParamInterface<ExpiryCase> {};

// The value in the notification is ignored: with the radio off, values 0 and 1 both end in 1, and
// with it on, both end in 0. The ringer differs, as it takes the status its notification carries.
TEST_P(WifiMgrExpiryTest, ExpiryTogglesWhateverItsValue) {
    const ExpiryCase& c = GetParam();
    if (c.statusBefore == 1) {
        ASSERT_TRUE(plat::SetWifiRadios(1));
    }
    CWifiOssVcsMgr& manager = MakeWifi();
    // Only the manager's status is overwritten; the radio itself is still off, so an end state of
    // 1 proves it was switched.
    if (c.statusBefore == CMgr::kStatusUnreadable)
        manager.SetStatusValue(CMgr::kStatusUnreadable);
    manager.Notify(CMgr::kIdWifi, c.value);
    SettleWifi();
    EXPECT_EQ(Radios().front().state, c.after);
}

INSTANTIATE_TEST_SUITE_P(Expiry, WifiMgrExpiryTest,
                         ::testing::Values(ExpiryCase{"OffValueOff", 0, 0, 1},
                                           ExpiryCase{"OffValueOn", 0, 1, 1},
                                           ExpiryCase{"OnValueOn", 1, 1, 0},
                                           ExpiryCase{"OnValueOff", 1, 0, 0},
                                           // From unreadable the swap asks for on.
                                           ExpiryCase{"UnreadableAsksForOn", -1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The base class -----------------------------------------------------------------------------------

TEST_F(WifiMgrTest, BaseClassReadsTheStateValueAndSwitchesDevicePower) {
    ASSERT_TRUE(plat::ListRadios());
    CWifiMgr& manager = MakeWifi<CWifiMgr>();
    EXPECT_EQ(manager.GetAdapterName(), std::wstring(plat::kWifiAdapterClass) + L"\\WLAN1");
    EXPECT_EQ(manager.GetStatus(), CWifiMgr::kStatusOff);

    manager.ForceStatus(CWifiMgr::kStatusOn, 0, 0, 0);
    SettleWifi();
    EXPECT_EQ(Radios().front().state, 1u);
    EXPECT_EQ(manager.GetStatus(), CWifiMgr::kStatusOn);

    // The state value counts as on from 6.
    for (const auto& [value, status] : {std::pair{5u, 0}, std::pair{6u, 1}}) {
        // Written straight to the registry while the radio record stays on from the switch above.
        // Reading 5 as off therefore shows that the status follows this value and not the record.
        ASSERT_EQ(0u, plat::RegistrySetDWORD(plat::RegRoot::HKLM, plat::kHardwareStateKey,
                                             plat::kWifiStateValue, value));
        manager.RefreshStatus(false);
        EXPECT_EQ(manager.GetStatus(), status);
    }
}

TEST_F(WifiMgrTest, BaseClassWithoutAdapterReportsTheFailedSwitch) {
    // No radios were ever made: the power-state key and the state value are missing.
    CWifiMgr& manager = MakeWifi<CWifiMgr>();
    EXPECT_EQ(manager.GetStatus(), CMgr::kStatusUnreadable);
    // Called directly rather than through ForceStatus, so the outcome is checked at once, without
    // settling.
    manager.ForceStatusChild(CWifiMgr::kStatusOn, 0);
    EXPECT_EQ(manager.GetStatus(), CMgr::kStatusUnreadable);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Error swapping wifi"});
}

} // namespace
} // namespace phonetest
