// The about dialog without the network: its texts, fonts and soft keys, the state of a version never
// checked, the progress message, and the change list.
#include "dialogs/AboutDialog.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialogs/TextFileDialog.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Text.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ProgressControl.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/gdi/Gdi.h"
#include "windows/TextViewerWindow.h"

namespace {

using namespace plat::ui;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// The colour 1122 is drawn in and the brush under it, as the static asks for them.
std::pair<COLORREF, std::uint32_t> StateColours(HWND dialog, int control = CAboutDialog::kVersionStateText) {
    const HDC dc = CreateCompatibleDC({});
    const auto brush = SendMessage(dialog, WM_CTLCOLORSTATIC, static_cast<WPARAM>(dc.value),
                                   static_cast<LPARAM>(HwndToParam(GetDlgItem(dialog, control))));
    const COLORREF ink = GetTextColor(dc);
    DeleteDC(dc);
    return {ink, static_cast<std::uint32_t>(brush)};
}

class AboutDialogTest : public DialogFixture {
protected:
    int Run(const DialogScript::Step& step) {
        CAboutDialog dialog(mainWindow.GetHWND(), CAboutDialog::kTemplates.ForDialog());
        script->On(CAboutDialog::kTemplates.ForDialog(), step);
        return dialog.DoModal();
    }
};

TEST_F(AboutDialogTest, BeforeAnyCheckTheStateIsOrangeAndDownloadIsOff) {
    std::wstring installed;
    CRegistrySettings::GetInstance()->GetString(Settings::kCurrentVersion, installed);
    ASSERT_FALSE(installed.empty());
    const int result = Run([&](HWND dlg) {
        EXPECT_EQ(GetWindowText(dlg), T(L"ABOUT TITLE"));
        EXPECT_EQ(GetDlgItemText(dlg, CAboutDialog::kProductText), L"Tavrenolix " + installed);
        EXPECT_EQ(GetDlgItemText(dlg, CAboutDialog::kVersionStateText),
                  T(L"DIALOG_ABOUT_VERSION_NOT_VERIFIED"));
        EXPECT_EQ(GetDlgItemText(dlg, CAboutDialog::kTranslatorText),
                  T(L"DIALOG_ABOUT_TRANSLATOR") + CTranslator::GetInstance()->GetAuthor());
        EXPECT_TRUE(GetDlgItemText(dlg, CAboutDialog::kBuildTimeText).starts_with(T(L"BUILD TIME")));
        EXPECT_EQ(GetDlgItemText(dlg, CAboutDialog::kDownloadButton), T(L"ABOUT DOWNLOAD"));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CAboutDialog::kDownloadButton)));
        const auto [ink, brush] = StateColours(dlg);
        EXPECT_EQ(ink, CAboutDialog::kNotVerifiedInk);
        EXPECT_EQ(brush, GetStockObject(WHITE_BRUSH).value);
        EXPECT_EQ(StateColours(dlg, CAboutDialog::kProductText).second, 1u) << "other statics keep theirs";
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(result, 0);
}

TEST_F(AboutDialogTest, TheFirstLinesAreBoldAndTheSoftKeysTranslated) {
    Run([](HWND dlg) {
        const HFONT bold{static_cast<std::uint32_t>(
            SendMessage(GetDlgItem(dlg, CAboutDialog::kProductText), WM_GETFONT, 0, 0))};
        LOGFONT font;
        ASSERT_TRUE(GetObject(bold, font));
        EXPECT_EQ(font.lfHeight, 14);
        EXPECT_EQ(font.lfWeight, FW_BOLD);
        for (const int id : {CAboutDialog::kVersionStateText, CAboutDialog::kBuildTimeText,
                             CAboutDialog::kTranslatorText, CAboutDialog::kFixedLineText})
            EXPECT_EQ(SendMessage(GetDlgItem(dlg, id), WM_GETFONT, 0, 0), static_cast<LRESULT>(bold.value))
                << id;
        EXPECT_NE(SendMessage(GetDlgItem(dlg, CAboutDialog::kServerMessageText), WM_GETFONT, 0, 0),
                  static_cast<LRESULT>(bold.value));
        const HWND bar = SHFindMenuBar(dlg);
        EXPECT_EQ(GetSoftKeyText(bar, CAboutDialog::kCloseButton), T(L"MENU_TVX"));
        EXPECT_EQ(GetSoftKeyText(bar, CAboutDialog::kMenuButton), T(L"MENU_MENU"));
        const HMENU menu = GetSoftKeyMenu(bar, CAboutDialog::kMenuButton);
        EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(CAboutDialog::kCheckVersionCommand));
        EXPECT_EQ(GetMenuString(menu, 0, MF_BYPOSITION), T(L"MENU_CHECK_VERSION"));
        EXPECT_EQ(GetMenuItemID(menu, 1), static_cast<UINT>(CAboutDialog::kChangesCommand));
        EXPECT_EQ(GetMenuString(menu, 1, MF_BYPOSITION), T(L"MENU_ABOUT_CHANGES"));
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
}

TEST_F(AboutDialogTest, MessageProgressSetsTheBar) {
    Run([](HWND dlg) {
        const HWND bar = GetDlgItem(dlg, CAboutDialog::kProgressBar);
        SendMessage(bar, PBM_SETRANGE32, 0, 10000);
        PostMessage(dlg, CAboutDialog::kMsgProgress, 4096, 0);
        TestDriver::RunUntilIdle();
        EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 4096);
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
}

TEST_F(AboutDialogTest, ChangesShowsTheInstalledChangeListWithoutItsMark) {
    const std::wstring path = VornUtils::GetCurrentDirectory() + L"\\changesTVX.txt";
    const std::wstring expected = CTextViewerWindow::ReadTextFile(path);
    ASSERT_TRUE(expected.starts_with(L"Tavrenolix")) << "installed from share/, UTF-16LE with its mark";
    std::wstring shown;
    script->On(CAboutDialog::kTemplates.ForDialog(), [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(1)); });
    script->OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CAboutDialog::kChangesCommand)); });
    script->On(CTextFileDialog::kTemplates.ForDialog(), [&](HWND viewer) {
        EXPECT_EQ(GetWindowText(viewer), T(L"DIALOG_CHANGES_TITLE"));
        shown = GetDlgItemText(viewer, CTextFileDialog::kTextEdit);
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    script->On(CAboutDialog::kTemplates.ForDialog(), [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(0)); });
    CAboutDialog dialog(mainWindow.GetHWND(), CAboutDialog::kTemplates.ForDialog());
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(shown, expected);
}

} // namespace
