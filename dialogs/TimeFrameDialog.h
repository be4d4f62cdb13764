// CTimeFrameDialog: adds a period (a time frame, to the user) to a place or edits one: its name, begin
// and end. The schedule engine stores it and refuses overlaps; the dialog stays open when it does.
#pragma once

#include "data/StrPeriod.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/ModalDialog.h"

class CTimeFrameDialog : public CModalDialog {
public:
    static constexpr CDialogTemplates kTemplates{127, 118, 141};
    static constexpr int kMenuBar = 113;
    static constexpr int kMenuButton = 40009;
    static constexpr int kSaveCommand = 40022;
    static constexpr int kResultSaved = 1;
    static constexpr int kResultCancelled = 2;
    // Controls of the templates.
    static constexpr int kNameEdit = 1020;
    static constexpr int kBeginPicker = 1023;
    static constexpr int kEndPicker = 1022;
    static constexpr int kNameLabel = 1107;
    static constexpr int kBeginLabel = 1108;
    static constexpr int kEndLabel = 1109;
    static constexpr int kMaxNameChars = 259;

    // For a new period the record carries its place and receives the rest; otherwise it is the period
    // edited. Not owned.
    CTimeFrameDialog(plat::ui::HWND parent, int templateId, CStrPeriod* period, bool isNew);

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;
    virtual void AddPeriod(plat::ui::HWND hwnd);
    virtual void UpdatePeriod(plat::ui::HWND hwnd);

private:
    // Reads the pickers and the name into the period; false (after the box) when the name is empty.
    bool ReadInto(plat::ui::HWND hwnd, CStrPeriod& period) const;

    bool m_isNew;
    CStrPeriod* m_period;
};
