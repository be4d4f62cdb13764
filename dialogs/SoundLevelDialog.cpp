// CSoundLevelDialog: the level buttons, with the focus on 100 % so that the OK key chooses it.
#include "dialogs/SoundLevelDialog.h"

#include "dialogs/DialogSoftKeys.h"
#include "foundation/Translator.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/Dialog.h"

using namespace plat::ui;

namespace {

struct LevelButton {
    int id;
    int level;
};

constexpr LevelButton kButtons[] = {
    {1057, 1}, {1059, 2}, {1060, 3}, {1061, 4}, {CSoundLevelDialog::kFullLevelButton, 5}, {IDOK, 5},
};

} // namespace

CSoundLevelDialog::CSoundLevelDialog(HWND parent, int templateId)
    : CModalDialog(templateId, parent, nullptr, CDialogSoftKeys::kChoiceBar) {}

int CSoundLevelDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    SetFocus(GetDlgItem(hwnd, kFullLevelButton));
    SetWindowText(hwnd, CTranslator::GetInstance()->GetText(L"DIALOG_SOUND_LEVEL_TITLE"));
    SetChoiceSoftKeys(CDialogSoftKeys::kChoiceButton);
    // The focus is set: the first tab stop must not take it.
    return 0;
}

int CSoundLevelDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    const int command = LOWORD(wParam);
    if (command == IDCANCEL) {
        EndDialog(hwnd, kResultCancelled);
        return 1;
    }
    for (const LevelButton& button : kButtons) {
        if (button.id == command) {
            m_level = button.level;
            EndDialog(hwnd, kResultChosen);
            return 1;
        }
    }
    return 0;
}
