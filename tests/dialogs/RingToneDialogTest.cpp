// The ring-tone dialog: the ring-type table both ways, the tone and type combos as the phone's tones
// and the preset fill them, the volume's range, Play, and what Save and Cancel give.
#include "dialogs/RingToneDialog.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "ValueDialogTestSupport.h"
#include "dialogs/DialogSoftKeys.h"
#include "dialogs/ValueDialogSlots.h"
#include "foundation/Translator.h"
#include "platform/device/ShellOpen.h"
#include "platform/device/SoundSettings.h"
#include "platform/ui/controls/UpDownControl.h"

namespace {

using namespace plat::ui;
using namespace value_dialog_test;
using Values = CRingToneDialog::Values;

constexpr const wchar_t* kBells = L"\\My Documents\\My Ringtones\\Bells.wav";
constexpr const wchar_t* kChime = L"\\My Documents\\My Ringtones\\Chime.wav";
constexpr const wchar_t* kAlarm = L"\\Windows\\Rings\\Alarm.wav";

class RingToneDialogTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        ASSERT_TRUE(plat::ClearShellOpenedFiles());
    }

    RingTones user{plat::kUserRingTonesFolder, {L"Chime.wav", L"Bells.wav"}};
    RingTones rom{plat::kRomRingTonesFolder, {L"Alarm.wav"}};
};

void Save() {
    EXPECT_TRUE(TestDriver::SoftKey(1));
}
void ChooseSave(HWND) {
    EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kSaveCommand));
}

TEST(RingTypeTable, ScriptsAndTypesMapBothWays) {
    struct Case {
        int type;
        const wchar_t* script;
    };
    const Case cases[] = {{0, L"apw0r"},   {1, L"c50apw3c150r"}, {2, L"p"}, {3, L"av3w3r"},
                          {4, L"av0pw3r"}, {5, L"v3w3apw3r"},    {6, L"a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CRingToneDialog::GetScriptForType(c.type), std::wstring(c.script));
        EXPECT_EQ(CRingToneDialog::GetTypeForScript(c.script), c.type);
    }
    EXPECT_FALSE(CRingToneDialog::GetScriptForType(7));
    EXPECT_FALSE(CRingToneDialog::GetScriptForType(-1));
    EXPECT_EQ(CRingToneDialog::GetTypeForScript(L"APW0R"), -1) << "scripts are case-sensitive";
    EXPECT_EQ(CRingToneDialog::GetTypeForScript(L""), -1);
}

TEST_F(RingToneDialogTest, FindSoundPathTakesTheFirstEqualNameAndLeavesThePathOtherwise) {
    RingTones again{L"\\Windows\\Rings", {L"Bells.wav"}};
    std::wstring path = L"untouched";
    EXPECT_FALSE(CRingToneDialog::FindSoundPath(L"bells", path));
    EXPECT_EQ(path, L"untouched");
    EXPECT_TRUE(CRingToneDialog::FindSoundPath(L"Bells", path));
    EXPECT_EQ(path, kBells) << "the user's tone comes before the ROM's of the same name";
}

TEST_F(RingToneDialogTest, TapsGiveTheFourFieldsAndPlayOpensTheTone) {
    Values values;
    {
        CRingToneDialog dialog(mainWindow.GetHWND(), CRingToneDialog::kTemplateId);
        script->On(CRingToneDialog::kTemplateId, [](HWND dlg) {
            EXPECT_EQ(ComboTexts(dlg, CRingToneDialog::kToneCombo),
                      (std::vector<std::wstring>{L"", L"Bells", L"Chime", L"Alarm"}));
            auto* t = CTranslator::GetInstance();
            EXPECT_EQ(ComboTexts(dlg, CRingToneDialog::kTypeCombo),
                      (std::vector<std::wstring>{L"", t->GetText(L"RING"), t->GetText(L"INCREASING RING"),
                                                 t->GetText(L"RING ONCE"), t->GetText(L"VIBRATE"),
                                                 t->GetText(L"VIBRATE AND RING"),
                                                 t->GetText(L"VIBRATE AFTER RING"), t->GetText(L"NONE")}));
            EXPECT_EQ(SendMessage(GetDlgItem(dlg, CRingToneDialog::kTypeCombo), CB_GETITEMDATA, 0, 0), -1);
            EXPECT_EQ(GetWindowText(dlg), t->GetText(L"DIALOG_RING_TITLE"));
            EXPECT_EQ(GetDlgItemText(dlg, CRingToneDialog::kPlayButton), t->GetText(L"DIALOG_PROFILES_PLAY"));
            ChooseComboItem(dlg, CRingToneDialog::kToneCombo, 1);
            ChooseComboItem(dlg, CRingToneDialog::kTypeCombo, 5); // VIBRATE AND RING
            SetFocus(GetDlgItem(dlg, CRingToneDialog::kVolumeEdit));
            TestDriver::Key(VK_UP);
            TestDriver::Key(VK_UP);
            EXPECT_EQ(GetDlgItemText(dlg, CRingToneDialog::kVolumeEdit), L"3");
            EXPECT_TRUE(TestDriver::TapControl(dlg, CRingToneDialog::kPlayButton));
            Save();
        });
        script->OnAny(ChooseSave);
        EXPECT_EQ(dialog.DoModal(), CRingToneDialog::kResultSaved);
        values = dialog.GetValues();
    } // the dialog joins its player as it goes
    EXPECT_EQ(values.displayName, L"Bells");
    EXPECT_EQ(values.filePath, kBells);
    EXPECT_EQ(values.ringScript, L"av0pw3r");
    EXPECT_EQ(values.volume, 3);
    EXPECT_EQ(plat::ShellOpenedFiles(), std::vector<std::wstring>{kBells});
}

TEST_F(RingToneDialogTest, PlayWithoutAToneAsksForOne) {
    CRingToneDialog dialog(mainWindow.GetHWND(), CRingToneDialog::kTemplateId);
    boxes.ExpectBox(CTranslator::GetInstance()->GetText(L"PLEASE FILL DATA"), IDOK);
    script->On(CRingToneDialog::kTemplateId, [](HWND dlg) {
        EXPECT_TRUE(TestDriver::TapControl(dlg, CRingToneDialog::kPlayButton));
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(dialog.DoModal(), CRingToneDialog::kResultCancelled);
    EXPECT_TRUE(plat::ShellOpenedFiles().empty());
}

TEST_F(RingToneDialogTest, APresetSelectsItsToneAndTypeAndAVolumeOfNoneShowsOne) {
    CRingToneDialog dialog(mainWindow.GetHWND(), CRingToneDialog::kTemplateId, {L"Alarm", kAlarm, L"p", 0});
    script->On(CRingToneDialog::kTemplateId, [](HWND dlg) {
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, CRingToneDialog::kToneCombo), CB_GETCURSEL, 0, 0), 3);
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, CRingToneDialog::kTypeCombo), CB_GETCURSEL, 0, 0), 3);
        EXPECT_EQ(GetDlgItemText(dlg, CRingToneDialog::kVolumeEdit), L"1");
        SetFocus(GetDlgItem(dlg, CRingToneDialog::kVolumeEdit));
        TestDriver::Key(VK_DOWN);
        EXPECT_EQ(GetDlgItemText(dlg, CRingToneDialog::kVolumeEdit), L"1");
        for (int i = 0; i < 6; ++i)
            TestDriver::Key(VK_UP);
        EXPECT_EQ(GetDlgItemText(dlg, CRingToneDialog::kVolumeEdit), L"5");
        Save();
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(dialog.DoModal(), CRingToneDialog::kResultSaved);
    EXPECT_EQ(dialog.GetValues().volume, 5);
    EXPECT_EQ(dialog.GetValues().ringScript, L"p");
}

TEST_F(RingToneDialogTest, AnUnknownScriptSelectsTheEmptyTypeAndSavingKeepsIt) {
    CRingToneDialog dialog(mainWindow.GetHWND(), CRingToneDialog::kTemplateId,
                           {L"Chime", kChime, L"ap2w1r", 2});
    script->On(CRingToneDialog::kTemplateId, [](HWND dlg) {
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, CRingToneDialog::kTypeCombo), CB_GETCURSEL, 0, 0), 0);
        Save();
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(dialog.DoModal(), CRingToneDialog::kResultSaved);
    EXPECT_EQ(dialog.GetValues().ringScript, L"ap2w1r");
    EXPECT_EQ(dialog.GetValues().filePath, kChime);
    EXPECT_EQ(dialog.GetValues().volume, 2);
}

TEST_F(RingToneDialogTest, APresetToneTheListLacksSelectsNoneAndSaveEmptiesIt) {
    // Kept as designed: saving untouched clears a tone the phone no longer offers.
    CRingToneDialog dialog(mainWindow.GetHWND(), CRingToneDialog::kTemplateId,
                           {L"Gone", L"\\Windows\\Rings\\Gone.wav", L"a", 4});
    script->On(CRingToneDialog::kTemplateId, [](HWND dlg) {
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, CRingToneDialog::kToneCombo), CB_GETCURSEL, 0, 0), -1);
        Save();
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(dialog.DoModal(), CRingToneDialog::kResultSaved);
    EXPECT_EQ(dialog.GetValues().displayName, L"");
    EXPECT_EQ(dialog.GetValues().filePath, L"");
    EXPECT_EQ(dialog.GetValues().ringScript, L"a");
    EXPECT_EQ(dialog.GetValues().volume, 4);
}

TEST_F(RingToneDialogTest, ItsSlotOpensItAndCancelLeavesTheValues) {
    CValueDialogSlots::InstallAll();
    Values values{L"Bells", kBells, L"p", 2};
    script->On(CRingToneDialog::kTemplateId, [](HWND) { EXPECT_TRUE(TestDriver::SoftKey(0)); });
    EXPECT_EQ(CValueDialogs::Open(mainWindow.GetHWND(), values), CRingToneDialog::kResultCancelled);
    EXPECT_EQ(values.ringScript, L"p");
    script->On(CRingToneDialog::kTemplateId, [](HWND dlg) {
        ChooseComboItem(dlg, CRingToneDialog::kToneCombo, 2);
        Save();
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(CValueDialogs::Open(mainWindow.GetHWND(), values), CRingToneDialog::kResultSaved);
    EXPECT_EQ(values.filePath, kChime);
    CValueDialogs::Reset();
}

} // namespace
