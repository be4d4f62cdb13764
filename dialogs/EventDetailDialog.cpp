// CEventDetailDialog: the four texts of an event and the keys that close the dialog.
#include "dialogs/EventDetailDialog.h"

#include "dialogs/DialogSoftKeys.h"
#include "foundation/EventLogEntry.h"
#include "foundation/EventLogMgr.h"
#include "platform/core/Format.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/Dialog.h"

using namespace plat::ui;

namespace {

constexpr const wchar_t* kTimeFormat = L"%04d-%02d-%02d %02d:%02d:%02d";

} // namespace

CEventDetailDialog::CEventDetailDialog(HWND parent, int templateId, const CEventLogEntry* entry)
    : CModalDialog(templateId, parent, nullptr, CDialogSoftKeys::kChoiceBar), m_entry(entry) {}

int CEventDetailDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    if (m_entry != nullptr) {
        const plat::SystemTime& t = m_entry->GetTime();
        SetDlgItemText(hwnd, kTimeEdit,
                       plat::Format(kTimeFormat, static_cast<int>(t.year), static_cast<int>(t.month),
                                    static_cast<int>(t.day), static_cast<int>(t.hour),
                                    static_cast<int>(t.minute), static_cast<int>(t.second)));
        SetDlgItemText(hwnd, kSeverityEdit, CEventLogMgr::GetSeverityName(m_entry->GetSeverity()));
        SetDlgItemText(hwnd, kResumeEdit, m_entry->GetResume());
        SetDlgItemText(hwnd, kDescriptionEdit, m_entry->GetDescription());
    }
    SetChoiceSoftKeys(CDialogSoftKeys::kChoiceButton);
    if (m_shown)
        m_shown(hwnd);
    return 1;
}

int CEventDetailDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case IDOK:
    case CDialogSoftKeys::kSaveCommand:
        EndDialog(hwnd, kResultClosed);
        return 1;
    case IDCANCEL:
        EndDialog(hwnd, kResultCancelled);
        return 1;
    case CDialogSoftKeys::kHelpCommand:
        ShowHelp();
        return 1;
    default:
        return 0;
    }
}
