// CCallForwardDialog: the number calls are forwarded to. A dialog that would forward to no number at all
// refuses to save.
#pragma once

#include "dialogs/ModalDialog.h"
#include "dialogs/ValueDialogs.h"

class CCallForwardDialog : public CModalDialog {
public:
    using Values = CValueDialogs::CallForward;

    static constexpr int kTemplateId = 161;
    static constexpr int kResultSaved = 1;
    static constexpr int kResultCancelled = 2;
    static constexpr int kNumberEdit = 1061;
    static constexpr int kNumberLabel = 1094;

    CCallForwardDialog(plat::ui::HWND parent, int templateId, Values values = {});

    const Values& GetValues() const { return m_values; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

private:
    void Save(plat::ui::HWND hwnd);

    Values m_values;
};
