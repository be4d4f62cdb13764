// CPropertyPage: the base of every settings page of the options sheet: makes the sheet's page from the
// page's template, routes the page's messages through one generic procedure to virtual handlers, gives
// the page a fresh soft-key bar each time it is shown, and guards the procedure so that a fault in a
// page ends in a restart request instead of a crash.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dialogs/WindowObjectMap.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WindowTypes.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "windows/HelpSupport.h"

class CPropertySheetDialog;

class CPropertyPage : public CHelpSupport {
public:
    // One item of a page's pop-up: its command and the key of its text.
    struct MenuText {
        int command;
        const wchar_t* key;
    };

    // The sheet's page: with a title, with help, with a callback (none is given), made up front.
    static constexpr std::uint32_t kPageFlags = 0x4A8;
    // The shell's set-up of a page: done button, sized, full screen, input panel down.
    static constexpr std::uint32_t kInitDialogFlags = 15;
    static constexpr int kTemplateIdMask = 0xFFFF;

    // Every page passes the guarded DialogProc (also taken for a null one); a menu-bar id of 0 means no
    // soft-key bar. The sheet is
    // not owned (it owns the page); a page without one handles nothing after its WM_INITDIALOG.
    CPropertyPage(plat::ui::DLGPROC dialogProc, int menuBarId, CPropertySheetDialog* sheet);
    // Forgets the window too, should the page go while it is still up.
    ~CPropertyPage() override;
    CPropertyPage(const CPropertyPage&) = delete;
    CPropertyPage& operator=(const CPropertyPage&) = delete;

    // The sheet's page for this one, or null (after "Error creating page %d") when it is refused.
    virtual plat::ui::HPROPSHEETPAGE Create();
    // The page's template for the main window's orientation.
    virtual int GetDialogId() = 0;
    virtual void SetHWND(plat::ui::HWND hwnd) { m_hwnd = hwnd; }
    // The tab's text.
    virtual std::wstring GetTitle() { return L"???"; }

    plat::ui::HWND GetHWND() const { return m_hwnd; }
    // The bar made at the last activation; null before the first.
    plat::ui::HWND GetMenuBar() const { return m_menuBar; }
    int GetMenuBarId() const { return m_menuBarId; }
    CPropertySheetDialog* GetSheet() const { return m_sheet; }

    // Enters the page in the page map and calls SetHWND.
    static void RegisterPage(plat::ui::HWND hwnd, CPropertyPage* page);
    // The page map, apart from the dialogs' map; the sheet empties it when it returns.
    static CWindowObjectMap<CPropertyPage>& GetPageMap();
    // The page whose window this is, while the window lives; null otherwise.
    static CPropertyPage* FromHandle(plat::ui::HWND hwnd);

    // The procedure every page hands to the sheet: the generic one, guarded. Any exception but the
    // system's own that leaves a handler counts as a fault: reported in debug mode, then a restart is
    // requested and the message answers 0.
    static std::intptr_t DialogProc(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                    plat::ui::LPARAM lParam);

protected:
    // Every handler gets the page window and the message; its result is what the procedure answers.
    virtual int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                             plat::ui::LPARAM lParam);
    // OnInitDialog, then the shell's set-up of the page.
    virtual int HandleInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                 plat::ui::LPARAM lParam);
    virtual int OnContextMenu(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                              plat::ui::LPARAM lParam);
    virtual int HandleContextMenu(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                  plat::ui::LPARAM lParam);
    virtual int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                          plat::ui::LPARAM lParam);
    virtual int OnPaint(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                        plat::ui::LPARAM lParam);
    virtual int OnCtlColorStatic(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                 plat::ui::LPARAM lParam);
    virtual int OnCtlColorEdit(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                               plat::ui::LPARAM lParam);
    virtual int OnKillFocus(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                            plat::ui::LPARAM lParam);
    // A fresh bar and OnSetActive at PSN_SETACTIVE, OnKillActive at PSN_KILLACTIVE, and OnNotify last
    // for every notice. A bar that cannot be made throws the translated "ERROR CREATING MENU".
    virtual int HandleNotify(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                             plat::ui::LPARAM lParam);
    virtual int OnNotify(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                         plat::ui::LPARAM lParam);
    virtual int OnInitMenuPopup(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                plat::ui::LPARAM lParam);
    virtual int OnSetActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                            plat::ui::LPARAM lParam);
    // Where a page stores its settings: the sheet asks the page on show when the user leaves it and
    // when the sheet closes with OK.
    virtual int OnKillActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                             plat::ui::LPARAM lParam);

    // Every message without a handler of its own (a page's private messages).
    virtual int OnMessage(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                          plat::ui::LPARAM lParam);

    // The page pattern's left soft key: IDOK to the sheet (the page's parent), which closes it after
    // the page on show has stored its settings.
    void CloseSheet() const;

    // The pop-up of the page's menu button; null (traced under the page's name) when the bar has none.
    static plat::ui::HMENU BarPopup(plat::ui::HWND page, int menuButton, const wchar_t* pageName);
    // Replaces the pop-up's first items, in order, by these translated strings.
    static void ReplaceMenuItems(plat::ui::HMENU menu, std::span<const MenuText> items);
    // Appends a column of a report list with its heading.
    static void InsertListColumn(plat::ui::HWND list, int index, const std::wstring& heading, int width);

private:
    // Dispatch of one message to the page's handlers.
    std::intptr_t Dispatch(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                           plat::ui::LPARAM lParam);
    friend std::intptr_t PropertyPageProcGeneric(plat::ui::HWND hwnd, plat::ui::UINT message,
                                                 plat::ui::WPARAM wParam, plat::ui::LPARAM lParam);

    plat::ui::DLGPROC m_dialogProc;
    plat::ui::HWND m_hwnd;
    int m_menuBarId;
    CPropertySheetDialog* m_sheet;
    plat::ui::HWND m_menuBar;
    std::wstring m_title; // the sheet reads the tab text from here while it runs

    static CWindowObjectMap<CPropertyPage> s_pages;
};

// The generic page procedure: the page of the window's handlers, with the system's exceptions shown.
std::intptr_t PropertyPageProcGeneric(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                                      plat::ui::LPARAM lParam);
