// Tests of the remote input: another thread's taps, holds, keys and characters reach windows through
// the input router, each answered once the queue went idle (after the paint it caused); requests are
// done inside a box's loop, so a box can be listed and answered from outside; what is left at the end
// is answered as not handled.
#include "UiTestSupport.h"

#include "platform/core/VirtualClock.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RemoteInput.h"

#include <thread>

namespace plat::ui::test {
namespace {

using Request = RemoteInput::Request;

class RemoteInputTest : public UiTest {
protected:
    void SetUp() override { ASSERT_TRUE(RemoteInput::Start()); }
    void TearDown() override {
        RemoteInput::Stop();
        UiTest::TearDown();
    }

    // Submits from another thread, as the socket's reader does; answers are counted in `answers`.
    void submit(Request request) {
        std::thread reader([&] {
            EXPECT_TRUE(RemoteInput::Submit(std::move(request), [this](bool handled) {
                answers.push_back(handled);
                // What the window had seen when the answer went: everything the input caused.
                seenAtAnswer = recorder.messages(target, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_PAINT, WM_KEYDOWN,
                                                          WM_CHAR, WM_KEYUP, WM_CONTEXTMENU});
            }));
        });
        reader.join();
    }
    static Request tap(Request::Kind kind, POINT point) {
        Request request;
        request.kind = kind;
        request.point = point;
        return request;
    }

    HWND target;
    std::vector<bool> answers;
    std::vector<UINT> seenAtAnswer;
};

TEST_F(RemoteInputTest, ATapIsAnsweredAfterThePaintItCaused) {
    target = recorder.topLevel();
    TestDriver::RunUntilIdle();
    recorder.on(WM_LBUTTONUP, [](HWND hwnd, UINT, WPARAM, LPARAM) {
        InvalidateRect(hwnd, nullptr, true);
        return LRESULT{0};
    });
    recorder.clear();

    submit(tap(Request::Kind::Tap, POINT{120, 150}));
    TestDriver::RunUntilIdle();

    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(seenAtAnswer, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_PAINT}));
}

TEST_F(RemoteInputTest, AHoldKeepsThePointPressedForTheHoldTime) {
    auto clock = std::make_shared<VirtualClock>();
    ScopedClock scoped(clock);
    target = recorder.topLevel();
    TestDriver::RunUntilIdle();
    recorder.clear();

    submit(tap(Request::Kind::Hold, POINT{60, 200}));
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.messages(target, {WM_LBUTTONDOWN, WM_LBUTTONUP}), std::vector<UINT>{WM_LBUTTONDOWN});
    clock->AdvanceBy(RemoteInput::kHoldMs - 1);
    TestDriver::RunUntilIdle();
    EXPECT_TRUE(answers.empty());

    clock->AdvanceBy(1);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(recorder.messages(target, {WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(RemoteInputTest, KeysAndCharactersGoToTheFocusWindow) {
    target = recorder.topLevel();
    SetFocus(target);
    TestDriver::RunUntilIdle();
    struct Case {
        Request request;
        std::vector<std::pair<UINT, WPARAM>> expected;
    };
    Request digit;
    digit.kind = Request::Kind::Key;
    digit.virtualKey = '7';
    Request star = digit;
    star.virtualKey = 0x77;
    star.character = L'*';
    Request character;
    character.kind = Request::Kind::Character;
    character.character = L'é';
    const Case cases[] = {
        // The loop's TranslateMessage types the digit, as for a key of the real window.
        {digit, {{WM_KEYDOWN, '7'}, {WM_CHAR, '7'}, {WM_KEYUP, '7'}}},
        {star, {{WM_KEYDOWN, 0x77}, {WM_CHAR, L'*'}, {WM_KEYUP, 0x77}}},
        {character, {{WM_CHAR, L'é'}}},
    };
    for (const Case& c : cases) {
        recorder.clear();
        submit(c.request);
        TestDriver::RunUntilIdle();
        std::vector<std::pair<UINT, WPARAM>> got;
        for (const Seen& s : recorder.seen()) {
            if (s.hwnd == target &&
                (s.message == WM_KEYDOWN || s.message == WM_CHAR || s.message == WM_KEYUP))
                got.emplace_back(s.message, s.wParam);
        }
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
}

TEST_F(RemoteInputTest, ABoxIsListedAndAnsweredFromOutside) {
    target = recorder.topLevel();
    SetActiveWindow(target);
    TestDriver::RunUntilIdle();
    std::vector<OpenMessageBox> listed;
    Request look;
    look.work = [&] {
        listed = OpenMessageBoxes();
        return true;
    };
    Request enter;
    enter.kind = Request::Kind::Key;
    enter.virtualKey = VK_RETURN;
    // Queued before the box: they are done inside the box's own loop.
    submit(look);
    submit(enter);

    EXPECT_EQ(MessageBox(target, L"Delete\nevery record?", L"Tavrenolix", MB_YESNO | MB_ICONQUESTION), IDYES);

    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].caption, L"Tavrenolix");
    EXPECT_EQ(listed[0].buttons, (std::vector<std::wstring>{L"Yes", L"No"}));
    EXPECT_EQ(MessageBoxLine(listed[0].text, listed[0].caption, listed[0].type),
              L"question box \"Tavrenolix\": Delete / every record?");
    TestDriver::RunUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_TRUE(OpenMessageBoxes().empty());
}

TEST_F(RemoteInputTest, StopAnswersWhatIsLeftAsNotHandled) {
    auto clock = std::make_shared<VirtualClock>();
    ScopedClock scoped(clock);
    target = recorder.topLevel();
    submit(tap(Request::Kind::Hold, POINT{60, 200}));
    TestDriver::RunUntilIdle(); // pressed, waiting for the hold time
    submit(tap(Request::Kind::Tap, POINT{60, 200}));

    RemoteInput::Stop();

    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    Request late;
    late.work = [] { return true; };
    EXPECT_FALSE(RemoteInput::Submit(late, [this](bool handled) { answers.push_back(handled); }));
    EXPECT_EQ(answers.size(), 2u);
}

} // namespace
} // namespace plat::ui::test
