// Tests of CConnectionsMgr and CRasConnection over the simulated remote-access service: the entries' rebuild
// from the phonebook and the provider tree, the statuses applied, the per-entry operations, the traffic
// readings, the phone listener's re-applied period action, and rebuilds beside readers on another thread.
#include "schedule/ConnectionsMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "FakePhoneMgr.h"
#include "ScheduleTestFixture.h"
#include "data/StrAction.h"
#include "data/TableActions.h"
#include "foundation/Settings.h"
#include "platform/core/Text.h"
#include "platform/device/RemoteAccess.h"
#include "platform/registry/Registry.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"
#include "schedule/ScheduleEngineHooks.h"

namespace schedule_test {
namespace {

using Providers = std::vector<std::pair<std::wstring, std::wstring>>; // entry name, parent under Providers

const std::wstring kProviders = plat::kConnMgrProvidersKey;

std::wstring ProviderPath(const std::wstring& parent, const std::wstring& name) {
    return kProviders + (parent.empty() ? L"" : L"\\" + parent) + L"\\" + name;
}

std::wstring FreshPath() {
    return ProviderPath(plat::kFreshProviderNetworkKey, plat::kFreshEntryName);
}

// A phonebook entry with its own network and, unless parent is null, a provider key below parent.
void AddEntry(const std::wstring& name, const wchar_t* parent, bool enabled = true) {
    const std::wstring network = L"{net-" + name + L"}";
    ASSERT_EQ(plat::AddRasEntry(name, network), plat::RasEdit::Done);
    if (parent == nullptr)
        return;
    const std::wstring path = ProviderPath(parent, name);
    ASSERT_TRUE(plat::WriteConnMgrProvider(path, network));
    ASSERT_EQ(plat::RegistrySetDWORD(plat::RegRoot::HKLM, path, plat::kProviderEnabledValue, enabled ? 1 : 0),
              0u);
}
void RemoveFreshEntry() {
    ASSERT_EQ(plat::RemoveRasEntry(plat::kFreshEntryName), plat::RasEdit::Done);
}

class ConnectionsMgrTest : public ScheduleTestFixture {
protected:
    void SetUp() override {
        ScheduleTestFixture::SetUp();
        // Connects are answered at once: no test waits for the network.
        Change([](plat::PhoneState& state) { state.connLatencyMs = 0; });
        Settle();
        ASSERT_TRUE(plat::ListRasEntries());
    }
    void TearDown() override {
        if (m_manager)
            SettleManager();
        m_manager.reset();
        ScheduleTestFixture::TearDown();
    }

    CConnectionsMgr& Make() {
        m_manager = std::make_unique<CConnectionsMgr>();
        m_manager->Initialize();
        return *m_manager;
    }

    void SettleManager() {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < bound) {
            // The worker's pause after each command runs on the virtual clock.
            if (m_hooks.Clock().WaitForTimedWaiters(1, 1))
                m_hooks.Clock().AdvanceBy(100);
            const int executed = m_manager->GetExecutedCount();
            if (m_manager->IsIdle() && plat::ConnMgrWaitAnswered(1000) && Phone().WaitIdle(0) &&
                m_manager->GetExecutedCount() == executed)
                return;
        }
        FAIL() << "the connections manager did not settle";
    }

    static std::string UpEntries() {
        std::string up;
        for (const plat::RasEntryState& entry :
             plat::ListRasEntries().value_or(std::vector<plat::RasEntryState>{}))
            if (entry.connected)
                up += (up.empty() ? "" : ",") + plat::WideToUtf8(entry.name);
        return up;
    }
    static uint32_t ProviderValue(const std::wstring& path, const wchar_t* value) {
        uint32_t read = 99;
        plat::RegistryGetDWORD(plat::RegRoot::HKLM, path, value, read);
        return read;
    }
    static std::wstring PreferredSetting() {
        std::wstring name;
        CRegistrySettings::GetInstance()->GetString(Settings::kConnectionPrefered, name);
        return name;
    }

    std::unique_ptr<CConnectionsMgr> m_manager;
};

// ---- EnumEntries ----------------------------------------------------------------------------------------

struct EnumCase {
    const char* name;
    void (*setup)();
    const wchar_t* preferredBefore;
    // name:enabled/alwaysOn/preferred, in order
    std::vector<std::string> expected;
    const wchar_t* preferredAfter;
};

class ConnectionsEnumTest : public ConnectionsMgrTest, public ::testing::WithParamInterface<EnumCase> {};

TEST_P(ConnectionsEnumTest, ManagesTheEntriesThatHaveAProviderKey) {
    GetParam().setup();
    CRegistrySettings::GetInstance()->SetString(Settings::kConnectionPrefered, GetParam().preferredBefore);
    CConnectionsMgr& manager = Make();
    std::vector<std::string> managed;
    for (const CConnectionsMgr::EntryInfo& entry : manager.GetEntries())
        managed.push_back(plat::WideToUtf8(entry.name) + ":" + (entry.enabled ? "e" : "-") +
                          (entry.alwaysOn ? "a" : "-") + (entry.preferred ? "p" : "-"));
    EXPECT_EQ(managed, GetParam().expected);
    EXPECT_EQ(PreferredSetting(), GetParam().preferredAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Phonebooks, ConnectionsEnumTest,
    ::testing::Values(
        // The fresh device: its one entry sits two keys down and becomes the preferred one.
        EnumCase{"Fresh", [] {}, L"", {"GPRS:e-p"}, L"GPRS"},
        EnumCase{"NestedKeyFoundAtAnyDepth",
                 [] {
                     RemoveFreshEntry();
                     AddEntry(L"Work", L"Corp\\Deep\\Er");
                 },
                 L"",
                 {"Work:e-p"},
                 L"Work"},
        EnumCase{"MissingKeyIsNotManaged", [] { AddEntry(L"Loose", nullptr); }, L"", {"GPRS:e-p"}, L"GPRS"},
        EnumCase{"MissingEnabledIsNotManaged",
                 [] {
                     AddEntry(L"Half", L"Corp");
                     plat::RegKey key;
                     ASSERT_EQ(plat::RegOpenKeyEx(plat::RegRoot::HKLM, ProviderPath(L"Corp", L"Half"), key),
                               0u);
                     plat::RegDeleteValue(key, plat::kProviderEnabledValue);
                     plat::RegCloseKey(key);
                 },
                 L"",
                 {"GPRS:e-p"},
                 L"GPRS"},
        EnumCase{"TwoEntriesKeepTheSetting",
                 [] {
                     AddEntry(L"Wap", L"Corp", false);
                     plat::RegistrySetDWORD(plat::RegRoot::HKLM, ProviderPath(L"Corp", L"Wap"),
                                            plat::kProviderAlwaysOnValue, 1);
                 },
                 L"Wap",
                 {"GPRS:e--", "Wap:-ap"},
                 L"Wap"},
        EnumCase{
            "TwoEntriesNonePreferred", [] { AddEntry(L"Wap", L"Corp"); }, L"", {"GPRS:e--", "Wap:e--"}, L""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Statuses -------------------------------------------------------------------------------------------

struct ForceCase {
    const char* name;
    int status;
    bool preferred; // GPRS preferred, else none
    const char* upBefore;
    const char* upAfter;
    uint32_t enabledAfter; // both entries' "enabled"
};

class ConnectionsForceTest : public ConnectionsMgrTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ConnectionsForceTest, AppliesTheStatusToTheRightEntries) {
    AddEntry(L"Wap", L"Corp", false);
    const std::string before = GetParam().upBefore;
    for (const wchar_t* name : {L"GPRS", L"Wap"}) {
        if (before.find(plat::WideToUtf8(name)) != std::string::npos) {
            ASSERT_EQ(plat::SetRasConnected(name, true), plat::RasEdit::Done);
        }
    }
    CRegistrySettings::GetInstance()->SetString(Settings::kConnectionPrefered,
                                                GetParam().preferred ? L"GPRS" : L"");
    CConnectionsMgr& manager = Make();
    manager.ForceStatus(GetParam().status, 0, 0, 0);
    SettleManager();
    EXPECT_EQ(UpEntries(), GetParam().upAfter);
    EXPECT_EQ(ProviderValue(FreshPath(), plat::kProviderEnabledValue), GetParam().enabledAfter);
    EXPECT_EQ(ProviderValue(ProviderPath(L"Corp", L"Wap"), plat::kProviderEnabledValue),
              GetParam().enabledAfter);
    manager.RefreshStatus(true);
    const int expected = GetParam().enabledAfter == 0              ? CConnectionsMgr::kStatusDisabled
                         : std::string(GetParam().upAfter).empty() ? CConnectionsMgr::kStatusOff
                                                                   : CConnectionsMgr::kStatusOn;
    EXPECT_EQ(manager.GetStatus(), expected);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ConnectionsForceTest,
                         ::testing::Values(ForceCase{"DisabledWithPreferred", 0, true, "GPRS,Wap", "", 0},
                                           ForceCase{"DisabledWithoutPreferred", 0, false, "GPRS,Wap", "", 0},
                                           // Hanging up touches only the preferred entry when there is one.
                                           ForceCase{"OffWithPreferred", 1, true, "GPRS,Wap", "Wap", 1},
                                           ForceCase{"OffWithoutPreferred", 1, false, "GPRS,Wap", "", 1},
                                           ForceCase{"OnWithPreferred", 2, true, "", "GPRS", 1},
                                           // Without a preferred entry, "connected" only enables.
                                           ForceCase{"OnWithoutPreferred", 2, false, "", "", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionsMgrTest, HangingUpAllFirstEnablesADisabledEntry) {
    AddEntry(L"Wap", L"Corp", false);
    ASSERT_EQ(plat::SetRasConnected(L"Wap", true), plat::RasEdit::Done);
    CConnectionsMgr& manager = Make();
    manager.PostMgrCommand(CConnectionsMgr::kCommandConnectAll, 0);
    SettleManager();
    EXPECT_EQ(UpEntries(), "");
    EXPECT_EQ(ProviderValue(ProviderPath(L"Corp", L"Wap"), plat::kProviderEnabledValue), 1u);
}

TEST_F(ConnectionsMgrTest, ATimeLimitInTheRequestSurvivesTheHangUp) {
    CConnectionsMgr& manager = Make();
    manager.ForceStatus(CConnectionsMgr::kStatusDisabled, 30, CConnectionsMgr::kTimeLimitConnectAll, 0);
    SettleManager();
    const auto own = OwnNotifications::List();
    ASSERT_TRUE(own);
    ASSERT_EQ(own->size(), 1u);
    EXPECT_EQ(own->front().receiver, CMgr::kIdConnections);
    EXPECT_EQ(own->front().value, CConnectionsMgr::kTimeLimitConnectAll);
    EXPECT_EQ(ProviderValue(FreshPath(), plat::kProviderEnabledValue), 0u);
    // Its delivery connects again.
    manager.Notify(CMgr::kIdConnections, CConnectionsMgr::kTimeLimitConnectAll);
    SettleManager();
    EXPECT_EQ(UpEntries(), "GPRS");
}

// ---- Per entry ------------------------------------------------------------------------------------------

TEST_F(ConnectionsMgrTest, ConnectingOneEntryHangsTheOthersUpFirst) {
    AddEntry(L"Wap", L"Corp");
    ASSERT_EQ(plat::SetRasConnected(L"GPRS", true), plat::RasEdit::Done);
    CConnectionsMgr& manager = Make();
    manager.SetConnected(true, 1);
    SettleManager();
    EXPECT_EQ(UpEntries(), "Wap");
}

TEST_F(ConnectionsMgrTest, AlwaysOnWithNothingUpOnlyWritesTheFlag) {
    AddEntry(L"Wap", L"Corp");
    CConnectionsMgr& manager = Make();
    manager.ToggleAlwaysOn(1);
    SettleManager();
    EXPECT_EQ(ProviderValue(ProviderPath(L"Corp", L"Wap"), plat::kProviderAlwaysOnValue), 1u);
    EXPECT_EQ(UpEntries(), "");
}

TEST_F(ConnectionsMgrTest, AnIndexOutsideTheListDoesNothing) {
    CConnectionsMgr& manager = Make();
    manager.SetEnabled(false, 1);
    manager.ToggleEnabled(7);
    manager.SetConnected(true, 1);
    manager.ToggleConnected(99);
    manager.SetAlwaysOn(true, 1);
    manager.SetEntryTraffic(5, 1, 2);
    SettleManager();
    EXPECT_EQ(UpEntries(), "");
    EXPECT_EQ(ProviderValue(FreshPath(), plat::kProviderEnabledValue), 1u);
    EXPECT_EQ(ProviderValue(FreshPath(), plat::kProviderAlwaysOnValue), 0u);
}

// ---- Traffic --------------------------------------------------------------------------------------------

struct TrafficCase {
    const char* name;
    std::optional<uint32_t> previous;
    uint32_t current;
    bool traffic;
};

class ConnectionsTrafficTest : public ConnectionsMgrTest,
                               public ::testing::WithParamInterface<TrafficCase> {};

TEST_P(ConnectionsTrafficTest, TellsTrafficBetweenTwoReadings) {
    CRasConnection entry(L"GPRS", FreshPath(), true, false, false);
    entry.SetTraffic(GetParam().previous, GetParam().current);
    EXPECT_EQ(entry.HaHabidoTrafico(), GetParam().traffic);
}

INSTANTIATE_TEST_SUITE_P(Readings, ConnectionsTrafficTest,
                         ::testing::Values(TrafficCase{"NoReadingYet", std::nullopt, 5000, false},
                                           // A fresh connection's first bytes count.
                                           TrafficCase{"BaselineOfZero", 0, 2000, true},
                                           TrafficCase{"Exactly1024", 1000, 2024, false},
                                           TrafficCase{"Over1024", 1000, 2025, true},
                                           TrafficCase{"CounterWentBackwards", 5000, 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionsMgrTest, AReadingAfterAFailureOrAHangUpIsNoBaseline) {
    ASSERT_EQ(plat::SetRasConnected(L"GPRS", true), plat::RasEdit::Done);
    CConnectionsMgr& manager = Make();
    std::vector<plat::RasConnection> up;
    ASSERT_EQ(plat::RasEnumConnections(up), 0u);
    CRasConnection entry(L"GPRS", FreshPath(), true, false, false);
    entry.ReadConnectionState(up);
    ASSERT_TRUE(entry.IsActive());
    entry.RefreshDataTraffic();
    ASSERT_EQ(plat::AddRasTraffic(L"GPRS", 5000), plat::RasEdit::Done);
    entry.RefreshDataTraffic();
    EXPECT_TRUE(entry.HaHabidoTrafico());

    ASSERT_EQ(plat::SetRasStatisticsFailure(L"GPRS", true), plat::RasEdit::Done);
    entry.RefreshDataTraffic();
    EXPECT_FALSE(entry.GetPreviousTraffic());
    EXPECT_FALSE(entry.HaHabidoTrafico());

    entry.SetTraffic(100, 9000);
    entry.HangUp();
    EXPECT_FALSE(entry.HaHabidoTrafico());
    EXPECT_EQ(UpEntries(), "");
    static_cast<void>(manager);
}

TEST_F(ConnectionsMgrTest, ARebuildKeepsEachEntrysBaseline) {
    ASSERT_EQ(plat::SetRasConnected(L"GPRS", true), plat::RasEdit::Done);
    CConnectionsMgr& manager = Make();
    manager.SetEntryTraffic(0, 0, 0);
    ASSERT_EQ(plat::AddRasTraffic(L"GPRS", 3000), plat::RasEdit::Done);
    manager.EnumEntries();
    const std::vector<CConnectionsMgr::EntryInfo> entries = manager.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].previousTraffic, std::optional<uint32_t>(0));
    EXPECT_EQ(entries[0].currentTraffic, 3000u);
    EXPECT_TRUE(entries[0].hadTraffic);
    EXPECT_EQ(manager.GetTotalTraffic(), 3000u);
}

// ---- The phone listener ---------------------------------------------------------------------------------

class ConnectionsPhoneListenerTest : public ConnectionsMgrTest {
protected:
    static constexpr int kCell = 1001;

    void SetUp() override {
        ConnectionsMgrTest::SetUp();
        SetSetting(Settings::kLocationMode, 1);
        Change([](plat::PhoneState& state) { state.cellId = kCell; });
        Settle();
        const int place = AddPlace(L"Office");
        BindCell(kCell, place);
        m_period = InsertPeriod(L"All day", place, 0, 0, 0, 0);
        CScheduleEngineHooks hooks;
        hooks.runPeriodActions = [](bool, int) {};
        hooks.runOnGuiThread = [](std::function<void()>) {};
        CScheduleEngineHooks::Install(std::move(hooks));
        m_phone = std::make_unique<FakePhoneMgr>();
        m_location = std::make_unique<CRilMgr>();
        m_location->Initialize();
        ASSERT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
        Settle();
        m_engine = std::make_unique<CScheduleEngine>();
    }
    void TearDown() override {
        if (m_manager) {
            SettleManager();
            m_manager->StopListening();
        }
        m_engine.reset();
        m_manager.reset();
        m_location.reset();
        m_phone.reset();
        CScheduleEngineHooks::Reset();
        ConnectionsMgrTest::TearDown();
    }

    void AddAction(int moment, int status, CStrAction::MaskFlags flags) {
        CStrAction action;
        action.SetId(CStrAction::kKindConnections);
        action.SetIdPeriod(m_period);
        action.SetType(moment);
        action.SetIntOp1(status);
        action.SetIntOp2(CStrAction::MaskFromFlags(flags));
        m_db->GetActions()->Insert(action);
    }

    int m_period = 0;
    std::unique_ptr<FakePhoneMgr> m_phone;
    std::unique_ptr<CRilMgr> m_location;
    std::unique_ptr<CScheduleEngine> m_engine;
};

TEST_F(ConnectionsPhoneListenerTest, ARadioChangeReappliesOnlyTodaysEnabledStartAction) {
    CStrAction::MaskFlags everyDay;
    everyDay.fill(true);
    CStrAction::MaskFlags disabled = everyDay;
    disabled[CStrAction::kMaskFlagEnabled] = false;
    CStrAction::MaskFlags notToday = everyDay;
    notToday[plat::GetLocalTime().dayOfWeek] = false;
    AddAction(CStrAction::kMomentStart, CConnectionsMgr::kStatusOn, everyDay);
    AddAction(CStrAction::kMomentEnd, CConnectionsMgr::kStatusDisabled, everyDay);
    AddAction(CStrAction::kMomentStart, CConnectionsMgr::kStatusDisabled, disabled);
    AddAction(CStrAction::kMomentStart, CConnectionsMgr::kStatusDisabled, notToday);
    CConnectionsMgr& manager = Make();
    ASSERT_TRUE(manager.IsListeningTo(CMgr::kIdPhone));
    CStrPlace place;
    ASSERT_TRUE(m_location->GetPlaceOfLocation(place));
    CStrPeriod period;
    ASSERT_TRUE(m_engine->GetPeriodForNow(period, place.GetKey()));
    // The radio coming back on.
    m_phone->Fire(0);
    SettleManager();
    EXPECT_EQ(UpEntries(), "GPRS");
    EXPECT_EQ(ProviderValue(FreshPath(), plat::kProviderEnabledValue), 1u);
}

// ---- Threads --------------------------------------------------------------------------------------------

TEST_F(ConnectionsMgrTest, RebuildsBesideSnapshotsAndPerEntryOperations) {
    AddEntry(L"Wap", L"Corp");
    CConnectionsMgr& manager = Make();
    std::atomic<bool> stop{false};
    std::thread rebuilder([&] {
        while (!stop)
            manager.EnumEntries();
    });
    for (int round = 0; round < 200; ++round) {
        for (const CConnectionsMgr::EntryInfo& entry : manager.GetEntries())
            EXPECT_FALSE(entry.name.empty());
        manager.ToggleAlwaysOn(round % 3);
        manager.SetEntryTraffic(round % 2, 1, 2);
        static_cast<void>(manager.GetTotalTraffic());
    }
    stop = true;
    rebuilder.join();
    EXPECT_EQ(manager.GetEntries().size(), 2u);
}

} // namespace
} // namespace schedule_test
