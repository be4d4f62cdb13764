// Tests of the "SysTabControl32" class: a tap asks and tells the parent, a refusal keeps the tab,
// selecting in code tells nobody, and TCS_BOTTOM set at run time moves the strip and the display area.
#include "UiTestSupport.h"

#include "platform/ui/controls/TabControl.h"

namespace plat::ui::test {
namespace {

// Drives a three-tab control by taps and messages and watches what it asks its parent. SetUp
// inserts the tabs before it hooks WM_NOTIFY, so codes holds nothing from the filling. While
// refuse is set, the hook answers TCN_SELCHANGING with 1, which vetoes the change. Taps are aimed
// at the rectangle the control itself reports, so they work with the strip at either edge.
class TabControlTest : public UiTest {
protected:
    void SetUp() override {
        parent = recorder.topLevel();
        SetActiveWindow(parent);
        tabs = CreateWindowEx(0, kTabControlClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 240, 268, parent, 0x3020,
                              nullptr);
        for (const wchar_t* title : {L"Main", L"Profiles", L"Connections"}) {
            // pszText is a pointer to writable text, so the literal is copied into a string that
            // outlives the send.
            std::wstring text = title;
            TCITEM item;
            item.mask = TCIF_TEXT;
            item.pszText = text.data();
            // Inserting at the current count appends: the indexes become 0, 1 and 2.
            SendMessage(tabs, TCM_INSERTITEM, SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0),
                        reinterpret_cast<LPARAM>(&item));
        }
        recorder.on(WM_NOTIFY, [this](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            codes.push_back(header->code);
            return header->code == TCN_SELCHANGING && refuse ? 1 : 0;
        });
        TestDriver::RunUntilIdle();
    }

    void tapTab(int index) {
        RECT rect;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(
            SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)));
        POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(tabs, point);
        TestDriver::Tap(point.x, point.y);
    }
    int selected() const { return static_cast<int>(SendMessage(tabs, TCM_GETCURSEL, 0, 0)); }

    HWND parent;
    HWND tabs;
    std::vector<UINT> codes;
    bool refuse = false;
};

TEST_F(TabControlTest, ATapAsksThenTellsAndARefusalKeepsTheTab) {
    EXPECT_EQ(selected(), 0);
    tapTab(2);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    codes.clear();
    refuse = true;
    tapTab(1);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING}));
    codes.clear();
    // The answer is the tab selected before, still 2 after the refused tap.
    EXPECT_EQ(SendMessage(tabs, TCM_SETCURSEL, 1, 0), 2);
    EXPECT_TRUE(codes.empty()) << "selecting in code tells nobody";
    std::wstring buffer(4, L'?');
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = buffer.data();
    // The size counts the terminator, so "Profiles" is cut to three characters.
    item.cchTextMax = 4;
    SendMessage(tabs, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(buffer.c_str()), L"Pro");
}

TEST_F(TabControlTest, BottomStyleAtRunTimeMovesTheStripAndTheDisplayArea) {
    RECT top;
    SendMessage(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&top));
    EXPECT_EQ(top.top, 0);
    // The old style is read and kept, or the control would lose WS_CHILD and WS_VISIBLE.
    SetWindowLong(tabs, GWL_STYLE, GetWindowLong(tabs, GWL_STYLE) | TCS_BOTTOM);
    RECT bottom;
    SendMessage(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&bottom));
    EXPECT_EQ(bottom.bottom, 268);
    RECT area{0, 0, 240, 268};
    SendMessage(tabs, TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area, (RECT{0, 0, 240, bottom.top}));
    // With wParam 1 the conversion runs backwards, from display area to whole control, and must
    // restore the rectangle it began with.
    SendMessage(tabs, TCM_ADJUSTRECT, 1, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area, (RECT{0, 0, 240, 268}));
    TestDriver::RunUntilIdle();
    EXPECT_EQ(TestDriver::ClientPixel(tabs, 120, 100), RGB(255, 255, 255)) << "nothing drawn above the strip";
    // Tapping must follow the strip to its new place, not just the drawing.
    tapTab(1);
    EXPECT_EQ(selected(), 1);
}

} // namespace
} // namespace plat::ui::test
