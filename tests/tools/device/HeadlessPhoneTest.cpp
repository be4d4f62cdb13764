// The headless phone as a person uses it, with the real program in a process of its own: a box shown
// at start is on standard error, in "boxes", on the --screenshot PNG and answerable by "key action";
// taps and keys reach the running program's screen, each command returning once it was handled.
#include "DeviceToolTestSupport.h"

#include "platform/core/Process.h"
#include "platform/ui/gdi/PngCodec.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace {

using plat::ui::COLORREF;
using plat::ui::RECT;
using plat::ui::RGB;
using tvx_test::ToolResult;

// Starts the real program as a separate process on the fixture's temporary device and drives it
// with tool commands that run inside the test. runProgram waits for the program's end and keeps
// its standard error in m_stderr; startProgram leaves it alive, so a test has to wait with
// runUntil or waitUntilRunning before it relies on an answer. Screens come back as PNG files that
// are decoded and compared pixel by pixel. Both ways of starting share gtest's single capture of
// standard error, so one capture must be closed before the next opens.
constexpr std::uint32_t kProcessWaitMs = 60'000;
// Only a bound for a program that never gets there; the test fails when it is reached.
constexpr auto kReadyWait = std::chrono::seconds(30);
// ShowsABox looks for exactly this colour, so a caption drawn in a slightly different shade would
// not be found.
constexpr COLORREF kBoxCaption = RGB(0, 0, 128);
// What the screen shows at a sampled point once no window covers it.
constexpr COLORREF kDesktop = RGB(0, 0, 0);

// A file that cannot be opened reaches the decoder as an empty vector. A failed decode is recorded
// as a non-fatal failure and the null pointer goes back to the caller.
std::unique_ptr<plat::ui::Bitmap> ReadPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::string error;
    auto bitmap = plat::ui::PngCodec::decode(bytes, error);
    EXPECT_TRUE(bitmap) << file << ": " << error;
    return bitmap;
}

COLORREF PixelOf(const plat::ui::Bitmap& bitmap, int x, int y) {
    return plat::ui::Bitmap::toColor(bitmap.pixel(x, y));
}

// Whether a box's caption strip crosses the middle of the screen.
bool ShowsABox(const plat::ui::Bitmap& bitmap) {
    // Only the centre column is scanned, x = 120 on a screen 240 wide, so a strip has to span the
    // middle to count.
    for (int y = 0; y < bitmap.height(); ++y) {
        if (PixelOf(bitmap, bitmap.width() / 2, y) == kBoxCaption)
            return true;
    }
    return false;
}

// How many pixels of the rectangle differ between two screens.
int Differences(const plat::ui::Bitmap& a, const plat::ui::Bitmap& b, RECT area) {
    int count = 0;
    // Right and bottom are exclusive: {100, 140, 240, 294} covers 140 x 154 = 21,560 pixels. Both
    // bitmaps must contain the whole area, as the loop does not clip it.
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

class HeadlessPhoneTest : public tvx_test::DeviceToolTest {
protected:
    void SetUp() override {
        // The base class goes first because it creates m_root and names the device folder. The
        // launcher hook it sets exists only in the test's own process, so the separate program
        // needs the variables below, set before it starts.
        DeviceToolTest::SetUp();
        ::setenv("TAVRENOLIX_SHARE", TVX_SOURCE_DIR "/share", 1);
        // The program's notifications must not leave a launcher behind the test.
        ::setenv("TAVRENOLIX_DEVICE_TOOL", "/nonexistent/tavrenolix-device", 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override {
        // A program that is still alive is told to end and waited for before the base class
        // deletes the folder it works in.
        if (m_program && plat::IsProcessAlive(*m_program)) {
            ::kill(*m_program, SIGTERM);
            plat::WaitForProcess(*m_program, kProcessWaitMs);
        }
        // A test that stopped before programErrors() leaves the capture open. The text is dropped,
        // but the stream must be restored or the next test could not start a capture.
        if (m_capturing)
            testing::internal::GetCapturedStderr();
        ::unsetenv("TAVRENOLIX_DEVICE_TOOL");
        DeviceToolTest::TearDown();
    }

    std::filesystem::path programFolder() const { return m_folder / "Program Files" / "Tavrenolix"; }

    // A first run installs the program on the fresh device and ends.
    void install() {
        // Exit code 0 also tells that no error box came up: with a startup fault the same option
        // ends with 1, as StartupFaultTest expects.
        ASSERT_EQ(runProgram({"--screenshot", (m_root / "first.png").string()}), 0) << m_stderr;
    }

    // Runs the program to its end; its standard error goes to m_stderr.
    std::optional<int> runProgram(const std::vector<std::string>& args) {
        // The capture redirects the descriptor itself, not just the C++ stream, so it can take in
        // a child process's output. It stays open until the wait is over. A failed start gives an
        // empty optional, which equals no exit code and so fails the caller's comparison.
        testing::internal::CaptureStderr();
        const auto pid = plat::StartProcess(TVX_PROGRAM, args);
        const auto code = pid ? plat::WaitForProcess(*pid, kProcessWaitMs) : std::nullopt;
        m_stderr = testing::internal::GetCapturedStderr();
        return code;
    }

    // Starts the program headless; what it writes on standard error is read by programErrors().
    void startProgram() {
        testing::internal::CaptureStderr();
        // Set before the start, so that TearDown closes the capture even when the program could
        // not be started.
        m_capturing = true;
        m_program = plat::StartProcess(TVX_PROGRAM, {"--headless"});
        ASSERT_TRUE(m_program);
    }
    // Ends the capture, so it is good for one call per startProgram(). Clearing the flag keeps
    // TearDown from closing the capture a second time.
    std::string programErrors() {
        m_capturing = false;
        return testing::internal::GetCapturedStderr();
    }

    // Runs the tool until check holds for its result, as long as a slow start may take.
    ToolResult runUntil(const std::vector<std::string>& args,
                        const std::function<bool(const ToolResult&)>& check) {
        // The command runs at least once. When the time is up the last result is returned although
        // check rejected it, so the caller has to assert on it and can print what the tool really
        // said.
        const auto deadline = std::chrono::steady_clock::now() + kReadyWait;
        ToolResult result = run(args);
        while (!check(result) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            result = run(args);
        }
        return result;
    }
    void waitUntilRunning() {
        // "boxes" exits with 1 as long as no program answers, so code 0 is the sign that commands
        // will reach it.
        ToolResult ready = runUntil({"boxes"}, [](const ToolResult& r) { return r.code == 0; });
        ASSERT_EQ(ready.code, 0) << ready.err;
    }

    // Asks the program that is already running for its screen, unlike the --screenshot option,
    // which belongs to a run of its own.
    std::unique_ptr<plat::ui::Bitmap> screenshot(const std::string& name) {
        const std::filesystem::path file = m_root / name;
        ToolResult result = run({"screenshot", file.string()});
        EXPECT_EQ(result.code, 0) << result.err;
        return ReadPng(file);
    }

    // Empty until startProgram(), so TearDown has nothing to end in tests that only use
    // runProgram().
    std::optional<plat::ProcessId> m_program;
    bool m_capturing = false;
    std::string m_stderr;
};

struct StartupFault {
    const char* name;
    // Works on the installed files, so install() must have run before it.
    std::function<void(const std::filesystem::path& programFolder)> breakIt;
    // Searched as a part of standard error and of the "boxes" output, so it need not be the whole
    // message.
    const char* boxText;
    bool endsWhenAnswered; // the box's code ends the program; otherwise it goes on
};

// The parameter interface is mixed in because HeadlessPhoneTest already brings testing::Test;
// TestWithParam would add that base a second time.
class StartupFaultTest : public HeadlessPhoneTest, public testing::WithParamInterface<StartupFault> {};

TEST_P(StartupFaultTest, TheBoxIsOnStandardErrorTheScreenshotAndTheToolAndAnswerable) {
    const StartupFault& fault = GetParam();
    install();
    fault.breakIt(programFolder());

    const std::filesystem::path shot = m_root / "box.png";
    // The first of two starts with the same fault: this one ends by itself with 1 after writing
    // the picture, while the headless one below stays up until its box is answered.
    EXPECT_EQ(runProgram({"--screenshot", shot.string()}), 1);
    EXPECT_NE(m_stderr.find("error box"), std::string::npos) << m_stderr;
    EXPECT_NE(m_stderr.find(fault.boxText), std::string::npos) << m_stderr;
    // ReadPng has already recorded the failure when the pointer is null; the check only avoids
    // using it.
    if (auto png = ReadPng(shot)) {
        EXPECT_TRUE(ShowsABox(*png));
    }

    startProgram();
    // Waits for the text, not for code 0, because "boxes" also succeeds when no box is up.
    ToolResult boxes = runUntil(
        {"boxes"}, [&](const ToolResult& r) { return r.out.find(fault.boxText) != std::string::npos; });
    EXPECT_EQ(boxes.code, 0) << boxes.err;
    EXPECT_NE(boxes.out.find(fault.boxText), std::string::npos) << boxes.out;
    EXPECT_NE(boxes.out.find("[OK]"), std::string::npos) << boxes.out;
    // Read before the key is sent, so the text was written while the box was still waiting for its
    // answer.
    const std::string errors = programErrors();
    EXPECT_NE(errors.find(fault.boxText), std::string::npos) << errors;

    ToolResult answered = run({"key", "action"});
    EXPECT_EQ(answered.code, 0) << answered.err;
    // A program that ends on the answer exits with 0, not with the 1 of the screenshot run.
    if (fault.endsWhenAnswered) {
        EXPECT_EQ(plat::WaitForProcess(*m_program, kProcessWaitMs), 0);
    } else {
        EXPECT_EQ(run({"boxes"}).out, "No message box is up.\n");
        EXPECT_TRUE(plat::IsProcessAlive(*m_program));
    }
}

// Truncating leaves nothing of the installed content behind. The folder must exist, since a stream
// creates the file only.
void Overwrite(const std::filesystem::path& file, const char* content) {
    std::ofstream(file, std::ios::trunc) << content;
}

INSTANTIATE_TEST_SUITE_P(Faults, StartupFaultTest,
                         testing::Values(StartupFault{"LanguageFileNotXml",
                                                      [](const std::filesystem::path& folder) {
                                                          Overwrite(folder / "traductions/en.xml", "not xml");
                                                      },
                                                      "Error reading texts file", false},
                                         StartupFault{"ThemeMissing",
                                                      [](const std::filesystem::path& folder) {
                                                          std::filesystem::remove_all(folder / "themes");
                                                      },
                                                      "not found", true},
                                         StartupFault{"SkinNotXml",
                                                      [](const std::filesystem::path& folder) {
                                                          // An unclosed tag keeps the file present but
                                                          // malformed, which sets this case apart from the
                                                          // missing theme.
                                                          Overwrite(folder / "themes/default/qvga/skin.xml",
                                                                    "<skin");
                                                      },
                                                      "could not be read", true}),
                         [](const testing::TestParamInfo<StartupFault>& info) {
                             // gtest takes only letters, digits and underscores in these names,
                             // and each must be unique within the suite.
                             return std::string(info.param.name);
                         });

TEST_F(HeadlessPhoneTest, KeysAndTapsReachTheRunningProgram) {
    install();
    startProgram();
    waitUntilRunning();
    // The taps at y = 13 and y = 307 fall in the strips that workArea leaves out, above row 26 and
    // from row 294 down.
    const RECT popupArea{100, 140, 240, 294};
    const RECT workArea{0, 26, 240, 294};

    // The main window starts hidden: its tray icon shows it.
    ASSERT_EQ(run({"tap", "228", "13"}).code, 0);
    auto shown = screenshot("shown.png");
    // Fatal, because the later screens are all compared with this one and would prove nothing if
    // the window were not up.
    ASSERT_NE(PixelOf(*shown, 120, 160), kDesktop);

    ASSERT_EQ(run({"key", "soft-right"}).code, 0);
    auto menu = screenshot("menu.png");
    EXPECT_GT(Differences(*shown, *menu, popupArea), 500) << "the main menu opened";

    ASSERT_EQ(run({"key", "back"}).code, 0);
    auto closed = screenshot("closed.png");
    // Zero is demanded only inside the menu's area, so a change elsewhere on the screen does not
    // matter here.
    EXPECT_EQ(Differences(*shown, *closed, popupArea), 0) << "the main menu closed";

    // The left soft key: "Hide".
    ASSERT_EQ(run({"tap", "40", "307"}).code, 0);
    auto hidden = screenshot("hidden.png");
    EXPECT_EQ(PixelOf(*hidden, 120, 160), kDesktop);
    EXPECT_GT(Differences(*shown, *hidden, workArea), 10'000);

    // Columns run from 0 to 239, so 240 is the first one outside. The arguments are well formed,
    // hence code 1 and not the usage code 2.
    ToolResult outside = run({"tap", "240", "10"});
    EXPECT_EQ(outside.code, 1);
    EXPECT_NE(outside.err.find("outside its screen"), std::string::npos) << outside.err;
}

TEST_F(HeadlessPhoneTest, InputWithoutAProgramFailsAndBadArgumentsAreUsageErrors) {
    // Only the first element spells out its type; the list takes its element type from it and the
    // others convert.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"tap", "10", "10"},
                                                 {"hold", "10", "10"},
                                                 {"key", "action"},
                                                 {"type", "abc"},
                                                 {"boxes"}}) {
        SCOPED_TRACE(args[0]);
        ToolResult result = run(args);
        EXPECT_EQ(result.code, 1);
        EXPECT_NE(result.err.find("not running"), std::string::npos) << result.err;
    }
    // No program runs here either, so code 2 instead of 1 shows that the arguments are checked
    // before the program is looked for.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"tap", "10"},
                                                 {"tap", "-1", "10"},
                                                 {"tap", "x", "10"},
                                                 {"hold", "1", "2", "3"},
                                                 {"key", "escape"},
                                                 {"key"},
                                                 {"key", "soft-left", "up"},
                                                 {"type"},
                                                 {"type", ""},
                                                 {"boxes", "all"}}) {
        // The word count tells lines of the same command apart: "tap 2" lacks a coordinate, "tap
        // 3" has a bad one.
        SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
        ToolResult result = run(args);
        EXPECT_EQ(result.code, 2);
        EXPECT_NE(result.err.find("usage: tavrenolix-device " + args[0]), std::string::npos) << result.err;
    }
}

TEST_F(HeadlessPhoneTest, AWindowWithoutADisplayIsRefusedAtOnce) {
    // SetUp removed both display variables, so the option has no display to open whatever machine
    // runs the test.
    EXPECT_EQ(runProgram({"--window"}), 2);
    EXPECT_NE(m_stderr.find("--window needs a display"), std::string::npos) << m_stderr;
    EXPECT_FALSE(std::filesystem::exists(m_folder / "device.db")) << "nothing was claimed or installed";
}

} // namespace
