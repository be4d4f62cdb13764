// COptionDialogTimeLimit: the fixed pop-up of how long a change is to last: no limit, 1, 5, 10, 30, 60
// or 120 minutes, a custom time asked in a dialog, or cancel, in a grid of three by three.
#pragma once

#include <string>

#include "dialogs/OptionDialog.h"

class COptionDialogTimeLimit : public COptionDialog {
public:
    static constexpr const wchar_t* kClassName = L"Options Window limit";
    static constexpr int kNoLimit = 999;
    // The custom choice: its minutes are read from GetCustomMinutes, never from the result, so that a
    // custom time can never read as cancel or as no limit.
    static constexpr int kCustomId = 144;
    // The callers' geometry: centred on the main window at this y, this size, doubled in high
    // resolution.
    static constexpr int kTop = 25;
    static constexpr int kSize = 200;
    static int DefaultX(int mainWindowWidth) { return mainWindowWidth / 2 - kSize / 2; }

    COptionDialogTimeLimit(std::wstring title, int x, int y, int width, int height, plat::ui::HWND parent,
                           CBaseWindow* owner);

    // The custom time chosen, in minutes (1 to 5999), after a result of kCustomId; 0 otherwise.
    int GetCustomMinutes() const { return m_customMinutes; }

protected:
    bool InitGUI(HINSTANCE instance, const std::wstring& commandLine, int showCommand) override;
    plat::ui::LRESULT OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                plat::ui::LPARAM lParam) override;

private:
    void LayOutGrid();

    int m_customMinutes = 0;
};
