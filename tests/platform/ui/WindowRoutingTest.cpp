// Tests of windows and message routing: creation order, handles, classes, destruction, default
// handling, posting and sending across threads, registered messages, the subclass hook and timers.
#include "UiTestSupport.h"

#include "platform/core/VirtualClock.h"
#include "platform/ui/RemoteWindows.h"

#include <atomic>
#include <thread>

namespace plat::ui::test {
namespace {

using WindowRoutingTest = UiTest;

// Runs the calling thread's loop until pred holds; other threads wake it by posting.
template <typename Pred> void pumpUntil(Pred pred) {
    // GetMessage blocks, so pred is tested only between messages. Whoever changes the awaited
    // state on another thread must post something afterwards, or this loop may sleep on. If pred
    // already holds, the queue is not touched; WM_QUIT ends the loop even if pred is still false.
    MSG msg;
    while (!pred() && GetMessage(msg, {}, 0, 0)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
}

TEST_F(WindowRoutingTest, CreationSendsCreateThenSizeBeforeReturning) {
    const HWND hwnd = recorder.topLevel(0, RECT{10, 30, 110, 80});
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(recorder.messages(hwnd), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
    const auto seen = recorder.seen();
    // WM_SIZE carries the width in the low word and the height in the high word: 110 - 10 = 100
    // and 80 - 30 = 50.
    EXPECT_EQ(seen[1].lParam, MAKELPARAM(100, 50));
}

TEST_F(WindowRoutingTest, CreateStructCarriesTheCreationParameter) {
    int marker = 0;
    void* received = nullptr;
    recorder.on(WM_CREATE, [&](HWND, UINT, WPARAM, LPARAM l) {
        // For WM_CREATE, lParam points to the CREATESTRUCT, whose lpCreateParams is the last
        // argument of CreateWindowEx, passed on unchanged.
        received = reinterpret_cast<CREATESTRUCT*>(l)->lpCreateParams;
        return LRESULT{0};
    });
    CreateWindowEx(0, Recorder::kClass, L"t", 0, 0, 0, 10, 10, {}, 0, &marker);
    EXPECT_EQ(received, &marker);
}

TEST_F(WindowRoutingTest, CreateAnsweredWithMinusOneGivesNoWindow) {
    recorder.on(WM_CREATE, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{-1}; });
    EXPECT_FALSE(recorder.topLevel());
    // A refused creation still sends WM_DESTROY, so a window procedure can release what it set up
    // in WM_CREATE. WM_SIZE is never reached.
    EXPECT_EQ(recorder.count(WM_DESTROY), 1);
    EXPECT_EQ(recorder.count(WM_SIZE), 0);
}

TEST_F(WindowRoutingTest, DefaultTopLevelFillsTheWorkArea) {
    const HWND hwnd = CreateWindowEx(0, Recorder::kClass, L"t", 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, {}, 0, nullptr);
    RECT rect;
    ASSERT_TRUE(GetWindowRect(hwnd, rect));
    // The work area leaves 26 rows free at the top and, as the screen is 320 high, another 26 at
    // the bottom.
    EXPECT_EQ(rect, (RECT{0, 26, 240, 294}));
}

TEST_F(WindowRoutingTest, UnknownClassOrChildWithoutParentFails) {
    EXPECT_FALSE(CreateWindowEx(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, {}, 0, nullptr));
    EXPECT_FALSE(CreateWindowEx(0, Recorder::kClass, L"", WS_CHILD, 0, 0, 1, 1, {}, 0, nullptr));
}

TEST_F(WindowRoutingTest, RegisteringAnExistingClassIsHarmlessAndKeepsTheFirst) {
    WNDCLASS again;
    again.lpszClassName = Recorder::kClass;
    again.lpfnWndProc = [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{42}; };
    EXPECT_TRUE(RegisterClass(again));
    const HWND hwnd = recorder.topLevel();
    // The second procedure would log nothing, so a WM_CREATE in the log shows that the first is
    // still in use.
    EXPECT_EQ(recorder.messages(hwnd).front(), WM_CREATE);
}

TEST_F(WindowRoutingTest, StaleHandleIsRefusedAndNeverReused) {
    const HWND first = recorder.topLevel();
    ASSERT_TRUE(DestroyWindow(first));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(PostMessage(first, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(first, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(first));
    EXPECT_FALSE(InvalidateRect(first, nullptr, true));
    const HWND second = recorder.topLevel();
    EXPECT_NE(second, first);
    // Handle values rise, so an old handle cannot come to name the newer window.
    EXPECT_GT(second.value, first.value);
}

TEST_F(WindowRoutingTest, PostedMessageToAWindowDestroyedMeanwhileIsDroppedQuietly) {
    const HWND hwnd = recorder.topLevel();
    ASSERT_TRUE(PostMessage(hwnd, WM_USER + 1, 0, 0));
    // The message is still queued here; it must be dropped when its turn comes, not delivered to a
    // dead window.
    DestroyWindow(hwnd);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.count(WM_USER + 1), 0);
}

TEST_F(WindowRoutingTest, DestroySendsDestroyToTheWindowThenItsChildren) {
    const HWND top = recorder.topLevel();
    const HWND a = recorder.child(top, RECT{0, 0, 10, 10});
    const HWND b = recorder.child(top, RECT{0, 0, 10, 10});
    const HWND grandchild = recorder.child(a, RECT{0, 0, 5, 5});
    recorder.clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<HWND> order;
    for (const auto& s : recorder.seen()) {
        if (s.message == WM_DESTROY) {
            order.push_back(s.hwnd);
        }
    }
    // The order is depth first: a's own child comes before a's sibling b, and siblings go in the
    // order they were created.
    EXPECT_EQ(order, (std::vector<HWND>{top, a, grandchild, b}));
    for (HWND h : order) {
        EXPECT_FALSE(IsWindow(h));
    }
}

TEST_F(WindowRoutingTest, DefaultCloseDestroysTheWindow) {
    const HWND hwnd = recorder.topLevel();
    // The recorder has no handler for WM_CLOSE, so it reaches DefWindowProc, which destroys the
    // window.
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowRoutingTest, TreeRelationsAndIds) {
    const HWND top = recorder.topLevel();
    const HWND a = recorder.child(top, RECT{0, 0, 10, 10}, 7);
    const HWND b = recorder.child(top, RECT{0, 0, 10, 10}, 8);
    EXPECT_EQ(GetParent(a), top);
    EXPECT_TRUE(IsChild(top, a));
    EXPECT_FALSE(IsChild(a, top));
    EXPECT_EQ(GetDlgItem(top, 8), b);
    EXPECT_EQ(GetDlgCtrlID(a), 7);
    EXPECT_EQ(GetWindow(top, GW_CHILD), b); // the last created is on top
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
}

TEST_F(WindowRoutingTest, WindowTextAndLongs) {
    const HWND hwnd = recorder.topLevel();
    EXPECT_TRUE(SetWindowText(hwnd, L"Hello"));
    EXPECT_EQ(GetWindowText(hwnd), L"Hello");
    EXPECT_EQ(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0), 5);
    wchar_t buffer[4];
    // The size 4 includes the terminator, while the answer counts only the characters copied.
    EXPECT_EQ(SendMessage(hwnd, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_EQ(std::wstring(buffer), L"Hel");
    // The answer is the value held before, 0 in a new window.
    EXPECT_EQ(SetWindowLong(hwnd, GWL_USERDATA, 99), 0);
    EXPECT_EQ(GetWindowLong(hwnd, GWL_USERDATA), 99);
    SetWindowLong(hwnd, 0, 5); // an extra value, as dialogs keep their result
    EXPECT_EQ(GetWindowLong(hwnd, 0), 5);
    EXPECT_NE(GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE, 0);
}

TEST_F(WindowRoutingTest, FindWindowByClassAndTitle) {
    const HWND hwnd = recorder.topLevel();
    SetWindowText(hwnd, L"MainWindow");
    // An empty title matches whatever title the window has.
    EXPECT_EQ(FindWindow(Recorder::kClass, L""), hwnd);
    EXPECT_EQ(FindWindow(Recorder::kClass, L"MainWindow"), hwnd);
    EXPECT_FALSE(FindWindow(L"Other", L""));
}

TEST_F(WindowRoutingTest, RemoteWindowTakesPostsUntilRemoved) {
    std::vector<UINT> forwarded;
    RemoteWindows::SetFinder([&](std::wstring_view cls, std::wstring_view) -> RemotePoster {
        if (cls != L"MainWindow") {
            // An empty poster tells FindWindow that there is no such remote window.
            return {};
        }
        return [&](UINT message, WPARAM, LPARAM) {
            forwarded.push_back(message);
            return true;
        };
    });
    const HWND remote = FindWindow(L"MainWindow", L"");
    // The finder is needed only for the lookup. The handle keeps its own poster, so the posts
    // below still arrive after the finder is gone.
    RemoteWindows::SetFinder({});
    ASSERT_TRUE(IsWindow(remote));
    EXPECT_TRUE(PostMessage(remote, 1224, 3, 4));
    EXPECT_EQ(SendMessage(remote, 1224, 0, 0), 0); // remote windows only take posts
    EXPECT_EQ(forwarded, std::vector<UINT>{1224});
    EXPECT_TRUE(RemoteWindows::Remove(remote));
    EXPECT_FALSE(IsWindow(remote));
    EXPECT_FALSE(PostMessage(remote, 1224, 0, 0));
}

TEST_F(WindowRoutingTest, RegisteredMessagesAreStablePerName) {
    const UINT a = RegisterWindowMessage(L"CONNMGR_STATUS_CHANGE_NOTIFICATION_MSG");
    const UINT b = RegisterWindowMessage(L"another");
    EXPECT_GE(a, kFirstRegisteredMessage);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage(L"CONNMGR_STATUS_CHANGE_NOTIFICATION_MSG"), a);
    EXPECT_EQ(RegisterWindowMessage(L""), 0u);
}

TEST_F(WindowRoutingTest, SubclassHookSeesMessagesFirstAndPassesOn) {
    const HWND hwnd = recorder.topLevel();
    std::vector<UINT> hooked;
    // Declared apart from its assignment because the hook captures it by reference. It is filled
    // when SetWindowProc returns, before the first message that the hook passes on.
    WNDPROC previous;
    previous = SetWindowProc(hwnd, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        hooked.push_back(m);
        if (m == WM_USER + 5) {
            return LRESULT{55};
        }
        return CallWindowProc(previous, h, m, w, l);
    });
    recorder.clear();
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 5, 0, 0), 55);
    SendMessage(hwnd, WM_USER + 6, 0, 0);
    EXPECT_EQ(hooked, (std::vector<UINT>{WM_USER + 5, WM_USER + 6}));
    // The hook answered WM_USER + 5 itself, so only the other message reached the recorder.
    EXPECT_EQ(recorder.messages(hwnd), std::vector<UINT>{WM_USER + 6});
    DestroyWindow(hwnd); // before the hook's captures go
}

TEST_F(WindowRoutingTest, PostsFromAnotherThreadArriveOnceInOrder) {
    const HWND hwnd = recorder.topLevel();
    constexpr int kCount = 200;
    recorder.clear();
    std::thread poster([&] {
        for (int i = 0; i < kCount; ++i) {
            PostMessage(hwnd, WM_USER, static_cast<WPARAM>(i), 0);
        }
    });
    // No extra wake-up is needed, since the last of the 200 posts is the message that makes the
    // condition true.
    pumpUntil([&] { return recorder.count(WM_USER) == kCount; });
    poster.join();
    // Runs the loop once more, so that a message delivered twice would show up in the size check.
    TestDriver::RunUntilIdle();
    std::vector<WPARAM> order;
    for (const auto& s : recorder.seen()) {
        if (s.message == WM_USER) {
            order.push_back(s.wParam);
            EXPECT_EQ(s.thread, CurrentThreadId());
        }
    }
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(order[i], static_cast<WPARAM>(i));
    }
}

TEST_F(WindowRoutingTest, SendFromAnotherThreadRunsOnTheOwnerAndReturnsItsResult) {
    const HWND hwnd = recorder.topLevel();
    recorder.on(WM_USER, [](HWND, UINT, WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 2); });
    std::atomic<LRESULT> result{0};
    std::atomic<bool> finished{false};
    std::thread sender([&] {
        // This blocks until the owner thread, waiting in its message loop, has run the handler: 21
        // * 2 = 42.
        result = SendMessage(hwnd, WM_USER, 21, 0);
        // The result is stored before the flag and the flag before the post, so the woken owner
        // sees both.
        finished = true;
        PostMessage(hwnd, WM_NULL, 0, 0); // wakes the owner's loop
    });
    pumpUntil([&] { return finished.load(); });
    sender.join();
    EXPECT_EQ(result, 42);
    for (const auto& s : recorder.seen()) {
        if (s.message == WM_USER) {
            EXPECT_EQ(s.thread, CurrentThreadId());
        }
    }
}

TEST_F(WindowRoutingTest, WaitingSenderAnswersSendsMadeToIt) {
    // Each thread sends to the other's window from inside a send: neither may wait for ever.
    const HWND mine = recorder.topLevel();
    // Written by the other thread and read by a handler on this one, hence atomic.
    std::atomic<HWND> theirs{HWND{}};
    std::atomic<bool> stop{false};
    std::atomic<LRESULT> result{0};
    recorder.on(WM_USER + 1,
                [&](HWND, UINT, WPARAM, LPARAM) { return SendMessage(theirs.load(), WM_USER + 2, 0, 0); });
    recorder.on(WM_USER + 2, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{7}; });
    std::thread other([&] {
        // The window belongs to the thread that creates it, so sends to it must be answered there.
        theirs = recorder.topLevel(0);
        result = SendMessage(mine, WM_USER + 1, 0, 0);
        PostMessage(mine, WM_NULL, 0, 0);
        MSG msg;
        // GetMessage blocks, so stop is noticed only after a message. That is why stop is set
        // first and a WM_NULL posted afterwards.
        while (!stop && GetMessage(msg, {}, 0, 0)) {
            DispatchMessage(msg);
        }
        DestroyWindow(theirs.load());
    });
    pumpUntil([&] { return result.load() != 0; });
    EXPECT_EQ(result, 7);
    stop = true;
    PostMessage(theirs.load(), WM_NULL, 0, 0);
    other.join();
}

TEST_F(WindowRoutingTest, SendToAWindowWhoseThreadEndedReturnsZero) {
    HWND orphan;
    std::thread owner([&] { orphan = recorder.topLevel(0); });
    // The thread's end takes its windows with it. The join also makes it sound to read orphan,
    // which is no atomic.
    owner.join();
    EXPECT_FALSE(IsWindow(orphan));
    EXPECT_EQ(SendMessage(orphan, WM_USER, 1, 0), 0);
}

TEST_F(WindowRoutingTest, DestroyFromAnotherThreadRunsOnTheOwner) {
    const HWND hwnd = recorder.topLevel();
    // Taken here, as inside the lambda the call would name the other thread.
    const std::uint32_t self = GetCurrentThreadId();
    std::atomic<bool> finished{false};
    std::atomic<bool> destroyed{false};
    std::thread other([&] {
        // Blocks until the owner has destroyed the window, so the owner must be pumping meanwhile.
        destroyed = DestroyWindow(hwnd);
        finished = true;
        // Posted to the thread rather than the window, which no longer exists by now.
        PostThreadMessage(self, WM_NULL, 0, 0);
    });
    pumpUntil([&] { return finished.load(); });
    other.join();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(IsWindow(hwnd));
    ASSERT_EQ(recorder.count(WM_DESTROY), 1);
    for (const auto& s : recorder.seen()) {
        if (s.message == WM_DESTROY) {
            EXPECT_EQ(s.thread, CurrentThreadId());
        }
    }
}

TEST_F(WindowRoutingTest, EnableWindowFromAnotherThreadDoesNotBlock) {
    const HWND hwnd = recorder.topLevel();
    // The answer tells whether the window was disabled before: false here, true in the last call
    // of this test.
    std::thread other([&] { EXPECT_FALSE(EnableWindow(hwnd, false)); });
    other.join(); // returns although this thread is not pumping
    // The state changes at once, while the owner gets WM_ENABLE only when it next runs its loop.
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.count(WM_ENABLE, hwnd), 1);
    EXPECT_TRUE(EnableWindow(hwnd, true));
}

TEST_F(WindowRoutingTest, SetWindowPosWithNoZOrderFlagsKeepsOrderAndDoesNotActivate) {
    const HWND top = recorder.topLevel();
    const HWND a = recorder.child(top, RECT{0, 0, 10, 10});
    const HWND b = recorder.child(top, RECT{0, 0, 10, 10});
    recorder.clear();
    ASSERT_TRUE(SetWindowPos(a, {}, 20, 30, 40, 50, 0x204));
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    EXPECT_EQ(recorder.count(WM_ACTIVATE), 0);
    EXPECT_EQ(recorder.messages(a, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    RECT rect;
    GetWindowRect(a, rect);
    // GetWindowRect answers in screen coordinates: the top is 30 + 26 = 56, the right 20 + 40 = 60
    // and the bottom 56 + 50 = 106.
    EXPECT_EQ(rect, (RECT{20, 56, 60, 106})); // the parent's client area starts at y 26
}

TEST_F(WindowRoutingTest, SetWindowPosFromAnotherThreadResizesOnTheOwner) {
    const HWND hwnd = recorder.topLevel();
    recorder.clear();
    std::atomic<bool> finished{false};
    std::atomic<bool> moved{false};
    std::thread other([&] {
        moved = SetWindowPos(hwnd, {}, 0, 26, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
        finished = true;
        PostMessage(hwnd, WM_NULL, 0, 0);
    });
    pumpUntil([&] { return finished.load(); });
    other.join();
    EXPECT_TRUE(moved);
    // Exactly one WM_SIZE, and the loop below checks that it ran on the owner's thread although
    // another thread made the call.
    ASSERT_EQ(recorder.count(WM_SIZE, hwnd), 1);
    for (const auto& s : recorder.seen()) {
        if (s.message == WM_SIZE) {
            EXPECT_EQ(s.thread, CurrentThreadId());
            EXPECT_EQ(s.lParam, MAKELPARAM(100, 100));
        }
    }
}

TEST_F(WindowRoutingTest, ActivationSendsActivateToOldAndNew) {
    const HWND first = recorder.topLevel();
    const HWND second = recorder.topLevel();
    // Starts from a known active window; the log is cleared next, so only the switch itself is
    // counted.
    SetActiveWindow(first);
    recorder.clear();
    EXPECT_EQ(SetActiveWindow(second), first);
    const auto seen = recorder.seen();
    std::vector<std::pair<HWND, int>> activations;
    for (const auto& s : seen) {
        if (s.message == WM_ACTIVATE) {
            activations.emplace_back(s.hwnd, LOWORD(s.wParam));
        }
    }
    // The old window hears that it lost activation before the new one hears that it gained it.
    EXPECT_EQ(activations, (std::vector<std::pair<HWND, int>>{{first, WA_INACTIVE}, {second, WA_ACTIVE}}));
    EXPECT_EQ(GetActiveWindow(), second);
}

TEST_F(WindowRoutingTest, ShowingAHiddenWindowDoesNotActivateIt) {
    const HWND active = recorder.topLevel();
    SetActiveWindow(active);
    const HWND hidden = recorder.topLevel(0);
    ShowWindow(hidden, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(hidden));
    EXPECT_EQ(GetActiveWindow(), active);
    ShowWindow(hidden, SW_SHOWNORMAL); // this one asks for it
    EXPECT_EQ(GetActiveWindow(), hidden);
}

TEST_F(WindowRoutingTest, HidingTheActiveWindowActivatesTheNext) {
    const HWND below = recorder.topLevel();
    const HWND above = recorder.topLevel();
    SetActiveWindow(above);
    ShowWindow(above, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), below);
}

// A window without an owner (as a dialog on a thread of its own is) gives activation to the window beneath
// it when it goes, not to a bar above everything that never takes activation.
TEST_F(WindowRoutingTest, AnOwnerlessWindowOnAnotherThreadGivesActivationBackWhenItGoes) {
    const HWND below = recorder.topLevel();
    // The bar lies above everything, so simply choosing the topmost window as the next active one
    // would pick it.
    const HWND bar = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, Recorder::kClass, L"bar",
                                    WS_POPUP | WS_VISIBLE, 0, 294, 240, 26, {}, 0, nullptr);
    ASSERT_TRUE(bar);
    SetActiveWindow(below);
    // Activation can be lost by hiding or by destroying, and both ways must lead back to the same
    // window.
    for (const bool hideFirst : {false, true}) {
        SCOPED_TRACE(hideFirst ? "hidden, then destroyed" : "destroyed");
        const std::uint32_t self = GetCurrentThreadId();
        std::atomic<bool> finished{false};
        HWND activeAfter{};
        std::thread other([&] {
            const HWND above = recorder.topLevel();
            SetActiveWindow(above);
            if (hideFirst) {
                ShowWindow(above, SW_HIDE);
            }
            DestroyWindow(above);
            // Read on the thread that owned the window, right after it went; the check at the end
            // of the round reads it again from this thread.
            activeAfter = GetActiveWindow();
            finished = true;
            PostThreadMessage(self, WM_NULL, 0, 0);
        });
        pumpUntil([&] { return finished.load(); });
        other.join();
        // activeAfter is a plain variable, so it is read only after the join.
        EXPECT_EQ(activeAfter, below);
        EXPECT_EQ(GetActiveWindow(), below);
    }
}

TEST_F(WindowRoutingTest, FocusChangeSendsKillFocusThenSetFocus) {
    const HWND top = recorder.topLevel();
    const HWND a = recorder.child(top, RECT{0, 0, 10, 10});
    const HWND b = recorder.child(top, RECT{0, 0, 10, 10});
    SetFocus(a);
    recorder.clear();
    EXPECT_EQ(SetFocus(b), a);
    const auto seen = recorder.seen();
    // Exactly two messages: moving the focus between siblings sends nothing else to these windows.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_KILLFOCUS);
    EXPECT_EQ(seen[0].hwnd, a);
    // For WM_KILLFOCUS, wParam names the window that takes the focus.
    EXPECT_EQ(HwndFromParam(seen[0].wParam), b);
    EXPECT_EQ(seen[1].message, WM_SETFOCUS);
    EXPECT_EQ(seen[1].hwnd, b);
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(WindowRoutingTest, TimersFireOnTheVirtualClock) {
    auto clock = std::make_shared<VirtualClock>();
    // The virtual clock is in place before the timer is set, so time passes only when the test
    // advances it.
    ScopedClock scoped(clock);
    const HWND hwnd = recorder.topLevel();
    ASSERT_EQ(SetTimer(hwnd, 5, 100), 5u);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.count(WM_TIMER), 0);
    clock->AdvanceBy(100);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.count(WM_TIMER), 1);
    // The clock goes from 100 to 450, past the times 200, 300 and 400.
    clock->AdvanceBy(350); // late: one message, not a burst
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.count(WM_TIMER), 2);
    EXPECT_TRUE(KillTimer(hwnd, 5));
    clock->AdvanceBy(1000);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.count(WM_TIMER), 2);
    // The timer is already gone, so a second kill reports failure.
    EXPECT_FALSE(KillTimer(hwnd, 5));
}

TEST_F(WindowRoutingTest, BlockedLoopWakesForADueTimer) {
    auto clock = std::make_shared<VirtualClock>();
    ScopedClock scoped(clock);
    const HWND hwnd = recorder.topLevel();
    int fired = 0;
    // With a callback, the due timer is counted by the callback's own variable rather than by the
    // recorder.
    SetTimer(hwnd, 1, 500, [&](HWND, UINT, std::uintptr_t, std::uint32_t) { ++fired; });
    TestDriver::RunUntilIdle();
    std::thread advancer([&] {
        // Waits until the main thread sleeps with a time limit. Advancing earlier could make the
        // timer due before the loop blocks, and the wake-up would go untested.
        clock->WaitForTimedWaiters(1);
        clock->AdvanceBy(500);
    });
    pumpUntil([&] { return fired == 1; });
    advancer.join();
    EXPECT_EQ(fired, 1);
}

TEST_F(WindowRoutingTest, CursorAndScreenMetrics) {
    const HCURSOR wait = LoadCursor(IDC_WAIT);
    // SetCursor returns the cursor it replaces, so the old one can be put back; it turns out to be
    // the arrow.
    const HCURSOR before = SetCursor(wait);
    EXPECT_EQ(GetCursor(), wait);
    SetCursor(before);
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
    // An unknown cursor number gives the null handle.
    EXPECT_EQ(LoadCursor(1), HCURSOR{});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
}

TEST_F(WindowRoutingTest, ThreadMessagesAndQuit) {
    ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_USER + 9, 1, 2));
    PostQuitMessage(3);
    MSG msg;
    // The quit request does not overtake a message that was posted before it.
    ASSERT_EQ(GetMessage(msg, {}, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER + 9);
    // A message posted to a thread belongs to no window.
    EXPECT_FALSE(msg.hwnd);
    // 0 is GetMessage's answer for WM_QUIT, and wParam then holds the exit code given to
    // PostQuitMessage.
    EXPECT_EQ(GetMessage(msg, {}, 0, 0), 0);
    EXPECT_EQ(msg.wParam, 3u);
}

} // namespace
} // namespace plat::ui::test
