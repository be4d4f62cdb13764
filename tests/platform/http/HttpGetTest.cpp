// Tests of the HTTP layer against the loopback server: HttpGet's statuses, cut bodies, refused addresses,
// no redirect and no proxy; the streamed request's head, reads, caps, time-outs and cancel token.
#include "platform/http/Http.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/http/loopback/LoopbackHttpServer.h"
#include "tests/support/HttpHostGuard.h"

namespace {

using plat::HttpError;
using plat::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// The tests script what the loopback server replies, run HttpGet or HttpStream against it and
// compare error, status and body. Answer builds a plain reply, which other helpers bend into
// redirects, cut bodies or small pieces. Time-outs run on a virtual clock that the tests move by
// hand, so no test waits for a real limit. Where a request blocks, it runs on a second thread
// while the test thread advances the clock or cancels. After each test the server is stopped and
// the host guard must have refused nothing.
Reply Answer(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

class HttpGetTest : public ::testing::Test {
protected:
    void TearDown() override {
        m_server.Stop();
        EXPECT_EQ(m_guard.Refused(), std::vector<std::string>{});
    }

    void Serve(LoopbackHttpServer::Handler handler) {
        std::string error;
        ASSERT_TRUE(m_server.Start(std::move(handler), 0, &error)) << error;
    }

    // Runs body on another thread and advances the virtual clock past bound once the request is in.
    template <class Body> void ExpireWhileRunning(uint32_t boundMs, Body body) {
        // The request blocks, so it needs its own thread. Waiting until the server has seen it
        // makes sure that the time passes while it is under way. The join makes results written by
        // body readable afterwards without a lock.
        std::thread request(body);
        ASSERT_TRUE(m_server.WaitForRequests(1));
        m_clock->AdvanceBy(boundMs);
        request.join();
    }

    // Order matters: m_scopedClock is built from m_clock and must follow it. Members are destroyed
    // in reverse, so the server goes first and the guard last.
    tvx_test::HttpHostGuard m_guard;
    std::shared_ptr<plat::VirtualClock> m_clock = std::make_shared<plat::VirtualClock>();
    plat::ScopedClock m_scopedClock{m_clock};
    LoopbackHttpServer m_server;
};

// ---- HttpGet --------------------------------------------------------------------------------------------

struct GetCase {
    // The error is about the transfer and not the HTTP status: a 500 that arrives whole has the
    // error None.
    const char* name;
    Reply reply;
    uint64_t maxBytes;
    HttpError error;
    int status;
    std::string body;
};

// GoogleTest finds this by its name and argument type and prints the case's name instead of its
// raw bytes.
void PrintTo(const GetCase& c, std::ostream* out) {
    *out << c.name;
}

class HttpGetReplyTest : public HttpGetTest, public ::testing::WithParamInterface<GetCase> {};

TEST_P(HttpGetReplyTest, GivesStatusAndBody) {
    const GetCase& c = GetParam();
    Serve([&](const LoopbackHttpServer::Request&) { return c.reply; });
    plat::HttpOptions options;
    options.maxBytes = c.maxBytes;
    const plat::HttpResponse response = plat::HttpGet(m_server.Url(L"/a/b?x=1"), options);
    EXPECT_EQ(response.error, c.error);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u); // a redirect is not followed
    EXPECT_EQ(requests[0].path, "/a/b");
    EXPECT_EQ(requests[0].query, "x=1");
    EXPECT_EQ(requests[0].userAgent, "Tavrenolix");
}

// The target is on the same server, so following it would show up as a second request.
Reply Redirect() {
    Reply reply = Answer(302, "moved");
    reply.headers = {{"Location", "/elsewhere"}};
    return reply;
}
// Announces 10 bytes and sends 3. The result is a transfer error that still keeps the status 200
// and the "abc" received.
Reply CutShort() {
    Reply reply = Answer(200, "abc");
    reply.announcedLength = 10;
    return reply;
}
// With pieces of 700 bytes and a cap of 1000, the cut falls inside the second piece, after 300 of
// its bytes.
Reply InPieces() {
    Reply reply = Answer(200, std::string(5000, 'p'));
    reply.pieceBytes = 700;
    return reply;
}

// For HttpGet the cap shortens the body without an error: 3000 bytes become 1000 and the error
// stays None. A stream treats the same situation as TooLarge.
INSTANTIATE_TEST_SUITE_P(
    Replies, HttpGetReplyTest,
    ::testing::Values(GetCase{"Ok", Answer(200, "1.0|hi"), 1000, HttpError::None, 200, "1.0|hi"},
                      GetCase{"Empty", Answer(200, ""), 1000, HttpError::None, 200, ""},
                      GetCase{"CutAtMaxBytes", Answer(200, std::string(3000, 'x')), 1000, HttpError::None,
                              200, std::string(1000, 'x')},
                      GetCase{"CutAcrossPieces", InPieces(), 1000, HttpError::None, 200,
                              std::string(1000, 'p')},
                      GetCase{"ServerError", Answer(500, "oops"), 1000, HttpError::None, 500, "oops"},
                      GetCase{"RedirectNotFollowed", Redirect(), 1000, HttpError::None, 302, "moved"},
                      GetCase{"BodyCutShort", CutShort(), 1000, HttpError::Transfer, 200, "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpGetTest, RefusesOtherSchemesAndHostsWithoutAsking) {
    struct Case {
        std::wstring url;
        HttpError error;
    };
    const std::vector<Case> cases = {
        {L"file:///etc/passwd", HttpError::BadAddress},
        {L"ftp://127.0.0.1/x", HttpError::BadAddress},
        {L"not an address", HttpError::BadAddress},
        // The loopback switch of the test runner: refused before any connection is tried.
        {L"http://192.0.2.1/", HttpError::Refused},
        {L"https://localhost/", HttpError::Refused},
    };
    // The last two cases depend on the test runner having set this variable, so its absence is
    // reported first.
    ASSERT_NE(std::getenv(plat::kHttpLoopbackOnlyVariable), nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(plat::HttpGet(c.url).error, c.error) << plat::WideToUtf8(c.url);
    // The guard saw only the hosts that passed the switch: none.
    EXPECT_EQ(m_guard.Refused(), std::vector<std::string>{});
}

TEST_F(HttpGetTest, TheHostFilterRefusesBeforeAnythingIsSent) {
    Serve([](const LoopbackHttpServer::Request&) { return Answer(200, "x"); });
    // The server is running and would answer 200, so the refusal can only come from the filter.
    plat::SetHttpHostFilter([](std::string_view) { return false; });
    EXPECT_EQ(plat::HttpGet(m_server.Url(L"/")).error, HttpError::Refused);
    plat::SetHttpHostFilter(nullptr);
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(HttpGetTest, AClosedPortIsNoConnection) {
    Serve(nullptr);
    // The address is taken while the server runs, then the server is stopped, which leaves a port
    // that nobody listens on.
    const std::wstring url = m_server.Url(L"/");
    m_server.Stop();
    EXPECT_EQ(plat::HttpGet(url).error, HttpError::Connect);
}

TEST_F(HttpGetTest, IgnoresTheProxyOfTheEnvironment) {
    LoopbackHttpServer proxy;
    ASSERT_TRUE(proxy.Start([](const LoopbackHttpServer::Request&) { return Answer(200, "proxy"); }));
    Serve([](const LoopbackHttpServer::Request&) { return Answer(200, "direct"); });
    const std::string proxyUrl = plat::WideToUtf8(proxy.Url());
    // Both spellings are set, since programs differ in which one they read. They are removed right
    // after the request, so that later tests in the process do not inherit them.
    for (const char* variable : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        ::setenv(variable, proxyUrl.c_str(), 1);
    const plat::HttpResponse response = plat::HttpGet(m_server.Url(L"/"));
    for (const char* variable : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(variable);
    EXPECT_EQ(response.body, "direct");
    EXPECT_TRUE(proxy.Requests().empty());
}

TEST_F(HttpGetTest, AStalledServerEndsByTheTimeOut) {
    Reply stall;
    stall.stall = true;
    Serve([&](const LoopbackHttpServer::Request&) { return stall; });
    plat::HttpResponse response;
    // The default options are used, so this also pins that their time-out is reached within 15000
    // ms.
    ExpireWhileRunning(15000, [&] { response = plat::HttpGet(m_server.Url(L"/")); });
    EXPECT_EQ(response.error, HttpError::TimedOut);
}

TEST_F(HttpGetTest, TheCancelTokenEndsATransferAtOnce) {
    Reply stall;
    stall.stall = true;
    Serve([&](const LoopbackHttpServer::Request&) { return stall; });
    plat::HttpOptions options;
    options.cancel = std::make_shared<plat::CancelToken>();
    plat::HttpResponse response;
    std::thread request([&] { response = plat::HttpGet(m_server.Url(L"/"), options); });
    // Cancelling waits for the request to arrive, so it meets a transfer under way. The clock is
    // not moved, which rules out a time-out as the cause of the end.
    ASSERT_TRUE(m_server.WaitForRequests(1));
    options.cancel->Cancel();
    request.join();
    EXPECT_EQ(response.error, HttpError::Cancelled);
}

// ---- HttpStream -----------------------------------------------------------------------------------------

TEST_F(HttpGetTest, AStreamGivesTheHeadThenTheBodyInReads) {
    const std::string body(100000, 'b');
    Serve([&](const LoopbackHttpServer::Request&) {
        Reply reply = Answer(200, body);
        reply.pieceBytes = 4096;
        return reply;
    });
    plat::HttpStream stream;
    ASSERT_EQ(stream.Open(m_server.Url(L"/package.cab")), HttpError::None);
    EXPECT_EQ(stream.Status(), 200);
    EXPECT_EQ(stream.ContentLength(), std::optional<uint64_t>(body.size()));
    std::string read;
    // The buffer matches neither the 4096-byte pieces nor the body, so reads have to cross and
    // split pieces.
    char buffer[1000];
    size_t got = 0;
    // The end of the body is None with got at 0. Testing the error alone would never leave the
    // loop.
    while (stream.Read(buffer, sizeof buffer, got) == HttpError::None && got > 0) {
        EXPECT_LE(got, sizeof buffer);
        read.append(buffer, got);
    }
    EXPECT_EQ(read, body);
    // Reading past the end is allowed and gives the same answer again.
    EXPECT_EQ(stream.Read(buffer, sizeof buffer, got), HttpError::None);
    EXPECT_EQ(got, 0u);
}

// When openError is set, the test stops after Open and readError is not looked at.
struct StreamCase {
    const char* name;
    Reply reply;
    uint64_t cap;
    HttpError openError;
    HttpError readError; // after the bytes that came
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

class HttpGetStreamFailureTest : public HttpGetTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(HttpGetStreamFailureTest, EndsWithTheError) {
    const StreamCase& c = GetParam();
    Serve([&](const LoopbackHttpServer::Request&) { return c.reply; });
    plat::HttpOptions options;
    options.maxBytes = c.cap;
    plat::HttpStream stream;
    ASSERT_EQ(stream.Open(m_server.Url(L"/"), options), c.openError);
    if (c.openError != HttpError::None)
        return;
    char buffer[512];
    size_t got = 0;
    HttpError error = HttpError::None;
    // Reads until an error or the end of the body, so that readError is what follows the last
    // bytes.
    do
        error = stream.Read(buffer, sizeof buffer, got);
    while (error == HttpError::None && got > 0);
    EXPECT_EQ(error, c.readError);
    // An error is final.
    EXPECT_EQ(stream.Read(buffer, sizeof buffer, got), c.readError);
}

Reply Chunked(size_t bytes) {
    Reply reply = Answer(200, std::string(bytes, 'c'));
    reply.pieceBytes = 1000;
    return reply;
}
// The announced length is independent of what is sent: 5000 announced with 2000 sent is a body cut
// short.
Reply Lying(uint64_t announced, size_t sent) {
    Reply reply = Answer(200, std::string(sent, 'l'));
    reply.announcedLength = announced;
    return reply;
}

// Both oversized replies already fail in Open: 5000 bytes against caps of 4000 and 4999. A body of
// exactly the cap passes, so the limit is inclusive. The cut body opens normally and fails only
// while it is read.
INSTANTIATE_TEST_SUITE_P(
    Failures, HttpGetStreamFailureTest,
    ::testing::Values(StreamCase{"AnnouncedAboveTheCap", Lying(5000, 5000), 4000, HttpError::TooLarge, {}},
                      StreamCase{"ReceivedAboveTheCap", Chunked(5000), 4999, HttpError::TooLarge, {}},
                      StreamCase{"BodyCutShort", Lying(5000, 2000), 10000, HttpError::None,
                                 HttpError::Transfer},
                      StreamCase{"ExactlyTheCap", Chunked(5000), 5000, HttpError::None, HttpError::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpGetTest, AStreamThatStallsMidBodyEndsByTheStallTimeOut) {
    Serve([](const LoopbackHttpServer::Request&) {
        Reply reply = Answer(200, std::string(3000, 's'));
        reply.pieceBytes = 1000;
        // Far longer than the stall limit of 2000 ms, so the second piece cannot arrive in time.
        reply.pieceDelayMs = 60000;
        return reply;
    });
    plat::HttpOptions options;
    // The total limit is set to 0 so that the stall limit is the one under test.
    options.totalTimeoutMs = 0;
    options.stallTimeoutMs = 2000;
    plat::HttpStream stream;
    ASSERT_EQ(stream.Open(m_server.Url(L"/"), options), HttpError::None);
    char buffer[4096];
    size_t got = 0;
    // Returns the first piece of 1000 bytes although the buffer has room for 4096: a read hands
    // over what has come and does not wait to fill the buffer.
    ASSERT_EQ(stream.Read(buffer, sizeof buffer, got), HttpError::None);
    EXPECT_EQ(got, 1000u);
    HttpError error = HttpError::None;
    std::thread reader([&] { error = stream.Read(buffer, sizeof buffer, got); });
    // Before or during the reader's wait: the deadline is on the virtual clock either way.
    m_clock->AdvanceBy(2000);
    // The reader writes error and got, so they may be looked at only after the join.
    reader.join();
    EXPECT_EQ(error, HttpError::TimedOut);
}

} // namespace
