// The device tool's connections commands and their show line.
#include "platform/device/RemoteAccess.h"
#include "tests/tools/device/DeviceToolTestSupport.h"

namespace tvx_test {
namespace {

using ConnectionsCommandsTest = DeviceToolTest;

// Cuts from the first match of the label up to, but not including, the next newline. If no newline
// follows, the count becomes huge and substr clamps it to the rest of the text. A missing label
// gives an empty string, so the caller's comparison fails with a readable difference.
std::string ShowLine(const std::string& out, const std::string& label) {
    const size_t start = out.find(label);
    if (start == std::string::npos)
        return {};
    return out.substr(start, out.find('\n', start) - start);
}

TEST_F(ConnectionsCommandsTest, TrafficOfAConnectionShowsInListAndShow) {
    // The radio comes first because a connection cannot be brought up while it is off, as the last
    // check of this test shows.
    ASSERT_EQ(0, run({"radio", "on"}).code);
    EXPECT_EQ(run({"connections", "list"}).out, "GPRS   enabled  AlwaysOn off  down  0 bytes\n");
    ASSERT_EQ(0, run({"connections", "up", "GPRS"}).code);
    ASSERT_EQ(0, run({"connections", "traffic", "GPRS", "5000"}).code);
    EXPECT_EQ(ShowLine(run({"show"}).out, "Connections:"), "Connections:    GPRS up, 5000 bytes");
    ASSERT_EQ(0, run({"connections", "add", "Work", "--key", "Corp\\Deep"}).code);
    ASSERT_EQ(0, run({"connections", "add", "Loose", "--no-provider"}).code);
    ASSERT_EQ(0, run({"connections", "fail-stats", "Work", "on"}).code);
    // With no subcommand the list is printed too. The name column is padded to the longest name
    // plus three spaces, so adding Loose moves GPRS from three spaces to four.
    EXPECT_EQ(run({"connections"}).out, "GPRS    enabled  AlwaysOn off  up    5000 bytes\n"
                                        "Work    enabled  AlwaysOn off  down  0 bytes  statistics failing\n"
                                        "Loose   no provider  down  0 bytes\n");
    // The radio going off drops every connection, and nothing comes up while it is off.
    ASSERT_EQ(0, run({"radio", "off"}).code);
    // Only the up state is lost with the radio: GPRS keeps the 5000 bytes it had counted.
    EXPECT_EQ(ShowLine(run({"show"}).out, "Connections:"),
              "Connections:    GPRS down, 5000 bytes; Work down, 0 bytes; Loose down, 0 bytes");
    EXPECT_EQ(1, run({"connections", "up", "GPRS"}).code);
}

TEST_F(ConnectionsCommandsTest, AKnownNameOrAnUnknownOneExitsOneChangingNothing) {
    ASSERT_EQ(0, run({"radio", "on"}).code);
    const std::string before = run({"connections", "list"}).out;
    const std::vector<std::vector<std::string>> cases = {
        {"connections", "add", "GPRS"},          {"connections", "up", "Nope"},
        {"connections", "down", "Nope"},         {"connections", "remove", "Nope"},
        {"connections", "traffic", "Nope", "1"}, {"connections", "fail-stats", "Nope", "on"},
    };
    // The listing is compared after each case, so an unwanted change is reported at the command
    // that made it.
    for (const auto& args : cases) {
        SCOPED_TRACE(args[1] + " " + args[2]);
        const ToolResult result = run(args);
        EXPECT_EQ(1, result.code);
        EXPECT_NE(result.err.find(args[2]), std::string::npos) << result.err;
        EXPECT_EQ(run({"connections", "list"}).out, before);
    }
    // Malformed arguments exit 2, whereas the well-formed commands above that cannot be carried
    // out exit 1.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"connections", "traffic", "GPRS", "-1"},
                                               {"connections", "up"},
                                               {"connections", "add", "a\\b"},
                                               {"connections", "fail-stats", "GPRS", "maybe"}})
        EXPECT_EQ(2, run(args).code) << args[1];
}

} // namespace
} // namespace tvx_test
