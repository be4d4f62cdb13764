// CCustomTimeDialog: asks a time limit in hours (0 to 99) and minutes (0 to 59), the custom choice of
// the time-limit pop-up. A limit of 0:00 is refused: it would read as no limit at all.
#pragma once

#include "dialogs/ModalDialog.h"

class CCustomTimeDialog : public CModalDialog {
public:
    static constexpr int kTemplateId = 143;
    static constexpr int kResultSaved = 1;
    static constexpr int kResultCancelled = 2;
    static constexpr int kMaxHours = 99;
    static constexpr int kMaxMinutes = 59;
    // Controls of the template.
    static constexpr int kHoursEdit = 1049;
    static constexpr int kHoursUpDown = 1050;
    static constexpr int kMinutesEdit = 1051;
    static constexpr int kMinutesUpDown = 1052;
    static constexpr int kHoursLabel = 1089;
    static constexpr int kMinutesLabel = 1090;

    CCustomTimeDialog(plat::ui::HWND parent, int templateId);

    int GetHours() const { return m_hours; }
    int GetMinutes() const { return m_minutes; }
    int GetTotalMinutes() const { return m_hours * 60 + m_minutes; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

private:
    void Save(plat::ui::HWND hwnd);

    int m_hours = 0;
    int m_minutes = 0;
};
