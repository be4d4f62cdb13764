// The telephony line: handles, equipment state, registration and the replies on the phone's thread.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Event.h"
#include "platform/device/Telephony.h"
#include "tests/platform/device/PhoneFixture.h"

namespace plat::test {
namespace {

// Opens an application and a line on the simulated phone and checks both halves of a request: the
// call returns a positive number at once, and a reply with that number arrives later through the
// callback. Replies gather in a list under a mutex and are read after the phone has gone idle.
// Further tests shut an application down around a reply, and check failing calls and stale
// handles.
class TelephonyTest : public PhoneFixture {
protected:
    void SetUp() override {
        PhoneFixture::SetUp();
        // The 7 is handed back as the instance of each message, so a callback can tell whose reply
        // it got.
        ASSERT_EQ(0, lineInitializeEx(
                         &m_app, 7, [this](const LineMessage& m) { Record(m); }, nullptr));
        ASSERT_EQ(0, lineOpen(m_app, 0, &m_line, 0x20000, 1));
    }
    void TearDown() override {
        lineClose(m_line);
        lineShutdown(m_app);
        PhoneFixture::TearDown();
    }
    void Record(const LineMessage& message) {
        std::lock_guard lock(m_lock);
        m_replies.push_back(message);
    }
    std::vector<LineMessage> Replies() {
        // Waits before locking, because Record needs the same mutex to finish a delivery.
        Settle();
        std::lock_guard lock(m_lock);
        // Returns a copy and leaves the list filled; a test that makes several requests has to
        // clear it in between.
        return m_replies;
    }

    HLineApp m_app = 0;
    HLine m_line = 0;
    std::mutex m_lock;
    std::vector<LineMessage> m_replies; // guarded by m_lock
};

TEST_F(TelephonyTest, SwitchingTheRadioRepliesWithTheRequestIdAndChangesTheEquipmentState) {
    int32_t request = lineSetEquipmentState(m_line, kEquipStateMinimum);
    ASSERT_GT(request, 0);
    std::vector<LineMessage> replies = Replies();
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(kLineReply, replies[0].message);
    // param1 holds the request number and param2 the result, 0 for success.
    EXPECT_EQ(static_cast<uintptr_t>(request), replies[0].param1);
    EXPECT_EQ(0u, replies[0].param2);
    EXPECT_EQ(7u, replies[0].instance);

    uint32_t equipment = 0, support = 0;
    ASSERT_EQ(0, lineGetEquipmentState(m_line, &equipment, &support));
    EXPECT_EQ(static_cast<uint32_t>(kEquipStateMinimum), equipment);
    EXPECT_EQ(static_cast<uint32_t>(kRadioSupportOff), support);
    uint32_t status = 0;
    // Switching the radio off also ends the registration, with no separate request for it.
    ASSERT_EQ(0, lineGetRegisterStatus(m_line, &status));
    EXPECT_EQ(static_cast<uint32_t>(kRegStatusUnregistered), status);
}

TEST_F(TelephonyTest, RegistrationDependsOnCoverageAndTheSim) {
    struct Case {
        const char* name;
        int coverage;
        int simLock;
        int roaming;
        uint32_t replyResult;
        int status;
    };
    // Reply and status are separate results: without coverage the request fails but the status is
    // still attempting, while a locked SIM gives denied.
    const Case cases[] = {
        {"home", 1, static_cast<int>(SimLock::Ready), 0, 0, kRegStatusHome},
        {"roaming", 1, static_cast<int>(SimLock::Ready), 1, 0, kRegStatusRoaming},
        {"no coverage", 0, static_cast<int>(SimLock::Ready), 0, kLineErrOperationFailed,
         kRegStatusAttempting},
        {"pin locked", 1, static_cast<int>(SimLock::Pin), 0, kLineErrOperationFailed, kRegStatusDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Change([&](PhoneState& s) {
            s.coverage = c.coverage;
            s.simLock = c.simLock;
            s.roaming = c.roaming;
            // Takes back the wish to register left by the previous case, so the status checked
            // below results from this case's own request.
            s.registrationWanted = 0;
        });
        {
            // The block releases the mutex before Replies locks it again; std::mutex may not be
            // locked twice by one thread.
            std::lock_guard lock(m_lock);
            m_replies.clear();
        }
        int32_t request = lineRegister(m_line, kLineRegisterAutomatic);
        ASSERT_GT(request, 0);
        std::vector<LineMessage> replies = Replies();
        ASSERT_EQ(1u, replies.size());
        EXPECT_EQ(c.replyResult, replies[0].param2);
        uint32_t status = 0;
        ASSERT_EQ(0, lineGetRegisterStatus(m_line, &status));
        EXPECT_EQ(static_cast<uint32_t>(c.status), status);
    }
}

TEST_F(TelephonyTest, UnregisteringLeavesTheRadioOnButUnregistered) {
    ASSERT_GT(lineUnregister(m_line), 0);
    ASSERT_EQ(1u, Replies().size());
    uint32_t status = 0;
    lineGetRegisterStatus(m_line, &status);
    EXPECT_EQ(static_cast<uint32_t>(kRegStatusUnregistered), status);
    // Unregistering gives the same status as switching the radio off, so the radio is checked
    // separately.
    EXPECT_TRUE(Phone().State().RadioOn());
}

TEST_F(TelephonyTest, AReplyForAnApplicationThatShutDownIsDropped) {
    ASSERT_GT(lineSetEquipmentState(m_line, kEquipStateMinimum), 0);
    lineShutdown(m_app);
    EXPECT_TRUE(Replies().empty());
    EXPECT_EQ(0, OpenLineApplications());
    // The line was not closed by hand: shutting the application down closes its lines too.
    EXPECT_EQ(0, OpenLines());
}

// Holds a reply inside its callback while another thread shuts the application down. The callback
// uses local variables by reference, so lineShutdown must not return while it still runs.
TEST_F(TelephonyTest, ShuttingDownWaitsForAReplyBeingDelivered) {
    Event inCallback(true, false), release(true, false);
    HLineApp app = 0;
    ASSERT_EQ(0, lineInitializeEx(
                     &app, 0,
                     [&](const LineMessage&) {
                         inCallback.Set();
                         // The time limit keeps a failing test from hanging for good.
                         release.Wait(5000);
                     },
                     nullptr));
    HLine line = 0;
    ASSERT_EQ(0, lineOpen(app, 0, &line, 0x20000, 1));
    ASSERT_GT(lineSetEquipmentState(line, kEquipStateMinimum), 0);
    ASSERT_EQ(WaitResult::Signaled, inCallback.Wait(5000));

    std::atomic<bool> returned{false};
    // Shutting down needs its own thread, since it waits for the callback and this thread is the
    // one that releases it.
    std::thread closer([&] {
        lineShutdown(app);
        returned = true;
    });
    EXPECT_FALSE(returned.load());
    release.Set();
    closer.join();
    EXPECT_TRUE(returned.load());
}

// Here the shutdown runs inside the callback it would normally wait for. Waiting for itself would
// never end, so Settle returning shows that this case is treated apart.
TEST_F(TelephonyTest, AnApplicationMayShutDownFromItsOwnReply) {
    HLineApp app = 0;
    ASSERT_EQ(0, lineInitializeEx(
                     &app, 0, [&](const LineMessage&) { lineShutdown(app); }, nullptr));
    HLine line = 0;
    ASSERT_EQ(0, lineOpen(app, 0, &line, 0x20000, 1));
    ASSERT_GT(lineSetEquipmentState(line, kEquipStateMinimum), 0);
    Settle();
    EXPECT_EQ(1, OpenLineApplications()); // only the fixture's
}

TEST_F(TelephonyTest, FaultSwitchesMakeInitialisingAndOpeningFail) {
    Change([](PhoneState& s) { s.failLineInitialize = 1; });
    // Non-zero start values, here and for the line below, show that failed calls write 0 into the
    // handle.
    HLineApp app = 99;
    EXPECT_NE(0, lineInitializeEx(&app, 0, nullptr, nullptr));
    EXPECT_EQ(0u, app);

    // Takes back the first fault and sets the second. The stored number is the very error that
    // lineOpen returns.
    Change([](PhoneState& s) {
        s.failLineInitialize = 0;
        s.failLineOpenError = static_cast<int>(kLineErrOperationFailed);
    });
    HLine line = 99;
    EXPECT_EQ(static_cast<int32_t>(kLineErrOperationFailed), lineOpen(m_app, 0, &line, 0x20000, 1));
    EXPECT_EQ(0u, line);
}

TEST_F(TelephonyTest, StaleHandlesAreRefused) {
    // Device 1 is refused, while the fixture opens device 0 without error.
    EXPECT_EQ(static_cast<int32_t>(kLineErrBadDeviceId), [&] {
        HLine other;
        return lineOpen(m_app, 1, &other, 0x20000, 1);
    }());
    // m_line keeps its old number after closing, so the calls below use a handle that was valid
    // before.
    lineClose(m_line);
    uint32_t state;
    EXPECT_EQ(static_cast<int32_t>(kLineErrInvalLineHandle), lineGetEquipmentState(m_line, &state, &state));
    EXPECT_EQ(static_cast<int32_t>(kLineErrInvalLineHandle), lineSetEquipmentState(m_line, kEquipStateFull));
}

} // namespace
} // namespace plat::test
