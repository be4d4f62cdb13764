// Every value dialog opens from its slot, in each orientation its templates serve, with every text of
// its title, controls and combo lists found in the language file.
#include <gtest/gtest.h>

#include <functional>

#include "DialogFixture.h"
#include "dialogs/ValueDialogSlots.h"
#include "dialogs/ValueDialogs.h"
#include "platform/core/Text.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ComboBoxControl.h"

namespace {

using namespace plat::ui;

// Looked for as a substring, so a text that holds the marker among other words counts as missing
// too.
constexpr std::wstring_view kMissingText = L"????";

// Checks the title, then each direct child of the dialog with its list items; windows nested
// deeper are not visited. The checks are EXPECTs, so one run reports every missing text of a
// dialog.
void ExpectNoMissingText(HWND dlg) {
    EXPECT_EQ(GetWindowText(dlg).find(kMissingText), std::wstring::npos) << "title";
    for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring text = GetWindowText(child);
        EXPECT_EQ(text.find(kMissingText), std::wstring::npos) << DialogScript::Describe(dlg);
        // Asked of each child, combo or not: for an answer of zero or less the loop below runs no
        // rounds.
        const auto items = SendMessage(child, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < items; ++i)
            EXPECT_EQ(GetComboItemText(child, i).find(kMissingText), std::wstring::npos);
    }
}

class ValueDialogTextsTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // No theme applet: the theme dialog opens without its wait.
        plat::RegDeleteKey(plat::RegRoot::HKCR, L"\\tskfile");
        CValueDialogSlots::InstallAll();
    }
    // The slots belong to CValueDialogs, not to the fixture, so they outlast a test. Emptying them
    // keeps tests such as ValueDialogsTest, which expects an empty slot, independent of the order
    // of runs.
    void TearDown() override {
        CValueDialogs::Reset();
        DialogFixture::TearDown();
    }
};

TEST_F(ValueDialogTextsTest, EveryTemplateOpensWithAllItsTexts) {
    struct Case {
        int orientation;
        int templateId;
        std::function<int(HWND)> open;
    };
    // Hides the value type behind a function of the parent alone, so that dialogs with different
    // values fit one table. The lambda is mutable because Open takes the values by reference and
    // may change the captured copy.
    const auto open = [](auto values) {
        return [values](HWND parent) mutable { return CValueDialogs::Open(parent, values); };
    };
    const int portrait = CBaseWindow::kOrientationPortrait;
    const Case cases[] = {
        {portrait, 167, open(CValueDialogs::AddLocation{})},
        {portrait, 162, open(CValueDialogs::SoundLevel{})},
        {portrait, 165, open(CValueDialogs::RingTone{})},
        {portrait, 163, open(CValueDialogs::Backlight{})},
        {portrait, 161, open(CValueDialogs::CallForward{})},
        {portrait, 157, open(CValueDialogs::Message{})},
        {CBaseWindow::kOrientationLandscape, 158, open(CValueDialogs::Message{})},
        {CBaseWindow::kOrientationSquare, 159, open(CValueDialogs::Message{L"", L"", L"", true})},
        {portrait, 156, open(CValueDialogs::ChooseFile{})},
        {portrait, 164, open(CValueDialogs::Theme{})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        // Must come before the dialog opens: rows 157 and 158 pass the same empty Message, and
        // only the orientation tells them apart.
        mainWindow.SetOrientation(c.orientation);
        // Registered before Open, which returns only once the dialog has ended; the handler's soft
        // key is what ends it.
        script->On(c.templateId, [](HWND dlg) {
            ExpectNoMissingText(dlg);
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(c.open(mainWindow.GetHWND()), 2);
    }
}

} // namespace
