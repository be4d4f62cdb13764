// CAddLocationDialog: the number of a location to add to a place: a cell id, or a LAC when places are
// recognised by area. Only a whole number from 1 to the largest int is taken.
#pragma once

#include <optional>
#include <string>

#include "dialogs/ModalDialog.h"

class CAddLocationDialog : public CModalDialog {
public:
    static constexpr int kTemplateId = 167;
    static constexpr int kResultSaved = 1;
    static constexpr int kResultCancelled = 2;
    static constexpr int kNumberEdit = 1077;
    static constexpr int kNumberLabel = 1078;
    // Characters read from the edit: more than any number it takes.
    static constexpr int kMaxDigits = 18;

    CAddLocationDialog(plat::ui::HWND parent, int templateId, bool isCell);

    int GetNumber() const { return m_number; }

    // The location number a text gives: decimal digits (blanks around them allowed), 1 to INT_MAX.
    static std::optional<int> ParseNumber(const std::wstring& text);

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

private:
    void Save(plat::ui::HWND hwnd);

    int m_number = 0;
    bool m_isCell;
};
