// Tests of the value dialogs' seam: an empty slot opens nothing and leaves the values alone; a filled
// one runs its dialog with them and gives back what it saved.
#include "dialogs/ValueDialogs.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "FixtureDialogs.h"

namespace {

using namespace plat::ui;

class ValueDialogsTest : public DialogFixture {
protected:
    void TearDown() override {
        CValueDialogs::Reset();
        DialogFixture::TearDown();
    }
};

TEST_F(ValueDialogsTest, AnEmptySlotOpensNothingAndAFilledOneRunsItsDialog) {
    using CallForward = CValueDialogs::CallForward;
    CallForward values{L"+34 600 000 000"};
    EXPECT_FALSE(CValueDialogs::Has<CallForward>());
    EXPECT_EQ(CValueDialogs::Open(HWND{}, values), CValueDialogs::kNotCreated);
    EXPECT_EQ(values.number, L"+34 600 000 000");

    // A stand-in on the fixture dialog, as the dialog's own issue will put the real one.
    CValueDialogs::Install<CallForward>([](HWND parent, CallForward& forward) {
        CNoteDialog dialog(parent, CNoteDialog::kTemplates.ForDialog());
        dialog.note = forward.number;
        const int result = dialog.DoModal();
        if (result == 1)
            forward.number = dialog.note;
        return result;
    });
    EXPECT_TRUE(CValueDialogs::Has<CallForward>());
    EXPECT_FALSE(CValueDialogs::Has<CValueDialogs::Theme>()) << "the other slots stay empty";
    script->On(CNoteDialog::kPortrait, [](HWND dlg) {
        EXPECT_EQ(GetDlgItemText(dlg, CNoteDialog::kEditId), L"+34 600 000 000");
        SetDlgItemText(dlg, CNoteDialog::kEditId, L"+34 611 111 111");
        PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    });
    EXPECT_EQ(CValueDialogs::Open(HWND{}, values), 1);
    EXPECT_EQ(values.number, L"+34 611 111 111");
}

} // namespace
