// CSoundLevelDialog: one of five ringer volume levels, 20 % to 100 %, each a button.
#pragma once

#include "dialogs/ModalDialog.h"

class CSoundLevelDialog : public CModalDialog {
public:
    static constexpr int kTemplateId = 162;
    static constexpr int kResultChosen = 1;
    static constexpr int kResultCancelled = 2;
    static constexpr int kFullLevelButton = 1062; // 100 %

    CSoundLevelDialog(plat::ui::HWND parent, int templateId);

    // -1 until a level (1 to 5) is chosen.
    int GetLevel() const { return m_level; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

private:
    int m_level = -1;
};
