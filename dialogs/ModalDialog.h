// CModalDialog: the base of every modal dialog: runs a template of the resources modally with one
// generic dialog procedure, gives the dialog its soft-key bar, maps the messages the dialogs handle to
// virtual handlers and shows the system's own exceptions that a handler throws.
#pragma once

#include <cstdint>

#include "dialogs/WindowObjectMap.h"
#include "platform/ui/WindowTypes.h"
#include "platform/ui/dialogs/Dialog.h"
#include "windows/HelpSupport.h"

class CModalDialog : public CHelpSupport {
public:
    // Asks the input panel up when the command is an edit taking the focus; true when it was one (the
    // pages' command handlers ask it too).
    static bool RaiseInputPanelOnEditFocus(plat::ui::HWND hwnd, plat::ui::WPARAM wParam);

    // What InitDialog answers when the soft-key bar cannot be made (and the box about it neither).
    static constexpr int kResultFail = static_cast<int>(0x80004005u);
    static constexpr int kResultOutOfMemory = static_cast<int>(0x8007000Eu);
    static constexpr int kResultNotCreated = -1;
    // The shell's full-screen set-up of a dialog: done button, sized, full screen.
    static constexpr std::uint32_t kInitDialogFlags = 7;
    // Only the low 16 bits of a template id name the resource.
    static constexpr int kTemplateIdMask = 0xFFFF;

    // A null procedure means the generic DialogProc; a menu-bar id of 0 means no soft-key bar.
    CModalDialog(int templateId, plat::ui::HWND parent, plat::ui::DLGPROC dialogProc, int menuBarId);
    // Forgets the window too, should the object go while it is still up.
    ~CModalDialog() override;
    CModalDialog(const CModalDialog&) = delete;
    CModalDialog& operator=(const CModalDialog&) = delete;

    // The code given to EndDialog, or -1 (after the translated "ERROR CREATING DIALOG") when the dialog
    // cannot be created.
    virtual int DoModal();

    // Null before WM_INITDIALOG; afterwards it stays, also once the window is gone.
    plat::ui::HWND GetHWND() const { return m_hwnd; }
    int GetTemplateId() const { return m_templateId; }
    int GetMenuBarId() const { return m_menuBarId; }

    // Enters the dialog in the dialog map and stores the handle as its window.
    static void RegisterDialog(plat::ui::HWND hwnd, CModalDialog* dialog);
    // The dialog whose window this is, while the window lives; null otherwise.
    static CModalDialog* FromHandle(plat::ui::HWND hwnd);
    // How many dialog windows are up in the process (tests).
    static std::size_t OpenDialogCount();

    // The generic dialog procedure.
    static std::intptr_t DialogProc(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                    plat::ui::LPARAM lParam);

protected:
    // Each handler gets the dialog window and the message; its result is what the procedure answers.
    // WM_INITDIALOG: the soft-key bar, then OnInitDialog. A bar that cannot be made is told in a plain box
    // and OnInitDialog is skipped.
    virtual int InitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                           plat::ui::LPARAM lParam);
    virtual int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                             plat::ui::LPARAM lParam);
    // Every message without a handler of its own.
    virtual int OnMessage(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                          plat::ui::LPARAM lParam);
    // Ends the dialog with 0 for IDOK and IDCANCEL; 1 for every command.
    virtual int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                          plat::ui::LPARAM lParam);
    virtual int OnPaint(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                        plat::ui::LPARAM lParam);
    virtual int OnCtlColorStatic(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                 plat::ui::LPARAM lParam);
    virtual int OnNotify(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                         plat::ui::LPARAM lParam);

    // The soft keys of a dialog with a menu (bar 157 and its kind): "CANCEL", "MENU_MENU", and "SAVE"
    // with the save command at the top of the pop-up. Traced when the bar is not as expected.
    void SetMenuSoftKeys(int rightButton, int saveCommand);
    // A choice dialog's: "CANCEL" and an empty right key; the pop-up is left alone.
    void SetChoiceSoftKeys(int rightButton);

private:
    std::intptr_t Dispatch(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                           plat::ui::LPARAM lParam);
    static std::intptr_t Initialise(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                    plat::ui::LPARAM lParam);

    int m_templateId;
    int m_menuBarId;
    plat::ui::HWND m_parent;
    plat::ui::HWND m_hwnd;
    plat::ui::DLGPROC m_dialogProc;

    static CWindowObjectMap<CModalDialog> s_dialogs;
};
