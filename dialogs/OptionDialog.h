// COptionDialog: the small pop-up that asks for one choice (a device's new state, what to do with an
// action): a row or grid of option buttons and a cancel button, run in its own nested loop so that
// ShowModal returns the id of the option tapped, or the cancel id however else it ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/ButtonOption.h"
#include "windows/BaseWindow.h"

class COptionDialog : public CBaseWindow {
public:
    static constexpr int kCancelId = 109;
    static constexpr const wchar_t* kClassName = L"Options Window";
    // What the callers give each option.
    static constexpr int kOptionWidth = 60;
    static constexpr int kOptionHeight = 65;
    static constexpr int kOptionMargin = 8;
    // The first y of the options, under the title.
    static constexpr int kOptionsTop = 20;
    static constexpr int kOptionsPerRow = 3;

    // Zeros for the geometry let InitGUI work it out. The parent window is disabled by the caller while
    // the pop-up runs; the owner is told the pop-up is active (both may be null).
    COptionDialog(std::wstring title, int x, int y, int width, int height, plat::ui::HWND parent,
                  CBaseWindow* owner);
    // Deletes the options and destroys the window if it is still up.
    ~COptionDialog() override;

    // Takes the option; options show in the order added, the cancel option after them.
    void AddOption(std::unique_ptr<CButtonOption> option);
    // Runs until the pop-up's window is gone and gives the result: the id tapped, kCancelId otherwise.
    virtual int ShowModal();
    // Sets the result and closes the window.
    virtual void EndWithResult(plat::ui::HWND window, int id);

    int GetResult() const { return m_result; }
    const std::vector<std::unique_ptr<CButtonOption>>& GetOptions() const { return m_options; }
    CButtonOption* GetCancelOption() const { return m_cancel; }
    // The option with this id, or null.
    CButtonOption* FindOption(int id) const;

protected:
    bool InitGUI(HINSTANCE instance, const std::wstring& commandLine, int showCommand) override;
    plat::ui::LRESULT OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                plat::ui::LPARAM lParam) override;
    plat::ui::LRESULT OnDestroy(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                plat::ui::LPARAM lParam) override;
    plat::ui::LRESULT OnSize(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                             plat::ui::LPARAM lParam) override;
    plat::ui::LRESULT OnPaint(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                              plat::ui::LPARAM lParam) override;
    // The back key cancels; the other keys move the focus as in every window.
    plat::ui::LRESULT OnKeyUp(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                              plat::ui::LPARAM lParam) override;

    // An option made the way every option of the pop-ups is, its skin read.
    std::unique_ptr<CButtonOption> MakeOption(const wchar_t* configId, int id);
    // Registers the class (an existing one is fine) and creates the hidden window; true when it exists.
    bool CreatePopupWindow(const wchar_t* className, int x, int y, int width, int height);
    // Grows the window to hold every option and keeps it on the screen, then shows it.
    void FitAndShow();
    // The parent back in front, enabled and focused, and the owner's pop-up slot cleared.
    void RestoreParent();
    // The tap's handling shared by the pop-ups: a CBaseException is shown and the rest skipped.
    void HandleTap(const std::function<void()>& handler);

    std::wstring m_title;
    std::vector<std::unique_ptr<CButtonOption>> m_options;
    int m_x;
    int m_y;
    int m_width;
    int m_height;
    CBaseWindow* m_owner;
    // Cancel until an option is chosen: a pop-up ended any other way has chosen nothing.
    int m_result = kCancelId;
    plat::ui::HWND m_parentWindow;
    CButtonOption* m_cancel = nullptr;
    bool m_ended = false;

private:
    // The options' row layout of the general pop-up, after its geometry is known.
    void LayOutOptions(bool severalRows);
};
