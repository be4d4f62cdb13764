// The "EDIT" class through real taps and keys: typing by style and limit, code that sets text, the
// editing keys and selection, the caret a tap places, focus notices, colours and multi-line fields.
#include "DialogTestSupport.h"

#include "platform/ui/InputPanel.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/EditControl.h"

namespace plat::ui::test {
namespace {

// Drives real edit controls in a modeless dialog and checks text, selection, notices and pixels. A
// test opens the dialog through field() or open(), acts on control 10 with taps, keys or messages,
// and reads the result back through the window messages an application would use. Notices pile up
// in the inherited vectors for as long as the fixture lives, so tests that count them clear them
// first where earlier steps would disturb the count. Opening also runs the loop until idle, so
// handlers for colour messages have to be set before it.
class EditControlTest : public ControlTest {
protected:
    // Puts the style text into the XML as it stands and returns control 10. The plain field 11 is
    // there to give the focus somewhere else to go.
    HWND field(const std::string& style) {
        const std::string xml = R"(<dialog id="600" width="156" height="177" title="Edit">
            <control id="10" class="EDIT" style=")" +
                                style + R"(" x="4" y="4" width="148" height="14"/>
            <control id="11" class="EDIT" x="4" y="30" width="148" height="14"/>
          </dialog>)";
        open(xml.c_str());
        return item(10);
    }
    std::wstring text() const { return GetWindowText(item(10)); }
    std::pair<std::uint32_t, std::uint32_t> selection() const {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        // The control writes through both pointers, so the variables have to be full 32-bit values
        // that live until SendMessage returns.
        SendMessage(item(10), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
};

TEST_F(EditControlTest, TypingFollowsTheStyleAndTheLimit) {
    struct Case {
        const char* style;
        std::size_t limit; // 0: none set
        const wchar_t* typed;
        const wchar_t* expected;
        int changes;
    };
    // The last column counts EN_CHANGE: a refused character sends none. Typing "1a2-" into a
    // number field keeps "12" and gives 2 changes, and the fourth letter of "abcd" is dropped at
    // limit 3. A password field still returns its real text.
    const Case cases[] = {
        {"ES_LEFT", 0, L"ab c", L"ab c", 4}, {"ES_NUMBER", 0, L"1a2-", L"12", 2},
        {"ES_LEFT", 3, L"abcd", L"abc", 3},  {"ES_UPPERCASE", 0, L"ab", L"AB", 2},
        {"ES_PASSWORD", 0, L"pw", L"pw", 2}, {"ES_READONLY", 0, L"x", L"", 0},
    };
    for (const Case& c : cases) {
        const HWND edit = field(c.style);
        if (c.limit != 0) {
            SendMessage(edit, EM_LIMITTEXT, c.limit, 0);
        }
        TestDriver::TapControl(edit);
        TestDriver::TypeText(c.typed);
        EXPECT_EQ(text(), c.expected) << c.style;
        EXPECT_EQ(count(10, EN_CHANGE), c.changes) << c.style;
        // The next round opens a new dialog with the same ids, so notices left over from this one
        // would be added to its count.
        DestroyWindow(dialog);
        notices.clear();
    }
}

TEST_F(EditControlTest, TextSetInCodeIsNotLimitedAndSendsNoChange) {
    const HWND edit = field("ES_NUMBER");
    SendMessage(edit, EM_LIMITTEXT, 2, 0);
    // Five letters break both the digits-only style and the limit of 2, yet all are kept: both
    // rules apply to typing alone.
    SetWindowText(edit, L"hello");
    EXPECT_EQ(text(), L"hello");
    EXPECT_EQ(count(10, EN_CHANGE), 0);
}

TEST_F(EditControlTest, SelectionAndTheEditingKeys) {
    const HWND edit = field("ES_LEFT");
    SetWindowText(edit, L"hello");
    TestDriver::TapControl(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(selection(), std::make_pair(0u, 5u));
    SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(selection().first, selection().second) << "-1 selects nothing";
    // Selects "el", which the typed X replaces: "hello" becomes "hXlo". From there Home and Delete
    // remove the h, End and backspace remove the o, and Left puts the caret between X and l for
    // the dash.
    SendMessage(edit, EM_SETSEL, 1, 3);
    TestDriver::TypeText(L"X");
    EXPECT_EQ(text(), L"hXlo");
    TestDriver::Key(VK_HOME);
    TestDriver::Key(VK_DELETE);
    EXPECT_EQ(text(), L"Xlo");
    TestDriver::Key(VK_END);
    TestDriver::TypeChar(L'\b');
    EXPECT_EQ(text(), L"Xl");
    TestDriver::Key(VK_LEFT);
    TestDriver::TypeText(L"-");
    EXPECT_EQ(text(), L"X-l");
}

TEST_F(EditControlTest, ATapPlacesTheCaretNearestThePoint) {
    const HWND edit = field("ES_LEFT");
    SetWindowText(edit, L"abcdef");
    RECT client;
    GetClientRect(edit, client);
    // One pixel from the left edge is nearest the position before the first letter; the tap near
    // the right edge below goes to the end of the text, position 6.
    TestDriver::TapClient(edit, 1, client.height() / 2);
    EXPECT_EQ(selection(), std::make_pair(0u, 0u));
    TestDriver::TapClient(edit, client.width() - 2, client.height() / 2);
    EXPECT_EQ(selection(), std::make_pair(6u, 6u));
}

TEST_F(EditControlTest, FocusSendsNoticesAndRaisesTheInputPanel) {
    field("ES_LEFT");
    TestDriver::TapControl(item(11));
    // Field 11 took the focus first so that the tap on 10 is a real change of focus. Clearing here
    // drops the notices of that setup.
    notices.clear();
    SHSipPreference(dialog, SIP_DOWN);
    // Read after the panel was sent down, so that only requests caused by the tap below raise the
    // count.
    const int before = InputPanel::Last().count;
    TestDriver::TapControl(item(10));
    EXPECT_EQ(count(10, EN_SETFOCUS), 1);
    EXPECT_EQ(count(11, EN_KILLFOCUS), 1);
    EXPECT_EQ(InputPanel::Last().preference, SIP_UP);
    EXPECT_GT(InputPanel::Last().count, before);
    TestDriver::TapControl(item(11));
    EXPECT_EQ(count(10, EN_KILLFOCUS), 1);
    EXPECT_EQ(count(11, EN_SETFOCUS), 1);
}

TEST_F(EditControlTest, ReadOnlyAndDisabledFieldsAskForStaticColours) {
    LRESULT answer = 1; // TRUE: the handler means "default colours"
    std::vector<UINT> asked;
    // The answer is captured by reference, so the test can switch from TRUE to a real brush
    // without setting the handler again.
    proc.on(WM_CTLCOLORSTATIC, [&](HWND, WPARAM, LPARAM) -> std::intptr_t {
        asked.push_back(WM_CTLCOLORSTATIC);
        return answer;
    });
    proc.on(WM_CTLCOLOREDIT, [&](HWND, WPARAM, LPARAM) -> std::intptr_t {
        asked.push_back(WM_CTLCOLOREDIT);
        return 0;
    });
    const HWND edit = field("ES_READONLY");
    EXPECT_EQ(asked.front(), static_cast<UINT>(WM_CTLCOLORSTATIC));
    EXPECT_EQ(TestDriver::ClientPixel(edit, 20, 7), ControlPainter::kReadOnlyFace) << "TRUE names no brush";
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    answer = static_cast<LRESULT>(red.value);
    // Read-only is taken away before the field is disabled, so the static colours below can come
    // only from its being disabled.
    SendMessage(edit, EM_SETREADONLY, 0, 0);
    EnableWindow(edit, false);
    // Cleared after both changes but before the idle turn paints, so the list holds just the
    // request made by that repaint.
    asked.clear();
    TestDriver::RunUntilIdle();
    EXPECT_EQ(asked, std::vector<UINT>{WM_CTLCOLORSTATIC}) << "a disabled field is static too";
    EXPECT_EQ(TestDriver::ClientPixel(edit, 20, 7), RGB(255, 0, 0));
    DeleteObject(red);
}

TEST_F(EditControlTest, MultiLineFieldsWrapTakeEnterAndScroll) {
    open(R"(<dialog id="601" width="156" height="177" title="Notes">
        <control id="10" class="EDIT" style="ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL" x="4" y="4" width="100" height="24"/>
      </dialog>)");
    const HWND edit = item(10);
    TestDriver::TapControl(edit);
    TestDriver::TypeText(L"one two three four five six seven");
    // How many lines the text wraps into depends on the font, so the test compares with this count
    // instead of a fixed number.
    const LRESULT wrapped = SendMessage(edit, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(wrapped, 1);
    TestDriver::Key(VK_RETURN);
    TestDriver::TypeText(L"x");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), wrapped + 1);
    EXPECT_NE(text().find(L"\nx"), std::wstring::npos);
    EXPECT_GT(EditControl::State(edit)->firstLine, 0u) << "the caret's line is scrolled into view";
}

} // namespace
} // namespace plat::ui::test
