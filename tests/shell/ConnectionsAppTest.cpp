// The connections manager in the started application: the connection service's notice reaches it on the
// GUI thread, the button follows it, and a "disable for a while" request arms the limit that connects again.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ShellEnvironment.h"
#include "foundation/AppHooks.h"
#include "foundation/OwnNotifications.h"
#include "platform/device/RemoteAccess.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppConnMgr.h"
#include "shell/AppMessages.h"
#include "windows/ButtonOwnDrawImage.h"

namespace {

using plat::ui::TestDriver;

constexpr size_t kConnectionsButton = 1;

bool WaitFor(const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (done())
            return true;
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

bool HasTimer(const std::wstring& arguments) {
    const auto own = OwnNotifications::List();
    if (!own)
        return false;
    for (const OwnNotifications::Entry& entry : *own)
        if (entry.arguments.value_or(L"") == arguments)
            return true;
    return false;
}

bool GprsUp() {
    for (const plat::RasEntryState& entry :
         plat::ListRasEntries().value_or(std::vector<plat::RasEntryState>{}))
        if (entry.name == plat::kFreshEntryName)
            return entry.connected;
    return false;
}

class ConnectionsAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        ASSERT_TRUE(OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) {
            state.equipmentState = plat::kEquipStateFull;
            state.registrationWanted = 1;
            state.coverage = 1;
            state.connLatencyMs = 50;
        }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
        ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, false), plat::RasEdit::Done);
    }
    void TearDown() override {
        plat::SetRasConnected(plat::kFreshEntryName, false);
        const std::wstring path = std::wstring(plat::kConnMgrProvidersKey) + L"\\" +
                                  plat::kFreshProviderNetworkKey + L"\\" + plat::kFreshEntryName;
        plat::RegistrySetDWORD(plat::RegRoot::HKLM, path, plat::kProviderEnabledValue, 1);
        OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; });
        TestDriver::Reset();
    }
};

TEST_F(ConnectionsAppTest, TheNoticeReachesTheManagerAndADisableForAWhileConnectsAgain) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CConnectionsMgr& connections = app.GetConnectionsMgr();
    CButtonOwnDrawImage* button = app.GetMainWindow()->GetButtons()[kConnectionsButton];
    ASSERT_TRUE(WaitFor([&] { return button->GetStatus() == CConnectionsMgr::kStatusOff; }));
    const int events = connections.GetEventCounter();

    // What "tavrenolix-device connections up GPRS" does.
    ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, true), plat::RasEdit::Done);
    EXPECT_TRUE(WaitFor([&] { return button->GetStatus() == CConnectionsMgr::kStatusOn; }));
    EXPECT_GT(connections.GetEventCounter(), events);

    // What the pop-up's "DISABLE" for 30 minutes asks.
    connections.ForceStatus(CConnectionsMgr::kStatusDisabled, 30, connections.GetStatus(), 0);
    ASSERT_TRUE(
        WaitFor([&] { return button->GetStatus() == CConnectionsMgr::kStatusDisabled && !GprsUp(); }));
    EXPECT_TRUE(HasTimer(L"timer_notification_04_02"));

    ASSERT_TRUE(AppHooks::PostToMainWindow(kMsgTimerNotification, CMgr::kIdConnections,
                                           CConnectionsMgr::kTimeLimitConnectAll));
    EXPECT_TRUE(WaitFor([&] { return GprsUp() && button->GetStatus() == CConnectionsMgr::kStatusOn; }));
    EXPECT_EQ(connections.GetEntries().size(), 1u);
}

} // namespace
