// The text viewer dialog: the title, the file's text read-only with nothing selected (a byte-order mark
// left out, a UTF-8 file whole, a missing file nothing), its bar, and help shown in it once installed.
#include "dialogs/TextFileDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "FixtureDialogs.h"
#include "dialogs/DialogSoftKeys.h"
#include "foundation/Translator.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/EditControl.h"
#include "windows/TextViewerWindow.h"

namespace {

using namespace plat::ui;

// The dialog gets this phone path as it stands; the tests reach the same file on the host through
// plat::HostPath.
constexpr const wchar_t* kPhonePath = L"\\My Documents\\viewer.txt";

// Builds little-endian UTF-16: the mark FF FE, then the low byte of each character before its high
// byte, so 'F' (0x46) is written as 46 00. Only the low 16 bits of a wchar_t are kept and no
// surrogate pairs are made, so the text has to stay within U+FFFF.
std::vector<std::uint8_t> Utf16WithMark(const std::wstring& text) {
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    for (const wchar_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
    return bytes;
}

// Takes the bytes over unchanged and adds no mark; a test that wants one puts EF BB BF into the
// string itself.
std::vector<std::uint8_t> Utf8(const std::string& text) {
    return {text.begin(), text.end()};
}

// Tests follow one pattern: write the file, queue handlers on the script, then run the dialog with
// DoModal. The handlers have to be queued first, because DoModal returns only once the dialog has
// ended, and it is a handler's soft key that ends it.
class TextFileDialogTest : public DialogFixture {
protected:
    // The removal's error is ignored because a test need not have written the file. The text
    // viewer is static state of CHelpSupport, so it is emptied here; otherwise a viewer installed
    // by one test would still be in place for the next.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove(plat::HostPath(kPhonePath), ignored);
        CHelpSupport::SetTextViewer({});
        DialogFixture::TearDown();
    }
    // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
    // runs on.
    void Write(const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(plat::MakeDirectories(plat::HostPath(kPhonePath).parent_path()));
        ASSERT_TRUE(plat::WriteFileBytes(plat::HostPath(kPhonePath), bytes));
    }
    // Opens the viewer on the file and reads what its edit shows.
    std::wstring Shown(const std::wstring& path) {
        // A start value no file here contains. The missing-file case expects an empty text, and
        // without this value it would also pass if the handler never ran.
        std::wstring shown = L"(not opened)";
        CTextFileDialog dialog(HWND{}, CTextFileDialog::kTemplates.ForDialog(), L"Title", path);
        // Capturing by reference works because the handler runs inside the DoModal call below,
        // while shown is still alive.
        script->On(CTextFileDialog::kTemplates.ForDialog(), [&](HWND dlg) {
            const HWND edit = GetDlgItem(dlg, CTextFileDialog::kTextEdit);
            shown = GetWindowText(edit);
            EXPECT_EQ(GetWindowText(dlg), L"Title");
            EXPECT_NE(GetWindowLong(edit, GWL_STYLE) & ES_READONLY, 0);
            // The two start out different, so the equality check fails if EM_GETSEL writes nothing
            // back.
            std::uint32_t start = 1, end = 0;
            SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, end) << "nothing selected";
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(dialog.DoModal(), 0);
        return shown;
    }
};

TEST_F(TextFileDialogTest, ShowsTheWholeTextAndOnlyLeavesOutAByteOrderMark) {
    Write(Utf16WithMark(L"First line\r\nSecond line"));
    // The mark is gone and the file's \r\n is read back from the edit as a single \n.
    EXPECT_EQ(Shown(kPhonePath), L"First line\nSecond line");
    // A UTF-8 file has no mark to skip: its first character stays.
    Write(Utf8("Änderungen\nzwei"));
    // The first character takes two bytes in UTF-8, so a reader that dropped a fixed number of
    // leading bytes would damage it.
    EXPECT_EQ(Shown(kPhonePath), L"\u00c4nderungen\nzwei");
    // The escape \xBF ends here because 'm' is no hex digit. A text starting with a letter from a
    // to f would be drawn into the escape.
    Write(Utf8("\xEF\xBB\xBFmarked"));
    EXPECT_EQ(Shown(kPhonePath), L"marked");
    EXPECT_EQ(Shown(L"\\My Documents\\missing.txt"), L"") << "a missing file leaves the viewer empty";
}

TEST_F(TextFileDialogTest, ItsBarKeepsItsResourceTextsAndTheRightKeyOpensNothing) {
    Write(Utf8("text"));
    CTextFileDialog dialog(HWND{}, CTextFileDialog::kTemplates.ForDialog(), L"Title", kPhonePath);
    script->On(CTextFileDialog::kTemplates.ForDialog(), [](HWND dlg) {
        // Both keys are looked up on the bar by command id, not by position: IDCANCEL for the left
        // one, 40009 for the right.
        const HWND bar = SHFindMenuBar(dlg);
        ASSERT_TRUE(bar);
        EXPECT_EQ(GetSoftKeyText(bar, IDCANCEL), L"Cancel");
        EXPECT_EQ(GetSoftKeyText(bar, 40009), L"Menu");
        EXPECT_FALSE(GetSoftKeyMenu(bar, 40009));
        EXPECT_TRUE(TestDriver::SoftKey(1)); // no pop-up: the dialog stays
        EXPECT_TRUE(IsWindow(dlg));
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(dialog.DoModal(), 0);
}

TEST_F(TextFileDialogTest, HelpIsShownInTheViewerOnceItIsInstalled) {
    // The smallest help owner: it supplies only a help id, and the base class does the finding and
    // showing.
    struct Helped : CHelpSupport {
        std::wstring GetHelpId() override { return L"main_window"; }
    } helped;
    CTextFileDialog::InstallAsHelpViewer();
    // The handler below is queued for the landscape template, so the test also covers the viewer
    // taking its layout from the main window's orientation.
    mainWindow.SetOrientation(CBaseWindow::kOrientationLandscape);
    std::wstring shown;
    script->On(CTextFileDialog::kTemplates.ForDialog(CBaseWindow::kOrientationLandscape), [&](HWND dlg) {
        EXPECT_EQ(GetWindowText(dlg), CTranslator::GetInstance()->GetText(L"DIALOG_HELP_TITLE"));
        shown = GetWindowText(GetDlgItem(dlg, CTextFileDialog::kTextEdit));
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    helped.ShowHelp();
    EXPECT_EQ(shown, CTextViewerWindow::ReadTextFile(helped.FindHelpPath()));
    // Needed beside the comparison above: if the help file could not be read, both sides would be
    // empty and still equal.
    EXPECT_FALSE(shown.empty());
}

TEST_F(TextFileDialogTest, ADialogsHelpShowsInTheViewerAndTheDialogIsActiveAgainAfterIt) {
    CTextFileDialog::InstallAsHelpViewer();
    CProbeDialog dialog(CDialogSoftKeys::kMenuBar);
    // The handlers follow the course of the run: the dialog's right key opens its menu, the menu's
    // help command opens the viewer, the viewer is closed, and the dialog gets its turn again.
    script->On(CProbeDialog::kTemplate, [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(1)); });
    script->OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kHelpCommand)); });
    script->On(CTextFileDialog::kTemplates.ForDialog(), [](HWND viewer) {
        EXPECT_FALSE(GetWindowText(GetDlgItem(viewer, CTextFileDialog::kTextEdit)).empty());
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    // The keys go to the dialog again.
    script->On(CProbeDialog::kTemplate, [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(0)); });
    EXPECT_EQ(dialog.DoModal(), 0);
}

} // namespace
