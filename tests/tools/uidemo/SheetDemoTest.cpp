// The uidemo's sheet driven by taps, holds and soft keys on the three screen shapes: a cell tap, the
// hold menu, the icon view, a file chosen in the chooser, a tab switch and Done.
#include "tests/platform/ui/DialogTestSupport.h"

#include "platform/core/VirtualClock.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ListViewControl.h"
#include "platform/ui/controls/TabControl.h"
#include "platform/ui/dialogs/FileChooser.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "tools/uidemo/SheetDemo.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace plat::ui::test {
namespace {

namespace fs = std::filesystem;
using uidemo::SheetDemo;

// The helpers turn the index of a soft key or tab into the centre of its rectangle and tap there,
// and read the colours the list painted. The test queues a chain of steps before demo.Run(), each
// under the title of the window it expects. A step ends where its last tap opens a menu or another
// window, and the next step carries on from there. The steps share one SheetDemo, so rows marked
// and views chosen in one are seen by the later ones.
void tapSoftKey(HWND owner, int index) {
    RECT rect;
    ASSERT_TRUE(GetSoftKeyRect(SHFindMenuBar(owner), index, rect));
    TestDriver::Tap((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

void tapTab(HWND sheet, int index) {
    const HWND tabs = GetDlgItem(sheet, kPropertySheetTabId);
    RECT rect;
    ASSERT_TRUE(
        SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)));
    // The tab control gives the rectangle in its own client coordinates while Tap() takes screen
    // coordinates, so the centre is converted first.
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(tabs, point);
    TestDriver::Tap(point.x, point.y);
}

COLORREF paintedBackground(HWND list, int row, int column) {
    for (const auto& cell : TestDriver::ListPaintedCells(list)) {
        if (cell.row == row && cell.column == column) {
            return cell.background;
        }
    }
    // Returned for a cell that was not painted. It equals no RGB() colour, so such a cell fails
    // the comparison instead of matching by chance.
    return CLR_INVALID;
}

struct Shape {
    int width;
    int height;
};

class SheetDemoTest : public DialogTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        // The size in the name keeps the three shapes out of each other's folders. The folder is
        // cleared first, because a run that broke off would have left its files behind.
        device = fs::temp_directory_path() / ("tvx-sheetdemo-" + std::to_string(GetParam().width) + "x" +
                                              std::to_string(GetParam().height));
        fs::remove_all(device);
        fs::create_directories(device / "My Documents");
        // The file that the chooser step later expects to find and open.
        std::ofstream(device / "My Documents" / "notes.txt") << "x";
        setenv("TAVRENOLIX_DEVICE", device.c_str(), 1);
        Screen::Get().SetSize(GetParam().width, GetParam().height);
        // The program's resources (the bars the pages and the chooser use): the demo dialog's tests in
        // this binary load only their own.
        std::string error;
        ASSERT_TRUE(Resources::Get().Load(Resources::DefaultFolder(), &error)) << error;
    }
    void TearDown() override {
        // The base class cleans up first, while the device folder and the variable that names it
        // still exist.
        DialogTest::TearDown();
        unsetenv("TAVRENOLIX_DEVICE");
        fs::remove_all(device);
    }

    // Must be declared before scopedClock: members are initialised in the order of declaration,
    // and scopedClock is built from this pointer.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    ScopedClock scopedClock{clock};
    fs::path device;
};

INSTANTIATE_TEST_SUITE_P(Shapes, SheetDemoTest,
                         ::testing::Values(Shape{240, 320}, Shape{320, 240}, Shape{240, 240}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_P(SheetDemoTest, TapsHoldsMenusAFileAndTabs) {
    SheetDemo demo(TVX_UIDEMO_SHEET_PAGES);
    const std::wstring title = SheetDemo::kTitle;
    script->On(title, [&](HWND sheet) {
        RECT frame;
        GetWindowRect(sheet, frame);
        EXPECT_EQ(frame, Screen::Get().workArea());
        ASSERT_TRUE(IsWindowVisible(demo.List()));
        EXPECT_TRUE(TestDriver::TapListCell(demo.List(), 3, 1));
        EXPECT_EQ(demo.Status(), L"Row 3, column 1");
        // Row 4 was not tapped, so it shows its own background and not the selection colour.
        EXPECT_EQ(paintedBackground(demo.List(), 4, 0), RGB(200, 200, 255));
        // The hold brings up the menu that the next step chooses from, and row 5 is the one its
        // command must mark.
        EXPECT_TRUE(TestDriver::HoldListCell(demo.List(), 5, 0));
    });
    script->On(title, [&](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(SheetDemo::kMarkRowCommand)); });
    script->On(title, [&](HWND) {
        EXPECT_EQ(demo.MarkedRow(), 5);
        EXPECT_TRUE(TestDriver::TapListCell(demo.List(), 6, 0)); // row 5 no longer drawn selected
        // The mark's colour can be seen only after the selection has moved to row 6, because a
        // selected row is painted in the selection colour.
        EXPECT_EQ(paintedBackground(demo.List(), 5, 1), RGB(200, 255, 200));
        EXPECT_EQ(paintedBackground(demo.List(), 6, 1), ControlPainter::kSelection);
        tapSoftKey(demo.ListPage(), 1);
    });
    script->On(title, [&](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(SheetDemo::kIconViewCommand)); });
    script->On(title, [&](HWND) {
        // The mask keeps just the view bits of the style, so other style flags do not disturb the
        // comparison.
        EXPECT_EQ(GetWindowLong(demo.List(), GWL_STYLE) & LVS_TYPEMASK, static_cast<std::intptr_t>(LVS_ICON));
        EXPECT_TRUE(TestDriver::TapListCell(demo.List(), 2, 0));
        EXPECT_EQ(demo.Status(), L"Row 2, column 0");
        tapSoftKey(demo.ListPage(), 1);
    });
    script->On(title, [&](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(SheetDemo::kOpenFileCommand)); });
    script->On(L"Open", [&](HWND chooser) {
        const HWND list = GetDlgItem(chooser, FileChooser::kListId);
        ASSERT_EQ(TestDriver::ListRowText(list, 1).front(), L"notes.txt");
        EXPECT_TRUE(TestDriver::TapListCell(list, 1, 0));
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script->On(title, [&](HWND sheet) {
        // The path is reported as the phone sees it, from "\My Documents", and not as the host's
        // temporary folder.
        EXPECT_EQ(demo.Status(), L"\\My Documents\\notes.txt");
        tapTab(sheet, 1);
        // Switching tabs must show the new page and also hide the old one.
        EXPECT_TRUE(IsWindowVisible(demo.ControlsPage()));
        EXPECT_FALSE(IsWindowVisible(demo.ListPage()));
        EXPECT_TRUE(TestDriver::TapDone());
    });
    EXPECT_EQ(demo.Run(HWND{}), 1);
    // Would be false if a step never ran, for instance because the chooser did not open, even when
    // Run() returned 1.
    EXPECT_TRUE(script->Finished());
}

} // namespace
} // namespace plat::ui::test
