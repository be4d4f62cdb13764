// CMessageDialog: the recipient, subject and text of a mail or SMS; an SMS has no subject. A message to
// nobody is refused.
#pragma once

#include "dialogs/DialogTemplates.h"
#include "dialogs/ModalDialog.h"
#include "dialogs/ValueDialogs.h"

class CMessageDialog : public CModalDialog {
public:
    using Values = CValueDialogs::Message;

    static constexpr CDialogTemplates kTemplates{157, 158, 159};
    static constexpr int kResultSaved = 1;
    static constexpr int kResultCancelled = 2;
    static constexpr int kToEdit = 1058;
    static constexpr int kSubjectEdit = 1060;
    static constexpr int kTextEdit = 1061;
    static constexpr int kToLabel = 1095;
    static constexpr int kSubjectLabel = 1097;
    static constexpr int kTextLabel = 1098;

    // Values::isSms picks the form.
    CMessageDialog(plat::ui::HWND parent, int templateId, Values values = {});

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
