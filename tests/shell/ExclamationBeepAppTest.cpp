// The application sounds the phone's exclamation where the system warns without a window of its own: a
// stored SIM code the SIM refused, and the update server's message. The phone keeps what it played.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <thread>

#include "ShellEnvironment.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "platform/core/VirtualClock.h"
#include "platform/device/RemoteAccess.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/http/loopback/LoopbackHttpServer.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppConnMgr.h"
#include "tests/support/HttpHostGuard.h"

namespace {

using plat::ui::TestDriver;

// The count runs on across tests, so callers take it before the step and compare the difference.
int SoundsPlayed() {
    return plat::SimulatedPhone::Get().State().systemSoundsPlayed;
}

// The application on a virtual clock that moves on whenever something sleeps, so the vibration of a
// refused code and the message's delay take no real time.
class ExclamationBeepAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) {
            state.equipmentState = plat::kEquipStateFull;
            state.registrationWanted = 1;
            state.coverage = 1;
            state.connLatencyMs = 50;
            state.lastSystemSound.clear();
        }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
        // Starts disconnected, so that connecting later in a test is a real change.
        ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, false), plat::RasEdit::Done);
        ShellEnvironment::ClearBoxes();
        // Virtual time moves 100 ms about every real millisecond, but only while something waits
        // on the clock. A virtual wait of 3 seconds thus takes some 30 rounds. Without this
        // thread, such a wait would never end.
        m_mover = std::thread([this] {
            while (!m_done) {
                if (m_clock->TimedWaiterCount() > 0)
                    m_clock->AdvanceBy(kStepMs);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void TearDown() override {
        EXPECT_EQ(m_guard.Refused(), std::vector<std::string>{});
        // Both settings outlive the test, so they are emptied here; otherwise a later test would
        // start with this server address or SIM code.
        CRegistrySettings::GetInstance()->SetString(Settings::kUpdateServer, L"");
        CRegistrySettings::GetInstance()->SetBinaryValue(Settings::kPin, std::span<const std::uint8_t>{});
        plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) {
            // The refused-code test leaves the SIM locked, so the lock state and the number of
            // attempts are put back for later tests.
            state.simLock = static_cast<int>(plat::SimLock::Ready);
            state.simAttempts = plat::kSimPinAttempts;
        });
        plat::SetRasConnected(plat::kFreshEntryName, false);
        TestDriver::Reset();
        // The clock is kept moving until the cleanup above is over, in case something there waits
        // on it. The join is required: destroying a thread that is still joinable ends the
        // process.
        m_done = true;
        m_mover.join();
    }

    // Runs the GUI thread's queue until done() holds, bounded in real time.
    static bool WaitFor(const std::function<bool()>& done) {
        // Up to 400 rounds of 25 ms, so at least 10 real seconds before giving up. The sleep gives
        // other threads time to post work to this one, and the condition is checked once more
        // after the last round.
        for (int attempt = 0; attempt < 400; ++attempt) {
            if (done())
                return true;
            TestDriver::RunUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return done();
    }

    static constexpr uint64_t kStepMs = 100;
    std::shared_ptr<plat::VirtualClock> m_clock = std::make_shared<plat::VirtualClock>();
    // Must stay below m_clock: members are initialised in declaration order, and this one takes
    // the clock.
    plat::ScopedClock m_scopedClock{m_clock};
    // Atomic because the test thread sets it while the mover thread reads it.
    std::atomic<bool> m_done{false};
    std::thread m_mover;
    tvx_test::HttpHostGuard m_guard;
};

TEST_F(ExclamationBeepAppTest, ARefusedStoredSimCodeSoundsTheExclamation) {
    CAppConnMgr app;
    ASSERT_TRUE(plat::SimulatedPhone::Get().Update(
        [](plat::PhoneState& state) { state.simLock = static_cast<int>(plat::SimLock::Pin); }));
    // The code is stored first, because the unlock call below takes no code of its own.
    ASSERT_TRUE(app.GetPhoneMgr().SetPin(L"9999"));
    const int before = SoundsPlayed();

    // Called directly, without InitGUI. The outcome is returned, so the sound can be checked at
    // once without WaitFor.
    EXPECT_EQ(app.GetPhoneMgr().UnlockSimIfWaiting(), CSimUnlocker::Outcome::Refused);
    EXPECT_EQ(SoundsPlayed(), before + 1);
    EXPECT_EQ(plat::SimulatedPhone::Get().State().lastSystemSound, L"exclamation");
}

TEST_F(ExclamationBeepAppTest, TheUpdateServersMessageSoundsTheExclamation) {
    // Declared before the application, so it is destroyed after it and can answer for as long as
    // the application runs.
    plat::LoopbackHttpServer server;
    ASSERT_TRUE(server.Start([](const plat::LoopbackHttpServer::Request&) {
        plat::LoopbackHttpServer::Reply reply;
        // Fields are separated by bars; the second is the text the box is expected to show.
        reply.body = "9.9|A new version is out|x|\r\n";
        return reply;
    }));
    CRegistrySettings::GetInstance()->SetString(Settings::kUpdateServer, server.Url());
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    const int before = SoundsPlayed();

    // The connection is made only after the server address is set and the sound count taken, so
    // the message and its sound fall after both.
    ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, true), plat::RasEdit::Done);
    ASSERT_TRUE(WaitFor([] { return !ShellEnvironment::Boxes().empty(); }));
    // Comparing the whole list also proves that the message was shown just once and no other box
    // appeared.
    EXPECT_EQ(ShellEnvironment::Boxes(), std::vector<std::wstring>{L"A new version is out"});
    EXPECT_EQ(SoundsPlayed(), before + 1);
    EXPECT_EQ(plat::SimulatedPhone::Get().State().lastSystemSound, L"exclamation");
}

} // namespace
