// CWeekDaysDialog: the boxes filled from the mask's flags, their texts and soft keys, and the mask built
// again from the boxes on save.
#include "dialogs/WeekDaysDialog.h"

#include "dialogs/DialogSoftKeys.h"
#include "foundation/Translator.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/dialogs/Dialog.h"

using namespace plat::ui;

namespace {

struct Box {
    int id;
    int flag;
    const wchar_t* text;
};

constexpr Box kBoxes[] = {
    {1009, 1, L"DIALOG_WEEK_MONDAY"},
    {1010, 2, L"DIALOG_WEEK_TUESDAY"},
    {1011, 3, L"DIALOG_WEEK_WEDNESDAY"},
    {1012, 4, L"DIALOG_WEEK_THURSDAY"},
    {1013, 5, L"DIALOG_WEEK_FRIDAY"},
    {1014, 6, L"DIALOG_WEEK_SATURDAY"},
    {1015, 0, L"DIALOG_WEEK_SUNDAY"},
    {CWeekDaysDialog::kEnabledBox, CStrAction::kMaskFlagEnabled, L"DIALOG_WEEK_ENABLED"},
};

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

} // namespace

CWeekDaysDialog::CWeekDaysDialog(HWND parent, int templateId, int mask)
    : CModalDialog(templateId, parent, nullptr, CDialogSoftKeys::kMenuBar),
      m_flags(CStrAction::MaskToFlags(mask)), m_mask(mask) {}

int CWeekDaysDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    for (const Box& box : kBoxes) {
        CheckDlgButton(hwnd, box.id,
                       m_flags[static_cast<std::size_t>(box.flag)] ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemText(hwnd, box.id, T(box.text));
    }
    SetWindowText(hwnd, T(L"DIALOG_WEEK_TITLE"));
    SetMenuSoftKeys(CDialogSoftKeys::kMenuButton, CDialogSoftKeys::kSaveCommand);
    return 1;
}

int CWeekDaysDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case IDOK:
    case CDialogSoftKeys::kSaveCommand:
        Save(hwnd);
        return 1;
    case IDCANCEL:
        EndDialog(hwnd, kResultCancelled);
        return 1;
    default:
        return 0;
    }
}

void CWeekDaysDialog::Save(HWND hwnd) {
    for (const Box& box : kBoxes)
        m_flags[static_cast<std::size_t>(box.flag)] = IsDlgButtonChecked(hwnd, box.id) == BST_CHECKED;
    m_mask = CStrAction::MaskFromFlags(m_flags);
    EndDialog(hwnd, kResultSaved);
}
