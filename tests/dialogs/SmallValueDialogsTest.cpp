// The small value dialogs: sound level, backlight, call forwarding, message and new location. Each is
// driven by taps, keys and soft keys; the refusals come as boxes and keep the dialog open.
#include <gtest/gtest.h>

#include <climits>

#include "DialogFixture.h"
#include "dialogs/AddLocationDialog.h"
#include "dialogs/BacklightDialog.h"
#include "dialogs/CallForwardDialog.h"
#include "dialogs/DialogSoftKeys.h"
#include "dialogs/MessageDialog.h"
#include "dialogs/SoundLevelDialog.h"
#include "dialogs/ValueDialogSlots.h"
#include "foundation/Translator.h"
#include "platform/core/Text.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/TrackbarControl.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

using namespace plat::ui;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

void ChooseSave(HWND) {
    EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kSaveCommand));
}

// Empties an edit and types the text into it, as a user would.
void Retype(HWND dlg, int id, const std::wstring& text) {
    SetFocus(GetDlgItem(dlg, id));
    SetDlgItemText(dlg, id, L"");
    TestDriver::TypeText(text);
}

class ValueDialogTest : public DialogFixture {
protected:
    void TearDown() override {
        CValueDialogs::Reset();
        DialogFixture::TearDown();
    }
};

// ---- Sound level -----------------------------------------------------------------------------------

TEST_F(ValueDialogTest, EachLevelButtonGivesItsLevelAndEnterTheFullOne) {
    struct Case {
        int button;
        int level;
    };
    for (const Case c : {Case{1057, 1}, Case{1059, 2}, Case{1060, 3}, Case{1061, 4}, Case{1062, 5}}) {
        SCOPED_TRACE(c.button);
        CSoundLevelDialog dialog(mainWindow.GetHWND(), CSoundLevelDialog::kTemplateId);
        script->On(CSoundLevelDialog::kTemplateId,
                   [&](HWND dlg) { EXPECT_TRUE(TestDriver::TapControl(dlg, c.button)); });
        EXPECT_EQ(dialog.DoModal(), CSoundLevelDialog::kResultChosen);
        EXPECT_EQ(dialog.GetLevel(), c.level);
    }
    CSoundLevelDialog dialog(mainWindow.GetHWND(), CSoundLevelDialog::kTemplateId);
    script->On(CSoundLevelDialog::kTemplateId, [](HWND dlg) {
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CSoundLevelDialog::kFullLevelButton));
        EXPECT_EQ(GetWindowText(dlg), T(L"DIALOG_SOUND_LEVEL_TITLE"));
        TestDriver::Key(VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), CSoundLevelDialog::kResultChosen);
    EXPECT_EQ(dialog.GetLevel(), 5);
}

TEST_F(ValueDialogTest, SoundLevelCancelGivesTwoThroughItsSlot) {
    CValueDialogSlots::InstallAll();
    CValueDialogs::SoundLevel values;
    script->On(CSoundLevelDialog::kTemplateId, [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(0)); });
    EXPECT_EQ(CValueDialogs::Open(mainWindow.GetHWND(), values), CSoundLevelDialog::kResultCancelled);
    EXPECT_EQ(values.level, -1);
    script->On(CSoundLevelDialog::kTemplateId,
               [](HWND dlg) { EXPECT_TRUE(TestDriver::TapControl(dlg, 1060)); });
    EXPECT_EQ(CValueDialogs::Open(mainWindow.GetHWND(), values), CSoundLevelDialog::kResultChosen);
    EXPECT_EQ(values.level, 3);
}

// ---- Backlight -------------------------------------------------------------------------------------

TEST_F(ValueDialogTest, BacklightTrackbarsStopAtZeroAndTen) {
    CValueDialogSlots::InstallAll();
    CValueDialogs::Backlight values{9, 1};
    script->On(CBacklightDialog::kTemplateId, [](HWND dlg) {
        EXPECT_EQ(GetWindowText(dlg), T(L"DIALOG_BACKLIGHT_TITLE"));
        SetFocus(GetDlgItem(dlg, CBacklightDialog::kBatteryTrackbar));
        for (int i = 0; i < 3; ++i)
            TestDriver::Key(VK_RIGHT);
        SetFocus(GetDlgItem(dlg, CBacklightDialog::kAcTrackbar));
        for (int i = 0; i < 3; ++i)
            TestDriver::Key(VK_LEFT);
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(CValueDialogs::Open(mainWindow.GetHWND(), values), CBacklightDialog::kResultSaved);
    EXPECT_EQ(values.batteryLevel, 10);
    EXPECT_EQ(values.acLevel, 0);
}

// ---- Call forwarding -------------------------------------------------------------------------------

TEST_F(ValueDialogTest, AnEmptiedNumberKeepsThePresetAndNoNumberAtAllIsRefused) {
    CCallForwardDialog preset(mainWindow.GetHWND(), CCallForwardDialog::kTemplateId, {L"+34 600"});
    script->On(CCallForwardDialog::kTemplateId, [](HWND dlg) {
        EXPECT_EQ(GetDlgItemText(dlg, CCallForwardDialog::kNumberLabel), T(L"NUMBER"));
        Retype(dlg, CCallForwardDialog::kNumberEdit, L"");
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(preset.DoModal(), CCallForwardDialog::kResultSaved);
    EXPECT_EQ(preset.GetValues().number, L"+34 600");

    CCallForwardDialog empty(mainWindow.GetHWND(), CCallForwardDialog::kTemplateId);
    boxes.ExpectBox(T(L"PLEASE FILL DATA"), IDOK);
    script->On(CCallForwardDialog::kTemplateId, [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(1)); });
    script->OnAny(ChooseSave);
    script->On(CCallForwardDialog::kTemplateId, [](HWND dlg) {
        Retype(dlg, CCallForwardDialog::kNumberEdit, L"555 12");
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(empty.DoModal(), CCallForwardDialog::kResultSaved);
    EXPECT_EQ(empty.GetValues().number, L"555 12");
}

// ---- Message ---------------------------------------------------------------------------------------

TEST_F(ValueDialogTest, AnEmptiedSubjectKeepsThePresetAndTypedFieldsReplaceTheirs) {
    CMessageDialog dialog(mainWindow.GetHWND(), CMessageDialog::kTemplates.ForDialog(),
                          {L"ana@example.org", L"Late", L"Stuck in traffic", false});
    script->On(CMessageDialog::kTemplates.ForDialog(), [](HWND dlg) {
        EXPECT_EQ(GetDlgItemText(dlg, CMessageDialog::kSubjectLabel), T(L"DIALOG_MESSAGE_SUBJECT"));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, CMessageDialog::kSubjectEdit)));
        Retype(dlg, CMessageDialog::kSubjectEdit, L"");
        Retype(dlg, CMessageDialog::kTextEdit, L"On my way");
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(dialog.DoModal(), CMessageDialog::kResultSaved);
    EXPECT_EQ(dialog.GetValues().to, L"ana@example.org");
    EXPECT_EQ(dialog.GetValues().subject, L"Late");
    EXPECT_EQ(dialog.GetValues().text, L"On my way");
}

TEST_F(ValueDialogTest, AnSmsSubjectCannotBeTypedAndNoRecipientIsRefused) {
    CValueDialogSlots::InstallAll();
    mainWindow.SetOrientation(CBaseWindow::kOrientationLandscape);
    CValueDialogs::Message values{L"", L"Kept", L"Hi", true};
    boxes.ExpectBox(T(L"PLEASE FILL DATA"), IDOK);
    script->On(158, [](HWND dlg) {
        const HWND subject = GetDlgItem(dlg, CMessageDialog::kSubjectEdit);
        EXPECT_FALSE(IsWindowEnabled(subject));
        EXPECT_TRUE(TestDriver::TapControl(subject));
        TestDriver::TypeText(L"xyz");
        EXPECT_EQ(GetDlgItemText(dlg, CMessageDialog::kSubjectEdit), L"Kept");
        // The keys went to the edit that kept the focus; the recipient stays empty.
        SetDlgItemText(dlg, CMessageDialog::kToEdit, L"");
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script->OnAny(ChooseSave);
    script->On(158, [](HWND dlg) {
        Retype(dlg, CMessageDialog::kToEdit, L"600111222");
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(CValueDialogs::Open(mainWindow.GetHWND(), values), CMessageDialog::kResultSaved);
    EXPECT_EQ(values.to, L"600111222");
    EXPECT_EQ(values.subject, L"Kept");
    EXPECT_EQ(values.text, L"Hi");
}

// ---- New location ----------------------------------------------------------------------------------

TEST(LocationNumber, OnlyAPositiveNumberThatFitsIsTaken) {
    struct Case {
        const wchar_t* text;
        std::optional<int> number;
    };
    const Case cases[] = {
        {L"1", 1},           {L"4294967", 4294967}, {L" 4321 ", 4321}, {L"2147483647", INT_MAX},
        {L"0", {}},          {L"abc", {}},          {L"-5", {}},       {L"", {}},
        {L"4294967296", {}}, {L"2147483648", {}},   {L"12a", {}},      {L"999999999999999999", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAddLocationDialog::ParseNumber(c.text), c.number) << plat::WideToUtf8(c.text);
}

TEST_F(ValueDialogTest, ARefusedLocationKeepsTheDialogOpenAndStoresNothing) {
    CValueDialogSlots::InstallAll();
    for (const wchar_t* refused : {L"0", L"abc", L"-5", L"", L"4294967296"}) {
        SCOPED_TRACE(plat::WideToUtf8(refused));
        CValueDialogs::AddLocation values{0, false};
        boxes.ExpectBox(T(L"ENTER LOCATION"), IDOK);
        script->On(CAddLocationDialog::kTemplateId, [&](HWND dlg) {
            EXPECT_EQ(GetDlgItemText(dlg, CAddLocationDialog::kNumberLabel), L"LAC:");
            Retype(dlg, CAddLocationDialog::kNumberEdit, refused);
            EXPECT_TRUE(TestDriver::TapControl(dlg, IDOK));
        });
        script->On(CAddLocationDialog::kTemplateId, [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(0)); });
        EXPECT_EQ(CValueDialogs::Open(mainWindow.GetHWND(), values), CAddLocationDialog::kResultCancelled);
        EXPECT_EQ(values.number, 0);
    }
    for (const auto& [typed, number] : {std::pair{L"1", 1}, std::pair{L"4294967", 4294967}}) {
        CValueDialogs::AddLocation values{0, true};
        script->On(CAddLocationDialog::kTemplateId, [&](HWND dlg) {
            EXPECT_EQ(GetDlgItemText(dlg, CAddLocationDialog::kNumberLabel), L"Cell ID:");
            EXPECT_EQ(GetDlgItemText(dlg, IDOK), T(L"SAVE"));
            Retype(dlg, CAddLocationDialog::kNumberEdit, typed);
            EXPECT_TRUE(TestDriver::SoftKey(1));
        });
        script->OnAny(ChooseSave);
        EXPECT_EQ(CValueDialogs::Open(mainWindow.GetHWND(), values), CAddLocationDialog::kResultSaved);
        EXPECT_EQ(values.number, number);
    }
}

} // namespace
