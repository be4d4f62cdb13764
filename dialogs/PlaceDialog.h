// CPlaceDialog: creates a new place or edits the name, description and icon of one; a new place can get
// a whole-day period at once.
#pragma once

#include "data/StrPlace.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/ModalDialog.h"

class CPlaceDialog : public CModalDialog {
public:
    static constexpr CDialogTemplates kTemplates{107, 108, 139};
    static constexpr int kMenuBar = 8;
    static constexpr int kMenuButton = 40009;
    static constexpr int kSaveCommand = 40013;
    static constexpr int kNameEdit = 1001;
    static constexpr int kDescriptionEdit = 1002;
    static constexpr int kChangeIconButton = 1003;
    static constexpr int kDescriptionLabel = 1008; // the icon is painted below it
    static constexpr int kNameLabel = 1103;
    // The icon's frame: its colour, and how far the frame and the icon sit from the label's corner.
    static constexpr plat::ui::COLORREF kFrameColour = plat::ui::RGB(0, 200, 255);
    static constexpr int kFrameGap = 1;
    static constexpr int kFrameBorder = 2;

    // isNew: create a new place into target; otherwise edit the stored place of target's key. After a
    // default period was made, customise receives 1 when the user wants to choose its actions now, else
    // 0; it is untouched in every other case. Neither is owned.
    CPlaceDialog(plat::ui::HWND parent, int templateId, CStrPlace* target, bool isNew, int* customise);

    const CStrPlace& GetWorkingCopy() const { return m_working; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnPaint(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

    // Writes the place and ends with 1; the schedule engine is not told.
    virtual void UpdatePlace();
    // Inserts the place, offers its whole-day period, tells the schedule engine and ends with 1.
    virtual void CreatePlace();
    // Tells the schedule engine that places or periods changed.
    virtual void ChangeInDB();

private:
    // The name and description typed; false (after "PLEASE FILL DATA") when either is empty.
    bool ReadTexts();
    // The whole-day period of the new place, and the customise answer.
    void OfferDefaultPeriod();
    void ChooseIcon();

    CStrPlace* m_target;
    CStrPlace m_working;
    bool m_isNew;
    int* m_customise;
};
