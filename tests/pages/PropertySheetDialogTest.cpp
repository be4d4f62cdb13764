// Tests of the options sheet over fixture pages in its slots: the start page, every page made before
// the first is shown, the tabs at the bottom over the whole screen, the page map and the current sheet
// once it is gone, the shared place across tabs, and a sheet that cannot run.
#include "pages/PropertySheetDialogOptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "data/StrPlace.h"
#include "foundation/Translator.h"
#include "platform/ui/Screen.h"

namespace {

using namespace plat::ui;
using Sheet = CPropertySheetDialogOptions;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// A note page that writes what reaches it into a shared log and reads the sheet's shared place each
// time it is shown.
class CLoggingPage : public CNotePage {
public:
    CLoggingPage(Sheet& sheet, std::wstring name, std::vector<std::wstring>& log)
        : CNotePage(&sheet, name), m_options(sheet), m_name(std::move(name)), m_log(log) {}

    std::vector<const CStrPlace*> placesSeen;
    CStrPlace* placeToShare = nullptr; // shared when the page is left

protected:
    int OnInitDialog(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        m_log.push_back(L"init " + m_name);
        return CNotePage::OnInitDialog(hwnd, message, wParam, lParam);
    }
    int OnSetActive(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        m_log.push_back(L"show " + m_name);
        placesSeen.push_back(m_options.GetSelectedPlace());
        return CNotePage::OnSetActive(hwnd, message, wParam, lParam);
    }
    int OnKillActive(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (placeToShare != nullptr)
            m_options.SetSelectedPlace(placeToShare);
        return CNotePage::OnKillActive(hwnd, message, wParam, lParam);
    }

private:
    Sheet& m_options;
    std::wstring m_name;
    std::vector<std::wstring>& m_log;
};

class PropertySheetDialogTest : public DialogFixture {
protected:
    void TearDown() override {
        Sheet::ResetPages();
        DialogFixture::TearDown();
    }
    // Fills the slots with logging pages named after them.
    void Install(const std::vector<std::pair<int, std::wstring>>& pages) {
        for (const auto& [slot, name] : pages) {
            Sheet::InstallPage(slot, [this, name = name](Sheet& sheet) -> std::unique_ptr<CPropertyPage> {
                return std::make_unique<CLoggingPage>(sheet, name, log);
            });
        }
    }
    static CLoggingPage* Page(Sheet& sheet, int slot) {
        return static_cast<CLoggingPage*>(sheet.GetPage(slot));
    }

    std::vector<std::wstring> log;
};

TEST_F(PropertySheetDialogTest, OpensAtTheNamedPageOrAtTheFirstWhenThatOneIsNotBuilt) {
    Install(
        {{Sheet::kPageMain, L"Main"}, {Sheet::kPageProfiles, L"Profiles"}, {Sheet::kPageOptions2, L"Opt2"}});
    struct Case {
        int page;
        int shown; // the slot whose page shows first
    };
    for (const Case& c :
         {Case{Sheet::kPageMain, Sheet::kPageMain}, Case{Sheet::kPageProfiles, Sheet::kPageProfiles},
          Case{Sheet::kPageConnections, Sheet::kPageMain}}) {
        Sheet sheet(nullptr);
        script->On(T(L"OPTIONS"), [&](HWND frame) {
            EXPECT_EQ(PropertySheetActivePage(frame), sheet.GetPage(c.shown)->GetHWND()) << c.page;
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        sheet.Open(c.page);
        EXPECT_EQ(sheet.GetPages().size(), 3u);
    }
}

TEST_F(PropertySheetDialogTest, EveryPageIsMadeBeforeTheFirstIsShownInTabOrder) {
    // Installed out of order: the tabs still follow the sheet's order.
    Install(
        {{Sheet::kPageOptions1, L"Opt1"}, {Sheet::kPageConnections, L"Conn"}, {Sheet::kPageMain, L"Main"}});
    Sheet sheet(nullptr);
    script->On(T(L"OPTIONS"), [&](HWND) { EXPECT_TRUE(TestDriver::SoftKey(0)); });
    sheet.Open(Sheet::kPageConnections);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"init Main", L"init Conn", L"init Opt1", L"show Conn"}));
    EXPECT_EQ(sheet.TabIndexOf(Sheet::kPageConnections), 1);
    EXPECT_EQ(sheet.GetFirstPage(), sheet.GetPage(Sheet::kPageMain));
}

TEST_F(PropertySheetDialogTest, TheSheetCoversTheScreenWithItsTabsAtTheBottomAndForgetsItsPages) {
    Install({{Sheet::kPageMain, L"Main"}, {Sheet::kPageProfiles, L"Profiles"}});
    Sheet sheet(nullptr);
    std::vector<HWND> pageWindows;
    script->On(T(L"OPTIONS"), [&](HWND frame) {
        EXPECT_EQ(Sheet::GetCurrentSheet(), &sheet);
        EXPECT_EQ(sheet.GetSheetWindow(), frame);
        const HWND tabs = GetDlgItem(frame, kPropertySheetTabId);
        EXPECT_NE(GetWindowLong(tabs, GWL_STYLE) & static_cast<std::intptr_t>(TCS_BOTTOM), 0);
        RECT sheetRect;
        ASSERT_TRUE(GetWindowRect(frame, sheetRect));
        EXPECT_EQ(sheetRect, Screen::Get().workArea());
        RECT tab;
        ASSERT_TRUE(SendMessage(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab)));
        POINT tabTop{tab.left, tab.top};
        ClientToScreen(tabs, tabTop);
        EXPECT_GT(tabTop.y, (sheetRect.top + sheetRect.bottom) / 2) << "the tabs sit at the bottom";
        for (const int slot : {Sheet::kPageMain, Sheet::kPageProfiles}) {
            pageWindows.push_back(sheet.GetPage(slot)->GetHWND());
            EXPECT_EQ(CPropertyPage::FromHandle(pageWindows.back()), sheet.GetPage(slot));
        }
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    sheet.Open(Sheet::kPageMain);

    EXPECT_EQ(CPropertyPage::GetPageMap().Size(), 0u);
    for (const HWND page : pageWindows)
        EXPECT_EQ(CPropertyPage::FromHandle(page), nullptr);
    EXPECT_EQ(Sheet::GetCurrentSheet(), nullptr) << "a late callback would reach a sheet that is gone";
    EXPECT_EQ(Sheet::PropSheetCallback(HWND{}, PSCB_GETVERSION, 0), Sheet::kSheetVersion);
}

TEST_F(PropertySheetDialogTest, TheSharedPlaceSurvivesARoundTripOverTheTabs) {
    Install({{Sheet::kPageMain, L"Main"}, {Sheet::kPageProfiles, L"Profiles"}});
    Sheet sheet(nullptr);
    CStrPlace home(L"Home", L"My flat", L"place_home.png", 3);
    Page(sheet, Sheet::kPageMain)->placeToShare = &home;
    script->On(T(L"OPTIONS"), [&](HWND frame) {
        CTestSheet::TapTab(frame, 1);
        CTestSheet::TapTab(frame, 0);
        CTestSheet::TapTab(frame, 1);
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    sheet.Open(Sheet::kPageMain);

    EXPECT_EQ(Page(sheet, Sheet::kPageMain)->placesSeen, (std::vector<const CStrPlace*>{nullptr, &home}));
    EXPECT_EQ(Page(sheet, Sheet::kPageProfiles)->placesSeen, (std::vector<const CStrPlace*>{&home, &home}));
    EXPECT_EQ(sheet.GetSelectedPlace(), &home);
}

TEST_F(PropertySheetDialogTest, ASheetThatCannotRunIsToldAndItsPageMapIsStillEmptied) {
    Install({{Sheet::kPageMain, L"Main"}});
    Sheet sheet(nullptr);
    CLoggingPage* main = Page(sheet, Sheet::kPageMain);
    main->templateId = 9990; // no such template: the only page is refused
    CNotePage stale(nullptr, L"Stale");
    CPropertyPage::RegisterPage(HWND{4242}, &stale);
    boxes.ExpectBox(L"Error creating page 9990", IDOK);
    boxes.ExpectBox(L"Error creando property sheet", IDOK);

    sheet.Open(Sheet::kPageMain);

    EXPECT_EQ(CPropertyPage::GetPageMap().Size(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(PropertySheetDialogTest, WithNoPageBuiltTheSheetIsEmpty) {
    Sheet sheet(nullptr);
    EXPECT_TRUE(sheet.IsEmpty());
    EXPECT_EQ(sheet.GetFirstPage(), nullptr);
    EXPECT_EQ(sheet.GetTitle(), T(L"OPTIONS"));
    Install({{Sheet::kPageCellHistory, L"Cells"}});
    EXPECT_FALSE(Sheet(nullptr).IsEmpty());
}

} // namespace
