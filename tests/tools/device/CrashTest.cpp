// Hard kills with real processes: the program killed with SIGKILL at random points while device tools
// write and while it builds its own volume, tool writes killed half-way, and imports killed half-way.
// Afterwards both databases pass SQLite's integrity check, every acknowledged write is there, an import
// is wholly there or wholly absent, and the program starts. The seed of each run is in the trace.
#include "DeviceToolTestSupport.h"

#include "platform/core/Process.h"
#include "tests/support/NestedXml.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace {

// The registry value a write of the test names; appended, since a one-character literal prepended to a
// temporary trips GCC 12's false -Wrestrict in Release builds.
std::string ValueName(int n) {
    std::string name(1, 'v');
    name += std::to_string(n);
    return name;
}

using tvx_test::ToolResult;

constexpr std::uint32_t kProcessWaitMs = 60'000;
constexpr const char* kCrashKey = "HKCU\\Crash";
constexpr int kProgramKills = 4;
// Long enough for the headless program to start, open its volume and watch the device.
constexpr auto kProgramLife = std::chrono::milliseconds(1000);
constexpr int kImportKills = 6;

// "ok" when SQLite finds the file sound, its complaint otherwise.
std::string IntegrityOf(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open " + file.string();
    }
    std::string verdict;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "null";
            return 0;
        },
        &verdict, nullptr);
    sqlite3_close(db);
    return verdict;
}

// Runs a real process to its end, or kills it with SIGKILL after `killAfter` when that is given.
// The exit code, 128 + 9 when the kill came first.
std::optional<int> RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                              std::optional<std::chrono::microseconds> killAfter = std::nullopt) {
    const auto pid = plat::StartProcess(program, args);
    if (!pid)
        return std::nullopt;
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        ::kill(*pid, SIGKILL);
    }
    return plat::WaitForProcess(*pid, kProcessWaitMs);
}

class CrashTest : public tvx_test::DeviceToolTest {
protected:
    void SetUp() override {
        DeviceToolTest::SetUp();
        ::setenv("TAVRENOLIX_SHARE", TVX_SOURCE_DIR "/share", 1);
        // The program's notifications must not leave a launcher behind the test.
        ::setenv("TAVRENOLIX_DEVICE_TOOL", "/nonexistent/tavrenolix-device", 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        const unsigned seed = std::random_device{}();
        m_random.seed(seed);
        m_seed = "seed " + std::to_string(seed);
    }
    void TearDown() override {
        ::unsetenv("TAVRENOLIX_DEVICE_TOOL");
        DeviceToolTest::TearDown();
    }

    std::filesystem::path volume() const { return m_folder / "Program Files" / "Tavrenolix" / "tavren.db"; }
    std::chrono::microseconds randomDelay(std::chrono::microseconds upTo) {
        return std::chrono::microseconds(std::uniform_int_distribution<long>(0, upTo.count())(m_random));
    }
    std::optional<int> startsAndDraws() {
        return RunProcess(TVX_PROGRAM, {"--screenshot", (m_root / "after.png").string()});
    }
    void expectSound() {
        EXPECT_EQ(IntegrityOf(m_folder / "device.db"), "ok");
        EXPECT_EQ(IntegrityOf(volume()), "ok");
    }

    std::mt19937 m_random;
    std::string m_seed;
};

// The registry values of the crash key, by name.
std::map<std::string, std::string> CrashValues(ToolResult listing) {
    std::map<std::string, std::string> values;
    std::istringstream lines(listing.out);
    for (std::string line; std::getline(lines, line);) {
        const auto type = line.find(" (number) = ");
        if (type != std::string::npos)
            values[line.substr(0, type)] = line.substr(type + 12);
    }
    return values;
}

TEST_F(CrashTest, ToolWritesSurviveTheProgramKilledAtRandomPointsAndTheirOwnKills) {
    SCOPED_TRACE(m_seed);
    ASSERT_EQ(startsAndDraws(), 0); // installs the program and makes its volume

    std::atomic<bool> writing{true};
    std::vector<int> acknowledged;
    const unsigned writerSeed = m_random(); // drawn here: m_random belongs to this thread
    std::thread writer([&] {
        std::mt19937 random(writerSeed);
        for (int n = 0; writing; ++n) {
            std::optional<std::chrono::microseconds> kill;
            if (random() % 4 == 0)
                kill = std::chrono::microseconds(random() % 20'000);
            const auto code = RunProcess(
                TVX_DEVICE_TOOL,
                {"registry", "set", kCrashKey, ValueName(n), "number", std::to_string(n)}, kill);
            if (code == 0)
                acknowledged.push_back(n);
        }
    });
    for (int round = 0; round < kProgramKills; ++round) {
        // Every other start builds its volume afresh, so some kills land while it writes its tables.
        if (round % 2 == 1)
            std::filesystem::remove(volume());
        RunProcess(TVX_PROGRAM, {"--headless"}, randomDelay(kProgramLife));
    }
    writing = false;
    writer.join();

    expectSound();
    ASSERT_FALSE(acknowledged.empty());
    const std::map<std::string, std::string> values = CrashValues(run({"registry", "list", kCrashKey}));
    for (int n : acknowledged) {
        const auto found = values.find(ValueName(n));
        ASSERT_NE(found, values.end()) << "acknowledged write " << n << " is lost";
        EXPECT_EQ(found->second, std::to_string(n));
    }
    EXPECT_EQ(startsAndDraws(), 0);
    expectSound();
}

// A data file of `places` places, each with a cell, a LAC and a period with an action.
std::filesystem::path WritePlaces(const std::filesystem::path& file, const std::string& name, int places) {
    std::ofstream out(file);
    out << "<Tavrenolix>";
    for (int i = 1; i <= places; ++i) {
        out << "<place name=\"" << name << i << "\" id=\"" << i << "\"><cell id=\"" << 1000 + i
            << "\"/><lac id=\"" << 2000 + i << "\"/><schedule name=\"Day\" begin_hour=\"7\" end_hour=\"22\">"
            << "<action id=\"2\" type=\"0\" arg_int_1=\"1\"/></schedule></place>";
    }
    out << "</Tavrenolix>";
    return file;
}

TEST_F(CrashTest, AnImportKilledAtAnyPointIsWhollyThereOrWhollyAbsent) {
    SCOPED_TRACE(m_seed);
    ASSERT_EQ(startsAndDraws(), 0);
    std::filesystem::create_directories(m_root);
    const auto small = WritePlaces(m_root / "small.xml", "Old", 3);
    const auto large = WritePlaces(m_root / "large.xml", "New", 300);

    // How long a whole import takes here, so that the kills spread over all of it.
    ASSERT_EQ(RunProcess(TVX_DEVICE_TOOL, {"places", "import", large.string()}), 0);
    const std::string whollyNew = run({"places"}).out;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(RunProcess(TVX_DEVICE_TOOL, {"places", "import", small.string()}), 0);
    ASSERT_EQ(RunProcess(TVX_DEVICE_TOOL, {"places", "import", large.string()}), 0);
    const auto importTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started) / 2;
    ASSERT_EQ(RunProcess(TVX_DEVICE_TOOL, {"places", "import", small.string()}), 0);
    const std::string whollyOld = run({"places"}).out;
    ASSERT_NE(whollyOld, whollyNew);

    for (int round = 0; round < kImportKills; ++round) {
        const auto code = RunProcess(TVX_DEVICE_TOOL, {"places", "import", large.string()},
                                     randomDelay(importTime + importTime / 5));
        SCOPED_TRACE("round " + std::to_string(round) + ", exit " + std::to_string(code.value_or(-1)));
        expectSound();
        const std::string now = run({"places"}).out;
        EXPECT_EQ(now, code == 0 ? whollyNew : now == whollyNew ? whollyNew : whollyOld);
        // Back to the old places for the next round.
        ASSERT_EQ(RunProcess(TVX_DEVICE_TOOL, {"places", "import", small.string()}), 0);
    }
    EXPECT_EQ(startsAndDraws(), 0);
    expectSound();
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file deep enough to overflow a recursive walk, where the program reads it at start: the skin's
// background image name, a text of the language file.
TEST_F(CrashTest, ADeeplyNestedSkinOrLanguageFileIsReportedInItsBoxNotACrash) {
    struct Case {
        const char* file;
        const char* before; // the nesting goes in front of the first occurrence
        const char* after;  // and closes behind the next one
        const char* box;
    };
    const Case cases[] = {
        {"themes/default/qvga/skin.xml", "background.png", "</image>", "could not be read"},
        {"traductions/en.xml", "<text ", "</text>", "Error reading texts file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(startsAndDraws(), 0); // installs or mends the program folder
        const std::filesystem::path file = m_folder / "Program Files" / "Tavrenolix" / c.file;
        const std::string good = ReadText(file);
        const std::size_t open = good.find('>', good.find(c.before)) + 1;
        const std::size_t close = good.find(c.after, open);
        ASSERT_NE(close, std::string::npos);
        const std::string nested = tvx_test::NestedElements();
        const std::size_t middle = nested.find("deep");
        std::ofstream(file, std::ios::trunc)
            << good.substr(0, open) << nested.substr(0, middle) << good.substr(open, close - open)
            << nested.substr(middle + 4) << good.substr(close);

        testing::internal::CaptureStderr();
        const auto code = startsAndDraws();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1) << errors; // ended on its box, which the screenshot shows
        EXPECT_NE(errors.find(c.box), std::string::npos) << errors;
        std::ofstream(file, std::ios::trunc) << good;
    }
}

} // namespace
