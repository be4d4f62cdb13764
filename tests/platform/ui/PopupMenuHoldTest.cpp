// A pop-up menu opened by a hold on a list near the lower corner of the screen: the menu moves under
// the finger, and the release of that finger must choose nothing; the next tap chooses.
#include "DialogTestSupport.h"
#include "UiTestSupport.h"

#include "platform/core/VirtualClock.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/controls/ListViewControl.h"
#include "platform/ui/controls/ListViewInput.h"

namespace plat::ui::test {
namespace {

class PopupMenuHoldTest : public UiTest {};

TEST_F(PopupMenuHoldTest, TheReleaseOfTheHoldingFingerChoosesNothing) {
    auto clock = std::make_shared<VirtualClock>();
    ScopedClock scoped(clock);
    const HWND parent = recorder.topLevel();
    SetActiveWindow(parent);
    const HWND list = CreateWindowEx(0, kListViewClass, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 240,
                                     268, parent, 1064, nullptr);
    std::wstring title = L"Cell ID";
    LVCOLUMN column;
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title.data();
    column.cx = 240;
    SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 40142, L"Unassign");
    AppendMenu(menu, MF_STRING, 40143, L"Other");
    std::vector<UINT> chosen;
    recorder.on(WM_CONTEXTMENU, [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        chosen.push_back(
            TrackPopupMenu(menu, TPM_RETURNCMD, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), parent));
        return 0;
    });
    // Near the lower right corner the menu is moved up and left, under the finger.
    const POINT finger{200, 290};
    auto steps = ScriptSteps({[&] {
                                  RECT item;
                                  ASSERT_TRUE(GetMenuItemRect(parent, menu, 0, item));
                                  ASSERT_TRUE(item.contains(finger)) << "the menu moved under the finger";
                                  TestDriver::Release(finger.x, finger.y);
                              },
                              [&] {
                                  RECT item;
                                  ASSERT_TRUE(GetMenuItemRect(parent, menu, 1, item));
                                  TestDriver::Tap(item.left + 5, item.top + 5);
                              }});
    TestDriver::Press(finger.x, finger.y);
    clock->AdvanceBy(ListViewInput::kHoldMs);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(chosen, (std::vector<UINT>{40143u}));
    DestroyMenu(menu);
}

} // namespace
} // namespace plat::ui::test
