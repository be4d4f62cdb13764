// CEventDetailDialog: one event of the log in full: its date and time, severity, resume and description,
// in read-only edits. It shows an entry that someone else keeps alive for as long as it is up.
#pragma once

#include <functional>

#include "dialogs/DialogTemplates.h"
#include "dialogs/ModalDialog.h"

class CEventLogEntry;

class CEventDetailDialog : public CModalDialog {
public:
    static constexpr CDialogTemplates kTemplates{189, 190, 191};
    static constexpr int kTimeEdit = 1137;
    static constexpr int kSeverityEdit = 1127;
    static constexpr int kResumeEdit = 1139;
    static constexpr int kDescriptionEdit = 1002;
    static constexpr int kResultClosed = 1;
    static constexpr int kResultCancelled = 2;

    // The entry is not owned; null shows empty edits.
    CEventDetailDialog(plat::ui::HWND parent, int templateId, const CEventLogEntry* entry);

    // Called with the dialog's window once it is filled, on the dialog's thread.
    void SetShownHook(std::function<void(plat::ui::HWND)> hook) { m_shown = std::move(hook); }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

private:
    const CEventLogEntry* m_entry;
    std::function<void(plat::ui::HWND)> m_shown;
};
