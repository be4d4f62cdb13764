// Tests of "plugin": it registers with an in-process stand-in for the running program, prints what
// that one posts back, and stops on the count, the timeout or the closed connection.
#include "DeviceToolTestSupport.h"

#include "platform/core/Process.h"
#include "platform/instance/SingleInstance.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using plat::InstanceRecord;
using plat::InstanceReplyChannel;
using tvx_test::ToolResult;

// Plays the running program inside the test process and lets the real "plugin" command talk to it
// over the instance connection. startProgram() claims the main window's place in the device
// folder; its handler answers a registration on the server's thread and then notes it for the
// test. The members shared between the two threads are guarded by m_lock, and the server has to
// stop before they go. The settings key below holds the place and frame names that the command
// prints beside message 1230.
constexpr const char* kSettings = "HKLM\\SOFTWARE\\Korvane\\Tavrenolix";

// Only keeps a broken build from hanging: the records arrive in milliseconds.
constexpr auto kSafety = std::chrono::seconds(20);

class PluginCommandsTest : public tvx_test::DeviceToolTest {
protected:
    // Stands in for the running program: answers each 1227 with the given records.
    void startProgram(std::vector<InstanceRecord> answer) {
        // The fixture leaves the folder uncreated, and the claim needs it to exist. The window
        // name must equal the one the tool connects to, or the tool would report that the program
        // is not running.
        std::filesystem::create_directories(m_folder);
        m_program = plat::SingleInstance::ClaimOrConnect(m_folder, "MainWindow");
        ASSERT_TRUE(m_program.isFirst()) << m_program.error;
        // The handler outlives this call, so it holds its own copy of the answer; it also holds
        // this, which ties the server's life to the fixture's members.
        ASSERT_TRUE(m_program.server->startWithReplies(
            [this, answer](const InstanceRecord& record,
                           const std::shared_ptr<InstanceReplyChannel>& channel) {
                if (record.message != 1227)
                    return;
                for (const auto& reply : answer)
                    EXPECT_TRUE(channel->send(reply));
                // Noted only after the replies are sent, so a test that has seen the registration
                // knows that the answers went out before it.
                std::lock_guard lock(m_lock);
                m_registrations.push_back(record);
                m_changed.notify_all();
            }));
    }
    // Members are destroyed in reverse order, so without this reset the mutex and the list would
    // go before m_program and its server. A test that already reset the server loses nothing, as a
    // second reset does nothing.
    void TearDown() override {
        m_program.server.reset(); // its reader thread uses the members below
        DeviceToolTest::TearDown();
    }
    // Returns a copy taken under the lock. If no registration comes within kSafety the copy is
    // empty, and the caller's own checks fail instead of the test hanging.
    std::vector<InstanceRecord> waitForRegistration() {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, kSafety, [&] { return !m_registrations.empty(); });
        return m_registrations;
    }

    plat::SingleInstance::Claim m_program;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<InstanceRecord> m_registrations; // guarded by m_lock
};

TEST_F(PluginCommandsTest, PrintsEachMessageWithItsNames) {
    ASSERT_EQ(run({"registry", "set", kSettings, "current_place", "text", "Casa"}).code, 0);
    ASSERT_EQ(run({"registry", "set", kSettings, "current_frame", "text", "Noche"}).code, 0);
    startProgram({InstanceRecord::Post(1228, 1234, 56), InstanceRecord::Post(1229, 3, 1),
                  InstanceRecord::Post(1230, 0, 0), InstanceRecord::Post(1300, -1, 2)});

    // The count equals the number of replies, so the command ends by itself after the fourth.
    // Message 1300 has no names to add and prints only its numbers, with -1 kept signed.
    ToolResult result = run({"plugin", "--count", "4"});
    EXPECT_EQ(result.code, 0) << result.err;
    // The command runs in this process, so the id it registers with is the test's own.
    const std::string id = std::to_string(plat::CurrentProcessId());
    EXPECT_EQ(result.out, "Registered with the program as plug-in window " + id +
                              "; waiting for its messages.\n"
                              "1228 location wParam=1234 lParam=56 (cell 1234, LAC 56)\n"
                              "1229 status wParam=3 lParam=1 (manager 3, status 1)\n"
                              "1230 place changed wParam=0 lParam=0 (current_place \"Casa\", "
                              "current_frame \"Noche\")\n"
                              "1300 wParam=-1 lParam=2\n");
    // The command can return on its fourth record while the handler is still about to note the
    // registration, so the list is waited for, not read directly.
    auto registrations = waitForRegistration();
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0], InstanceRecord::Post(1227, plat::CurrentProcessId(), 0));
}

TEST_F(PluginCommandsTest, StopsWhenTheProgramClosesTheConnection) {
    startProgram({InstanceRecord::Post(1229, 3, 1)});
    ToolResult result;
    // With neither a count nor a timeout the command blocks until the connection closes, so it
    // needs its own thread.
    std::thread plugin([&] { result = run({"plugin"}); });
    // Closing earlier could cut the command off before it registered or before message 1229 was
    // sent.
    waitForRegistration();
    m_program.server.reset(); // the program ends
    // The result is written by the other thread and may be read only after the join.
    plugin.join();
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("1229 status wParam=3 lParam=1"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("The program closed the connection."), std::string::npos) << result.out;
}

TEST_F(PluginCommandsTest, StopsAtTheTimeout) {
    startProgram({}); // a program still starting ignores the registration
    // Zero is a valid timeout, and running out of time is a normal end with exit code 0.
    ToolResult result = run({"plugin", "--timeout", "0"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("No more messages after 0 seconds."), std::string::npos) << result.out;
}

TEST_F(PluginCommandsTest, WithoutTheProgramItFails) {
    ToolResult result = run({"plugin"});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("not running"), std::string::npos) << result.err;
    // Looking for the program must not create the device folder on a fresh machine.
    EXPECT_FALSE(std::filesystem::exists(m_folder));
}

TEST_F(PluginCommandsTest, WrongCommandLinesAreUsageErrors) {
    // No program runs here, so code 2 instead of 1 shows that the arguments are checked before the
    // connection is tried. A count must be at least 1, while a timeout may be 0 but not 86401.
    const std::vector<std::vector<std::string>> lines{
        {"plugin", "--count"},         {"plugin", "--count", "0"},       {"plugin", "--count", "x"},
        {"plugin", "--timeout", "-1"}, {"plugin", "--timeout", "86401"}, {"plugin", "extra"},
    };
    for (const auto& line : lines) {
        ToolResult result = run(line);
        EXPECT_EQ(result.code, 2) << line.back();
        EXPECT_NE(result.err.find("usage: tavrenolix-device plugin"), std::string::npos) << line.back();
    }
}

TEST_F(PluginCommandsTest, IsListedInTheHelp) {
    // The spaces around the name match its row in the command list, not a mention of the word
    // elsewhere.
    EXPECT_NE(run({"--help"}).out.find("  plugin "), std::string::npos);
    EXPECT_NE(run({"plugin", "--help"}).out.find("--count N"), std::string::npos);
}

} // namespace
