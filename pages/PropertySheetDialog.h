// CPropertySheetDialog: the base of a modal property sheet: collects the pages of a subclass, makes their
// sheet pages once, runs the sheet full screen with its tabs at the bottom and forgets the pages' window
// handles when the sheet ends.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/WindowTypes.h"
#include "platform/ui/dialogs/PropertySheet.h"

class CBaseWindow;
class CPropertyPage;

class CPropertySheetDialog {
public:
    // The sheet's header: full screen, with the callback.
    static constexpr std::uint32_t kHeaderFlags = 0x2100;
    // What the callback answers for PSCB_GETVERSION: the platform's current sheet style.
    static constexpr int kSheetVersion = 0x20E;
    static constexpr std::size_t kMaxPages = 100;
    static constexpr std::intptr_t kSheetFailed = -1;

    // The owner's window is the sheet's parent (none without an owner).
    CPropertySheetDialog(CBaseWindow* owner, std::wstring title, plat::ui::PFNPROPSHEETCALLBACK callback);
    virtual ~CPropertySheetDialog();
    CPropertySheetDialog(const CPropertySheetDialog&) = delete;
    CPropertySheetDialog& operator=(const CPropertySheetDialog&) = delete;

    // Runs the sheet at the page with this index among the pages added. A sheet that cannot run shows the
    // untranslated "Error creando property sheet"; either way the page map is emptied afterwards.
    virtual void DoModal(int startPage);

    // The sheet's window, once the callback has seen it initialised; it stays after the sheet is gone.
    plat::ui::HWND GetSheetWindow() const { return m_sheetWindow; }
    const std::wstring& GetTitle() const { return m_title; }
    const std::vector<CPropertyPage*>& GetPages() const { return m_pages; }
    bool ArePagesCreated() const { return m_pagesCreated; }

    // The sheet DoModal is running, or null.
    static CPropertySheetDialog* GetCurrentSheet() { return s_currentSheet; }
    // The callback a sheet passes: keeps the sheet's window and moves the tabs to the bottom.
    static int PropSheetCallback(plat::ui::HWND sheet, plat::ui::UINT message, plat::ui::LPARAM lParam);

protected:
    // The subclass appends its pages, in tab order, through AddPage.
    virtual void AddPages() = 0;
    // AddPages, then the sheet page of every page in order; a refused page keeps a null handle.
    virtual void CreatePages();
    // False (and traced) past kMaxPages or for a null page. The page is not owned: the subclass keeps it.
    bool AddPage(CPropertyPage* page);

private:
    std::vector<CPropertyPage*> m_pages;
    bool m_pagesCreated = false;
    CBaseWindow* m_owner;
    std::wstring m_title;
    std::array<plat::ui::HPROPSHEETPAGE, kMaxPages> m_pageHandles{};
    plat::ui::PFNPROPSHEETCALLBACK m_callback;
    plat::ui::HWND m_sheetWindow;

    static CPropertySheetDialog* s_currentSheet; // GUI thread only, as the sheet itself
};
