// Tests of the version check against the loopback server: the reply's fields, the message shown later
// with the beep, the retry, the query, the background check's thread and time-outs, and the connection
// opened before a check.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

#include "ScheduleTestFixture.h"
#include "foundation/Settings.h"
#include "managers/PhoneMgrHooks.h"
#include "platform/device/RemoteAccess.h"
#include "platform/http/loopback/LoopbackHttpServer.h"
#include "schedule/ConnectionsMgr.h"
#include "tests/support/HttpHostGuard.h"

namespace schedule_test {
namespace {

using plat::LoopbackHttpServer;

LoopbackHttpServer::Reply Answer(int status, std::string body) {
    LoopbackHttpServer::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

class VersionCheckTest : public ScheduleTestFixture {
protected:
    // Without latency a connection is answered with no move of the clock. The version and
    // resolution set here are the values that the query sends, and the version is also what a
    // reply is compared with.
    void SetUp() override {
        ScheduleTestFixture::SetUp();
        Change([](plat::PhoneState& state) { state.connLatencyMs = 0; });
        Settle();
        SetText(Settings::kCurrentVersion, L"1.0.0");
        SetText(Settings::kResolution, L"240x320");
        m_hooks.SetHasMainWindow(true);
        CPhoneMgrHooks phoneHooks;
        // Counts the beep instead of sounding it, so a test can check that a shown message came
        // with exactly one.
        phoneHooks.exclamationBeep = [this] { ++m_beeps; };
        CPhoneMgrHooks::Install(std::move(phoneHooks));
    }
    void TearDown() override {
        // The manager goes first: its destruction cancels a running check and drops a waiting
        // message while the server and this fixture's counters still exist.
        m_manager.reset();
        m_server.Stop();
        CPhoneMgrHooks::Reset();
        // A request to a host that the guard refused would be listed here, so a check that left
        // the loopback server fails the test.
        EXPECT_EQ(m_guard.Refused(), std::vector<std::string>{});
        ScheduleTestFixture::TearDown();
    }

    static void SetText(std::wstring_view name, const std::wstring& value) {
        CRegistrySettings::GetInstance()->SetString(name, value);
    }

    void Serve(LoopbackHttpServer::Handler handler) {
        std::string error;
        ASSERT_TRUE(m_server.Start(std::move(handler), 0, &error)) << error;
        // The address is stored after the start, when the server knows its own URL.
        SetText(Settings::kUpdateServer, m_server.Url());
    }
    void ServeBody(const std::string& body) {
        Serve([body](const LoopbackHttpServer::Request&) { return Answer(200, body); });
    }

    // Makes a new manager, replacing an earlier one, with hooks that record its work. The returned
    // reference is valid until m_manager is reset or Make is called again.
    CConnectionsMgr& Make(const std::wstring& model = L"Simulated Phone") {
        m_manager = std::make_unique<CConnectionsMgr>();
        CConnectionsMgr::VersionHooks hooks;
        hooks.runOnGuiThread = [this](std::function<void()> work) {
            std::lock_guard lock(m_guiLock);
            m_gui.push_back(std::move(work));
        };
        hooks.repaintMainWindow = [this] { ++m_repaints; };
        // The model is captured by value because the hook is used long after this call has
        // returned.
        hooks.deviceModel = [model] { return model; };
        // A fixed value that the query test expects back as osversion=6.
        hooks.platformGeneration = [] { return 6; };
        m_manager->SetVersionHooks(std::move(hooks));
        // Called after the hooks are set, because Initialize can itself start the background check
        // when a connection is already up.
        m_manager->Initialize();
        return *m_manager;
    }

    // Runs the GUI work posted so far; how many pieces ran.
    int RunGuiWork() {
        std::deque<std::function<void()>> work;
        {
            std::lock_guard lock(m_guiLock);
            // Taken out under the lock and run without it, so a piece that posts more work does
            // not block on the same mutex.
            work.swap(m_gui);
        }
        for (auto& piece : work)
            piece();
        return static_cast<int>(work.size());
    }

    // Lets the message's 2 s pass on the virtual clock and runs what it posted.
    int ShowPendingMessage() {
        // Without a pending message the queue is still run, so work posted by mistake shows up in
        // the returned count.
        if (!m_manager->IsMessagePending())
            return RunGuiWork();
        EXPECT_TRUE(m_hooks.Clock().WaitForTimedWaiters(1));
        // Stops 1 ms before the delay ends and expects no work, then adds the last millisecond.
        // This fixes the delay exactly and not just as a minimum.
        m_hooks.Clock().AdvanceBy(CConnectionsMgr::kVersionMessageDelayMs - 1);
        EXPECT_EQ(RunGuiWork(), 0);
        m_hooks.Clock().AdvanceBy(1);
        // The waiting thread wakes in real time once the virtual delay is over, so this polls for
        // up to 5 s before it runs what was posted.
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_manager->IsMessagePending() && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return RunGuiWork();
    }

    std::vector<std::wstring> BoxTexts() {
        std::vector<std::wstring> texts;
        std::lock_guard lock(m_boxLock);
        for (const Box& box : m_boxes)
            texts.push_back(box.text);
        return texts;
    }

    // Waits (real time, bounded) until the background check has ended.
    bool WaitCheckEnded() {
        // The bound is in real time; a check that hangs gives false after 10 s instead of blocking
        // the test run.
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_manager->IsVersionCheckRunning())
            if (std::chrono::steady_clock::now() > bound)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }

    tvx_test::HttpHostGuard m_guard;
    LoopbackHttpServer m_server;
    std::unique_ptr<CConnectionsMgr> m_manager;
    std::mutex m_guiLock;
    std::deque<std::function<void()>> m_gui; // guarded by m_guiLock
    std::atomic<int> m_repaints{0};
    std::atomic<int> m_beeps{0};
};

// ---- The reply ------------------------------------------------------------------------------------------

struct ReplyCase {
    const char* name;
    std::string body;
    // What CheckVersion returns: 1 when a version was read from the reply, 0 otherwise.
    int result;
    std::wstring version; // also the stored latest version
    std::wstring message; // the output and the stored message
    std::wstring shown;   // the box after 2 s; empty: none
    std::wstring address; // the output and the stored address
};

// Makes GoogleTest print the case's name instead of the bytes of the structure.
void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class VersionCheckReplyTest : public VersionCheckTest, public ::testing::WithParamInterface<ReplyCase> {};

// Follows one reply through its whole path: the outputs of CheckVersion, the stored fields, and
// then the box, the beep and the repaint.
TEST_P(VersionCheckReplyTest, StoresTheFieldsAndShowsTheMessageLater) {
    const ReplyCase& c = GetParam();
    ServeBody(c.body);
    CConnectionsMgr& manager = Make();
    std::wstring version, message, address;
    EXPECT_EQ(manager.CheckVersion(&version, &message, &address), c.result);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(manager.GetLatestVersion(), c.version);
    // A version counts as fetched as soon as one was read, even if it equals the installed one.
    EXPECT_EQ(manager.IsVersionFetched(), !c.version.empty());
    EXPECT_EQ(manager.GetServerMessage(), c.message);
    EXPECT_EQ(manager.GetUpdateAddress(), c.address);
    // Nothing is shown at once: only after the delay, on the GUI thread.
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(ShowPendingMessage(), c.shown.empty() ? 0 : 1);
    EXPECT_EQ(BoxTexts(), c.shown.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.shown});
    EXPECT_EQ(m_beeps, c.shown.empty() ? 0 : 1);
    // A repaint is asked for just when the reply names a version other than the installed 1.0.0;
    // "SameVersion" shows its message but repaints nothing.
    EXPECT_EQ(m_repaints, !c.version.empty() && c.version != L"1.0.0" ? 1 : 0);
    // A reply that cannot be parsed is not asked for again: one request is made even where the
    // result is 0.
    EXPECT_EQ(m_server.Requests().size(), 1u);
}

// The fields are split at "|": version, message, a third one and the address. "9.9|ab|x|" stores
// the message "ab" but shows no box, while "abc" with its three characters is shown. With a single
// separator the version counts and the message stays empty. Control characters stay in the stored
// message and become spaces in the box, and "%s" is shown as it stands, not treated as a format.
INSTANTIATE_TEST_SUITE_P(
    Replies, VersionCheckReplyTest,
    ::testing::Values(
        ReplyCase{"FourFields", "9.9|A new version is out|x|http://127.0.0.1:1/t.cab\r\n", 1, L"9.9",
                  L"A new version is out", L"A new version is out", L"http://127.0.0.1:1/t.cab"},
        ReplyCase{"SameVersion", "1.0.0|up to date|x|\r\n", 1, L"1.0.0", L"up to date", L"up to date", L""},
        ReplyCase{"OneSeparator", "9.9|A new version is out\r\n", 1, L"9.9", L"", L"", L""},
        ReplyCase{"NoSeparator", "<html>portal</html>\r\n", 0, L"", L"", L"", L""},
        ReplyCase{"LongerThan259", "9.9|" + std::string(296, 'x') + "\r\n", 0, L"", L"", L"", L""},
        ReplyCase{"OneByte", "9", 0, L"", L"", L"", L""},
        ReplyCase{"ShortMessageKeptNotShown", "9.9|ab|x|\r\n", 1, L"9.9", L"ab", L"", L""},
        ReplyCase{"MessageOfThreeShown", "9.9|abc|x|\r\n", 1, L"9.9", L"abc", L"abc", L""},
        ReplyCase{"FileAddressNotKept", "9.9|abc|x|file:///etc/passwd\r\n", 1, L"9.9", L"abc", L"abc", L""},
        ReplyCase{"Utf8AndABadByte", "9.9|caf\xC3\xA9 \xFF|x|\r\n", 1, L"9.9", L"caf\u00E9 \uFFFD",
                  L"caf\u00E9 \uFFFD", L""},
        ReplyCase{"ControlCharactersAndFormats", "9.9|%s\t%n\x01!|x|\r\n", 1, L"9.9", L"%s\t%n\x01!",
                  L"%s %n !", L""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Attempts -------------------------------------------------------------------------------------------

TEST_F(VersionCheckTest, AFailedAttemptIsMadeOnceMore) {
    struct Case {
        const char* name;
        std::vector<LoopbackHttpServer::Reply> replies; // one per attempt, the last repeated
        // Passed to CheckVersion as its last argument: true means that this call is already the
        // second attempt, so a failure is not followed by another.
        bool retry;
        int result;
        size_t requests;
    };
    // The body would parse as a valid version. A result of 0 shows that it is ignored, and the two
    // requests are the two attempts, not a followed redirect.
    LoopbackHttpServer::Reply redirect = Answer(302, "9.9|moved|x|\r\n");
    redirect.headers = {{"Location", "/elsewhere"}};
    const std::vector<Case> cases = {
        {"ServerErrorThenOk", {Answer(500, ""), Answer(200, "9.9|m|x|\r\n")}, false, 1, 2},
        {"TwoFailures", {Answer(500, "")}, false, 0, 2},
        {"RedirectIsAFailure", {redirect}, false, 0, 2},
        {"AlreadyTheRetry", {Answer(500, ""), Answer(200, "9.9|m|x|\r\n")}, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted in the server's handler, which runs on another thread than the test.
        std::atomic<size_t> attempt{0};
        LoopbackHttpServer server;
        ASSERT_TRUE(server.Start([&](const LoopbackHttpServer::Request&) {
            const size_t index = attempt++;
            // The index is held at the last reply: "TwoFailures" has one entry, which answers both
            // attempt 0 and attempt 1.
            return c.replies[std::min(index, c.replies.size() - 1)];
        }));
        SetText(Settings::kUpdateServer, server.Url());
        CConnectionsMgr& manager = Make();
        EXPECT_EQ(manager.CheckVersion(nullptr, nullptr, nullptr, c.retry), c.result);
        // A new server for each case starts its request list at zero, so the counts do not add up
        // across cases.
        EXPECT_EQ(server.Requests().size(), c.requests);
        EXPECT_EQ(manager.IsVersionFetched(), c.result == 1);
        // Destroyed while this case's server and counter, which the handler refers to, are still
        // in scope.
        m_manager.reset();
    }
}

TEST_F(VersionCheckTest, TheQueryEncodesEveryValue) {
    ServeBody("1.0.0|x|x|\r\n");
    // The "&" and "=" would split the query if sent as they are; they must arrive as %26 and %3D,
    // and the space as %20.
    SetText(Settings::kCurrentVersion, L"1.0 beta&x=1");
    // The address ends in a slash on purpose; the path below must still begin with a single one.
    SetText(Settings::kUpdateServer, m_server.Url() + L"/");
    CConnectionsMgr& manager = Make(L"Foo Phone & Co");
    manager.CheckVersion(nullptr, nullptr, nullptr);
    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/Tavrenolix/tavrenolix");
    EXPECT_EQ(requests[0].query,
              "version=1.0%20beta%26x%3D1&numRecords=" + std::to_string(m_db->GetRecordCount()) +
                  "&model=Foo%20Phone%20%26%20Co&osversion=6&resolution=240x320");
    EXPECT_EQ(requests[0].userAgent, "Tavrenolix");
}

TEST_F(VersionCheckTest, NoUpdateServerAsksNothing) {
    ServeBody("9.9|x|x|\r\n");
    SetText(Settings::kUpdateServer, L"");
    // The connection is up and a server is running, so the check is held back by the missing
    // address alone.
    ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, true), plat::RasEdit::Done);
    CConnectionsMgr& manager = Make();
    manager.NewEvent();
    EXPECT_FALSE(manager.IsVersionCheckRunning());
    EXPECT_EQ(manager.CheckVersion(nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_FALSE(EstablishInternetConnection());
}

// ---- The background check -------------------------------------------------------------------------------

TEST_F(VersionCheckTest, AConnectionEventChecksInTheBackgroundUntilAVersionIsKnown) {
    ServeBody("9.9|A new version is out|x|http://127.0.0.1:1/t.cab\r\n");
    CConnectionsMgr& manager = Make();
    manager.NewEvent(); // nothing connected: no check
    EXPECT_FALSE(manager.IsVersionCheckRunning());
    ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, true), plat::RasEdit::Done);
    manager.NewEvent();
    // Waits for the request itself before waiting for the end, so the check is known to have
    // reached the server.
    ASSERT_TRUE(m_server.WaitForRequests(1));
    ASSERT_TRUE(WaitCheckEnded());
    EXPECT_TRUE(manager.IsVersionFetched());
    // 9.9 was fetched while 1.0.0 is installed.
    EXPECT_FALSE(manager.IsLatestVersion());
    EXPECT_EQ(ShowPendingMessage(), 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"A new version is out"});
    // Fetched: the next event asks nothing.
    manager.NewEvent();
    EXPECT_FALSE(manager.IsVersionCheckRunning());
    EXPECT_EQ(m_server.Requests().size(), 1u);
}

TEST_F(VersionCheckTest, AStalledServerEndsByTheTimeOutAndOneCheckRunsAtATime) {
    LoopbackHttpServer::Reply stall;
    stall.stall = true;
    Serve([stall](const LoopbackHttpServer::Request&) { return stall; });
    // Connected before the manager is made, so Make alone starts the check, without a NewEvent.
    ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, true), plat::RasEdit::Done);
    CConnectionsMgr& manager = Make();
    ASSERT_TRUE(m_server.WaitForRequests(1));
    // The stalled check is still running, so these events must not start another; the total of two
    // requests below proves it.
    for (int event = 0; event < 3; ++event)
        manager.NewEvent();
    EXPECT_TRUE(manager.IsVersionCheckRunning());
    EXPECT_FALSE(manager.IsLatestVersion());
    // Moved once the request has arrived. The first time-out leads to the second attempt, and the
    // clock moves again after that one is seen too; the second time-out then ends the check.
    m_hooks.Clock().AdvanceBy(CConnectionsMgr::kVersionRequestTimeoutMs);
    ASSERT_TRUE(m_server.WaitForRequests(2));
    m_hooks.Clock().AdvanceBy(CConnectionsMgr::kVersionRequestTimeoutMs);
    ASSERT_TRUE(WaitCheckEnded());
    EXPECT_EQ(m_server.Requests().size(), 2u);
    EXPECT_FALSE(manager.IsVersionFetched());
}

TEST_F(VersionCheckTest, DestroyingTheManagerCancelsAStalledCheck) {
    LoopbackHttpServer::Reply stall;
    stall.stall = true;
    Serve([stall](const LoopbackHttpServer::Request&) { return stall; });
    ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, true), plat::RasEdit::Done);
    Make();
    ASSERT_TRUE(m_server.WaitForRequests(1));
    // No clock moves: only the cancel can end the transfer.
    m_manager.reset();
    EXPECT_EQ(m_server.Requests().size(), 1u);
}

TEST_F(VersionCheckTest, DestroyingTheManagerDropsAWaitingMessage) {
    ServeBody("9.9|A new version is out|x|\r\n");
    CConnectionsMgr& manager = Make();
    // Called directly, so the result is there at once while the message still waits for its delay.
    ASSERT_EQ(manager.CheckVersion(nullptr, nullptr, nullptr), 1);
    ASSERT_TRUE(manager.IsMessagePending());
    m_manager.reset();
    // The message was neither posted nor left in the queue by the destroyed manager.
    EXPECT_EQ(RunGuiWork(), 0);
    EXPECT_TRUE(BoxTexts().empty());
}

// ---- The connection before a check ----------------------------------------------------------------------

TEST_F(VersionCheckTest, EstablishesTheUpdateServersConnection) {
    struct Case {
        const char* name;
        int failMap;
        int failConnect;
        bool result;
    };
    // No server is started here: the test looks at the connection entry, not at an HTTP reply.
    SetText(Settings::kUpdateServer, L"http://127.0.0.1:9");
    for (const Case& c : {Case{"MappedAndConnected", 0, 0, true}, Case{"MappingFails", 1, 0, false},
                          Case{"ConnectRefused", 0, 1, false}}) {
        SCOPED_TRACE(c.name);
        // An earlier case leaves the entry connected, so each case starts from a disconnected one;
        // otherwise a failing case could find the connection already up.
        ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, false), plat::RasEdit::Done);
        Change([&](plat::PhoneState& state) {
            state.failConnMap = c.failMap;
            state.failConnConnect = c.failConnect;
        });
        Settle();
        EXPECT_EQ(EstablishInternetConnection(), c.result);
        bool up = false;
        // The entry's real state is read as well, so the returned value cannot claim a connection
        // that is not there.
        for (const plat::RasEntryState& entry :
             plat::ListRasEntries().value_or(std::vector<plat::RasEntryState>{}))
            up = up || (entry.name == plat::kFreshEntryName && entry.connected);
        EXPECT_EQ(up, c.result);
    }
}

TEST_F(VersionCheckTest, AConnectionThatNeverComesUpEndsByTheWait) {
    SetText(Settings::kUpdateServer, L"http://127.0.0.1:9");
    // The answer would come after 60 s, longer than the test ever lets the clock run.
    Change([](plat::PhoneState& state) { state.connLatencyMs = 60000; });
    Settle();
    // Starts as true, so the false expected below must have come from the call.
    std::atomic<bool> result{true};
    std::atomic<bool> done{false};
    // The call blocks on the virtual clock, so it runs on its own thread while the test moves the
    // time.
    std::thread connecting([&] {
        result = EstablishInternetConnection();
        done = true;
    });
    // The wait is on the virtual clock: a second at a time, never up to the answer's 60 s.
    for (int second = 0; second < 30 && !done; ++second) {
        m_hooks.Clock().AdvanceBy(1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    connecting.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(result);
}

} // namespace
} // namespace schedule_test
