// Tests of the "SysListView32" class through real taps, holds and keys: the notices each action sends and
// their order (normal and owner data), the selection mark, custom draw, display info, owner-data counts,
// a list changed from inside its own notices, scrolling and the icon view.
#include "UiTestSupport.h"

#include "platform/core/VirtualClock.h"
#include "platform/ui/controls/ImageList.h"
#include "platform/ui/controls/ListViewControl.h"

#include <sstream>

namespace plat::ui::test {
namespace {

constexpr int kListId = 1064;
// More rows than the list can show at once, which the scrolling and painting tests depend on.
constexpr int kRows = 30;
// The list's place in its top-level window (whose client starts at y 26).
constexpr RECT kListRect{0, 0, 240, 200};

// Converts character by character, which is enough for the plain ASCII cell texts and lets a
// failed comparison print readable strings.
std::string narrow(std::wstring_view text) {
    return std::string(text.begin(), text.end());
}

// Runs each test twice, once with rows stored in the list and once with owner data, where the list
// knows just a count and asks its parent for the texts. The parent's handlers turn what the list
// sends into lines of text in notices, and the tests compare those lines and their order.
class ListViewTest : public UiTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parent's handlers are in place before the list is made and filled, so that requests for
    // text find an answer. Pending work is then run and the log cleared, so that a test sees only
    // the notices of its own actions.
    void SetUp() override {
        ownerData = GetParam();
        parent = recorder.topLevel();
        SetActiveWindow(parent);
        recorder.on(WM_NOTIFY, [this](HWND, UINT, WPARAM, LPARAM lParam) { return onNotify(lParam); });
        // Logs which window asked and the point in screen coordinates, the form in which cellPoint
        // gives its points.
        recorder.on(WM_CONTEXTMENU, [this](HWND, UINT, WPARAM wParam, LPARAM lParam) -> LRESULT {
            std::ostringstream line;
            line << "context " << (HwndFromParam(wParam) == list ? "list" : "other") << " "
                 << GET_X_LPARAM(lParam) << "," << GET_Y_LPARAM(lParam);
            notices.push_back(line.str());
            return 0;
        });
        list = makeList(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | (ownerData ? LVS_OWNERDATA : 0));
        fill(kRows);
        TestDriver::RunUntilIdle();
        notices.clear();
    }

    // Makes a report list with two columns of 120, together exactly the list's width of 240. The
    // window handle is returned and not stored, so the caller must set the member list before it
    // uses fill or cellPoint.
    HWND makeList(std::uint32_t style) {
        const HWND hwnd = CreateWindowEx(0, kListViewClass, L"", style, kListRect.left, kListRect.top,
                                         kListRect.width(), kListRect.height(), parent, kListId, nullptr);
        EXPECT_TRUE(hwnd);
        // A mask of 0 sets the whole extended style to the value given. Later tests pass a mask to
        // change one bit and leave the others alone.
        SendMessage(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        for (int c = 0; c < 2; ++c) {
            // pszText is not const, so the title is a writable string of its own that lives until
            // the message has returned.
            std::wstring title = c == 0 ? L"Cell ID" : L"LAC";
            LVCOLUMN column;
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.pszText = title.data();
            column.cx = 120;
            EXPECT_EQ(SendMessage(hwnd, LVM_INSERTCOLUMN, static_cast<WPARAM>(c),
                                  reinterpret_cast<LPARAM>(&column)),
                      c);
        }
        return hwnd;
    }

    // Replaces the rows with the given number of new ones. With owner data that is only a count,
    // and rowCount is set before the message so that onDispInfo already answers for the new rows
    // if the list asks at once.
    void fill(int rows) {
        if (ownerData) {
            rowCount = rows;
            SendMessage(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), 0);
            return;
        }
        SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
        for (int r = 0; r < rows; ++r) {
            std::wstring text = cellText(r, 0);
            LVITEM item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = r;
            item.pszText = text.data();
            // Gives each stored row a value that can be worked out from its index, 107 for row 7,
            // so that the notices can be checked for carrying the right row's data.
            item.lParam = 100 + r;
            ASSERT_EQ(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), r);
            std::wstring sub = cellText(r, 1);
            // The same item structure is used again for the second column. LVM_SETITEMTEXT takes
            // the row from wParam and the column from iSubItem.
            item.iSubItem = 1;
            item.pszText = sub.data();
            ASSERT_EQ(
                SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item)),
                1);
        }
    }

    // Row 7 reads "c7" in the first column and "l7" in the second. Both modes use it, so the
    // expected texts are the same for stored rows and owner data.
    static std::wstring cellText(int row, int column) {
        return (column == 0 ? L"c" : L"l") + std::to_wstring(row);
    }

    // Only state changes and clicks reach the push at the end and so the log. Display info and
    // custom draw return their own answers before it, and other codes get 0 without a trace.
    LRESULT onNotify(LPARAM lParam) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom != list) {
            return 0;
        }
        std::ostringstream line;
        if (header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            line << "changed " << change->iItem << " " << change->uOldState << "->" << change->uNewState;
            EXPECT_EQ(change->uChanged, LVIF_STATE);
            // Owner-data rows store no value, so their notices carry 0.
            EXPECT_EQ(change->lParam, ownerData ? 0 : 100 + change->iItem);
        } else if (header->code == NM_CLICK) {
            const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            line << "click " << click->iItem << " " << click->iSubItem;
            // The hook runs before the click line is logged, so notices caused by the hook stand
            // before the click in the log.
            if (onClick) {
                onClick();
            }
        } else if (header->code == LVN_GETDISPINFO) {
            return onDispInfo(*reinterpret_cast<NMLVDISPINFO*>(lParam));
        } else if (header->code == NM_CUSTOMDRAW) {
            return onCustomDraw ? onCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)) : 0;
        } else {
            return 0;
        }
        notices.push_back(line.str());
        return 0;
    }

    // Plays the parent of an owner-data list: records which row was asked for, then writes the
    // text into the buffer the list supplied.
    LRESULT onDispInfo(NMLVDISPINFO& info) {
        // A request for the image alone is answered here and left out of dispInfoRows, which
        // therefore counts text requests only. Row 1 gets image 1, the others image 0.
        if (info.item.mask == LVIF_IMAGE) {
            info.item.iImage = info.item.iItem == 1 ? 1 : 0;
            return 0;
        }
        dispInfoRows.push_back(info.item.iItem);
        EXPECT_NE(info.item.mask & LVIF_TEXT, 0u);
        // The row has been recorded by now, so a request past the end still shows in dispInfoRows
        // although it gets no text.
        if (info.item.iItem >= rowCount) {
            return 0;
        }
        const std::wstring text = dispText ? dispText(info.item.iItem, info.item.iSubItem)
                                           : cellText(info.item.iItem, info.item.iSubItem);
        // The parent copies at most the buffer's size, terminated or not.
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(info.item.cchTextMax));
        std::copy_n(text.data(), n, info.item.pszText);
        // A text that fills the buffer, or is longer, leaves no room for the terminator, so the
        // list receives it unterminated. RowTextIsReadWithinTheBufferEvenUnterminated makes use of
        // this.
        if (n < static_cast<std::size_t>(info.item.cchTextMax)) {
            info.item.pszText[n] = L'\0';
        }
        return 0;
    }

    // Screen point in the middle of a visible cell.
    POINT cellPoint(int row, int column) {
        RECT cell;
        // LVM_GETSUBITEMRECT reads the column from the rectangle's top field and then overwrites
        // the rectangle with the result.
        cell.top = column;
        EXPECT_EQ(
            SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)),
            1);
        POINT point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        // The list answers in its own client coordinates, while the taps and presses of the tests
        // take screen points.
        ClientToScreen(list, point);
        return point;
    }

    // The selection mark is a value apart from the selected state: a row can be marked without
    // being selected, so the tests check the two separately.
    int mark() const { return static_cast<int>(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0)); }
    // Starting from -1 searches from the first row on; the result is -1 when no row is selected.
    int selected() const {
        return static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    // Only the bits in mask change: a mask of kSel leaves the focus of the row as it was. Row -1
    // addresses every row.
    void setState(int row, UINT state, UINT mask) {
        LVITEM item;
        item.state = state;
        item.stateMask = mask;
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        TestDriver::RunUntilIdle();
    }
    // UpdateWindow paints before it returns, so the custom draw and text requests of this paint
    // have all been made when the test goes on.
    void paint() {
        InvalidateRect(list, nullptr, true);
        UpdateWindow(list);
    }

    // Declared before scopedClock, which is initialised from it. With a virtual clock a test
    // decides when the time of a hold has passed and need not wait.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    ScopedClock scopedClock{clock};
    bool ownerData = false;
    // What onDispInfo takes as the end of the rows. A test that sends LVM_SETITEMCOUNT itself must
    // set this too, and first.
    int rowCount = 0;
    HWND parent;
    HWND list;
    std::vector<std::string> notices;
    std::vector<int> dispInfoRows;
    // Hooks a test may set to act inside a notice. While they are empty, onNotify and onDispInfo
    // fall back to their plain answers.
    std::function<void()> onClick;
    std::function<LRESULT(NMLVCUSTOMDRAW&)> onCustomDraw;
    std::function<std::wstring(int, int)> dispText;
};

INSTANTIATE_TEST_SUITE_P(NormalAndOwnerData, ListViewTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OwnerData" : "Normal"; });

// The log prints states as numbers: focused is 1, selected 2 and both 3, so a first tap on row 1
// reads "changed 1 0->3".
constexpr UINT kSel = LVIS_SELECTED;
constexpr UINT kFoc = LVIS_FOCUSED;
constexpr UINT kBoth = LVIS_SELECTED | LVIS_FOCUSED;

// Has to give exactly the line that onNotify writes for LVN_ITEMCHANGED.
std::string changed(int row, UINT before, UINT after) {
    return "changed " + std::to_string(row) + " " + std::to_string(before) + "->" + std::to_string(after);
}

// The cases share one list and each starts from the state the one before it left, so they can't be
// reordered or run singly without new expectations.
TEST_P(ListViewTest, EachActionSendsItsNoticesInOrder) {
    struct Case {
        const char* action;
        std::function<void()> run;
        std::vector<std::string> expected;
        int markAfter;
    };
    // Selecting row 0 by message takes the selection from row 2 but leaves it the focus and the
    // mark. The hold on row 3 then clears each of the two rows by a notice of its own, and sends a
    // context menu in place of a click. The point expected there is worked out while this table is
    // built, before any case runs, so no earlier case may scroll the list.
    const std::vector<Case> cases{
        {"tap", [&] { TestDriver::TapListCell(list, 1, 0); }, {changed(1, 0, kBoth), "click 1 0"}, 1},
        {"other row",
         [&] { TestDriver::TapListCell(list, 2, 0); },
         {changed(1, kBoth, 0), changed(2, 0, kBoth), "click 2 0"},
         2},
        {"other column", [&] { TestDriver::TapListCell(list, 2, 1); }, {"click 2 1"}, 2},
        {"set state", [&] { setState(0, kSel, kSel); }, {changed(2, kBoth, kFoc), changed(0, 0, kSel)}, 2},
        {"set mark", [&] { SendMessage(list, LVM_SETSELECTIONMARK, 0, 4); }, {}, 4},
        {"hold",
         [&] { TestDriver::HoldListCell(list, 3, 0); },
         {changed(0, kSel, 0), changed(2, kFoc, 0), changed(3, 0, kBoth),
          "context list " + std::to_string(cellPoint(3, 0).x) + "," + std::to_string(cellPoint(3, 0).y)},
         3},
        {"key down", [&] { TestDriver::Key(VK_DOWN); }, {changed(3, kBoth, 0), changed(4, 0, kBoth)}, 4},
        {"clear state", [&] { setState(-1, 0, kBoth); }, {changed(4, kBoth, 0)}, 4},
    };
    for (const Case& c : cases) {
        notices.clear();
        c.run();
        EXPECT_EQ(notices, c.expected) << c.action;
        EXPECT_EQ(mark(), c.markAfter) << c.action;
    }
}

TEST_P(ListViewTest, ATapOffTheRowsClicksMinusOneAndAMovedHoldIsATap) {
    fill(3);
    TestDriver::RunUntilIdle();
    // 60 below the middle of the last of three rows there is no row, but the point is still inside
    // the second column, so the click names row -1 and column 1.
    const POINT below = cellPoint(2, 1);
    TestDriver::Tap(below.x, below.y + 60);
    EXPECT_EQ(notices, (std::vector<std::string>{"click -1 1"}));
    EXPECT_EQ(mark(), -1);

    notices.clear();
    const POINT cell = cellPoint(1, 0);
    // The finger moves before the clock does, so the press has stopped being a possible hold when
    // the time passes. The release then counts as a tap on the row pressed.
    TestDriver::Press(cell.x, cell.y);
    TestDriver::Move(cell.x + 20, cell.y);
    clock->AdvanceBy(1000);
    TestDriver::RunUntilIdle();
    TestDriver::Release(cell.x + 20, cell.y);
    EXPECT_EQ(notices, (std::vector<std::string>{changed(1, 0, kBoth), "click 1 0"}))
        << "a finger that moved makes no hold";

    // Without full-row select only the first column selects; the click still names the cell.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, 0);
    notices.clear();
    TestDriver::TapListCell(list, 2, 1);
    EXPECT_EQ(notices, (std::vector<std::string>{"click 2 1"}));
    EXPECT_EQ(mark(), 1);
    TestDriver::TapListCell(list, 2, 0);
    // The log was not cleared after the tap before, so its click comes first here too.
    EXPECT_EQ(notices, (std::vector<std::string>{"click 2 1", changed(1, kBoth, 0), changed(2, 0, kBoth),
                                                 "click 2 0"}));
    EXPECT_EQ(mark(), 2);
}

TEST_P(ListViewTest, AMarkOutsideTheRowsIsNoneAndAMarkIsNoSelection) {
    // The rows are 0 to 29, so 30 is the first index outside. The message returns the mark held
    // before, which is -1 as well.
    EXPECT_EQ(SendMessage(list, LVM_SETSELECTIONMARK, 0, kRows), -1);
    EXPECT_EQ(mark(), -1);
    SendMessage(list, LVM_SETSELECTIONMARK, 0, 2);
    EXPECT_EQ(mark(), 2);
    EXPECT_EQ(selected(), -1);
    // A highlighted row would have another background than white, so the painted cells show that
    // the mark alone does not select.
    paint();
    for (const auto& cell : TestDriver::ListPaintedCells(list)) {
        EXPECT_EQ(cell.background, RGB(255, 255, 255)) << "row " << cell.row << " drawn highlighted";
    }
    fill(0);
    SendMessage(list, LVM_SETSELECTIONMARK, 0, 0);
    EXPECT_EQ(mark(), -1) << "an empty list has no row 0 to mark";
}

// Logs the stage of each custom draw call, in hex as the constants are usually written, with row
// and column where the stage has them. The painted cells are then compared with the colours set in
// the handler.
TEST_P(ListViewTest, CustomDrawStagesAndColoursApplyWhateverTheAnswer) {
    std::vector<std::string> stages;
    onCustomDraw = [&](NMLVCUSTOMDRAW& draw) -> LRESULT {
        std::ostringstream line;
        line << std::hex << draw.nmcd.dwDrawStage << std::dec;
        // The stage before the whole paint belongs to no row, so dwItemSpec and lItemlParam are
        // read only for the later stages.
        if (draw.nmcd.dwDrawStage != CDDS_PREPAINT) {
            line << " " << draw.nmcd.dwItemSpec;
            EXPECT_EQ(draw.nmcd.lItemlParam, ownerData ? 0 : 100 + static_cast<int>(draw.nmcd.dwItemSpec));
        }
        if (draw.nmcd.dwDrawStage == (CDDS_SUBITEM | CDDS_ITEMPREPAINT)) {
            line << " " << draw.iSubItem;
            // The page reads its own list while it draws.
            std::wstring buffer(20, L'x');
            LVITEM item;
            item.iSubItem = draw.iSubItem;
            item.pszText = buffer.data();
            item.cchTextMax = 20;
            SendMessage(list, LVM_GETITEMTEXT, draw.nmcd.dwItemSpec, reinterpret_cast<LPARAM>(&item));
            const bool even = draw.nmcd.dwItemSpec % 2 == 0;
            // The buffer always has 20 characters, so the comparison goes through c_str(), which
            // ends at the terminator the list wrote. Row 3 gets its own colour in the first
            // column; apart from that even rows are blue and odd rows white.
            draw.clrTextBk = draw.iSubItem == 0 && buffer.c_str() == std::wstring(L"c3")
                                 ? RGB(200, 255, 200)
                                 : (even ? RGB(200, 200, 255) : RGB(255, 255, 255));
            stages.push_back(line.str());
            return 0; // as the Main page: the colours stand although the answer is 0
        }
        stages.push_back(line.str());
        // One answer serves two stages: before the paint it asks for a call per row, and before a
        // row the same value asks for a call per cell.
        return CDRF_NOTIFYITEMDRAW;
    };
    paint();
    ASSERT_GE(stages.size(), 4u);
    // The whole paint comes first, then row 0, its two cells in column order, and then row 1.
    EXPECT_EQ(stages[0], "1");
    EXPECT_EQ(stages[1], "10001 0");
    EXPECT_EQ(stages[2], "30001 0 0");
    EXPECT_EQ(stages[3], "30001 0 1");
    EXPECT_EQ(stages[4], "10001 1");
    const auto cells = TestDriver::ListPaintedCells(list);
    ASSERT_FALSE(cells.empty());
    int visibleRows = 0;
    for (const auto& cell : cells) {
        visibleRows = std::max(visibleRows, cell.row + 1);
        const COLORREF expected = cell.row == 3 && cell.column == 0 ? RGB(200, 255, 200)
                                  : cell.row % 2 == 0               ? RGB(200, 200, 255)
                                                                    : RGB(255, 255, 255);
        EXPECT_EQ(cell.background, expected) << cell.row << "," << cell.column;
        EXPECT_EQ(narrow(cell.text), narrow(cellText(cell.row, cell.column)));
    }
    EXPECT_LT(visibleRows, kRows) << "only the rows in view are painted";
    // The count per page takes in whole rows only, and the row cut off at the bottom edge is
    // painted as well, hence the one more.
    EXPECT_EQ(visibleRows, static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0)) + 1);
}

// Both cells of a row select the bold font into the DC, but only the second column answers
// CDRF_NEWFONT, so only that column may be drawn in bold.
TEST_P(ListViewTest, ANewFontAnswerTakesTheFontTheParentSelected) {
    const HFONT bold = CreateFont(14, FW_BOLD, L"Tahoma");
    onCustomDraw = [&](NMLVCUSTOMDRAW& draw) -> LRESULT {
        if (draw.nmcd.dwDrawStage != (CDDS_SUBITEM | CDDS_ITEMPREPAINT)) {
            return CDRF_NOTIFYITEMDRAW;
        }
        if (draw.iSubItem == 1) {
            SelectObject(draw.nmcd.hdc, bold);
            return CDRF_NEWFONT;
        }
        SelectObject(draw.nmcd.hdc, bold); // selected but not announced: the list's font stays
        return CDRF_DODEFAULT;
    };
    paint();
    // WM_GETFONT gives the font as a plain message result, which is wrapped in a handle again to
    // compare it with the fonts of the cells.
    const HFONT listFont{static_cast<std::uint32_t>(SendMessage(list, WM_GETFONT, 0, 0))};
    const auto cells = TestDriver::ListPaintedCells(list);
    ASSERT_FALSE(cells.empty());
    for (const auto& cell : cells) {
        EXPECT_EQ(cell.font, cell.column == 1 ? bold : listFont) << cell.row << "," << cell.column;
    }
    DeleteObject(bold);
}

TEST_P(ListViewTest, AListEmptiedInsideItsOwnNoticesTouchesNoFreedRow) {
    // The tapped row 5 is gone when this hook returns, while the list is still in the middle of
    // handling the tap. It must not go on using a row it looked up before sending the notice.
    onClick = [&] {
        fill(0);
        fill(2);
    };
    TestDriver::TapListCell(list, 5, 1);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 2);

    fill(kRows);
    // Shrinks the list to 3 rows just as row 3 is about to be drawn. The paint has to compare with
    // the count again after each call to the parent, and so ends with row 2.
    onCustomDraw = [&](NMLVCUSTOMDRAW& draw) -> LRESULT {
        if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw.nmcd.dwItemSpec == 3) {
            fill(3);
        }
        return CDRF_NOTIFYITEMDRAW;
    };
    paint();
    int lastRow = -1;
    for (const auto& cell : TestDriver::ListPaintedCells(list)) {
        lastRow = std::max(lastRow, cell.row);
    }
    EXPECT_EQ(lastRow, 2) << "the paint stops at the new count";
}

TEST_P(ListViewTest, ScrollBarTapsDragsAndKeysMoveTheView) {
    // Without the horizontal bar the vertical one reaches the bottom edge, so the point 4 above
    // that edge lies on it.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_NOHSCROLL, LVS_EX_NOHSCROLL);
    const int perPage = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_LT(perPage, kRows);
    // The bar runs down the right edge under the header.
    POINT low{kListRect.right - 2, kListRect.bottom - 4};
    ClientToScreen(list, low);
    TestDriver::Tap(low.x, low.y);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), perPage) << "a tap below the thumb pages down";
    EXPECT_TRUE(notices.empty()) << "the bar selects nothing";

    // After the page down this point is above the thumb, so a tap on it pages back up to row 0.
    POINT top{kListRect.right - 2, 30};
    ClientToScreen(list, top);
    TestDriver::Tap(top.x, top.y);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 0);

    // With the view at the top again the thumb lies under this point, so the press takes hold of
    // it. The drag goes 50 beyond the lower point, and the view still stops at the last full page.
    TestDriver::Press(top.x, top.y);
    TestDriver::Move(top.x, low.y + 50);
    TestDriver::Release(top.x, low.y + 50);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), kRows - perPage) << "the thumb dragged to the end";

    SendMessage(list, LVM_ENSUREVISIBLE, 0, 0);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 0);
    // Selects the last row that is wholly in view. Down then selects row perPage, and moving the
    // top from 0 to 1 is just enough to show it.
    TestDriver::TapListCell(list, perPage - 1, 0);
    TestDriver::Key(VK_DOWN);
    EXPECT_EQ(selected(), perPage);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 1) << "Down past the view scrolls one row";
}

TEST_P(ListViewTest, ColumnsWiderThanTheListScrollSidewaysUnlessTheStyleSaysNo) {
    // Two columns of 120 beside the vertical bar do not fit in 240.
    const auto state = ListViewControl::State(list);
    // A layout is worked out from the style and state at the time of the call, so it is asked for
    // again after the style changes below. The state pointer, in contrast, is kept and shows the
    // new scroll position after the tap.
    const ListViewLayout layout = ListViewControl::Layout(list, *state);
    ASSERT_TRUE(layout.hasHorizontalBar());
    const RECT bar = layout.horizontalBar();
    POINT right{bar.right - 2, (bar.top + bar.bottom) / 2};
    ClientToScreen(list, right);
    TestDriver::Tap(right.x, right.y);
    // The columns overflow by no more than the room the vertical bar takes, so a single tap at the
    // end of the bar goes as far as the view can move.
    EXPECT_EQ(state->left, layout.maxLeft());
    EXPECT_TRUE(notices.empty()) << "the bar selects nothing";
    const POINT cell = cellPoint(0, 0);
    TestDriver::Tap(cell.x, cell.y);
    EXPECT_EQ(notices, (std::vector<std::string>{changed(0, 0, kBoth), "click 0 0"}))
        << "the columns under the point follow the scroll";

    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_NOHSCROLL, LVS_EX_NOHSCROLL);
    EXPECT_FALSE(ListViewControl::Layout(list, *state).hasHorizontalBar());
    // An offset left over from before the bar went away is clamped to 0, so the columns start at
    // the left edge again.
    EXPECT_EQ(ListViewControl::Layout(list, *state).clampLeft(state->left), 0);
}

TEST_P(ListViewTest, RowTextIsReadWithinTheBufferEvenUnterminated) {
    dispText = [](int, int) { return std::wstring(40, L'z'); };
    // A normal list must be given the long text beforehand; an owner-data list gets it from
    // dispText at the moment it is asked.
    if (!ownerData) {
        std::wstring longText(40, L'z');
        LVITEM item;
        item.iSubItem = 1;
        item.pszText = longText.data();
        SendMessage(list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&item));
    }
    // The list is told of 20 characters, and the one at index 20 stands guard behind them. Of the
    // 40 characters 19 fit with the terminator, which is why the message returns 19.
    std::vector<wchar_t> buffer(20, L'#');
    buffer.push_back(L'!');
    LVITEM item;
    item.iSubItem = 1;
    item.pszText = buffer.data();
    item.cchTextMax = 20;
    EXPECT_EQ(SendMessage(list, LVM_GETITEMTEXT, 0, reinterpret_cast<LPARAM>(&item)), 19);
    EXPECT_EQ(std::wstring(buffer.data()), std::wstring(19, L'z'));
    EXPECT_EQ(buffer[20], L'!') << "nothing written past the buffer";
    // Puts the usual texts back, so that row 4 reads "c4" and "l4" with owner data as well.
    dispText = {};
    EXPECT_EQ(TestDriver::ListRowText(list, 4), (std::vector<std::wstring>{L"c4", L"l4"}));
}

// A suite of its own, so that these tests run with owner data only; the tests of the base fixture
// run in both modes.
class OwnerDataTest : public ListViewTest {};
INSTANTIATE_TEST_SUITE_P(OwnerData, OwnerDataTest, ::testing::Values(true));

TEST_P(OwnerDataTest, EveryVisibleCellAsksForItsTextAndCountsKeepOrResetTheTop) {
    dispInfoRows.clear();
    paint();
    const int perPage = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    // Two columns for each whole row and for the one cut off at the bottom, each asked once. Rows
    // count from 0, so the highest one asked is perPage.
    EXPECT_EQ(static_cast<int>(dispInfoRows.size()), 2 * (perPage + 1));
    EXPECT_EQ(*std::max_element(dispInfoRows.begin(), dispInfoRows.end()), perPage);

    SendMessage(list, LVM_ENSUREVISIBLE, 20, 0);
    const auto top = SendMessage(list, LVM_GETTOPINDEX, 0, 0);
    ASSERT_GT(top, 0);
    rowCount = 40;
    // With LVSICF_NOSCROLL a new count keeps the top row. The same count sent without the flag
    // puts the view back to row 0.
    SendMessage(list, LVM_SETITEMCOUNT, 40, LVSICF_NOSCROLL);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), top);
    SendMessage(list, LVM_SETITEMCOUNT, 40, 0);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 0);

    // Rows added below the others: the rows that did not change are neither invalid nor asked again.
    rowCount = 3;
    SendMessage(list, LVM_SETITEMCOUNT, 3, 0);
    // Paints now, so that nothing is left invalid and the update rectangle read below comes from
    // the next count alone.
    UpdateWindow(list);
    rowCount = 5;
    SendMessage(list, LVM_SETITEMCOUNT, 5, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    RECT update;
    GetUpdateRect(list, &update, false);
    RECT added;
    SendMessage(list, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&added));
    EXPECT_EQ(update.top, added.top);
    dispInfoRows.clear();
    UpdateWindow(list);
    // Rows 3 and 4 are the added ones, each asked once for either column; rows 0 to 2 are not
    // asked.
    EXPECT_EQ(dispInfoRows, (std::vector<int>{3, 3, 4, 4}));

    // Row 3 is selected and marked, then the count drops to 2. Neither the mark nor the selection
    // may point at a row that is gone.
    TestDriver::TapListCell(list, 3, 0);
    rowCount = 2;
    SendMessage(list, LVM_SETITEMCOUNT, 2, 0);
    EXPECT_EQ(mark(), -1);
    EXPECT_EQ(selected(), -1);
}

TEST_P(ListViewTest, IconViewSetAtRunTimeLaysOutBySpacing) {
    const HIMAGELIST images = ImageList_Create(25, 25, ILC_COLOR24, 20, 5);
    const HBITMAP red = CreateBitmap(25, 25, 1, 32);
    {
        const HDC dc = CreateCompatibleDC({});
        const HBITMAP old = SelectObject(dc, red);
        const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, RECT{0, 0, 25, 25}, brush);
        DeleteObject(brush);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ImageList_Add(images, red, {}), i);
    }
    // The list has no LVS_SHAREIMAGELISTS style, so from here on it owns the image list, and the
    // test does not destroy it.
    SendMessage(list, LVM_SETIMAGELIST, LVSIL_NORMAL, static_cast<LPARAM>(ImageListToParam(images)));
    SendMessage(list, LVM_SETICONSPACING, 0, MAKELPARAM(25, 40));
    recorder.clear();
    // Only the view bits are exchanged. The rest of the style, owner data included, must stay for
    // the list to keep its rows.
    SetWindowLong(list, GWL_STYLE,
                  (GetWindowLong(list, GWL_STYLE) & ~static_cast<std::intptr_t>(LVS_TYPEMASK)) | LVS_ICON);
    RECT second;
    SendMessage(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    // With a spacing of 25 by 40 item 1 is the second cell of the first line, from x 25 to 50 and
    // from y 0 to 40.
    EXPECT_EQ(second, (RECT{25, 0, 50, 40}));
    TestDriver::RunUntilIdle();
    {
        LVITEM item;
        item.mask = LVIF_IMAGE;
        item.iItem = 1;
        item.iImage = 1;
        SendMessage(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
        TestDriver::RunUntilIdle();
        // x 37 is the middle of the cell from 25 to 50. In owner-data mode the image index comes
        // from onDispInfo, which also gives image 1 for row 1.
        EXPECT_EQ(TestDriver::ClientPixel(list, 25 + 12, 2 + 12), RGB(255, 0, 0))
            << "the image shows in its cell";
    }
    notices.clear();
    // At most nine cells of 25 fit in a width of 240, so item 10 lies below the first line and the
    // tap has to find both its line and its column.
    TestDriver::TapListCell(list, 10, 0);
    EXPECT_EQ(notices, (std::vector<std::string>{changed(10, 0, kBoth), "click 10 0"}));
    DestroyWindow(list);
    // A count of 0 for a list that held three images shows that the handle is no longer valid.
    EXPECT_EQ(ImageList_GetImageCount(images), 0) << "the list frees its image list";
    BITMAP info;
    EXPECT_TRUE(GetObject(red, info)) << "and never the caller's bitmaps";
    DeleteObject(red);
}

} // namespace
} // namespace plat::ui::test
