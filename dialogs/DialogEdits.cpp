// CDialogEdits: the limited edits of the value dialogs.
#include "dialogs/DialogEdits.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/dialogs/Dialog.h"

using namespace plat::ui;

void CDialogEdits::Show(HWND dialog, int editId, const std::wstring& text) {
    SendMessage(GetDlgItem(dialog, editId), EM_LIMITTEXT, kMaxTextChars, 0);
    SetDlgItemText(dialog, editId, text.substr(0, kMaxTextChars));
}

bool CDialogEdits::TakeTyped(HWND dialog, int editId, std::wstring& field) {
    std::wstring typed = GetDlgItemText(dialog, editId);
    if (typed.empty())
        return false;
    if (typed.size() > kMaxTextChars)
        typed.resize(kMaxTextChars);
    field = std::move(typed);
    return true;
}
