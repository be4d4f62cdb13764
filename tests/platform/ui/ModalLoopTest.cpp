// Tests of nested modal loops: each ends on its own condition, a quit it did not cause goes on to the
// loop outside, and the idle hook lets a test drive a loop from inside.
#include "UiTestSupport.h"

#include "platform/core/Event.h"
#include "platform/ui/ModalLoop.h"

#include <atomic>
#include <thread>

namespace plat::ui::test {
namespace {

using ModalLoopTest = UiTest;

// Starts modal loops and checks what ends each one and what Run returns. The tests that nest loops
// use a recorder window whose handler for one message calls ModalLoop::Run, while another handler
// changes the variable that the loop's condition reads. Run gives true when its condition ended
// the loop and false when a quit did. In that second case the quit must still reach the GetMessage
// loop outside.
constexpr UINT kEndInner = WM_USER + 1;
constexpr UINT kOpenInner = WM_USER + 2;

TEST_F(ModalLoopTest, InnerLoopEndsWithoutEatingTheOuterQuit) {
    const HWND hwnd = recorder.topLevel();
    bool innerDone = false;
    bool innerResult = false;
    recorder.on(kEndInner, [&](HWND, UINT, WPARAM, LPARAM) {
        innerDone = true;
        return LRESULT{0};
    });
    recorder.on(kOpenInner, [&](HWND h, UINT, WPARAM, LPARAM) {
        // Posted after the quit was requested, yet it has to be handled before the quit is read;
        // otherwise the inner loop would return false.
        PostMessage(h, kEndInner, 0, 0);
        innerResult = ModalLoop::Run([&] { return innerDone; });
        return LRESULT{0};
    });
    PostMessage(hwnd, kOpenInner, 0, 0);
    PostMessage(hwnd, WM_USER + 3, 0, 0);
    PostQuitMessage(9);
    MSG msg;
    // GetMessage gives zero for the quit message, which ends this loop and leaves the exit code in
    // wParam.
    while (GetMessage(msg, {}, 0, 0)) {
        DispatchMessage(msg);
    }
    EXPECT_TRUE(innerResult);
    EXPECT_EQ(msg.wParam, 9u);
    // The message was waiting when the inner loop opened. Whichever loop picks it up, it must be
    // dispatched exactly once.
    EXPECT_EQ(recorder.count(WM_USER + 3), 1);
    EXPECT_EQ(ModalLoop::Depth(), 0);
}

TEST_F(ModalLoopTest, QuitReadByAnInnerLoopIsPostedAgainForTheOuter) {
    const HWND hwnd = recorder.topLevel();
    bool innerResult = true;
    recorder.on(kOpenInner, [&](HWND, UINT, WPARAM, LPARAM) {
        PostQuitMessage(4);
        // This condition never holds, so only the quit can end the loop. innerResult starts as
        // true to make the false result meaningful.
        innerResult = ModalLoop::Run([] { return false; });
        return LRESULT{0};
    });
    PostMessage(hwnd, kOpenInner, 0, 0);
    MSG msg;
    while (GetMessage(msg, {}, 0, 0)) {
        DispatchMessage(msg);
    }
    EXPECT_FALSE(innerResult);
    EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(ModalLoopTest, IdleHookDrivesTheLoopUntilItsCondition) {
    const HWND hwnd = recorder.topLevel();
    bool done = false;
    std::vector<int> depths;
    // Nothing is waiting when the loop starts, so it goes idle and calls the hook, which posts the
    // message that meets the condition.
    TestDriver::SetModalIdleHook([&](int depth) {
        depths.push_back(depth);
        PostMessage(hwnd, kEndInner, 0, 0);
    });
    recorder.on(kEndInner, [&](HWND, UINT, WPARAM, LPARAM) {
        done = true;
        return LRESULT{0};
    });
    EXPECT_TRUE(ModalLoop::Run([&] { return done; }));
    EXPECT_EQ(depths, std::vector<int>{1});
}

TEST_F(ModalLoopTest, IdleHookSeesTheDepthOfNestedLoops) {
    const HWND hwnd = recorder.topLevel();
    int level = 0;
    std::vector<int> depths;
    recorder.on(kOpenInner, [&](HWND, UINT, WPARAM, LPARAM) {
        // Each loop keeps its own level, 1 for the first and 2 for the nested one, and runs until
        // the shared level drops below it.
        const int mine = ++level;
        ModalLoop::Run([&] { return level < mine; });
        return LRESULT{0};
    });
    TestDriver::SetModalIdleHook([&](int depth) {
        depths.push_back(depth);
        if (depth == 1) {
            PostMessage(hwnd, kOpenInner, 0, 0); // opens a second loop from inside the first
        } else {
            // 0 is below both 2 and 1, so the nested loop ends and then the first, without another
            // idle turn. That is why the depths are exactly 1 and 2.
            level = 0; // ends both
        }
    });
    // A sent message runs the handler directly, so this call returns only after both loops have
    // ended.
    SendMessage(hwnd, kOpenInner, 0, 0);
    EXPECT_EQ(depths, (std::vector<int>{1, 2}));
    EXPECT_EQ(ModalLoop::Depth(), 0);
}

TEST_F(ModalLoopTest, DialogThreadRunsItsOwnLoopForItsOwnWindows) {
    std::atomic<HWND> dialog{HWND{}};
    std::atomic<ThreadId> handledOn{0};
    bool ended = false; // only touched on the dialog's thread
    recorder.on(kEndInner, [&](HWND, UINT, WPARAM, LPARAM) {
        handledOn = CurrentThreadId();
        ended = true;
        return LRESULT{0};
    });
    std::atomic<ThreadId> dialogThread{0};
    Event created(true, false);
    std::thread thread([&] {
        dialogThread = CurrentThreadId();
        // The window is created on this thread, so messages posted to it are handled by this
        // thread's loop.
        const HWND hwnd = recorder.topLevel();
        dialog = hwnd;
        // Set only after the handle is stored, so the waiting thread reads a valid window.
        created.Set();
        ModalLoop::Run([&] { return ended; });
        DestroyWindow(hwnd);
    });
    // Once the dialog's window exists, its loop is ended from here.
    ASSERT_EQ(created.Wait(), WaitResult::Signaled);
    EXPECT_TRUE(PostMessage(dialog.load(), kEndInner, 0, 0));
    // The thread uses this test's local variables by reference, so it must finish before they are
    // read or go out of scope.
    thread.join();
    EXPECT_EQ(handledOn.load(), dialogThread.load());
    EXPECT_NE(handledOn.load(), CurrentThreadId());
}

} // namespace
} // namespace plat::ui::test
