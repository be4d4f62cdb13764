// CWeekDaysDialog: the days of the week an action runs on and whether it is enabled, edited as the
// action's eight-digit weekday mask. The mask is read and written through the action record's own
// reading of it, so the boxes always show what the schedule will do.
#pragma once

#include "data/StrAction.h"
#include "dialogs/ModalDialog.h"

class CWeekDaysDialog : public CModalDialog {
public:
    static constexpr int kTemplateId = 160;
    static constexpr int kResultSaved = 1;
    static constexpr int kResultCancelled = 2;
    // Check boxes of the template: Monday to Sunday, then Enabled.
    static constexpr int kMondayBox = 1009;
    static constexpr int kSundayBox = 1015;
    static constexpr int kEnabledBox = 1016;

    CWeekDaysDialog(plat::ui::HWND parent, int templateId, int mask);

    int GetMask() const { return m_mask; }
    // What the boxes show, by the record's flags (weekday 0 = Sunday .. 6, then enabled).
    const CStrAction::MaskFlags& GetFlags() const { return m_flags; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

private:
    void Save(plat::ui::HWND hwnd);

    CStrAction::MaskFlags m_flags{};
    int m_mask;
};
