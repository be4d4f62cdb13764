// The dialog manager: modal loops and their owners, results of the dialog procedure, the first focus,
// the dialog keys, nesting, quits, threads, the end of a dialog and the shell's setup.
#include "DialogTestSupport.h"

#include "platform/ui/InputPanel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/controls/ButtonControl.h"

#include <atomic>
#include <thread>

namespace plat::ui::test {
namespace {

constexpr std::intptr_t TRUE = 1;
constexpr std::intptr_t FALSE = 0;

const char* const kButtons = R"(<dialog id="500" width="156" height="177" title="Buttons">
    <control id="-1" class="STATIC" text="Pick" x="4" y="4" width="100" height="10"/>
    <control id="11" class="BUTTON" text="First" x="4" y="20" width="60" height="14"/>
    <control id="12" class="BUTTON" text="Off" style="WS_DISABLED" x="4" y="40" width="60" height="14"/>
    <control id="13" class="BUTTON" text="Hidden" style="NOT WS_VISIBLE" x="4" y="60" width="60" height="14"/>
    <control id="14" class="BUTTON" text="Check" style="BS_AUTOCHECKBOX" x="4" y="80" width="60" height="14"/>
    <control id="15" class="BUTTON" text="Last" x="4" y="100" width="60" height="14"/>
  </dialog>)";

const char* const kInner = R"(<dialog id="501" width="156" height="177" title="Inner">
    <control id="21" class="BUTTON" text="Go" x="4" y="20" width="60" height="14"/>
  </dialog>)";

class DialogManagerTest : public DialogTest {
protected:
    void SetUp() override { owner = recorder.topLevel(); }
    HWND owner;
};

TEST_F(DialogManagerTest, ModalDialogDisablesItsOwnerUntilEndDialog) {
    TestDialogProc proc;
    HWND seen;
    script->On(500, [&](HWND dlg) {
        seen = dlg;
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_TRUE(IsWindowVisible(dlg));
        EXPECT_EQ(GetActiveWindow(), dlg);
        EndDialog(dlg, 42);
    });
    EXPECT_EQ(DialogBoxIndirectParam(ParseTemplate(kButtons), owner, proc.proc(), 0), 42);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_TRUE(script->Finished());
}

TEST_F(DialogManagerTest, AnOwnerThatWasDisabledStaysDisabled) {
    EnableWindow(owner, false);
    TestDialogProc proc;
    script->On(500, [](HWND dlg) { EndDialog(dlg, 1); });
    DialogBoxIndirectParam(ParseTemplate(kButtons), owner, proc.proc(), 0);
    EXPECT_FALSE(IsWindowEnabled(owner));
}

TEST_F(DialogManagerTest, MissingTemplateOrStaleParentGivesMinusOne) {
    TestDialogProc proc;
    EXPECT_EQ(DialogBoxParam(99999, owner, proc.proc(), 0), -1);
    const HWND stale = recorder.topLevel();
    DestroyWindow(stale);
    EXPECT_EQ(DialogBoxIndirectParam(ParseTemplate(kButtons), stale, proc.proc(), 0), -1);
    EXPECT_EQ(proc.count(WM_INITDIALOG), 0);
}

TEST_F(DialogManagerTest, InitDialogComesOnceWhenEveryControlHasTheDialogFont) {
    TestDialogProc proc;
    LPARAM param = 0;
    proc.on(WM_INITDIALOG, [&](HWND dlg, WPARAM, LPARAM l) {
        param = l;
        for (int id : {11, 12, 13, 14, 15}) {
            const HWND control = GetDlgItem(dlg, id);
            EXPECT_TRUE(control) << id;
            EXPECT_EQ(SendMessage(control, WM_GETFONT, 0, 0), static_cast<LRESULT>(GetDialogFont().value));
        }
        return TRUE;
    });
    const HWND dlg = CreateDialogIndirectParam(ParseTemplate(kButtons), owner, proc.proc(), 77);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(proc.count(WM_INITDIALOG), 1);
    EXPECT_EQ(param, 77);
}

TEST_F(DialogManagerTest, TheProcedureResultFollowsTheMessageKind) {
    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    struct Case {
        const char* name;
        UINT message;
        std::intptr_t returned;
        std::intptr_t msgResult; // -1: not set
        LRESULT expected;
    };
    const Case cases[] = {
        {"notify with a result", WM_NOTIFY, TRUE, 5, 5},
        {"notify that sets nothing answers 0", WM_NOTIFY, TRUE, -1, 0},
        {"FALSE is the default handling", WM_NOTIFY, FALSE, 9, 0},
        {"colour returns the brush itself", WM_CTLCOLORSTATIC, static_cast<std::intptr_t>(brush.value), 7,
         static_cast<LRESULT>(brush.value)},
        {"colour FALSE gives no brush", WM_CTLCOLORSTATIC, FALSE, -1, 0},
    };
    const Case* current = nullptr;
    TestDialogProc proc;
    for (UINT message : {WM_NOTIFY, WM_CTLCOLORSTATIC}) {
        proc.on(message, [&](HWND dlg, WPARAM, LPARAM) {
            if (current->msgResult >= 0) {
                SetWindowLong(dlg, DWL_MSGRESULT, current->msgResult);
            }
            return current->returned;
        });
    }
    const HWND dlg = CreateDialogIndirectParam(ParseTemplate(kButtons), owner, proc.proc(), 0);
    for (const Case& c : cases) {
        current = &c;
        // Left over from an earlier answer (a custom draw's 0x20): it must not leak into the next one.
        SetWindowLong(dlg, DWL_MSGRESULT, 0x20);
        EXPECT_EQ(SendMessage(dlg, c.message, 0, 0), c.expected) << c.name;
    }
    SetWindowLong(dlg, DWL_USER, 1234);
    EXPECT_EQ(GetWindowLong(dlg, DWL_USER), 1234);
    DeleteObject(brush);
}

TEST_F(DialogManagerTest, TrueFromInitDialogFocusesTheFirstTabStopUnlessTheProcedureChose) {
    struct Case {
        bool setsFocus;
        int expectedId;
    };
    for (const Case& c : {Case{false, 11}, Case{true, 15}}) {
        TestDialogProc proc;
        proc.on(WM_INITDIALOG, [&](HWND dlg, WPARAM, LPARAM) {
            if (c.setsFocus) {
                SetFocus(GetDlgItem(dlg, 15));
            }
            return TRUE;
        });
        int focused = 0;
        script->On(500, [&](HWND dlg) {
            focused = GetDlgCtrlID(GetFocus());
            EndDialog(dlg, 1);
        });
        DialogBoxIndirectParam(ParseTemplate(kButtons), owner, proc.proc(), 0);
        EXPECT_EQ(focused, c.expectedId) << c.setsFocus;
    }
}

TEST_F(DialogManagerTest, TabWalksVisibleEnabledTabStopsAndWraps) {
    TestDialogProc proc;
    proc.on(WM_INITDIALOG, [](HWND, WPARAM, LPARAM) { return TRUE; });
    std::vector<int> order;
    script->On(500, [&](HWND dlg) {
        for (int i = 0; i < 4; ++i) {
            order.push_back(GetDlgCtrlID(GetFocus()));
            TestDriver::Key(VK_TAB);
        }
        EndDialog(dlg, 1);
    });
    DialogBoxIndirectParam(ParseTemplate(kButtons), owner, proc.proc(), 0);
    EXPECT_EQ(order, (std::vector<int>{11, 14, 15, 11}));
}

TEST_F(DialogManagerTest, EnterEscapeAndCloseGiveTheirCommands) {
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        std::intptr_t result;
    };
    const Case cases[] = {
        {"Enter on a check box gives IDOK",
         [](HWND dlg) {
             SetFocus(GetDlgItem(dlg, 14));
             TestDriver::Key(VK_RETURN);
         },
         IDOK},
        {"Enter on a push button clicks it",
         [](HWND dlg) {
             SetFocus(GetDlgItem(dlg, 15));
             TestDriver::Key(VK_RETURN);
         },
         15},
        {"Escape gives IDCANCEL", [](HWND) { TestDriver::Key(VK_ESCAPE); }, IDCANCEL},
        {"WM_CLOSE gives IDCANCEL", [](HWND dlg) { PostMessage(dlg, WM_CLOSE, 0, 0); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        TestDialogProc proc;
        proc.endOn({IDOK, IDCANCEL, 15});
        script->On(500, c.act);
        EXPECT_EQ(DialogBoxIndirectParam(ParseTemplate(kButtons), owner, proc.proc(), 0), c.result) << c.name;
    }
}

TEST_F(DialogManagerTest, DialogInDialogInBoxNestAndUnwindInOrder) {
    TestDialogProc outer;
    TestDialogProc inner;
    HWND outerWindow;
    script->On(500, [&](HWND dlg) {
        outerWindow = dlg;
        EXPECT_EQ(DialogBoxIndirectParam(ParseTemplate(kInner), dlg, inner.proc(), 0), 7);
        EXPECT_TRUE(IsWindowEnabled(dlg));
        EXPECT_EQ(GetActiveWindow(), dlg);
        EndDialog(dlg, 3);
    });
    script->On(501, [&](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(outerWindow));
        EXPECT_EQ(MessageBox(dlg, L"Sure?", L"Inner", MB_YESNO), IDYES);
        EXPECT_TRUE(IsWindowEnabled(dlg)) << "the box gave its owner back";
        EndDialog(dlg, 7);
    });
    boxes.ExpectBox(L"Sure?", IDYES);
    EXPECT_EQ(DialogBoxIndirectParam(ParseTemplate(kButtons), owner, outer.proc(), 0), 3);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogManagerTest, AQuitEndsBothLoopsAsCancelAndGoesOnOutward) {
    TestDialogProc outer;
    TestDialogProc inner;
    std::intptr_t innerResult = 0;
    script->On(500, [&](HWND dlg) {
        innerResult = DialogBoxIndirectParam(ParseTemplate(kInner), dlg, inner.proc(), 0);
    });
    script->On(501, [](HWND) { PostQuitMessage(3); });
    EXPECT_EQ(DialogBoxIndirectParam(ParseTemplate(kButtons), owner, outer.proc(), 0), IDCANCEL);
    EXPECT_EQ(innerResult, IDCANCEL);
    MSG msg;
    ASSERT_TRUE(PeekMessage(msg, {}, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(DialogManagerTest, ADialogRunsOnASecondThreadWithoutAParent) {
    script->On(501, [](HWND dlg) { EndDialog(dlg, 9); });
    std::intptr_t result = 0;
    std::atomic<bool> done{false};
    std::thread gui([&] {
        TestDialogProc proc;
        result = DialogBoxIndirectParam(ParseTemplate(kInner), {}, proc.proc(), 0);
        done = true;
    });
    // This thread keeps answering: the dialog's end activates the owner window here.
    while (!done) {
        TestDriver::RunUntilIdle();
        std::this_thread::yield();
    }
    gui.join();
    EXPECT_EQ(result, 9);
}

TEST_F(DialogManagerTest, NcDestroyIsTheLastMessageAndTheHandleNeverRecurs) {
    TestDialogProc proc;
    const HWND dlg = CreateDialogIndirectParam(ParseTemplate(kButtons), owner, proc.proc(), 0);
    DestroyWindow(dlg);
    EXPECT_EQ(proc.seen().back(), WM_NCDESTROY);
    const std::size_t count = proc.seen().size();
    EXPECT_EQ(SendMessage(dlg, WM_COMMAND, IDOK, 0), 0);
    EXPECT_FALSE(PostMessage(dlg, WM_COMMAND, IDOK, 0));
    TestDialogProc other;
    const HWND next = CreateDialogIndirectParam(ParseTemplate(kButtons), owner, other.proc(), 0);
    EXPECT_NE(next, dlg);
    EXPECT_EQ(proc.seen().size(), count) << "no handler runs for a dead dialog";
}

TEST_F(DialogManagerTest, ShInitDialogFillsTheWorkAreaAndDoneSendsOk) {
    TestDialogProc proc;
    proc.endOn({IDOK});
    proc.on(WM_INITDIALOG, [](HWND dlg, WPARAM, LPARAM) {
        SHINITDLGINFO info;
        info.hDlg = dlg;
        info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
        EXPECT_TRUE(SHInitDialog(info));
        return TRUE;
    });
    const char* small = R"(<dialog id="502" width="100" height="50" title="Small"/>)";
    script->On(502, [&](HWND dlg) {
        RECT rect;
        GetWindowRect(dlg, rect);
        EXPECT_EQ(rect, Screen::Get().workArea());
        EXPECT_EQ(TrayIcon::Title(), L"Small");
        EXPECT_EQ(InputPanel::Last().preference, SIP_DOWN);
        RECT ok;
        ASSERT_TRUE(TrayIcon::OkRect(ok));
        TestDriver::Tap(ok.left + ok.width() / 2, ok.top + ok.height() / 2);
    });
    EXPECT_EQ(DialogBoxIndirectParam(ParseTemplate(small), owner, proc.proc(), 0), IDOK);
    EXPECT_EQ(TrayIcon::Title(), L"");
}

TEST_F(DialogManagerTest, ItemCallsReadAndSetControlsById) {
    TestDialogProc proc;
    const HWND dlg = CreateDialogIndirectParam(ParseTemplate(kButtons), owner, proc.proc(), 0);
    EXPECT_TRUE(SetDlgItemText(dlg, 11, L"Hello"));
    wchar_t buffer[4];
    EXPECT_EQ(GetDlgItemText(dlg, 11, buffer, 4), 3u);
    EXPECT_EQ(std::wstring(buffer), L"Hel");
    struct Case {
        const wchar_t* text;
        bool isSigned;
        bool translated;
        int value;
    };
    for (const Case& c :
         {Case{L"42", false, true, 42}, Case{L"-5", true, true, -5}, Case{L"-5", false, false, 0},
          Case{L"", true, false, 0}, Case{L"abc", true, false, 0}, Case{L"99999999999", true, false, 0}}) {
        SetDlgItemText(dlg, 11, c.text);
        bool translated = !c.translated;
        EXPECT_EQ(GetDlgItemInt(dlg, 11, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    EXPECT_TRUE(CheckDlgButton(dlg, 14, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 14), BST_CHECKED);
    EXPECT_TRUE(proc.commands().empty()) << "setting a check in code sends nothing";
}

} // namespace
} // namespace plat::ui::test
