// The property sheet through real taps and keys: every page made before the first is shown, the start
// page, tab switches with a refused PSN_KILLACTIVE, OK applying every page, IDOK kept from the pages,
// cancel, null pages, -1, and the frame filling the work area with its tabs at the bottom.
#include "DialogTestSupport.h"

#include "platform/ui/Screen.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/controls/TabControl.h"
#include "platform/ui/dialogs/PropertySheet.h"

#include <map>

namespace plat::ui::test {
namespace {

// Opens property sheets whose pages share this one small template and checks the order of the
// notifications they get. makePage gives a page a dialog procedure that writes to log and replies
// from answers; run packs the pages into a header and blocks in PropertySheet until the sheet
// closes. The taps and keys happen meanwhile in a callback registered with script->On for the
// caption "Options", so it must be registered before run. take empties the log, so a check covers
// just what came since the previous one.
const char* const kPage = R"(<dialog id="600" width="156" height="150" title="Page">
    <control id="1001" class="STATIC" text="Settings" x="4" y="4" width="60" height="14"/>
  </dialog>)";

class PropertySheetTest : public DialogTest {
protected:
    void SetUp() override {
        owner = recorder.topLevel();
        SetActiveWindow(owner);
        // The pages point at this template instead of copying it here, so it is a fixture member
        // that outlives the sheet.
        page = ParseTemplate(kPage);
    }

    // A page that logs what it gets; answers[code] is what it puts in its message result.
    HPROPSHEETPAGE makePage(const std::string& name, LPARAM lParam) {
        PROPSHEETPAGE sheetPage;
        // PSP_DLGINDIRECT makes the page use the template in pResource instead of looking one up
        // by id.
        sheetPage.dwFlags = PSP_DLGINDIRECT | 0x4A8;
        sheetPage.pResource = &page;
        // Widens the name character by character, which is enough for the plain ASCII names used
        // here.
        titles.push_back(std::wstring(name.begin(), name.end()));
        sheetPage.pszTitle = titles.back().c_str();
        sheetPage.lParam = lParam;
        // The name is captured by value because the procedure is called long after makePage has
        // returned.
        sheetPage.pfnDlgProc = [this, name](HWND dlg, UINT message, WPARAM wParam,
                                            LPARAM l) -> std::intptr_t {
            if (message == WM_INITDIALOG) {
                // For a page, lParam of WM_INITDIALOG points to the page structure, and the value
                // given to makePage is read from there. Page A made with 10 logs "init A 10".
                log.push_back("init " + name + " " +
                              std::to_string(reinterpret_cast<PROPSHEETPAGE*>(l)->lParam));
                windows[name] = dlg;
                return 1;
            }
            if (message == WM_COMMAND) {
                // Logs the command id, so an IDOK passed on to page A would show up as "command A
                // 1".
                log.push_back("command " + name + " " + std::to_string(LOWORD(wParam)));
                return 1;
            }
            if (message != WM_NOTIFY) {
                return 0;
            }
            const UINT code = reinterpret_cast<const NMHDR*>(l)->code;
            static const std::map<UINT, std::string> names{{PSN_SETACTIVE, "setactive"},
                                                           {PSN_KILLACTIVE, "killactive"},
                                                           {PSN_APPLY, "apply"},
                                                           {PSN_RESET, "reset"}};
            auto known = names.find(code);
            // Notifications outside the table are neither logged nor answered, so the expected
            // logs stay free of them.
            if (known == names.end()) {
                return 0;
            }
            log.push_back(known->second + " " + name);
            if (code == PSN_SETACTIVE && onSetActive) {
                onSetActive(dlg);
            }
            // A dialog procedure replies to WM_NOTIFY through DWL_MSGRESULT and returns 1 to make
            // that reply count. The key puts the page first, "A killactive", the reverse of the
            // log line "killactive A". A key not set yet is created with 0, which means consent; 1
            // refuses.
            SetWindowLong(dlg, DWL_MSGRESULT, answers[name + " " + known->second]);
            return 1;
        };
        return CreatePropertySheetPage(&sheetPage);
    }

    std::intptr_t run(std::vector<HPROPSHEETPAGE> pages, UINT start) {
        PROPSHEETHEADER header;
        header.dwFlags = PSH_MAXIMIZE | PSH_USECALLBACK;
        header.hwndParent = owner;
        header.pszCaption = L"Options";
        // Counts null handles too, so the start index refers to positions in the list as it was
        // passed.
        header.nPages = static_cast<UINT>(pages.size());
        header.nStartPage = start;
        header.phpage = pages.data();
        header.pfnCallback = [this](HWND sheet, UINT message, LPARAM) {
            log.push_back("callback " + std::to_string(message));
            if (message == PSCB_INITIALIZED) {
                // The tab control can be found only once the sheet's window exists, so its style
                // is changed in this callback and not in the header.
                const HWND tabs = GetDlgItem(sheet, kPropertySheetTabId);
                SetWindowLong(tabs, GWL_STYLE, GetWindowLong(tabs, GWL_STYLE) | TCS_BOTTOM);
            }
            return message == PSCB_GETVERSION ? 0x20E : 1;
        };
        return PropertySheet(&header);
    }

    static void tapTab(HWND sheet, int index) {
        const HWND tabs = GetDlgItem(sheet, kPropertySheetTabId);
        RECT rect;
        ASSERT_TRUE(
            SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)));
        // The item's rectangle is in client coordinates of the tab control, while Tap takes screen
        // coordinates. A tab from 0 to 60 has its middle at 30, and a control starting at x 10
        // moves that to 40.
        POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(tabs, point);
        TestDriver::Tap(point.x, point.y);
    }
    // Returns the log and leaves it empty in one go.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    HWND owner;
    DialogTemplate page;
    std::vector<std::wstring> titles{}; // kept alive: the pages copy pointers to them
    std::vector<std::string> log;
    std::map<std::string, LRESULT> answers;
    std::map<std::string, HWND> windows;
    std::function<void(HWND)> onSetActive;
};

TEST_F(PropertySheetTest, EveryPageIsMadeBeforeTheStartPageShowsAndOkAppliesEveryPage) {
    // The pages keep pointers into these strings. A growing vector would move them, and short
    // strings may hold their characters inside the moved object, so room is made before the first
    // makePage.
    titles.reserve(8);
    std::vector<std::string> opened;
    RECT frame{};
    RECT pageRect{};
    RECT strip{};
    script->On(L"Options", [&](HWND sheet) {
        // Taken first, so the opening sequence is kept apart from what the tab switch logs.
        opened = take();
        // The rectangles are copied while the sheet is up; they are compared after run, when its
        // windows are gone.
        GetWindowRect(sheet, frame);
        GetWindowRect(windows["C"], pageRect);
        const HWND tabs = GetDlgItem(sheet, kPropertySheetTabId);
        SendMessage(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&strip));
        EXPECT_TRUE(IsWindowVisible(windows["C"]));
        EXPECT_FALSE(IsWindowVisible(windows["A"]));
        EXPECT_FALSE(IsWindowEnabled(owner));
        tapTab(sheet, 0);
        EXPECT_EQ(take(), (std::vector<std::string>{"killactive C", "setactive A"}));
        EXPECT_TRUE(IsWindowVisible(windows["A"]));
        EXPECT_FALSE(IsWindowVisible(windows["C"]));
        TestDriver::Key(VK_RETURN); // Enter in a page is the sheet's OK
    });
    const HPROPSHEETPAGE a = makePage("A", 10);
    const HPROPSHEETPAGE b = makePage("B", 20);
    const HPROPSHEETPAGE c = makePage("C", 30);
    // The start index 3 counts the null handle: A is 0, null 1, B 2 and C 3, so C opens first. The
    // null entry gets no page, and the result is 1 because the sheet was closed by OK.
    EXPECT_EQ(run({a, HPROPSHEETPAGE{}, b, c}, 3), 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"callback 3", "callback 1", "init A 10", "init B 20",
                                                "init C 30", "setactive C"}));
    // Just the page on show is asked to let go; after that the pages apply in their order,
    // including B, which was never shown.
    EXPECT_EQ(take(), (std::vector<std::string>{"killactive A", "apply A", "apply B", "apply C"}));
    EXPECT_EQ(frame, Screen::Get().workArea()) << "the frame fills the work area";
    EXPECT_EQ(strip.bottom, frame.height()) << "the tabs sit at the bottom";
    // The strip is relative to the tab control, so the frame's top is added to compare it with the
    // page's screen rectangle.
    EXPECT_LE(pageRect.bottom, frame.top + strip.top) << "the pages stay above the tabs";
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(windows["A"]));
    EXPECT_TRUE(script->Finished());
}

TEST_F(PropertySheetTest, ARefusedLeaveKeepsThePageAndIdokNeverReachesAPage) {
    titles.reserve(8);
    answers["A killactive"] = 1;
    script->On(L"Options", [&](HWND sheet) {
        take();
        tapTab(sheet, 1);
        EXPECT_EQ(take(), (std::vector<std::string>{"killactive A"}));
        EXPECT_EQ(SendMessage(GetDlgItem(sheet, kPropertySheetTabId), TCM_GETCURSEL, 0, 0), 0);
        EXPECT_TRUE(IsWindowVisible(windows["A"]));
        // A page posting IDOK to its sheet, as the settings pages' left soft key does.
        PostMessage(GetParent(windows["A"]), WM_COMMAND, IDOK, 0);
        TestDriver::RunUntilIdle();
        EXPECT_EQ(take(), (std::vector<std::string>{"killactive A"})) << "OK asks the page on show first";
        // Now A lets go and applies but B refuses, so the sheet must stay open even though one
        // page has already applied.
        answers["A killactive"] = 0;
        answers["B apply"] = 1;
        PostMessage(GetParent(windows["A"]), WM_COMMAND, IDOK, 0);
        TestDriver::RunUntilIdle();
        EXPECT_EQ(take(), (std::vector<std::string>{"killactive A", "apply A", "apply B"}))
            << "an apply refused keeps the sheet";
        TestDriver::Key(VK_ESCAPE);
    });
    EXPECT_EQ(run({makePage("A", 1), makePage("B", 2)}, 0), 0);
    // Cancelling resets both pages, B included although it was never on show, and run gives 0.
    EXPECT_EQ(take(), (std::vector<std::string>{"reset A", "reset B"}));
    for (const std::string& line : log) {
        EXPECT_EQ(line.rfind("command", 0), std::string::npos) << line;
    }
}

TEST_F(PropertySheetTest, NoPageGivesMinusOneAndAMissingTemplateNoPage) {
    PROPSHEETPAGE missing;
    missing.dwFlags = 0x4A8;
    missing.pszTemplate = 9999;
    // No template has the id 9999, so creation must yield an empty handle instead of a page that
    // fails later.
    EXPECT_FALSE(CreatePropertySheetPage(&missing));
    // With nothing but null handles there is no sheet to show: the result is -1, distinct from the
    // 0 of a cancel, and the owner must not be left disabled.
    EXPECT_EQ(run({HPROPSHEETPAGE{}, HPROPSHEETPAGE{}}, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(PropertySheetTest, ThePageOnShowHasItsSoftKeysAndThePageLeftLosesThem) {
    titles.reserve(8);
    constexpr int kBar = 30001; // any bar resource: Cancel (2) and OK (1)
    std::vector<HWND> bars;
    const HPROPSHEETPAGE a = makePage("A", 1);
    const HPROPSHEETPAGE b = makePage("B", 2);
    // Each page makes its bar when it is shown, as the settings pages do.
    answers["A setactive"] = 0;
    recorder.clear();
    script->On(L"Options", [&](HWND sheet) {
        // Both page windows must exist as soon as the sheet is up, although B has not been shown
        // yet.
        for (const char* name : {"A", "B"}) {
            EXPECT_TRUE(windows.count(name));
        }
        take();
        // The first button of the bar is Cancel with id 2, so "command A 2" shows that the page
        // got the key and the sheet did not take it as its own cancel.
        TestDriver::Key(VK_TSOFT1);
        EXPECT_EQ(take(), (std::vector<std::string>{"command A 2"}))
            << "the hardware key reaches the page's bar";
        // Fetched before the switch, since afterwards the old handle is needed to show that its
        // window is gone.
        const HWND barOfA = SHFindMenuBar(windows["A"]);
        tapTab(sheet, 1);
        EXPECT_FALSE(IsWindow(barOfA)) << "the bar of the page left goes";
        EXPECT_TRUE(SHFindMenuBar(windows["B"]));
        take();
        TestDriver::Key(VK_TSOFT1);
        EXPECT_EQ(take(), (std::vector<std::string>{"command B 2"}));
        EXPECT_TRUE(TestDriver::SoftKey(0)) << "a test taps the page's bar as a finger would";
        EXPECT_EQ(take(), (std::vector<std::string>{"command B 2"}));
        TestDriver::Key(VK_ESCAPE);
    });
    // Set before run, because the start page gets PSN_SETACTIVE while the sheet is still opening
    // and needs its bar by then.
    onSetActive = [&](HWND pageWindow) {
        SHMENUBARINFO bar;
        bar.hwndParent = pageWindow;
        bar.nToolBarId = kBar;
        EXPECT_TRUE(SHCreateMenuBar(bar));
    };
    EXPECT_EQ(run({a, b}, 0), 0);
}

} // namespace
} // namespace plat::ui::test
