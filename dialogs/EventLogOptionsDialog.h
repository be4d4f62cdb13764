// CEventLogOptionsDialog: the three settings of the event log: how many entries it keeps, whether it
// writes them to its file and the file's size. They take effect at the next start.
#pragma once

#include <optional>

#include "dialogs/DialogTemplates.h"
#include "dialogs/ModalDialog.h"

class CEventLogOptionsDialog : public CModalDialog {
public:
    // Portrait, landscape, square.
    static constexpr CDialogTemplates kTemplates{186, 188, 187};
    static constexpr int kItemsEdit = 1131;
    static constexpr int kItemsUpDown = 1132;
    static constexpr int kMaxSizeEdit = 1133;
    static constexpr int kMaxSizeUpDown = 1137;
    static constexpr int kWriteToFileCheck = 1135;
    static constexpr int kItemsLabel = 1134;
    static constexpr int kMaxSizeLabel = 1136;
    static constexpr int kResultSaved = 1;
    static constexpr int kResultCancelled = 2;
    // What the arrows offer; typed values may go beyond, up to the ceilings.
    static constexpr int kItemsArrowsLow = 50;
    static constexpr int kItemsArrowsHigh = 1000;
    static constexpr int kMaxSizeArrowsLow = 100;
    static constexpr int kMaxSizeArrowsHigh = 5000;
    // The log keeps its entries in memory and the file grows to this size before it rotates.
    static constexpr int kItemsCeiling = 10'000;
    static constexpr int kMaxSizeCeilingKb = 102'400;
    // An edit is read as a number of at most this many characters.
    static constexpr int kMaxDigits = 8;

    CEventLogOptionsDialog(plat::ui::HWND parent, int templateId);

    std::wstring GetHelpId() override { return L"log_dialog_options"; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

private:
    // The edit's number when it is above 0 and at most the ceiling; nothing for 0, below or no number.
    // Above the ceiling it tells the limit in a box and sets refused.
    static std::optional<int> ReadValue(plat::ui::HWND hwnd, int edit, int ceiling, bool& refused);
    void Save(plat::ui::HWND hwnd);
};
