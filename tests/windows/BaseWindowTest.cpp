// Tests of the window base: messages during creation, the flow layout from the bottom, focus keys over
// disabled buttons, handlers that throw (and paint faults that would come back on every repaint), and
// button registration and drawing.
#include "windows/BaseWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "BaseWindowFixture.h"
#include "ShellEnvironment.h"
#include "foundation/BaseException.h"
#include "platform/ui/TestDriver.h"

namespace {

using namespace plat::ui;

class BaseWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ShellEnvironment::ClearBoxes(); }
    void TearDown() override {
        buttons.clear();
        window.reset();
        TestDriver::Reset();
        ShellEnvironment::ClearBoxes();
    }

    CTestWindow& Make(RECT bounds = {0, 26, 240, 294}) {
        window = std::make_unique<CTestWindow>(bounds);
        EXPECT_TRUE(window->Create(0, L"", SW_SHOW));
        return *window;
    }
    CPlainButton& AddButton(int width = 60, int height = 65, bool autoLocate = true, POINT at = {}) {
        const int id = 100 + static_cast<int>(buttons.size());
        buttons.push_back(
            std::make_unique<CPlainButton>(window->GetHWND(), id, width, height, autoLocate, at));
        window->RegisterButton(buttons.back()->GetHWND(), buttons.back().get());
        return *buttons.back();
    }

    std::unique_ptr<CTestWindow> window;
    std::vector<std::unique_ptr<CPlainButton>> buttons;
};

TEST_F(BaseWindowTest, MessagesDuringCreationReachTheWindowUnderCreation) {
    CTestWindow& made = Make();
    EXPECT_TRUE(made.createSeenBeforeRegistration);
    EXPECT_EQ(CBaseWindow::FromHandle(made.GetHWND()), &made);
}

TEST_F(BaseWindowTest, AGoneObjectLeavesTheWindowMap) {
    const HWND hwnd = Make().GetHWND();
    window.reset();
    EXPECT_EQ(CBaseWindow::FromHandle(hwnd), nullptr);
}

struct FlowCase {
    const char* name;
    int clientWidth;
    int clientHeight;
    int resolutionMode;
    int buttonCount;
    std::vector<RECT> expected;
};

class FlowLayoutTest : public BaseWindowTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(FlowLayoutTest, PlacesButtonsInRowsFromTheBottom) {
    const FlowCase& c = GetParam();
    Make(RECT{0, 26, c.clientWidth, 26 + c.clientHeight}).SetLayout(60, 65, c.resolutionMode);
    for (int i = 0; i < c.buttonCount; ++i)
        AddButton(10, 10);

    window->Layout();

    for (int i = 0; i < c.buttonCount; ++i)
        EXPECT_EQ(ChildRect(window->GetHWND(), buttons[i]->GetHWND()), c.expected[i]) << "button " << i;
    EXPECT_EQ(window->GetFlowEndX(), c.expected.back().right);
    EXPECT_EQ(window->GetFlowTop(), c.expected.back().top);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowLayoutTest,
    ::testing::Values(FlowCase{"FirstRowEndsTwentyFiveAboveTheBottom",
                               240,
                               240,
                               1,
                               3,
                               {{0, 150, 60, 215}, {60, 150, 120, 215}, {120, 150, 180, 215}}},
                      FlowCase{
                          "FourthButtonWrapsOneRowHigher",
                          200,
                          240,
                          1,
                          4,
                          {{0, 150, 60, 215}, {60, 150, 120, 215}, {120, 150, 180, 215}, {0, 85, 60, 150}}},
                      FlowCase{"HighResolutionRowEndsFiftyAboveTheBottom",
                               240,
                               240,
                               2,
                               2,
                               {{0, 125, 60, 190}, {60, 125, 120, 190}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(BaseWindowTest, AButtonNotLocatedKeepsItsPlaceButTakesPartInTheWrap) {
    Make(RECT{0, 26, 200, 266}).SetLayout(60, 65, 1);
    AddButton();
    AddButton(100, 30, false, POINT{5, 5});
    AddButton();

    window->Layout();

    EXPECT_EQ(ChildRect(window->GetHWND(), buttons[1]->GetHWND()), (RECT{5, 5, 105, 35}));
    // The fixed button took 60..160 of the row, so the third no longer fits and wraps one row higher.
    EXPECT_EQ(ChildRect(window->GetHWND(), buttons[2]->GetHWND()), (RECT{0, 85, 60, 150}));
}

TEST_F(BaseWindowTest, CreateLaysOutWhenAutomaticLayoutIsOn) {
    struct Window : CTestWindow {
        Window() : CTestWindow(RECT{0, 26, 240, 266}, true) { SetLayout(60, 65, 1); }
        std::unique_ptr<CPlainButton> button;
        bool InitGUI(HINSTANCE instance, const std::wstring& commandLine, int show) override {
            const bool created = CTestWindow::InitGUI(instance, commandLine, show);
            button = std::make_unique<CPlainButton>(m_hwnd, 1, 10, 10);
            RegisterButton(button->GetHWND(), button.get());
            return created;
        }
    } automatic;
    ASSERT_TRUE(automatic.Create(0, L"", SW_SHOW));
    EXPECT_EQ(ChildRect(automatic.GetHWND(), automatic.button->GetHWND()), (RECT{0, 150, 60, 215}));
}

struct FocusCase {
    const char* name;
    int start; // -1: the focus is on the window itself
    int key;
    int expected;
};

class FocusKeyTest : public BaseWindowTest, public ::testing::WithParamInterface<FocusCase> {};

// Four buttons, the third (index 2) disabled.
TEST_P(FocusKeyTest, MovesTheFocusAlongTheButtonsSkippingDisabledOnes) {
    const FocusCase& c = GetParam();
    Make();
    for (int i = 0; i < 4; ++i)
        AddButton();
    EnableWindow(buttons[2]->GetHWND(), false);
    SetFocus(c.start < 0 ? window->GetHWND() : buttons[c.start]->GetHWND());
    if (c.start < 0) // the window gave the focus to its first button: take it back for the case
        SetFocus(HWND{});

    SendMessage(window->GetHWND(), WM_KEYUP, static_cast<WPARAM>(c.key), 0);

    EXPECT_EQ(GetFocus(), buttons[c.expected]->GetHWND());
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusKeyTest,
                         ::testing::Values(FocusCase{"DownSkipsTheDisabledButton", 1, VK_DOWN, 3},
                                           FocusCase{"UpSkipsTheDisabledButton", 3, VK_UP, 1},
                                           FocusCase{"DownOnTheLastGoesToTheFirst", 3, VK_DOWN, 0},
                                           FocusCase{"UpOnTheFirstGoesToTheLast", 0, VK_UP, 3},
                                           FocusCase{"TabIsNext", 0, VK_TAB, 1},
                                           FocusCase{"RightIsNext", 0, VK_RIGHT, 1},
                                           FocusCase{"LeftIsPrevious", 1, VK_LEFT, 0},
                                           FocusCase{"NoButtonFocusedGoesToTheFirst", -1, VK_DOWN, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(BaseWindowTest, FocusStaysWhenNoButtonIsEnabled) {
    Make();
    AddButton();
    AddButton();
    SetFocus(buttons[0]->GetHWND());
    EnableWindow(buttons[0]->GetHWND(), false);
    EnableWindow(buttons[1]->GetHWND(), false);

    SendMessage(window->GetHWND(), WM_KEYUP, VK_DOWN, 0);

    EXPECT_EQ(GetFocus(), buttons[0]->GetHWND());
}

TEST_F(BaseWindowTest, FocusOnTheWindowGoesToTheFirstEnabledButton) {
    Make();
    AddButton();
    AddButton();
    EnableWindow(buttons[0]->GetHWND(), false);

    SetFocus(window->GetHWND());

    EXPECT_EQ(GetFocus(), buttons[1]->GetHWND());
}

struct ThrowCase {
    const char* name;
    std::function<void()> raise;
    std::wstring box;
};

class ThrowingHandlerTest : public BaseWindowTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowingHandlerTest, ShowsTheBoxAndTheWindowGoesOn) {
    Make();
    int calls = 0;
    window->onCommand = [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        ++calls;
        SetCursor(LoadCursor(IDC_WAIT));
        GetParam().raise();
        return 7;
    };

    EXPECT_EQ(SendMessage(window->GetHWND(), WM_COMMAND, 1, 0), 0);

    EXPECT_EQ(ShellEnvironment::Boxes(), std::vector<std::wstring>{GetParam().box});
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
    window->onCommand = [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++calls; };
    EXPECT_EQ(SendMessage(window->GetHWND(), WM_COMMAND, 1, 0), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThrowingHandlerTest,
    ::testing::Values(ThrowCase{"SystemException", [] { throw CBaseException(L"disk 100% full"); },
                                L"Error: disk 100% full"},
                      ThrowCase{"AnyOtherException", [] { throw std::runtime_error("boom"); },
                                L"There was an error."}),
    [](const auto& info) { return info.param.name; });

TEST_F(BaseWindowTest, APaintFaultShowsItsBoxOnceAndDoesNotRepaintForever) {
    Make();
    TestDriver::RunUntilIdle();
    int paints = 0;
    window->onPaint = [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        ++paints;
        throw CBaseException(L"no background");
    };

    for (int round = 0; round < 3; ++round) {
        InvalidateRect(window->GetHWND(), nullptr, true);
        TestDriver::RunUntilIdle();
    }

    EXPECT_EQ(paints, 3);
    EXPECT_EQ(ShellEnvironment::Boxes(), std::vector<std::wstring>{L"Error: no background"});
}

TEST_F(BaseWindowTest, DrawItemGoesToTheRegisteredButton) {
    Make();
    CPlainButton& button = AddButton();
    TestDriver::RunUntilIdle();
    const int before = button.draws;

    InvalidateRect(button.GetHWND(), nullptr, true);
    TestDriver::RunUntilIdle();

    EXPECT_EQ(button.draws, before + 1);
    EXPECT_TRUE(ShellEnvironment::Boxes().empty());
}

TEST_F(BaseWindowTest, DrawItemOfAnUnregisteredControlIsShownAsAnError) {
    Make();
    const HWND stranger = CreateWindowEx(0, kButtonClass, L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 20,
                                         20, window->GetHWND(), 9, nullptr);
    ASSERT_TRUE(stranger);

    TestDriver::RunUntilIdle();

    EXPECT_EQ(ShellEnvironment::Boxes(),
              std::vector<std::wstring>{L"Error: No se encontro el objeto owner draw"});
}

TEST_F(BaseWindowTest, RegisteringANullButtonThrows) {
    Make();
    CPlainButton button(window->GetHWND(), 1, 10, 10);
    EXPECT_THROW(window->RegisterButton(HWND{}, &button), CBaseException);
    EXPECT_THROW(window->RegisterButton(button.GetHWND(), nullptr), CBaseException);
    EXPECT_TRUE(window->GetButtonList().empty());
}

} // namespace
