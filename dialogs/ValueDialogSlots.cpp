// CValueDialogSlots: each slot runs its dialog over the caller's window and, on a save, hands the
// dialog's values back.
#include "dialogs/ValueDialogSlots.h"

#include "dialogs/AboutDialog.h"
#include "dialogs/AddLocationDialog.h"
#include "dialogs/BacklightDialog.h"
#include "dialogs/CallForwardDialog.h"
#include "dialogs/ChooseFileDialog.h"
#include "dialogs/MessageDialog.h"
#include "dialogs/RingToneDialog.h"
#include "dialogs/SoundLevelDialog.h"
#include "dialogs/ThemeDialog.h"
#include "dialogs/ValueDialogs.h"

using plat::ui::HWND;

namespace {

constexpr int kSaved = 1;

// The dialogs whose values are the slot's own: run, and take the values on a save.
template <class Dialog> int RunWithValues(Dialog& dialog, typename Dialog::Values& values) {
    const int result = dialog.DoModal();
    if (result == kSaved)
        values = dialog.GetValues();
    return result;
}

} // namespace

void CValueDialogSlots::InstallAll() {
    CValueDialogs::Install<CValueDialogs::AddLocation>([](HWND parent, CValueDialogs::AddLocation& values) {
        CAddLocationDialog dialog(parent, CAddLocationDialog::kTemplateId, values.isCell);
        const int result = dialog.DoModal();
        if (result == kSaved)
            values.number = dialog.GetNumber();
        return result;
    });
    CValueDialogs::Install<CValueDialogs::SoundLevel>([](HWND parent, CValueDialogs::SoundLevel& values) {
        CSoundLevelDialog dialog(parent, CSoundLevelDialog::kTemplateId);
        const int result = dialog.DoModal();
        if (result == kSaved)
            values.level = dialog.GetLevel();
        return result;
    });
    CValueDialogs::Install<CValueDialogs::RingTone>([](HWND parent, CValueDialogs::RingTone& values) {
        CRingToneDialog dialog(parent, CRingToneDialog::kTemplateId, values);
        return RunWithValues(dialog, values);
    });
    CValueDialogs::Install<CValueDialogs::Backlight>([](HWND parent, CValueDialogs::Backlight& values) {
        CBacklightDialog dialog(parent, CBacklightDialog::kTemplateId, values);
        return RunWithValues(dialog, values);
    });
    CValueDialogs::Install<CValueDialogs::CallForward>([](HWND parent, CValueDialogs::CallForward& values) {
        CCallForwardDialog dialog(parent, CCallForwardDialog::kTemplateId, values);
        return RunWithValues(dialog, values);
    });
    CValueDialogs::Install<CValueDialogs::Message>([](HWND parent, CValueDialogs::Message& values) {
        CMessageDialog dialog(parent, CMessageDialog::kTemplates.ForDialog(), values);
        return RunWithValues(dialog, values);
    });
    CValueDialogs::Install<CValueDialogs::ChooseFile>([](HWND parent, CValueDialogs::ChooseFile& values) {
        // The filter's own zeros end its pairs; c_str adds the one that ends the list.
        CChooseFileDialog dialog(parent, values.filter.empty() ? nullptr : values.filter.c_str(),
                                 values.filePath);
        const int result = dialog.DoModal();
        if (result == kSaved)
            values.filePath = dialog.GetFilePath();
        return result;
    });
    CValueDialogs::Install<CValueDialogs::Theme>([](HWND parent, CValueDialogs::Theme& values) {
        CThemeDialog dialog(parent, CThemeDialog::kTemplateId, values);
        return RunWithValues(dialog, values);
    });
    CValueDialogs::Install<CValueDialogs::About>([](HWND parent, CValueDialogs::About&) {
        CAboutDialog dialog(parent, CAboutDialog::kTemplates.ForDialog());
        return dialog.DoModal();
    });
}
