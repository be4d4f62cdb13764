// CDialogSoftKeys: what every dialog and page does with its soft-key bar once it is made: the translated
// texts of its two buttons and the "Save" item at the top of the right button's pop-up.
#pragma once

#include <string>

#include "platform/ui/WindowTypes.h"

class CDialogSoftKeys {
public:
    // Buttons and commands of the dialogs' bars.
    static constexpr int kCancelButton = 2;
    static constexpr int kMenuButton = 40006;   // the drop-down of bar 157
    static constexpr int kChoiceButton = 40009; // the right button of bar 155
    static constexpr int kSaveCommand = 40043;
    static constexpr int kHelpCommand = 40241;
    // Bars of the resources.
    static constexpr int kMenuBar = 157;   // Cancel, and Menu with Save and Help
    static constexpr int kChoiceBar = 155; // Cancel, and a blank key

    // Left "CANCEL", right "MENU_MENU", both translated, on the window's bar. False (and traced) when the
    // window has no bar or the bar lacks a button.
    static bool SetMenuTexts(plat::ui::HWND window, int leftButton, int rightButton);
    // Left "CANCEL" and an empty right key: the dialogs that only offer a choice.
    static bool SetChoiceTexts(plat::ui::HWND window, int leftButton, int rightButton);
    // The right button's pop-up item 0 becomes the translated "SAVE" with the command; the items after
    // it keep their resource texts. False (and traced) when there is no such pop-up.
    static bool PutSaveItem(plat::ui::HWND window, int rightButton, int saveCommand);

    // A button's text, through the bar's own button-info message.
    static bool SetButtonText(plat::ui::HWND bar, int buttonId, const std::wstring& text);

private:
    static bool SetTexts(plat::ui::HWND window, int leftButton, const std::wstring& left, int rightButton,
                         const std::wstring& right);
};
