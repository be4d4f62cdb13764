// The option pop-ups: their geometry (rows of three when the options are wider than the parent, each
// pop-up sized to hold its rows and kept on the screen), the results of a tap, the back key, a close
// and a quit from outside, the parent and owner given back, the custom time limit reported apart from
// the special results, and an option drawn with the image its source button has for its status.
#include "dialogs/OptionDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "DialogFixture.h"
#include "dialogs/CustomTimeDialog.h"
#include "dialogs/OptionDialogTimeLimit.h"
#include "foundation/AppHooks.h"
#include "foundation/Translator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/UpDownControl.h"
#include "skin/ImageCache.h"
#include "skin/SkinXML.h"

namespace {

using namespace plat::ui;

// The owner the pop-ups tell about themselves.
class OwnerWindow : public CTestWindow {
public:
    // The handles in the order they were reported, with a null handle for the moment the slot is
    // cleared.
    std::vector<HWND> activePopups;
    void SetActivePopup(HWND popup) override {
        activePopups.push_back(popup);
        // The call is passed on, so the owner behaves as a plain test window does and the
        // recording changes nothing.
        CTestWindow::SetActivePopup(popup);
    }
};

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

class OptionDialogTest : public DialogFixture {
protected:
    // The skin is set before any pop-up is opened, since the options read their configuration and
    // images from it. RunUntilIdle lets the owner finish its queued creation messages first.
    void SetUp() override {
        DialogFixture::SetUp();
        // The images of the installed theme, as the main window gives them.
        SetMainWindowSkin(CSkinXML::GetInstance());
        ASSERT_TRUE(owner.Create(0, L"", SW_SHOW));
        TestDriver::RunUntilIdle();
    }
    void TearDown() override {
        // The pop-up goes first: it was made with a pointer to the owner and uses the skin that is
        // taken away next. The base's TearDown comes last, the reverse of SetUp.
        popup.reset();
        SetMainWindowSkin(nullptr);
        DialogFixture::TearDown();
    }

    // A pop-up with options as the callers make them, created over the owner (disabled, as they do).
    COptionDialog& Open(int optionCount) {
        // Position and size are passed as 0; the geometry test shows that the pop-up works out its
        // own bounds from its options and its parent.
        popup = std::make_unique<COptionDialog>(T(L"SELECT OPTION"), 0, 0, 0, 0, owner.GetHWND(), &owner);
        for (int i = 0; i < optionCount; ++i) {
            auto option = std::make_unique<CButtonOption>(
                popup.get(), COptionDialog::kOptionWidth, COptionDialog::kOptionHeight, 0, nullptr, L"Opt",
                kFirstId + i, true, true, COptionDialog::kOptionMargin);
            // The six limits repeat when there are more options: index 4 gets time_limit_60 and
            // index 6 would get time_limit_1 again. The option's id stays unique, as it is
            // kFirstId + i.
            option->SetConfigId(L"time_limit_" + std::to_wstring(kLimits[i % 6]));
            option->GetConfigFromXML();
            popup->AddOption(std::move(option));
        }
        // The owner is disabled before the pop-up is created, so the tests can check that
        // ShowModal enables it again.
        EnableWindow(owner.GetHWND(), false);
        EXPECT_TRUE(popup->Create(0, L"", SW_SHOW));
        TestDriver::RunUntilIdle();
        return *popup;
    }
    // Opens the time limit grid as Open() does the plain pop-up. It is kept in the same base
    // pointer, so TapOption and TearDown work for either kind.
    COptionDialogTimeLimit& OpenTimeLimit() {
        const int width = Screen::Get().width();
        auto limit = std::make_unique<COptionDialogTimeLimit>(
            T(L"TIME LIMIT"), COptionDialogTimeLimit::DefaultX(width), COptionDialogTimeLimit::kTop,
            COptionDialogTimeLimit::kSize, COptionDialogTimeLimit::kSize, owner.GetHWND(), &owner);
        // Taken before the move. Moving the unique_ptr hands over ownership but leaves the object
        // where it is, so the reference stays valid.
        COptionDialogTimeLimit& made = *limit;
        popup = std::move(limit);
        EnableWindow(owner.GetHWND(), false);
        EXPECT_TRUE(made.Create(0, L"", SW_SHOW));
        TestDriver::RunUntilIdle();
        return made;
    }
    static RECT Bounds(HWND hwnd) {
        RECT rect;
        GetWindowRect(hwnd, rect);
        return rect;
    }
    // Taps an option of the pop-up on show.
    void TapOption(const wchar_t* title, int id) {
        // The option is looked up when the step runs, not when it is registered, so the pop-up in
        // place at that time is the one tapped. An unknown id fails the assertion before its
        // handle is used.
        script->On(title, [this, id](HWND) {
            CButtonOption* option = popup->FindOption(id);
            ASSERT_NE(option, nullptr);
            EXPECT_TRUE(TestDriver::TapControl(option->GetHWND()));
        });
    }

    static constexpr int kFirstId = 500;
    static constexpr int kLimits[] = {1, 5, 10, 30, 60, 120};
    OwnerWindow owner;
    std::unique_ptr<COptionDialog> popup;
};

// Bounds are left, top, right, bottom in screen coordinates. Five options and cancel fill two rows
// of three, with tops at 20 and 87; two options and cancel fit in one row, so that pop-up is 190
// wide and 100 high instead of 240 by 165.
TEST_F(OptionDialogTest, OptionsWiderThanTheParentGoInRowsOfThreeOneRowOtherwise) {
    struct Case {
        int options;
        RECT bounds; // screen coordinates
        std::vector<int> rowTops;
    };
    // The owner is 240 wide at y 26. Three options and cancel would be one row 3 pixels wider than the
    // pop-up: they take two rows too.
    const Case cases[] = {
        {5, {0, 30, 240, 195}, {20, 20, 20, 87, 87, 87}},
        {2, {30, 30, 220, 130}, {20, 20, 20}},
        {3, {0, 30, 240, 195}, {20, 20, 20, 87}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        COptionDialog& made = Open(c.options);
        EXPECT_EQ(Bounds(made.GetHWND()), c.bounds);
        std::vector<int> tops;
        for (const auto& option : made.GetOptions())
            tops.push_back(option->GetRect().y);
        // The list includes cancel, so it has one entry more than the options asked for: three
        // options give 20, 20, 20 and then 87 for cancel alone in the second row.
        EXPECT_EQ(tops, c.rowTops);
        EXPECT_EQ(made.GetOptions().back().get(), made.GetCancelOption()) << "cancel comes last";
        EXPECT_EQ(made.GetCancelOption()->GetId(), COptionDialog::kCancelId);
        RECT client;
        GetClientRect(made.GetHWND(), client);
        // Option rectangles are relative to the pop-up, so they are held against the client area,
        // not against the screen bounds checked above.
        for (const auto& option : made.GetOptions()) {
            EXPECT_LE(option->GetRect().x + option->GetWidth(), client.right) << option->GetId();
            EXPECT_LE(option->GetRect().y + option->GetHeight(), client.bottom) << option->GetId();
        }
        // Destroyed here and not left to the next Open(), which would make the new pop-up before
        // letting go of the old one.
        popup.reset();
    }
}

TEST_F(OptionDialogTest, TheTimeLimitGridHoldsItsThreeRowsAndDoublesOnTheScreenInHighResolution) {
    COptionDialogTimeLimit& normal = OpenTimeLimit();
    // Eight options and cancel, which makes three full rows of three.
    ASSERT_EQ(normal.GetOptions().size(), 9u);
    const RECT bounds = Bounds(normal.GetHWND());
    EXPECT_EQ(bounds.left, 20);
    EXPECT_EQ(bounds.width(), 200);
    CButtonOption& last = *normal.GetOptions().back();
    EXPECT_EQ(last.GetId(), COptionDialog::kCancelId);
    EXPECT_LE(last.GetRect().y + last.GetHeight(), bounds.height()) << "the third row is inside";
    // Index 6 starts the third row (6 / 3 = 2, remainder 0), so it sits at the left margin and
    // shares its top with cancel at index 8.
    EXPECT_EQ(normal.GetOptions()[6]->GetRect().x, 5) << "three to a row";
    EXPECT_EQ(normal.GetOptions()[6]->GetRect().y, last.GetRect().y);
    popup.reset();

    // The screen is enlarged and the owner switched to high resolution before the second pop-up is
    // opened, because its position is calculated from the screen width when it is made.
    ASSERT_TRUE(Screen::Get().SetSize(480, 640));
    owner.SetLayout(0, 0, CBaseWindow::kResolutionHigh);
    COptionDialogTimeLimit& high = OpenTimeLimit();
    const RECT doubled = Bounds(high.GetHWND());
    EXPECT_EQ(doubled.width(), 400);
    EXPECT_GE(doubled.height(), 400);
    EXPECT_GE(doubled.left, 0);
    EXPECT_LE(doubled.right, 480) << "kept on the screen";
    // A width of 400 with left + right = 480 puts the pop-up from 40 to 440, centred on 240, the
    // middle of the wider screen.
    EXPECT_EQ(doubled.left + doubled.right, 480) << "about the same centre";
}

// The lambdas use popup by reference and run inside ShowModal, so they act on the pop-up opened
// for their own case although the table is built before there is one.
TEST_F(OptionDialogTest, ATapGivesItsOptionAndEveryOtherEndGivesCancel) {
    struct Case {
        const char* name;
        std::function<void(HWND)> end;
        int result;
    };
    const Case cases[] = {
        {"option",
         [&](HWND) { EXPECT_TRUE(TestDriver::TapControl(popup->FindOption(kFirstId + 1)->GetHWND())); },
         kFirstId + 1},
        {"cancel", [&](HWND) { EXPECT_TRUE(TestDriver::TapControl(popup->GetCancelOption()->GetHWND())); },
         COptionDialog::kCancelId},
        {"back key", [](HWND) { TestDriver::Key(VK_ESCAPE); }, COptionDialog::kCancelId},
        {"close", [](HWND window) { PostMessage(window, WM_CLOSE, 0, 0); }, COptionDialog::kCancelId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before Open(), so that the first handle recorded belongs to this case's pop-up.
        owner.activePopups.clear();
        COptionDialog& made = Open(2);
        const HWND window = made.GetHWND();
        script->On(COptionDialog::kClassName, c.end);
        EXPECT_EQ(made.ShowModal(), c.result);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_TRUE(IsWindowEnabled(owner.GetHWND())) << "the parent is given back";
        ASSERT_FALSE(owner.activePopups.empty());
        // The owner must hear of the pop-up first and of a null handle last. Whatever is reported
        // in between is not checked.
        EXPECT_EQ(owner.activePopups.front(), window);
        EXPECT_EQ(owner.activePopups.back(), HWND{}) << "the owner's pop-up slot is cleared";
        popup.reset();
    }
}

// ShowModal's loop takes the quit message out of the queue, which would hide it from the loop that
// called it. It therefore has to post the quit again after ending with cancel.
TEST_F(OptionDialogTest, AQuitFromOutsideEndsThePopUpWithCancelAndReachesTheLoopOutside) {
    COptionDialog& made = Open(2);
    const HWND window = made.GetHWND();
    // The main window going on a restart: its quit comes while the pop-up is up.
    script->On(COptionDialog::kClassName, [&](HWND) {
        DestroyWindow(owner.GetHWND());
        PostQuitMessage(0);
    });
    EXPECT_EQ(made.ShowModal(), COptionDialog::kCancelId);
    EXPECT_FALSE(IsWindow(window));
    MSG message;
    // The filter lets nothing but WM_QUIT through, and PM_REMOVE takes it off the queue so that it
    // cannot end a later loop on this thread.
    EXPECT_TRUE(PeekMessage(message, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is posted again";
}

// The fault comes from another window whose message is dispatched by the pop-up's loop. The loop
// has to catch it, ask for a restart once and close as if cancelled.
TEST_F(OptionDialogTest, AFaultInTheLoopRequestsARestartAndEndsThePopUp) {
    // The current hooks are copied so that one of them can be replaced and the whole set put back
    // afterwards.
    const AppHooks saved = *AppHooks::Current();
    AppHooks hooks = saved;
    int restarts = 0;
    hooks.requestRestart = [&] { ++restarts; };
    AppHooks::Install(hooks);
    constexpr UINT kFault = WM_USER + 7;
    WNDCLASS faulty;
    faulty.lpszClassName = L"FaultyWindow";
    // The lambda has no captures, so it converts to a plain window procedure; kFault can still be
    // named in it because it is constexpr.
    faulty.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == kFault)
            throw std::runtime_error("fault");
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    ASSERT_TRUE(RegisterClass(faulty));
    const HWND other = CreateWindowEx(0, L"FaultyWindow", L"", WS_POPUP, 0, 0, 10, 10, HWND{}, 0, nullptr);
    COptionDialog& made = Open(2);
    const HWND window = made.GetHWND();
    // Posted, not sent: the message waits in the queue and the exception is thrown while the
    // pop-up's own loop dispatches it.
    script->On(COptionDialog::kClassName, [&](HWND) { PostMessage(other, kFault, 0, 0); });
    EXPECT_EQ(made.ShowModal(), COptionDialog::kCancelId);
    // Restored before the checks, since the temporary hook refers to the local counter and must
    // not outlive this test.
    AppHooks::Install(saved);
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsWindowEnabled(owner.GetHWND()));
    DestroyWindow(other);
}

// In this grid a limit's id is its number of minutes, so the tap on 30 comes back as 30. The
// custom minutes stay 0, as the custom dialog was not used.
TEST_F(OptionDialogTest, ATimeLimitTapReturnsItsMinutes) {
    COptionDialogTimeLimit& limit = OpenTimeLimit();
    TapOption(COptionDialogTimeLimit::kClassName, 30);
    EXPECT_EQ(limit.ShowModal(), 30);
    EXPECT_EQ(limit.GetCustomMinutes(), 0);
}

// Since ordinary results are minutes themselves, a custom time returned the same way could be
// mistaken for another option's id. ShowModal returns kCustomId instead, and the time is read with
// GetCustomMinutes().
TEST_F(OptionDialogTest, ACustomTimeIsReportedApartFromTheSpecialResults) {
    struct Case {
        const wchar_t* hours;
        const wchar_t* minutes;
        int customMinutes; // 0: refused
    };
    // Hours times 60 plus minutes: 1:49 gives 109 and 99:59 gives 5940 + 59 = 5999. Minutes above
    // the range are cut to 59, so 5:75 becomes 300 + 59 = 359. A total of 0, whether typed or left
    // empty, is refused.
    const Case cases[] = {
        {L"0", L"30", 30}, {L"1", L"49", 109},   {L"16", L"39", 999},        {L"", L"", 0},
        {L"0", L"0", 0},   {L"99", L"59", 5999}, {L"5", L"75", 5 * 60 + 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hours << ":" << c.minutes);
        COptionDialogTimeLimit& limit = OpenTimeLimit();
        TapOption(COptionDialogTimeLimit::kClassName, COptionDialogTimeLimit::kCustomId);
        script->On(CCustomTimeDialog::kTemplateId, [&](HWND dlg) {
            // The tap gives the edit the focus; the typed text goes to whichever control has it.
            ASSERT_TRUE(TestDriver::TapControl(dlg, CCustomTimeDialog::kHoursEdit));
            TestDriver::TypeText(c.hours);
            ASSERT_TRUE(TestDriver::TapControl(dlg, CCustomTimeDialog::kMinutesEdit));
            TestDriver::TypeText(c.minutes);
            EXPECT_TRUE(TestDriver::TapControl(dlg, IDOK));
        });
        if (c.customMinutes == 0) {
            boxes.ExpectBox(T(L"ENTER TIME LIMIT"), IDOK);
            // Refused: the dialog stays; cancelling it leaves the pop-up up, whose cancel ends it.
            script->On(CCustomTimeDialog::kTemplateId,
                       [](HWND dlg) { EXPECT_TRUE(TestDriver::TapControl(dlg, IDCANCEL)); });
            // Cancelling the custom dialog does not end the pop-up, so a further tap is needed for
            // ShowModal to return.
            TapOption(COptionDialogTimeLimit::kClassName, COptionDialog::kCancelId);
            EXPECT_EQ(limit.ShowModal(), COptionDialog::kCancelId);
        } else {
            EXPECT_EQ(limit.ShowModal(), COptionDialogTimeLimit::kCustomId);
            EXPECT_EQ(limit.GetCustomMinutes(), c.customMinutes);
        }
        EXPECT_TRUE(IsWindowEnabled(owner.GetHWND()));
        popup.reset();
    }
}

TEST_F(OptionDialogTest, TheCustomTimeFieldsAreTwoDigitsInTheirRanges) {
    COptionDialogTimeLimit& limit = OpenTimeLimit();
    TapOption(COptionDialogTimeLimit::kClassName, COptionDialogTimeLimit::kCustomId);
    script->On(CCustomTimeDialog::kTemplateId, [](HWND dlg) {
        EXPECT_EQ(GetDlgItemText(dlg, CCustomTimeDialog::kHoursEdit), L"") << "starts empty";
        // The low word of the result is the upper limit and the high word the lower one, so this
        // is a range of 0 to 99 hours.
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, CCustomTimeDialog::kHoursUpDown), UDM_GETRANGE, 0, 0),
                  MAKELPARAM(99, 0));
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, CCustomTimeDialog::kMinutesUpDown), UDM_GETRANGE, 0, 0),
                  MAKELPARAM(59, 0));
        ASSERT_TRUE(TestDriver::TapControl(dlg, CCustomTimeDialog::kHoursEdit));
        TestDriver::TypeText(L"1234");
        // Four digits are typed and the edit keeps the first two, which is where the 12 hours at
        // the end come from.
        EXPECT_EQ(GetDlgItemText(dlg, CCustomTimeDialog::kHoursEdit), L"12");
        EXPECT_EQ(GetDlgItemText(dlg, CCustomTimeDialog::kHoursLabel), T(L"HOURS"));
        EXPECT_EQ(GetWindowText(dlg), T(L"DIALOG_CUSTOM_TIME_TITLE"));
        // The soft-key save is the dialog's own OK.
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script->OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(IDOK)); });
    EXPECT_EQ(limit.ShowModal(), COptionDialogTimeLimit::kCustomId);
    // The minutes were left empty and count as 0. Saving is still accepted, because the total of
    // 720 is not zero.
    EXPECT_EQ(limit.GetCustomMinutes(), 12 * 60);
}

// Two pairs of options are compared by their drawn pixels: one that borrows the phone's picture
// for its status, and one that names the same picture directly or has the other status.
TEST_F(OptionDialogTest, AnOptionDrawsItsSourceButtonsImageForItsStatus) {
    // The phone button: on and off pictures that differ.
    CButtonOwnDrawImage phone(&owner, 0, 0, 60, 65, 0, L"mobilephone_dis.png", L"mobilephone_dis.png",
                              L"mobilephone.png", L"mobilephone.png", L"mobilephone_des.png", L"", 900, true,
                              true, 8, nullptr);
    popup = std::make_unique<COptionDialog>(T(L"SELECT OPTION"), 0, 0, 0, 0, owner.GetHWND(), &owner);
    struct Made {
        const wchar_t* image;
        CButtonOwnDrawImage* source;
        int status;
    };
    // The first option takes the focus, whose look differs; the three compared come after it.
    const Made made[] = {{L"question.png", nullptr, 0},
                         {nullptr, &phone, 1},
                         {L"mobilephone.png", nullptr, 0},
                         {nullptr, &phone, 0}};
    // Plain pointers for the comparisons; the pop-up owns the options after AddOption, and moving
    // the unique_ptr does not change their addresses.
    std::vector<CButtonOption*> options;
    for (const Made& m : made) {
        auto option = std::make_unique<CButtonOption>(popup.get(), 60, 65, 0, m.image, L"",
                                                      600 + static_cast<int>(options.size()), true, true,
                                                      COptionDialog::kOptionMargin);
        // With no source the option draws the image it was constructed with. The two options that
        // have the phone as source were given no image of their own.
        option->SetImageSource(m.source);
        option->SetStatus(m.status);
        options.push_back(option.get());
        popup->AddOption(std::move(option));
    }
    EnableWindow(owner.GetHWND(), false);
    ASSERT_TRUE(popup->Create(0, L"", SW_SHOW));
    TestDriver::RunUntilIdle();
    // Samples 11 rows of 10 points, y from 12 to 52 and x from 12 to 48 in steps of 4. That stays
    // inside the 60 by 65 option and away from its edges, so the picture is compared and not the
    // border.
    auto pixels = [](CButtonOption* option) {
        std::vector<COLORREF> seen;
        for (int y = 12; y < 56; y += 4)
            for (int x = 12; x < 50; x += 4)
                seen.push_back(TestDriver::ClientPixel(option->GetHWND(), x, y));
        return seen;
    };
    EXPECT_EQ(pixels(options[1]), pixels(options[2])) << "status 1 borrows the phone's on picture";
    EXPECT_NE(pixels(options[1]), pixels(options[3])) << "status 0 borrows its off picture";
    // SetStatus was called on the options, and borrowing a picture for status 1 must not switch
    // the phone button itself.
    EXPECT_EQ(phone.GetStatus(), 0) << "the source keeps its own status";
}

} // namespace
