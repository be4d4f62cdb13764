// CChooseIconDialog: the user picks a place icon among the "place_*.png" files of the current theme; the
// chosen key is the index of the file in GetFileNames.
#pragma once

#include <string>
#include <vector>

#include "dialogs/ChoosePlaceDialog.h"

class CChooseIconDialog : public CChoosePlaceDialog {
public:
    static constexpr int kIconSpacingX = 25;
    static constexpr int kIconSpacingY = 40;

    CChooseIconDialog(plat::ui::HWND parent, int templateId);

    // The icon files found, in name order (so an index means the same file everywhere).
    virtual const std::vector<std::wstring>& GetFileNames() const { return m_fileNames; }

    // The "place_*.png" files of a phone folder ending in a backslash, in name order.
    static std::vector<std::wstring> FindPlaceIcons(const std::wstring& folder);

protected:
    void SetListStyle() override;
    void FillList() override;

private:
    std::vector<std::wstring> m_fileNames;
};
