// The up-down control with its buddy: the clamped position read back from what was typed, taps and
// arrow keys that step and clamp (or wrap), the range's words, and the notices.
#include "DialogTestSupport.h"

#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/UpDownControl.h"

namespace plat::ui::test {
namespace {

// Pairs a number edit with an up-down control in a dialog and checks the position, the edit's text
// and the notices. UDS_AUTOBUDDY takes the control before it as buddy, so the order of the two
// elements matters. SetUp sets the range 0 to 100 before the position 50. The position is read
// back through the buddy's text, so changing that text changes the next answer.
const char* const kSpin = R"(<dialog id="620" width="156" height="177" title="Spin">
    <control id="10" class="EDIT" style="ES_NUMBER" x="4" y="4" width="60" height="14"/>
    <control id="11" class="msctls_updown32" style="UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS" x="0" y="0" width="10" height="14"/>
  </dialog>)";

class UpDownControlTest : public ControlTest {
protected:
    void SetUp() override {
        open(kSpin);
        SendMessage(item(11), UDM_SETRANGE, 0, MAKELPARAM(100, 0));
        SendMessage(item(11), UDM_SETPOS, 0, MAKELPARAM(50, 0));
    }
    LRESULT position() { return SendMessage(item(11), UDM_GETPOS, 0, 0); }
};

TEST_F(UpDownControlTest, GetPosGivesTheClampedBuddyOrTheLastPosition) {
    struct Case {
        const wchar_t* typed;
        LRESULT expected;
    };
    // The cases build on each other. 42 is stored; the empty text and "abc" are no numbers, so 42
    // stands. 99999 clamps to 100, "-" keeps that 100, and -5 clamps to 0.
    for (const Case& c : {Case{L"42", 42}, Case{L"", 42}, Case{L"abc", 42}, Case{L"99999", 100},
                          Case{L"-", 100}, Case{L"-5", 0}}) {
        SetWindowText(item(10), c.typed);
        EXPECT_EQ(position(), c.expected) << "\"" << c.typed << "\"";
        // The high word is the error flag of UDM_GETPOS; it stays 0 here even for text that is no
        // number.
        EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(position())), 0);
        EXPECT_EQ(GetWindowText(item(10)), c.typed) << "the typed text stays";
    }
}

TEST_F(UpDownControlTest, TheBuddyIsTheControlBeforeAndShowsThePosition) {
    EXPECT_EQ(HwndFromParam(static_cast<std::uintptr_t>(SendMessage(item(11), UDM_GETBUDDY, 0, 0))),
              item(10));
    EXPECT_EQ(GetWindowText(item(10)), L"50");
    RECT buddy;
    RECT arrows;
    GetWindowRect(item(10), buddy);
    GetWindowRect(item(11), arrows);
    EXPECT_EQ(buddy.right, arrows.left) << "aligned at the buddy's right";
    EXPECT_EQ(SendMessage(item(11), UDM_GETRANGE, 0, 0), MAKELPARAM(100, 0)) << "the low word is the maximum";
}

TEST_F(UpDownControlTest, TapsAndArrowKeysStepAndClamp) {
    RECT client;
    GetClientRect(item(11), client);
    // A tap near the top edge steps up, one near the bottom edge steps down: 50, 51, then 50 and
    // 49.
    TestDriver::TapClient(item(11), client.width() / 2, 1);
    EXPECT_EQ(position(), 51);
    TestDriver::TapClient(item(11), client.width() / 2, client.height() - 2);
    TestDriver::TapClient(item(11), client.width() / 2, client.height() - 2);
    EXPECT_EQ(position(), 49);
    SetWindowText(item(10), L"99999");
    TestDriver::TapClient(item(11), client.width() / 2, 1);
    EXPECT_EQ(position(), 100) << "a step from past the end clamps";
    EXPECT_EQ(GetWindowText(item(10)), L"100");
    TestDriver::TapControl(item(10));
    TestDriver::Key(VK_DOWN);
    EXPECT_EQ(position(), 99);
    // Four taps and one key. The tap that only clamped to 100 sent its notice too.
    EXPECT_EQ(std::count(notifies.begin(), notifies.end(), UDN_DELTAPOS), 5);
}

TEST_F(UpDownControlTest, ADeltaNoticeAnsweredNonZeroKeepsThePosition) {
    proc.on(WM_NOTIFY, [](HWND dlg, WPARAM, LPARAM) -> std::intptr_t {
        // A dialog procedure's return value only says the message was handled; the answer for the
        // sender goes through DWL_MSGRESULT.
        SetWindowLong(dlg, DWL_MSGRESULT, 1);
        return 1;
    });
    RECT client;
    GetClientRect(item(11), client);
    TestDriver::TapClient(item(11), client.width() / 2, 1);
    EXPECT_EQ(position(), 50);
}

} // namespace
} // namespace plat::ui::test
