// CPropertyPageDialogOptions2: the second options page: the interface language, LAC learning, closing by
// the system, waking for actions and the length of the cell history.
#pragma once

#include <map>
#include <string>

#include "dialogs/DialogTemplates.h"
#include "pages/PropertyPage.h"

class CPropertyPageDialogOptions2 : public CPropertyPage {
public:
    static constexpr CDialogTemplates kTemplates{174, 175, 173};
    static constexpr int kLanguageLabel = 1102;
    static constexpr int kLanguageCombo = 1088;
    static constexpr int kIntelligentLacCheck = 1110;
    static constexpr int kAllowCloseCheck = 1111;
    static constexpr int kAwakeCheck = 1112;
    static constexpr int kCellsLabel = 1142;
    static constexpr int kCellsEdit = 1140;
    static constexpr int kCellsUpDown = 1141;
    // The arrows' range; a typed number may go beyond it.
    static constexpr int kCellsArrowsLow = 50;
    static constexpr int kCellsArrowsHigh = 1000;
    static constexpr unsigned kCellsLow = 1;
    static constexpr unsigned kCellsHigh = 10'000;

    explicit CPropertyPageDialogOptions2(CPropertySheetDialog* sheet);

    // Fills the sheet's Options 2 slot.
    static void Install();

    int GetDialogId() override { return kTemplates.ForPage(); }
    std::wstring GetTitle() override;
    std::wstring GetHelpId() override { return L"options2_dialog"; }

    void FillLanguageCombo();

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnSetActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                    plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;
    int OnKillActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;

private:
    void StoreLanguage();

    std::map<std::wstring, std::wstring> m_languages; // display name -> tag
};
