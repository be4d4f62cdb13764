// The trackbar (taps, drags, keys, clamped positions set in code) and the progress bar (its range and
// position, and an empty range that draws nothing done).
#include "DialogTestSupport.h"

#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ProgressControl.h"
#include "platform/ui/controls/TrackbarControl.h"

namespace plat::ui::test {
namespace {

// Loads one dialog holding a trackbar (id 10) and a progress bar (id 11), and drives them by
// simulated input or by messages. The fixture collects the low word of each WM_HSCROLL the dialog
// receives, so a test can tell which moves were notified. Results are read back as positions or,
// for the progress bar, as the colour of a painted pixel, which needs the queue to be idle first.
const char* const kSliders = R"(<dialog id="630" width="156" height="177" title="Sliders">
    <control id="10" class="msctls_trackbar32" x="4" y="4" width="148" height="16"/>
    <control id="11" class="msctls_progress32" x="4" y="30" width="148" height="10"/>
  </dialog>)";

class SliderControlsTest : public ControlTest {
protected:
    void SetUp() override {
        open(kSliders);
        proc.on(WM_HSCROLL, [this](HWND, WPARAM w, LPARAM) -> std::intptr_t {
            scrolls.push_back(LOWORD(w));
            return 0;
        });
    }
    LRESULT thumb() { return SendMessage(item(10), TBM_GETPOS, 0, 0); }
    std::vector<int> scrolls;
};

TEST_F(SliderControlsTest, TrackbarFollowsTapsDragsAndKeys) {
    RECT client;
    GetClientRect(item(10), client);
    // width() - 1 is the last column inside the control. No range was set, so the 100 read back is
    // the end of the default range.
    TestDriver::TapClient(item(10), client.width() - 1, client.height() / 2);
    EXPECT_EQ(thumb(), 100);
    RECT screen;
    GetWindowRect(item(10), screen);
    const int y = screen.top + client.height() / 2;
    // Press, Move and Release take screen points while TapClient takes client points, hence the
    // offsets from the window's rectangle.
    TestDriver::Press(screen.left + client.width() / 2, y);
    EXPECT_EQ(thumb(), 50);
    TestDriver::Move(screen.left - 40, y);
    EXPECT_EQ(thumb(), 0) << "a drag past the end clamps";
    TestDriver::Release(screen.left - 40, y);
    EXPECT_EQ(scrolls.back(), TB_ENDTRACK);
    // The drag left the thumb at 0, so the keys give 1, 2, then 1. Starting with Left would only
    // clamp at 0 and prove nothing.
    TestDriver::Key(VK_RIGHT);
    TestDriver::Key(VK_RIGHT);
    TestDriver::Key(VK_LEFT);
    EXPECT_EQ(thumb(), 1);
    EXPECT_EQ(GetFocus(), item(10)) << "Left and Right stay with the trackbar";
}

TEST_F(SliderControlsTest, TrackbarPositionsSetInCodeClampAndSendNothing) {
    // The range is packed as low word 10, high word 20, so 99 becomes 20 and -3 becomes 10.
    SendMessage(item(10), TBM_SETRANGE, 1, MAKELPARAM(10, 20));
    SendMessage(item(10), TBM_SETPOS, 1, 99);
    EXPECT_EQ(thumb(), 20);
    SendMessage(item(10), TBM_SETPOS, 1, -3);
    EXPECT_EQ(thumb(), 10);
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(SliderControlsTest, ProgressClampsAndAnEmptyRangeDrawsNothingDone) {
    const HWND bar = item(11);
    SendMessage(bar, PBM_SETRANGE32, 0, 10);
    SendMessage(bar, PBM_SETPOS, 15, 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 10);
    TestDriver::RunUntilIdle();
    RECT client;
    GetClientRect(bar, client);
    EXPECT_EQ(TestDriver::ClientPixel(bar, client.width() / 2, client.height() / 2),
              ControlPainter::kSelection);
    // Low and high are both 5, so position 5 is start and end at once and the span to divide by is
    // zero. The middle pixel, filled a moment ago, must return to the face colour.
    SendMessage(bar, PBM_SETRANGE32, 5, 5);
    SendMessage(bar, PBM_SETPOS, 5, 0);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(TestDriver::ClientPixel(bar, client.width() / 2, client.height() / 2), ControlPainter::kFace);
}

} // namespace
} // namespace plat::ui::test
