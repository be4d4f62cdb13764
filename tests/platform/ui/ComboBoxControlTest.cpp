// The drop-down combo box: sorted and plain insertion with item data, code that sets the selection,
// the list opened by a tap (below, or above without room), chosen by a tap or keys, closed by a tap
// outside or Escape, scrolled, and the copy of an item's text within its size.
#include "DialogTestSupport.h"

#include "platform/ui/Screen.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"

namespace plat::ui::test {
namespace {

const char* const kCombos = R"(<dialog id="610" width="156" height="177" title="Combos">
    <control id="10" class="COMBOBOX" style="CBS_DROPDOWNLIST | CBS_SORT" x="4" y="4" width="100" height="14"/>
    <control id="11" class="COMBOBOX" style="CBS_DROPDOWNLIST" x="4" y="150" width="100" height="14"/>
    <control id="12" class="BUTTON" text="Other" x="110" y="4" width="40" height="14"/>
  </dialog>)";

class ComboBoxControlTest : public ControlTest {
protected:
    void SetUp() override { open(kCombos); }
    LRESULT add(int id, const wchar_t* text) {
        return SendMessage(item(id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    void fill(int id, int count) {
        for (int i = 0; i < count; ++i) {
            const std::wstring text = L"Item " + std::to_wstring(10 + i);
            add(id, text.c_str());
        }
    }
    LRESULT selected(int id) { return SendMessage(item(id), CB_GETCURSEL, 0, 0); }
    bool tapItem(int id, int index) {
        RECT rect;
        return ComboBoxControl::ItemRect(item(id), index, rect) &&
               (TestDriver::Tap(rect.left + 4, rect.top + rect.height() / 2), true);
    }
};

TEST_F(ComboBoxControlTest, SortedAddReturnsTheInsertionIndexAndDataMovesWithItsItem) {
    struct Step {
        const wchar_t* text;
        LRESULT index;
    };
    for (const Step& s :
         {Step{L"beta", 0}, Step{L"Alpha", 0}, Step{L"alpha", 1}, Step{L"Gamma", 3}, Step{L"BETA", 3}}) {
        const LRESULT index = add(10, s.text);
        EXPECT_EQ(index, s.index) << "case-insensitive, after equal texts: " << s.text;
        SendMessage(item(10), CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.text));
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(GetComboItemText(item(10), i), reinterpret_cast<const wchar_t*>(SendMessage(
                                                     item(10), CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    }
    EXPECT_EQ(SendMessage(item(11), CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(L"z")), 0);
    EXPECT_EQ(SendMessage(item(11), CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(L"a")), 0) << "not sorted";
    EXPECT_EQ(SendMessage(item(10), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(L"gamma")),
              4);
    EXPECT_EQ(SendMessage(item(10), CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"BE")),
              2);
    EXPECT_EQ(SendMessage(item(10), CB_DELETESTRING, 0, 0), 4);
    EXPECT_EQ(SendMessage(item(10), CB_DELETESTRING, 9, 0), CB_ERR);
    SendMessage(item(10), CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(item(10), CB_GETCOUNT, 0, 0), 0);
}

TEST_F(ComboBoxControlTest, ItemTextCopiesEndWithinTheirSize) {
    add(10, L"Lisboa");
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(GetComboItemText(item(10), 0, buffer, 4), 3);
    EXPECT_EQ(std::wstring(buffer), L"Lis");
    EXPECT_EQ(GetComboItemText(item(10), 5, buffer, 4), CB_ERR);
    EXPECT_EQ(buffer[0], L'\0');
}

TEST_F(ComboBoxControlTest, SelectionSetInCodeSendsNothingAndKeepsItsItemThroughInserts) {
    fill(10, 3);
    EXPECT_EQ(SendMessage(item(10), CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(GetWindowText(item(10)), L"Item 11");
    add(10, L"Aaa");
    EXPECT_EQ(selected(10), 2) << "the selection follows its item";
    EXPECT_EQ(count(10, CBN_SELCHANGE), 0);
    EXPECT_EQ(SendMessage(item(10), CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
    EXPECT_EQ(selected(10), -1);
}

TEST_F(ComboBoxControlTest, ATapOpensTheListAndATapOnAnItemChoosesIt) {
    fill(10, 3);
    TestDriver::TapControl(item(10));
    RECT list;
    RECT field;
    ASSERT_TRUE(ComboBoxControl::ListRect(item(10), list));
    GetWindowRect(item(10), field);
    EXPECT_EQ(list.top, field.bottom) << "below the field";
    ASSERT_TRUE(tapItem(10, 2));
    EXPECT_EQ(selected(10), 2);
    EXPECT_EQ(count(10, CBN_SELCHANGE), 1);
    EXPECT_FALSE(ComboBoxControl::ListRect(item(10), list));
    TestDriver::TapControl(item(10));
    tapItem(10, 2);
    EXPECT_EQ(count(10, CBN_SELCHANGE), 1) << "the same item again is no change";
}

TEST_F(ComboBoxControlTest, ATapOutsideOrEscapeClosesWithoutAChange) {
    fill(10, 3);
    TestDriver::TapControl(item(10));
    TestDriver::TapControl(item(12));
    RECT list;
    EXPECT_FALSE(ComboBoxControl::ListRect(item(10), list));
    TestDriver::TapControl(item(10));
    TestDriver::Key(VK_ESCAPE);
    EXPECT_FALSE(ComboBoxControl::ListRect(item(10), list));
    EXPECT_TRUE(IsWindow(dialog)) << "Escape went to the list, not to the dialog";
    EXPECT_EQ(selected(10), -1);
    EXPECT_EQ(count(10, CBN_SELCHANGE), 0);
    EXPECT_EQ(count(12, BN_CLICKED), 0) << "the tap that closed the list is not a click";
}

TEST_F(ComboBoxControlTest, TheListOpensAboveWithoutRoomBelowAndScrolls) {
    fill(11, 12);
    TestDriver::TapControl(item(11));
    RECT list;
    RECT field;
    ASSERT_TRUE(ComboBoxControl::ListRect(item(11), list));
    GetWindowRect(item(11), field);
    EXPECT_EQ(list.bottom, field.top) << "above the field";
    RECT last;
    EXPECT_FALSE(ComboBoxControl::ItemRect(item(11), 11, last)) << "not shown before scrolling";
    TestDriver::Tap(list.right - 3, list.bottom - 4);
    TestDriver::Tap(list.right - 3, list.bottom - 4);
    ASSERT_TRUE(tapItem(11, 11));
    EXPECT_EQ(selected(11), 11);
}

TEST_F(ComboBoxControlTest, UpAndDownStepTheSelectionAndNotify) {
    fill(10, 3);
    TestDriver::TapControl(item(10));
    TestDriver::Key(VK_ESCAPE);
    TestDriver::Key(VK_DOWN);
    TestDriver::Key(VK_DOWN);
    TestDriver::Key(VK_UP);
    EXPECT_EQ(selected(10), 0);
    EXPECT_EQ(count(10, CBN_SELCHANGE), 3);
    TestDriver::Key(VK_RETURN); // opens
    TestDriver::Key(VK_DOWN);
    TestDriver::Key(VK_RETURN); // chooses
    EXPECT_EQ(selected(10), 1);
}

TEST_F(ComboBoxControlTest, ItsOwnNoticesMayEmptyAndRefillIt) {
    fill(10, 3);
    proc.on(WM_COMMAND, [this](HWND, WPARAM w, LPARAM) -> std::intptr_t {
        notices.push_back(Notice{LOWORD(w), HIWORD(w)});
        if (LOWORD(w) == 10 && HIWORD(w) == CBN_CLOSEUP) {
            SendMessage(item(10), CB_RESETCONTENT, 0, 0);
        }
        if (LOWORD(w) == 10 && HIWORD(w) == CBN_SELCHANGE) {
            SendMessage(item(10), CB_RESETCONTENT, 0, 0);
            fill(10, 2);
        }
        return 0;
    });
    TestDriver::TapControl(item(10));
    ASSERT_TRUE(tapItem(10, 2));
    EXPECT_EQ(SendMessage(item(10), CB_GETCOUNT, 0, 0), 0) << "emptied as it closed: nothing to choose";
    EXPECT_EQ(selected(10), -1);
    fill(10, 3);
    proc.on(WM_COMMAND, [this](HWND, WPARAM w, LPARAM) -> std::intptr_t {
        if (LOWORD(w) == 10 && HIWORD(w) == CBN_SELCHANGE) {
            SendMessage(item(10), CB_RESETCONTENT, 0, 0);
            fill(10, 2);
        }
        return 0;
    });
    TestDriver::Key(VK_DOWN);
    EXPECT_EQ(SendMessage(item(10), CB_GETCOUNT, 0, 0), 2) << "refilled from inside its change notice";
}

} // namespace
} // namespace plat::ui::test
