// Tests of message boxes: the responder sees each box and answers, an owned box disables its owner while
// it is up, taps and keys answer a box left to the user, boxes without owner on any thread, and the box
// function handed to the utility library.
#include "DialogTestSupport.h"
#include "UiTestSupport.h"

#include "platform/ui/ButtonControl.h"
#include "platform/ui/MessageBox.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace plat::ui::test {
namespace {

// Installs a responder with SetMessageBoxResponder, opens a box and compares what the responder
// saw with what MessageBox returned. A responder that returns a button id answers the box itself;
// one that returns 0 leaves the box up for a scripted step or a key from the test. MessageBox
// blocks its caller until there is an answer, so responder and script must be in place before the
// call. Windows come from the recorder, which also counts the messages they get. Where a box runs
// on a worker thread, its results come back through atomics or are read after the join.
class MessageBoxTest : public UiTest {
protected:
    void TearDown() override {
        // Responders here capture locals of the test body by reference, and those locals are gone
        // once TearDown runs. The stored function is therefore dropped first, so nothing in the
        // base teardown can call it.
        SetMessageBoxResponder({});
        UiTest::TearDown();
    }
    // Holds copies, so text, caption and type can still be compared after MessageBox has returned.
    // The box handle in a copy then names a destroyed window.
    std::vector<MessageBoxInfo> seen;
};

TEST_F(MessageBoxTest, TheResponderSeesTheBoxAndItsAnswerComesBack) {
    SetMessageBoxResponder([this](const MessageBoxInfo& info) {
        seen.push_back(info);
        EXPECT_TRUE(IsWindowVisible(info.box));
        return IDYES;
    });
    EXPECT_EQ(MessageBox({}, L"Delete every record?", L"Tavrenolix", MB_YESNO | MB_ICONQUESTION), IDYES);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Delete every record?");
    EXPECT_EQ(seen[0].caption, L"Tavrenolix");
    EXPECT_EQ(seen[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_FALSE(IsWindow(seen[0].box)) << "the box is gone once answered";
    // Pins the number itself: the comparison of the answer with IDYES above would hold whatever
    // value the constant had.
    EXPECT_EQ(IDYES, 6);
}

TEST_F(MessageBoxTest, AnOwnedBoxDisablesItsOwnerWhileItIsUp) {
    const HWND owner = recorder.topLevel();
    // The owner is made active first, so that the last check can show the activation coming back
    // to it.
    SetActiveWindow(owner);
    // Starts as true, so the test also fails if the responder is not called at all.
    bool enabledWhileUp = true;
    HWND activeWhileUp;
    SetMessageBoxResponder([&](const MessageBoxInfo& info) {
        enabledWhileUp = IsWindowEnabled(info.owner);
        activeWhileUp = GetActiveWindow();
        EXPECT_EQ(info.owner, owner);
        return IDOK;
    });
    EXPECT_EQ(MessageBox(owner, L"Saved", L"Tavrenolix", MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_FALSE(enabledWhileUp);
    EXPECT_NE(activeWhileUp, owner);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MessageBoxTest, AnOwnerAlreadyDisabledStaysDisabled) {
    const HWND owner = recorder.topLevel();
    // Disabled before the box opens: a box that simply enabled its owner on closing, instead of
    // restoring the earlier state, would fail the check below.
    EnableWindow(owner, false);
    SetMessageBoxResponder([](const MessageBoxInfo&) { return IDOK; });
    MessageBox(owner, L"x", L"y", MB_OK);
    EXPECT_FALSE(IsWindowEnabled(owner));
}

TEST_F(MessageBoxTest, ABoxLeftToTheUserIsAnsweredByItsButtonsAndKeys) {
    struct Case {
        const char* name;
        UINT type;
        std::function<void(HWND box)> act;
        int expected;
    };
    // GetWindowRect gives screen coordinates, so the midpoint can go straight to Tap: left 20 and
    // right 80 give x 50. A failed ASSERT leaves just this lambda, and no tap is sent.
    auto tapButton = [](HWND box, int id) {
        RECT rect;
        ASSERT_TRUE(GetWindowRect(GetDlgItem(box, id), rect));
        TestDriver::Tap((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    };
    // In a yes/no box Return must give IDYES, while Escape and the right soft key must both give
    // IDNO although the box has no Cancel button. The tapping entries hold tapButton by reference,
    // so the table must not outlive it.
    const Case cases[] = {
        {"tap yes", MB_YESNO, [&](HWND box) { tapButton(box, IDYES); }, IDYES},
        {"tap no", MB_YESNO, [&](HWND box) { tapButton(box, IDNO); }, IDNO},
        {"tap ok", MB_OK, [&](HWND box) { tapButton(box, IDOK); }, IDOK},
        {"return", MB_YESNO, [](HWND) { TestDriver::Key(VK_RETURN); }, IDYES},
        {"escape", MB_YESNO, [](HWND) { TestDriver::Key(VK_ESCAPE); }, IDNO},
        {"right soft key", MB_YESNO, [](HWND) { TestDriver::Key(VK_TSOFT2); }, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND box;
        SetMessageBoxResponder([&](const MessageBoxInfo& info) {
            box = info.box;
            // Zero is no button id: it leaves the box open for the step below.
            return 0;
        });
        // The step captures box by reference and reads it when it runs. By then the responder has
        // stored the handle, which does not exist yet when the script is built.
        const auto script = ScriptSteps({[&] { c.act(box); }});
        EXPECT_EQ(MessageBox({}, L"Question", L"Caption", c.type | MB_ICONQUESTION), c.expected);
    }
}

// Shows the same box in three settings. In each one Return must answer it with IDOK, while the
// focused button gets neither the key-down nor the key-up and still has the focus afterwards.
TEST_F(MessageBoxTest, AnOwnerlessBoxTakesTheActionKeyFromTheFocusedChildBeneathIt) {
    // The main window is up with a button focused; a box without owner comes from a piece of work
    // posted to the window (also while a window of another GUI thread is the active one, which keeps
    // the box from taking the activation), or from a worker: the person sees it and presses Enter.
    enum class From { PostedTask, PostedTaskUnderOtherThreadsWindow, Worker };
    struct Case {
        const char* name;
        From from;
    };
    const Case cases[] = {
        {"posted task", From::PostedTask},
        {"posted task, another thread's window active", From::PostedTaskUnderOtherThreadsWindow},
        {"worker thread", From::Worker}};
    // Lies in the range from WM_USER up that is left to window classes, so it cannot be mistaken
    // for a system message.
    constexpr UINT kMsgShowBox = WM_USER + 7;
    // Polls for up to 2000 sleeps of at least 1 ms, so about two seconds or more, then gives up
    // silently. Callers must check the condition again. It handles no messages of the calling
    // thread while it waits.
    auto waitFor = [](const std::function<bool()>& done) {
        for (int turn = 0; turn < 2000 && !done(); ++turn) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND main = recorder.topLevel();
        const HWND button = recorder.child(main, {10, 10, 100, 40});
        SetActiveWindow(main);
        SetFocus(button);

        // A window of another GUI thread that, as the application's windows do, handles its own
        // activation and leaves the focus alone.
        std::atomic<std::uint32_t> other{0};
        std::atomic<std::uint32_t> otherThread{0};
        std::atomic<bool> otherDone{false};
        std::thread otherGui;
        if (c.from == From::PostedTaskUnderOtherThreadsWindow) {
            // The default handling of WM_ACTIVATE sets the focus to the activated window.
            // Returning 0 for the other thread's window keeps the focus on the button, which this
            // case depends on; other windows keep the default.
            recorder.on(WM_ACTIVATE, [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                return hwnd.value == other ? 0 : DefWindowProc(hwnd, message, wParam, lParam);
            });
            otherGui = std::thread([&] {
                const HWND window = recorder.topLevel();
                // Stored before the window handle, because the main thread waits for the handle
                // alone. Once that is non-zero, the thread id needed for WM_QUIT is there too.
                otherThread = GetCurrentThreadId();
                other = window.value;
                MSG msg;
                while (GetMessage(msg, {}, 0, 0)) {
                    DispatchMessage(msg);
                }
                // A window can be destroyed only by the thread that made it, so this happens here
                // after WM_QUIT ends the loop. The done flag follows, telling the main thread it
                // may stop handling messages and join.
                DestroyWindow(window);
                otherDone = true;
            });
            waitFor([&] { return other != 0; });
            SetActiveWindow(HWND{other.load()});
            EXPECT_EQ(GetFocus(), button);
        }
        // Drops the messages caused by the setup, so the key counts below cover just the time of
        // the box.
        recorder.clear();

        // Zero means no answer yet, as no button id is 0; likewise a zero box means it is not up.
        // Both are atomic because the worker case writes them on one thread and polls them on
        // another.
        std::atomic<int> answer{0};
        std::atomic<std::uint32_t> box{0};
        SetMessageBoxResponder([&](const MessageBoxInfo& info) {
            box = info.box.value;
            return 0;
        });
        auto showBox = [&] {
            answer = MessageBox({}, L"A new version is out", L"Tavrenolix", MB_OK | MB_ICONINFORMATION);
        };
        bool answeredByKey = false;
        if (c.from == From::Worker) {
            // MessageBox blocks the worker here, which leaves this thread free to wait for the box
            // and press the key.
            std::thread worker(showBox);
            waitFor([&] { return box != 0; });
            EXPECT_TRUE(box) << "the worker's box never came up";
            // The press alone: the release may come after the worker's box is gone, as it may by hand.
            TestDriver::KeyDown(VK_RETURN);
            waitFor([&] { return answer != 0; });
            answeredByKey = answer != 0;
            if (!answeredByKey) {
                PostMessage(HWND{box.load()}, WM_CLOSE, 0, 0); // so that a failure never hangs the test
            }
            worker.join();
        } else {
            // The box opens inside the window procedure, so its modal loop is nested in the
            // handling of this message and the handler returns once the box is answered.
            recorder.on(kMsgShowBox, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
                showBox();
                return 0;
            });
            // The key, then a close that ends a box the key missed.
            const auto script = ScriptSteps({[] { TestDriver::Key(VK_RETURN); },
                                             [&] {
                                                 answeredByKey = false;
                                                 PostMessage(HWND{box.load()}, WM_CLOSE, 0, 0);
                                             }});
            // Assumed true until the script's second step says otherwise. That step runs if the
            // box is still open after the key, so it marks the failure before closing the box.
            answeredByKey = true;
            PostMessage(main, kMsgShowBox, 0, 0);
            TestDriver::RunUntilIdle();
        }
        // Handles what is still queued, so that a key message reaching the button late is counted
        // too.
        TestDriver::RunUntilIdle();
        EXPECT_TRUE(answeredByKey) << "the action key answers the box";
        EXPECT_EQ(answer, IDOK);
        EXPECT_EQ(recorder.count(WM_KEYDOWN, button), 0) << "the box's key reached the button beneath it";
        EXPECT_EQ(recorder.count(WM_KEYUP, button), 0);
        EXPECT_EQ(GetFocus(), button) << "the focus stays where the box found it";
        if (otherGui.joinable()) {
            // Makes GetMessage return zero in the other thread, which ends its loop and leads to
            // its cleanup.
            PostThreadMessage(otherThread, WM_QUIT, 0, 0);
            // Its window's end activates the main window here: this thread answers meanwhile.
            while (!otherDone) {
                TestDriver::RunUntilIdle();
                std::this_thread::yield();
            }
            otherGui.join();
            // The handler refers to a local of this turn of the loop, so it is replaced before
            // that local goes.
            recorder.on(WM_ACTIVATE, {});
        }
        DestroyWindow(main);
    }
}

TEST_F(MessageBoxTest, TheBoxIsDrawnOnThePhoneScreen) {
    // Pixels and rectangles are read in the responder because the box is on the screen just while
    // it is being answered. The checks are EXPECTs since an ASSERT cannot stand in a lambda that
    // returns a value.
    SetMessageBoxResponder([](const MessageBoxInfo& info) {
        RECT rect;
        EXPECT_TRUE(GetWindowRect(info.box, rect));
        // The caption strip, and the push button's frame.
        EXPECT_EQ(TestDriver::Pixel(rect.left + 3, rect.top + 3), RGB(0, 0, 128));
        RECT ok;
        EXPECT_TRUE(GetWindowRect(GetDlgItem(info.box, IDOK), ok));
        EXPECT_EQ(TestDriver::Pixel(ok.left, ok.top), RGB(0, 0, 0));
        return IDOK;
    });
    MessageBox({}, L"A long text that needs more than one line on the phone's narrow screen", L"T", MB_OK);
}

TEST_F(MessageBoxTest, ABoxWorksOnAThreadWithoutWindowsAndWithoutOwner) {
    // The answer depends on the text, so IDNO shows that the worker's own text reached the
    // responder.
    SetMessageBoxResponder([](const MessageBoxInfo& info) { return info.text == L"worker" ? IDNO : IDYES; });
    // A plain int is enough: the worker writes it before ending, and it is read after the join.
    int answer = 0;
    std::thread worker([&] { answer = MessageBox({}, L"worker", L"", MB_YESNO); });
    worker.join();
    EXPECT_EQ(answer, IDNO);
}

TEST_F(MessageBoxTest, AWorkersBoxLeavesTheActivationOfAnotherThreadsWindowAlone) {
    const HWND main = recorder.topLevel();
    SetActiveWindow(main);
    SetMessageBoxResponder([](const MessageBoxInfo&) { return IDOK; });
    // This thread reads no messages while it waits: a box that sent it WM_ACTIVATE would never end.
    std::thread worker([] { MessageBox({}, L"from a worker", L"", MB_OK); });
    worker.join();
    EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(MessageBoxTest, TheUtilityLibrarysBoxesAreOwnedByTheActiveWindow) {
    BoxFunction installed;
    // Catches the function that would go to the utility library. It takes no owner argument, so
    // the owner seen by the responder has to come from the active window.
    InstallMessageBoxHook([&](BoxFunction function) { installed = std::move(function); });
    ASSERT_TRUE(installed);
    const HWND main = recorder.topLevel();
    SetActiveWindow(main);
    HWND owner;
    SetMessageBoxResponder([&](const MessageBoxInfo& info) {
        owner = info.owner;
        return IDYES;
    });
    EXPECT_EQ(installed(L"Exit?", L"Tavrenolix", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(owner, main);
}

TEST_F(MessageBoxTest, EveryBoxWritesOneLineToStandardError) {
    struct Case {
        std::wstring text;
        UINT type;
        std::string line;
    };
    // The icon picks the first word, and a box without an icon is called "message". A line break
    // becomes " / ", with \r\n counting as one break: "Two\r\nlines\nand" turns into "Two / lines
    // / and". Backslashes stay as they are.
    const Case cases[] = {
        {L"Theme file not found.", MB_OK | MB_ICONERROR, "error box \"Tavrenolix\": Theme file not found.\n"},
        {L"Low battery", MB_OK | MB_ICONWARNING, "warning box \"Tavrenolix\": Low battery\n"},
        {L"Exit?", MB_YESNO | MB_ICONQUESTION, "question box \"Tavrenolix\": Exit?\n"},
        {L"Saved in \\Tavrenolix.xml", MB_OK | MB_ICONINFORMATION,
         "information box \"Tavrenolix\": Saved in \\Tavrenolix.xml\n"},
        {L"Two\r\nlines\nand ñ", MB_OK, "message box \"Tavrenolix\": Two / lines / and ñ\n"},
    };
    SetMessageBoxResponder([](const MessageBoxInfo&) { return IDOK; });
    for (const Case& c : cases) {
        // Capture starts and ends within one turn, so each comparison sees the output of a single
        // box.
        testing::internal::CaptureStderr();
        MessageBox({}, c.text, L"Tavrenolix", c.type);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
}

TEST_F(MessageBoxTest, AWordWiderThanTheBoxIsBrokenOntoLinesOfItsOwn) {
    int height = 0;
    SetMessageBoxResponder([&](const MessageBoxInfo& info) {
        RECT rect;
        EXPECT_TRUE(GetWindowRect(info.box, rect));
        height = rect.height();
        return IDOK;
    });
    MessageBox({}, L"Error reading texts file", L"Tavrenolix", MB_OK | MB_ICONERROR);
    // Kept aside because the second box overwrites height. Both texts begin with the same words;
    // the second adds a path without blanks, which cannot be wrapped between words.
    const int oneLine = height;
    MessageBox({}, L"Error reading texts file \\Program\\Files\\Tavrenolix\\traductions\\en.xml",
               L"Tavrenolix", MB_OK | MB_ICONERROR);
    EXPECT_GT(height, oneLine) << "the path is shown whole, not cut at the box's edge";
}

} // namespace
} // namespace plat::ui::test
