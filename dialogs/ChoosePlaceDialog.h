// CChoosePlaceDialog: the user picks one of the stored places (the default place aside) from an icon
// list; a tap on a place ends the dialog with its key and name.
#pragma once

#include <string>

#include "dialogs/DialogTemplates.h"
#include "dialogs/ModalDialog.h"
#include "platform/ui/controls/ImageList.h"

class CChoosePlaceDialog : public CModalDialog {
public:
    // Shared with the icon chooser: a list under a title.
    static constexpr CDialogTemplates kTemplates{153, 154, 155};
    static constexpr int kList = 1018;
    static constexpr int kIconSide = 25;
    static constexpr int kImagesInitial = 20;
    static constexpr int kImagesGrow = 5;
    // The list's extended style: no horizontal scroll bar.
    static constexpr std::uint32_t kListExtendedStyle = 0x10000000;
    // How much of a chosen item's text is read.
    static constexpr int kMaxNameChars = 99;

    CChoosePlaceDialog(plat::ui::HWND parent, int templateId);

    // -1 and empty until a place is chosen.
    int GetChosenKey() const { return m_chosenKey; }
    const std::wstring& GetChosenName() const { return m_chosenName; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnNotify(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                 plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

    // The large-icon view, then FillList.
    virtual void SetListStyle();
    // Every place but the default one, by name, its key as the item's data.
    virtual void FillList();

    plat::ui::HWND List() const;
    // A 25 x 25 list of 24-bit images, handed to the list (which destroys it when it goes).
    plat::ui::HIMAGELIST MakeImageList() const;
    // Appends an item with the image scaled from the theme file and the data; the text may be empty.
    void AddItem(int index, const std::wstring& text, const std::wstring& image, int data,
                 plat::ui::HIMAGELIST images) const;

private:
    int m_chosenKey = -1;
    std::wstring m_chosenName;
};
