// The time picker: the clock's local time at the start, the format, invalid times refused, a tap that
// picks a field, Up and Down that wrap it and two digits that set it.
#include "DialogTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/ui/controls/TimePickerControl.h"

namespace plat::ui::test {
namespace {

// Opens a dialog holding one time picker on a virtual clock and checks it by messages, taps and
// keys. The clock is put in place before the dialog opens, because the picker takes its starting
// time from it. That start, 23:58, lies one step from the hour's wrap and two from the minute's.
// After each action the tests read the time or the text back from the control.
const char* const kPicker = R"(<dialog id="640" width="156" height="177" title="Time">
    <control id="10" class="SysDateTimePick32" style="DTS_TIMEFORMAT | DTS_UPDOWN" x="4" y="4" width="80" height="14"/>
  </dialog>)";

class TimePickerControlTest : public ControlTest {
protected:
    void SetUp() override {
        clock = std::make_shared<VirtualClock>(SystemTime{2024, 5, 3, 10, 23, 58, 0, 0});
        scoped = std::make_unique<ScopedClock>(clock);
        open(kPicker);
        // This format has two fields, hours and minutes, which the arrow keys and digits below
        // move between.
        SendMessage(item(10), DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(L"HH:mm"));
    }
    // Also fails the test when the control does not report a valid time.
    SYSTEMTIME time() {
        SYSTEMTIME t;
        EXPECT_EQ(SendMessage(item(10), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)),
                  static_cast<LRESULT>(GDT_VALID));
        return t;
    }
    std::shared_ptr<VirtualClock> clock;
    std::unique_ptr<ScopedClock> scoped;
};

TEST_F(TimePickerControlTest, StartsAtTheLocalTimeAndShowsTheFormat) {
    EXPECT_EQ(time().hour, 23);
    EXPECT_EQ(time().minute, 58);
    EXPECT_EQ(GetWindowText(item(10)), L"23:58");
    SendMessage(item(10), DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(L"h:mm tt"));
    EXPECT_EQ(GetWindowText(item(10)), L"11:58 PM");
}

TEST_F(TimePickerControlTest, RefusesAnInvalidTime) {
    // Only the hour differs from a time the control holds, so a refusal can come from nothing but
    // the 24.
    SYSTEMTIME bad = time();
    bad.hour = 24;
    EXPECT_EQ(SendMessage(item(10), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)), 0);
    EXPECT_EQ(time().hour, 23);
    SYSTEMTIME good = time();
    good.hour = 7;
    EXPECT_EQ(SendMessage(item(10), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&good)), 1);
    EXPECT_EQ(GetWindowText(item(10)), L"07:58");
    EXPECT_TRUE(notifies.empty()) << "set in code";
}

TEST_F(TimePickerControlTest, KeysWrapTheChosenFieldAndTwoDigitsSetIt) {
    TestDriver::TapClient(item(10), 3, 7); // the hours
    TestDriver::Key(VK_UP);
    EXPECT_EQ(time().hour, 0) << "23 wraps to 0";
    TestDriver::Key(VK_RIGHT);
    TestDriver::Key(VK_UP);
    TestDriver::Key(VK_UP);
    EXPECT_EQ(time().minute, 0) << "58, 59, 0";
    EXPECT_EQ(time().hour, 0) << "a field wraps alone";
    TestDriver::Key(VK_LEFT);
    TestDriver::TypeText(L"17");
    EXPECT_EQ(time().hour, 17);
    // No key is pressed between 17 and 45: the second digit completes the hours and moves the
    // selection on.
    TestDriver::TypeText(L"45");
    EXPECT_EQ(time().minute, 45) << "the digits went on to the minutes";
    // The second digit of 45 leaves the minutes chosen, so one step left is the hours again.
    TestDriver::Key(VK_LEFT);
    TestDriver::TypeText(L"39");
    EXPECT_EQ(time().hour, 9) << "39 is no hour: the last digit stands";
    EXPECT_GT(std::count(notifies.begin(), notifies.end(), DTN_DATETIMECHANGE), 0);
}

TEST_F(TimePickerControlTest, ATapPicksTheFieldUnderIt) {
    RECT client;
    GetClientRect(item(10), client);
    TestDriver::TapClient(item(10), client.width() / 2 - 10, 7);
    const auto state = TimePickerControl::State(item(10));
    // The selected piece is compared by its format text, so the test does not depend on the
    // field's index.
    EXPECT_EQ(state->pieces[static_cast<std::size_t>(state->selectedField)].text, L"mm");
    TestDriver::Key(VK_DOWN);
    EXPECT_EQ(time().minute, 57);
}

} // namespace
} // namespace plat::ui::test
