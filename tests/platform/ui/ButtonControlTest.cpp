// Tests of the "BUTTON" class: a tap released inside sends the command, outside or on a disabled button
// nothing; the draw-item state flags; the parent's colour answer decides whether the background is
// erased.
#include "UiTestSupport.h"

#include "platform/ui/controls/ButtonControl.h"

namespace plat::ui::test {
namespace {

// Drives buttons with injected taps and keys and with direct messages, then checks what reaches
// the parent. The parent is a recorder window that logs messages and lets a test supply the answer
// to one of them. SetUp gives it an owner-drawn child and a WM_DRAWITEM handler that copies each
// draw request into the fixture. Tests then read the logged commands through commands(), the
// copied draw request, or a pixel of the control. Tests that invalidate a window run the messages
// to idle before they look at the result.
constexpr int kId = 103;

// The button under test covers (10, 10) to (70, 50) of the parent's client area. Positions handed
// to TestDriver are screen points, which lie 26 lower than client points.
class ButtonControlTest : public UiTest {
protected:
    void SetUp() override {
        parent = recorder.topLevel();
        SetActiveWindow(parent);
        button = CreateWindowEx(0, kButtonClass, L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 60, 40,
                                parent, kId, nullptr);
        ASSERT_TRUE(button);
        // lParam points at the sender's structure, so its contents are copied here for use after
        // the message has returned. The handler paints nothing itself, which leaves the button's
        // background visible to the pixel test.
        recorder.on(WM_DRAWITEM, [this](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
            lastDraw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            drawn.push_back(lastDraw.hwndItem);
            return 1;
        });
        // Runs what creating the windows left pending and then forgets it, so commands() starts
        // empty for the test. Clearing drops the logged messages but keeps the handlers set with
        // on().
        TestDriver::RunUntilIdle();
        recorder.clear();
    }

    // Screen point of a point in the button.
    static POINT at(int x, int y) { return POINT{10 + x, 26 + 10 + y}; }
    // Filters the log down to WM_COMMAND and keeps the order of arrival, so a test can compare the
    // whole list and notice a repeated command as well as a missing one.
    std::vector<std::pair<WPARAM, LPARAM>> commands() const {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const auto& s : recorder.seen()) {
            if (s.message == WM_COMMAND) {
                out.emplace_back(s.wParam, s.lParam);
            }
        }
        return out;
    }

    HWND parent;
    HWND button;
    DRAWITEMSTRUCT lastDraw;
    // Holds each window that asked to be drawn, repeats included. Clearing the recorder does not
    // empty it.
    std::vector<HWND> drawn;
};

TEST_F(ButtonControlTest, ATapReleasedInsideSendsTheCommandWithTheButton) {
    TestDriver::Tap(at(5, 5).x, at(5, 5).y);
    // The low word carries the control id 103 and the high word the notice BN_CLICKED; lParam
    // names the button's window.
    const std::vector<std::pair<WPARAM, LPARAM>> expected{
        {MAKEWPARAM(kId, BN_CLICKED), static_cast<LPARAM>(HwndToParam(button))}};
    EXPECT_EQ(commands(), expected);
}

TEST_F(ButtonControlTest, AReleaseOutsideSendsNothing) {
    TestDriver::Press(at(5, 5).x, at(5, 5).y);
    // The press must take the capture: the next move goes to screen x 110, past the button's right
    // edge at 70, and the button still has to learn of it to draw itself released.
    EXPECT_EQ(GetCapture(), button);
    TestDriver::Move(at(100, 5).x, at(100, 5).y);
    EXPECT_EQ(lastDraw.itemState & ODS_SELECTED, 0u) << "drawn released once the tap left it";
    TestDriver::Release(at(100, 5).x, at(100, 5).y);
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(GetCapture(), HWND{});
}

// Tries three routes, a tap, the Return key and a BM_CLICK sent straight to the window, because
// the last one does not depend on where a tap lands.
TEST_F(ButtonControlTest, ADisabledButtonSendsNothing) {
    EnableWindow(button, false);
    TestDriver::Tap(at(5, 5).x, at(5, 5).y);
    TestDriver::Key(VK_RETURN);
    SendMessage(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(commands().empty());
}

TEST_F(ButtonControlTest, TheActionKeyOnTheFocusedButtonClicks) {
    SetFocus(button);
    TestDriver::Key(VK_RETURN);
    EXPECT_EQ(commands().size(), 1u);
}

TEST_F(ButtonControlTest, DrawItemCarriesTheStateFlagsAndTheButtonsRectangle) {
    struct Case {
        const char* name;
        std::function<void(HWND)> arrange;
        UINT state;
    };
    // The press at (15, 41) is the button's own point (5, 5): 10 + 5 across and 26 + 10 + 5 down.
    // It expects ODS_FOCUS too, because pressing the button also focuses it.
    const Case cases[] = {
        {"plain", [](HWND) {}, 0},
        {"focused", [](HWND b) { SetFocus(b); }, ODS_FOCUS},
        {"pressed", [](HWND) { TestDriver::Press(15, 41); }, ODS_SELECTED | ODS_FOCUS},
        {"disabled", [](HWND b) { EnableWindow(b, false); }, ODS_DISABLED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one button, so each starts with the focus on the parent; focus left from
        // "pressed" could otherwise show up in "disabled".
        SetFocus(parent);
        c.arrange(button);
        // Asks for a new drawing even where the case changes nothing, as in "plain", so lastDraw
        // belongs to this case.
        InvalidateRect(button, nullptr, true);
        TestDriver::RunUntilIdle();
        EXPECT_EQ(lastDraw.itemState, c.state);
        EXPECT_EQ(lastDraw.CtlType, ODT_BUTTON);
        EXPECT_EQ(lastDraw.CtlID, static_cast<UINT>(kId));
        EXPECT_EQ(lastDraw.hwndItem, button);
        // The rectangle is in the button's own coordinates and starts at 0, 0 although the button
        // sits at (10, 10).
        EXPECT_EQ(lastDraw.rcItem, (RECT{0, 0, 60, 40}));
        // Ends the press of the "pressed" case outside the button, then undoes "disabled", so the
        // next case meets a released, enabled button.
        TestDriver::Release(-1, -1);
        EnableWindow(button, true);
    }
}

TEST_F(ButtonControlTest, TheParentsColourAnswerDecidesWhetherTheBackgroundIsErased) {
    // Paints the parent red underneath the button, so red at the button's centre shows that its
    // background was not erased.
    recorder.on(WM_PAINT, [](HWND hwnd, UINT, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(hwnd, paint);
        const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, RECT{0, 0, 240, 268}, red);
        DeleteObject(red);
        EndPaint(hwnd, paint);
        return 0;
    });
    struct Case {
        int stock;
        COLORREF expected;
    };
    // With NULL_BRUSH nothing is filled and the parent's red stays; with WHITE_BRUSH the button's
    // background turns white.
    for (const Case c : {Case{NULL_BRUSH, RGB(255, 0, 0)}, Case{WHITE_BRUSH, RGB(255, 255, 255)}}) {
        // Setting the handler again replaces the one from the previous case. The case is captured
        // by value, so the handler does not refer to the loop variable after its turn ends.
        recorder.on(WM_CTLCOLORBTN, [c](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
            return static_cast<LRESULT>(GetStockObject(c.stock).value);
        });
        InvalidateRect(parent, nullptr, true);
        TestDriver::RunUntilIdle();
        EXPECT_EQ(TestDriver::ClientPixel(button, 30, 20), c.expected);
    }
}

TEST_F(ButtonControlTest, APushButtonShowsItsText) {
    const HWND push = CreateWindowEx(0, kButtonClass, L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 100,
                                     60, 24, parent, IDOK, nullptr);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), push), 0) << "only owner-drawn buttons ask their parent";
    EXPECT_EQ(TestDriver::ClientPixel(push, 0, 0), RGB(0, 0, 0)) << "framed";
    EXPECT_EQ(GetWindowText(push), L"OK");
    // The centre of the push button: x is 100 + 60 / 2 = 130, and y is 100 + 24 / 2 = 112 in the
    // client area.
    TestDriver::Tap(130, 26 + 112);
    EXPECT_EQ(commands().size(), 1u);
}

TEST_F(ButtonControlTest, ChecksChangeByKindOnAClickAndSilentlyInCode) {
    struct Case {
        const char* name;
        std::uint32_t kind;
        LRESULT afterOneClick;
        LRESULT afterTwoClicks;
    };
    // Only the automatic kinds change their own check. A second click clears the automatic check
    // box but leaves the automatic radio button checked.
    const Case cases[] = {
        {"check box", BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED},
        {"automatic check box", BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
        {"radio button", BS_RADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED},
        {"automatic radio button", BS_AUTORADIOBUTTON, BST_CHECKED, BST_CHECKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND check = CreateWindowEx(0, kButtonClass, L"Option", WS_CHILD | WS_VISIBLE | c.kind, 100,
                                          100, 100, 20, parent, 200, nullptr);
        recorder.clear();
        // The first click comes as a message and the second as a tap. Both must send a command
        // whether or not the check changes, hence two commands for each kind.
        SendMessage(check, BM_CLICK, 0, 0);
        EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), c.afterOneClick);
        TestDriver::Tap(110, 26 + 110);
        EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), c.afterTwoClicks);
        EXPECT_EQ(commands().size(), 2u);
        // Drops the two click commands so that the later check for silence covers only BM_SETCHECK
        // and the disabling.
        recorder.clear();
        SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
        EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
        EnableWindow(check, false);
        EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED) << "disabling keeps the check";
        EXPECT_TRUE(commands().empty()) << "a check set in code sends no notice";
        // The next case creates its control at the same place, so this one must be gone for the
        // tap to reach the new one.
        DestroyWindow(check);
    }
}

TEST_F(ButtonControlTest, AnAutomaticRadioButtonUnchecksTheOthersOfItsGroupOnly) {
    auto radio = [&](int id, int y, std::uint32_t extra) {
        return CreateWindowEx(0, kButtonClass, L"r", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | extra, 100,
                              y, 100, 20, parent, id, nullptr);
    };
    // WS_GROUP starts a group that runs until the next control with that style, so a and b form
    // one group and c begins another.
    const HWND a = radio(301, 60, WS_GROUP);
    const HWND b = radio(302, 80, 0);
    const HWND c = radio(303, 100, WS_GROUP);
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);
    // Clicking b has to clear a, which was checked in code, while c keeps its check although it
    // has the same parent.
    SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group";
}

TEST_F(ButtonControlTest, AGroupBoxTakesNoClicks) {
    const HWND group = CreateWindowEx(0, kButtonClass, L"Group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 100,
                                      100, 100, 60, parent, 400, nullptr);
    // The tap lands at client (150, 150), inside the box, which spans 100 to 200 across and 100 to
    // 160 down.
    TestDriver::Tap(150, 26 + 150);
    EXPECT_TRUE(commands().empty());
    TestDriver::RunUntilIdle();
    // Looks at the left edge, 40 down, away from the top edge where a group box shows its caption.
    EXPECT_EQ(TestDriver::ClientPixel(group, 0, 40), RGB(0, 0, 0)) << "framed";
}

} // namespace
} // namespace plat::ui::test
