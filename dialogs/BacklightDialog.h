// CBacklightDialog: the backlight levels (0 to 10) on battery and on external power, one trackbar each.
#pragma once

#include "dialogs/ModalDialog.h"
#include "dialogs/ValueDialogs.h"

class CBacklightDialog : public CModalDialog {
public:
    using Values = CValueDialogs::Backlight;

    static constexpr int kTemplateId = 163;
    static constexpr int kResultSaved = 1;
    static constexpr int kResultCancelled = 2;
    static constexpr int kMaxLevel = 10;
    static constexpr int kBatteryTrackbar = 1062;
    static constexpr int kAcTrackbar = 1064;

    CBacklightDialog(plat::ui::HWND parent, int templateId, Values values = {});

    const Values& GetValues() const { return m_values; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

private:
    Values m_values;
};
