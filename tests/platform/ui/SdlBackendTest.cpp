// Test of the real-window backend on a virtual X display (Xvfb): the window opens at its scale, a
// mouse click in it becomes a tap on the window under the point. Skipped where Xvfb cannot start.
#include "UiTestSupport.h"

#include "platform/ui/Screen.h"
#include "platform/ui/SdlBackend.h"
#include "platform/ui/controls/EditControl.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat::ui::test {
namespace {

// Xvfb's start-up time is outside the program; this only bounds a broken server.
constexpr int kXvfbStartTimeoutMs = 20'000;

// A private X server for the test: started with -displayfd, which reports the display once it accepts
// clients, so no guessing of free numbers and no waiting on time.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) {
            m_error = "no pipe for Xvfb";
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x800x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            m_error = "cannot fork for Xvfb";
            return;
        }
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        while (poll(&wait, 1, kXvfbStartTimeoutMs) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number.push_back(c);
        }
        close(fds[0]);
        if (number.empty()) {
            m_error = "Xvfb did not start (is the xvfb package installed?)";
            return;
        }
        m_display = ":" + number;
    }
    ~VirtualDisplay() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& display() const { return m_display; }
    const std::string& error() const { return m_error; }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_error;
};

// The display libraries SDL loads (X11, D-Bus) keep allocations past their unloading; they are not
// ours, so the leak checker ignores what this thread allocates while the window test runs.
void ignoreForeignLeaks(bool ignore) {
#if defined(__SANITIZE_ADDRESS__)
    if (ignore) {
        __lsan_disable();
    } else {
        __lsan_enable();
    }
#else
    (void)ignore;
#endif
}

class SdlBackendTest : public UiTest {
protected:
    void SetUp() override {
        ignoreForeignLeaks(true);
        const char* previous = std::getenv("DISPLAY");
        m_previousDisplay = previous ? std::optional<std::string>(previous) : std::nullopt;
    }
    void TearDown() override {
        UiTest::TearDown(); // closes the window before its display goes
        if (m_previousDisplay) {
            setenv("DISPLAY", m_previousDisplay->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
        ignoreForeignLeaks(false);
    }

    std::optional<std::string> m_previousDisplay;
    // A member, so that the server outlives the window, which TearDown closes.
    std::unique_ptr<VirtualDisplay> m_x;
};

TEST_F(SdlBackendTest, MouseClickInTheWindowIsATap) {
    m_x = std::make_unique<VirtualDisplay>();
    if (m_x->display().empty()) {
        GTEST_SKIP() << "SDL2 window test skipped: " << m_x->error();
    }
    setenv("DISPLAY", m_x->display().c_str(), 1);
    ScreenOptions options;
    options.display = ScreenOptions::Display::Window;
    options.scale = 2;
    std::string error;
    if (!Screen::Get().Open(options, &error)) {
        GTEST_SKIP() << "SDL2 window test skipped: no window on " << m_x->display() << ": " << error;
    }
    ASSERT_TRUE(Screen::Get().IsInteractive());
    const HWND top = recorder.topLevel();
    const HWND button = recorder.child(top, RECT{10, 10, 60, 40});
    TestDriver::RunUntilIdle(); // paints and shows the first frame

    SDL_Window* window = SDL_GetWindowFromID(Screen::Get().BackendWindowId());
    ASSERT_NE(window, nullptr);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 640);

    // A click at screen point (20, 50): the button's client point (10, 14), at twice the size.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(window);
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = 40;
        event.button.y = 100;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.count(WM_LBUTTONDOWN, button), 1);
    EXPECT_EQ(recorder.count(WM_LBUTTONUP, button), 1);
    for (const auto& s : recorder.seen()) {
        if (s.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(s.lParam, MAKELPARAM(10, 14));
        }
    }
}

TEST_F(SdlBackendTest, TypedTextReachesTheFocusedEditAsCharacters) {
    m_x = std::make_unique<VirtualDisplay>();
    if (m_x->display().empty()) {
        GTEST_SKIP() << "SDL2 window test skipped: " << m_x->error();
    }
    setenv("DISPLAY", m_x->display().c_str(), 1);
    ScreenOptions options;
    options.display = ScreenOptions::Display::Window;
    std::string error;
    if (!Screen::Get().Open(options, &error)) {
        GTEST_SKIP() << "SDL2 window test skipped: no window on " << m_x->display() << ": " << error;
    }
    const HWND top = recorder.topLevel();
    const HWND edit =
        CreateWindowEx(0, kEditClass, L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, top, 5, nullptr);
    SetFocus(edit);
    TestDriver::RunUntilIdle();
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = Screen::Get().BackendWindowId();
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", "Ab\xc3\xa7!");
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    TestDriver::RunUntilIdle();
    EXPECT_EQ(GetWindowText(edit), L"Ab\u00e7!");
}

TEST(SdlKeyTest, KeysMapToThePhoneKeys) {
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_LEFT, VK_LEFT}, {SDLK_RETURN, VK_RETURN}, {SDLK_a, 'A'}, {SDLK_7, '7'},
        {SDLK_F1, VK_TSOFT1}, {SDLK_F2, VK_TSOFT2},     {SDLK_F12, 0},
    };
    for (auto [key, vk] : cases) {
        EXPECT_EQ(SdlBackend::VirtualKeyOf(key), vk) << key;
    }
}

} // namespace
} // namespace plat::ui::test
