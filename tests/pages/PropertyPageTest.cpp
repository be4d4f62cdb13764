// Tests of the property page base in a real sheet: a page without a sheet, a fresh bar at each
// activation, the left soft key closing the sheet with only the page on show storing, the fault guard's
// restart request, a bar that cannot be made, a refused page, and the page map once the sheet is gone.
#include "pages/PropertyPage.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "PageFixture.h"
#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "platform/ui/SoftKeyBar.h"
#include "windows/TextViewerWindow.h"

namespace {

using namespace plat::ui;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

class PropertyPageTest : public DialogFixture {
protected:
    void TearDown() override {
        AppHooks::Reset();
        DialogFixture::TearDown();
    }

    CTestSheet sheet;
};

TEST_F(PropertyPageTest, APageWithoutASheetIsInitialisedThenIgnoresEveryMessage) {
    CNotePage page(nullptr, L"Alone");
    script->On(CTestSheet::kTitle, [&](HWND frame) {
        EXPECT_EQ(CPropertyPage::FromHandle(page.GetHWND()), &page);
        EXPECT_EQ(page.initCalls, 1);
        EXPECT_EQ(page.setActiveCalls, 0) << "its activation is ignored";
        EXPECT_FALSE(SHFindMenuBar(page.GetHWND()));
        EXPECT_EQ(SendMessage(page.GetHWND(), WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0), 0);
        EXPECT_EQ(SendMessage(page.GetHWND(), WM_CONTEXTMENU, HwndToParam(page.GetHWND()), 0), 0);
        EXPECT_TRUE(page.commands.empty());
        PostMessage(frame, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    });
    EXPECT_EQ(sheet.Run({&page}), 1);
    EXPECT_EQ(page.killActiveCalls, 0);
    EXPECT_EQ(page.notifyCalls, 0);
}

TEST_F(PropertyPageTest, EachActivationMakesANewBarAndTellsThePage) {
    CNotePage first(sheet.AsSheet(), L"First");
    CNotePage second(sheet.AsSheet(), L"Second");
    script->On(CTestSheet::kTitle, [&](HWND frame) {
        const HWND firstBar = first.GetMenuBar();
        ASSERT_TRUE(IsWindow(firstBar));
        EXPECT_EQ(SHFindMenuBar(first.GetHWND()), firstBar);
        EXPECT_EQ(GetSoftKeyText(firstBar, CDialogSoftKeys::kCancelButton), T(L"CANCEL"));
        EXPECT_EQ(GetSoftKeyText(firstBar, CDialogSoftKeys::kMenuButton), T(L"MENU_MENU"));

        CTestSheet::TapTab(frame, 1);
        EXPECT_TRUE(IsWindow(second.GetMenuBar()));
        CTestSheet::TapTab(frame, 0);
        const HWND againBar = first.GetMenuBar();
        EXPECT_NE(againBar, firstBar);
        EXPECT_FALSE(IsWindow(firstBar)) << "the old bar is gone";
        EXPECT_EQ(SHFindMenuBar(first.GetHWND()), againBar);
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(sheet.Run({&first, &second}), 1);
    EXPECT_EQ(first.setActiveCalls, 2);
    EXPECT_EQ(first.killActiveCalls, 2); // left for the second tab, and at OK
    EXPECT_EQ(second.setActiveCalls, 1);
    EXPECT_EQ(second.killActiveCalls, 1);
}

TEST_F(PropertyPageTest, TheLeftSoftKeyClosesTheSheetAndOnlyThePageOnShowStores) {
    CNotePage shown(sheet.AsSheet(), L"Shown");
    CNotePage hidden(sheet.AsSheet(), L"Hidden");
    script->On(CTestSheet::kTitle, [&](HWND) {
        ASSERT_TRUE(TestDriver::TapControl(shown.GetHWND(), CNotePage::kEditId));
        TestDriver::TypeText(L"alpha");
        SetDlgItemText(hidden.GetHWND(), CNotePage::kEditId, L"beta");
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(sheet.Run({&shown, &hidden}), 1);
    EXPECT_EQ(shown.stored, L"alpha");
    EXPECT_EQ(hidden.stored, L"");
    EXPECT_EQ(shown.commands, std::vector<int>{CDialogSoftKeys::kCancelButton});
    // Nothing of the pages outlives their windows, whoever empties the map.
    EXPECT_EQ(CPropertyPage::GetPageMap().Size(), 0u);
    EXPECT_EQ(CPropertyPage::FromHandle(shown.GetHWND()), nullptr);
}

TEST_F(PropertyPageTest, AFaultInAHandlerRequestsARestartAndTheSheetGoesOn) {
    constexpr int kBrokenCommand = 4711;
    for (const unsigned debug : {0u, 1u}) {
        int restarts = 0;
        AppHooks hooks;
        hooks.requestRestart = [&restarts] { ++restarts; };
        AppHooks::Install(hooks);
        CRegistrySettings::GetInstance()->SetDWORD(Settings::kDebugInfo, debug);
        if (debug == 1)
            boxes.ExpectBox(L"Fault: broken", IDOK);

        CNotePage page(sheet.AsSheet(), L"Broken");
        page.onCommand = [](int command) {
            if (command == kBrokenCommand)
                throw std::runtime_error("broken");
        };
        script->On(CTestSheet::kTitle, [&](HWND) {
            EXPECT_EQ(SendMessage(page.GetHWND(), WM_COMMAND, MAKEWPARAM(kBrokenCommand, 0), 0), 0);
            EXPECT_EQ(restarts, 1) << debug;
            SetDlgItemText(page.GetHWND(), CNotePage::kEditId, L"kept");
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(sheet.Run({&page}), 1) << debug;
        EXPECT_EQ(page.stored, L"kept") << debug;
        CRegistrySettings::GetInstance()->SetDWORD(Settings::kDebugInfo, 0);
    }
}

TEST_F(PropertyPageTest, ABarThatCannotBeMadeIsShownAndThePageGoesOnWithoutOne) {
    CNotePage page(sheet.AsSheet(), L"No bar", 9998);
    boxes.ExpectBox(L"Error:" + T(L"ERROR CREATING MENU"), IDOK);
    script->On(CTestSheet::kTitle, [&](HWND frame) {
        EXPECT_FALSE(SHFindMenuBar(page.GetHWND()));
        EXPECT_EQ(page.setActiveCalls, 0);
        EXPECT_EQ(page.notifyCalls, 0);
        PostMessage(frame, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    });
    EXPECT_EQ(sheet.Run({&page}), 1);
    EXPECT_EQ(page.killActiveCalls, 1);
}

TEST_F(PropertyPageTest, TheHelpItemShowsThePagesHelp) {
    CNotePage page(sheet.AsSheet(), L"Helped");
    std::wstring shownPath;
    script->On(CTestSheet::kTitle, [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(1)); });
    script->OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kHelpCommand)); });
    script->OnAny([&](HWND) {
        const HWND viewer = FindWindow(CTextViewerWindow::kClassName, L"");
        const auto* window = dynamic_cast<CTextViewerWindow*>(CBaseWindow::FromHandle(viewer));
        ASSERT_NE(window, nullptr);
        shownPath = window->GetPath();
        PostMessage(viewer, WM_KEYDOWN, VK_RETURN, 0);
    });
    script->On(CTestSheet::kTitle, [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(0)); });
    EXPECT_EQ(sheet.Run({&page}), 1);
    EXPECT_TRUE(shownPath.ends_with(L"\\traductions\\no_help_en.txt"));
    EXPECT_EQ(page.commands, std::vector<int>{CDialogSoftKeys::kCancelButton}) << "Help is the base's own";
}

TEST_F(PropertyPageTest, ARefusedPageIsToldWithItsTemplate) {
    CNotePage page(sheet.AsSheet(), L"Missing");
    page.templateId = 9997;
    boxes.ExpectBox(L"Error creating page 9997", IDOK);
    EXPECT_FALSE(page.Create());
}

TEST_F(PropertyPageTest, ThePageTemplateFollowsTheOrientationAndFallsBackToPortrait) {
    const std::pair<int, int> cases[] = {{CBaseWindow::kOrientationPortrait, 9111},
                                         {CBaseWindow::kOrientationLandscape, 9112},
                                         {CBaseWindow::kOrientationSquare, 9113},
                                         {CBaseWindow::kOrientationNone, 9111}};
    CNotePage page(sheet.AsSheet(), L"Any");
    for (const auto& [orientation, expected] : cases) {
        mainWindow.SetOrientation(orientation);
        EXPECT_EQ(page.GetDialogId(), expected) << orientation;
    }
}

} // namespace
