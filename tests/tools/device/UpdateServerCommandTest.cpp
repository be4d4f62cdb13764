// Tests of "update-server": its usage errors, a port already in use, and the real tool serving the
// reply on 127.0.0.1 until it is stopped.
#include "DeviceToolTestSupport.h"

#include <signal.h>

#include <chrono>
#include <thread>

#include "platform/core/Process.h"
#include "platform/http/Http.h"
#include "platform/http/loopback/LoopbackHttpServer.h"
#include "tests/support/HttpHostGuard.h"

namespace {

using tvx_test::DeviceToolTest;

// Commands that are expected to fail go through run() and return by themselves, while the serving
// test starts the real executable as a child process, which runs until it gets a signal. The tests
// reach the child over loopback HTTP on a port picked beforehand. TearDown also expects the
// guard's list of refused hosts to be empty.
class UpdateServerCommandTest : public DeviceToolTest {
protected:
    void TearDown() override {
        EXPECT_EQ(m_guard.Refused(), std::vector<std::string>{});
        DeviceToolTest::TearDown();
    }

    // A port that was free a moment ago.
    static uint16_t FreePort() {
        // The port is read before the probe is destroyed at the end of the function, which leaves
        // the number for the tool to bind.
        plat::LoopbackHttpServer probe;
        EXPECT_TRUE(probe.Start(nullptr));
        return probe.Port();
    }

    tvx_test::HttpHostGuard m_guard;
};

TEST_F(UpdateServerCommandTest, RefusesBadUsage) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"update-server"},
                                               {"update-server", "--port", "70000", "x"},
                                               {"update-server", "--status", "abc", "x"},
                                               {"update-server", "--bogus", "x"},
                                               {"update-server", "x", "y"}}) {
        const auto result = run(args);
        EXPECT_EQ(result.code, 2) << args.size();
        EXPECT_NE(result.err.find("usage:"), std::string::npos);
    }
}

TEST_F(UpdateServerCommandTest, APortInUseExitsWithTheReason) {
    plat::LoopbackHttpServer taken;
    ASSERT_TRUE(taken.Start(nullptr));
    // The server above must stay in scope during this call, as it is what holds the port. The
    // arguments are valid, so the failure is code 1 and not the usage code 2.
    const auto result = run({"update-server", "--port", std::to_string(taken.Port()), "9.9|x|x|"});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("in use"), std::string::npos) << result.err;
}

TEST_F(UpdateServerCommandTest, ServesTheReplyUntilStopped) {
    const uint16_t port = FreePort();
    const auto pid = plat::StartProcess(
        TVX_DEVICE_TOOL, {"update-server", "--port", std::to_string(port), "--status", "200", "9.9|hi|x|"});
    ASSERT_TRUE(pid);
    const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(port);
    plat::HttpResponse reply;
    // The child needs time to start listening, and status 0 stands for no answer yet. The loop
    // ends at the first answer of whatever status, or after 200 tries, about 5 seconds of
    // sleeping.
    for (int attempt = 0; attempt < 200 && reply.status == 0; ++attempt) {
        reply = plat::HttpGet(base + L"/Tavrenolix/tavrenolix?version=1.0.0");
        if (reply.status == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "9.9|hi|x|\r\n");
    EXPECT_EQ(plat::HttpGet(base + L"/other").status, 404);
    // Answering requests, the 404 included, must not end the tool; only the signal below does.
    EXPECT_TRUE(plat::IsProcessAlive(*pid));
    ::kill(*pid, SIGTERM);
    EXPECT_TRUE(plat::WaitForProcess(*pid, 5000));
}

} // namespace
