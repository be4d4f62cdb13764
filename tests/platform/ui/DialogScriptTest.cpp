// The test driver's own failures: a step whose dialog never comes, a dialog left open after the last
// step, and a box nobody expected are reported and cancelled, so the test goes on instead of hanging.
#include "DialogTestSupport.h"

namespace plat::ui::test {
namespace {

// Runs dialogs and message boxes that the driver cannot finish as scripted and checks what it
// reports. The tests that expect trouble, and the caption test, swap in a failure handler that
// collects messages in the fixture, so a failure can be asserted on instead of failing the test.
// DialogBoxIndirectParam and MessageBox block until their window ends, so steps, expected boxes
// and handler have to be in place before the call. Nothing presses the Go button of kOne, so only
// the driver's cancel ends that dialog.
const char* const kOne = R"(<dialog id="700" width="156" height="177" title="One">
    <control id="11" class="BUTTON" text="Go" x="4" y="4" width="60" height="14"/>
  </dialog>)";

class DialogScriptTest : public UiTest {
protected:
    std::vector<std::string> failures;
};

TEST_F(DialogScriptTest, AStepWaitingForAnotherDialogFailsAndCancels) {
    DialogScript script;
    script.SetFailureHandler([&](const std::string& message) { failures.push_back(message); });
    // kOne has id 700, so this step never matches; a result of 1 instead of IDCANCEL would mean it
    // ran on the wrong dialog.
    script.On(999, [](HWND dlg) { EndDialog(dlg, 1); });
    TestDialogProc proc;
    EXPECT_EQ(DialogBoxIndirectParam(ParseTemplate(kOne), {}, proc.proc(), 0), IDCANCEL);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("waited in vain for dialog 999"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("dialog 700 \"One\""), std::string::npos) << "says what is up";
    EXPECT_NE(failures[0].find("11 BUTTON \"Go\""), std::string::npos) << "one line per control";
}

TEST_F(DialogScriptTest, ADialogStillOpenAfterTheLastStepFailsAndCancels) {
    DialogScript script;
    script.SetFailureHandler([&](const std::string& message) { failures.push_back(message); });
    // The step matches and is used up but leaves the dialog open, which is why Finished() is true
    // below although a failure was reported.
    script.On(700, [](HWND) {});
    TestDialogProc proc;
    EXPECT_EQ(DialogBoxIndirectParam(ParseTemplate(kOne), {}, proc.proc(), 0), IDCANCEL);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("still open after the last step"), std::string::npos) << failures[0];
    EXPECT_TRUE(script.Finished());
}

TEST_F(DialogScriptTest, BoxesComeInOrderAndAnUnexpectedOneIsDismissed) {
    BoxQueue boxes;
    boxes.SetFailureHandler([&](const std::string& message) { failures.push_back(message); });
    boxes.ExpectBox(L"Save?", IDYES);
    EXPECT_EQ(MessageBox({}, L"Save?", L"App", MB_YESNO), IDYES);
    EXPECT_TRUE(failures.empty());
    // The only expected box was used up above. A Yes/No box has no Cancel button, so its dismissal
    // comes back as IDNO.
    EXPECT_EQ(MessageBox({}, L"Surprise", L"App", MB_YESNO), IDNO);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("unexpected box \"Surprise\""), std::string::npos);
    boxes.ExpectBox(L"Later", IDOK);
    EXPECT_EQ(boxes.Pending(), std::vector<std::wstring>{L"Later"});
    EXPECT_EQ(MessageBox({}, L"Later", L"App", MB_OK), IDOK);
    EXPECT_TRUE(boxes.Pending().empty());
}

TEST_F(DialogScriptTest, ABoxIsAStepByItsCaption) {
    DialogScript script;
    script.SetFailureHandler([&](const std::string& message) { failures.push_back(message); });
    // The step is found by the caption "Question", not by the text "Really?". The key is posted,
    // so the step returns before the box handles it.
    script.On(L"Question", [](HWND box) { PostMessage(box, WM_KEYDOWN, VK_ESCAPE, 0); });
    // The box's own keys end it: Escape on a Yes/No box is No.
    const int answer = MessageBox({}, L"Really?", L"Question", MB_YESNO);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures[0]);
    EXPECT_NE(answer, IDYES);
}

} // namespace
} // namespace plat::ui::test
