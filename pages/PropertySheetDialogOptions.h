// CPropertySheetDialogOptions: the settings sheet, titled "OPTIONS": seven pages in a fixed tab order
// and the place that the Main and Profiles pages share. Each page comes with its own issue of work: a
// slot whose maker is not installed stays empty and the sheet goes on without that page.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "pages/PropertySheetDialog.h"

class CStrPlace;

class CPropertySheetDialogOptions : public CPropertySheetDialog {
public:
    // The pages by their place in the tab order; the main window opens the sheet at the first three.
    static constexpr int kPageMain = 0;
    static constexpr int kPageProfiles = 1;
    static constexpr int kPageConnections = 2;
    static constexpr int kPageEventLog = 3;
    static constexpr int kPageCellHistory = 4;
    static constexpr int kPageOptions1 = 5;
    static constexpr int kPageOptions2 = 6;
    static constexpr int kPageCount = 7;

    // Makes the page of a slot for the sheet (the page's sheet); null leaves the slot empty.
    using PageMaker = std::function<std::unique_ptr<CPropertyPage>(CPropertySheetDialogOptions& sheet)>;
    // Fills (or, with an empty maker, empties) a slot for the sheets made from now on. GUI thread.
    static void InstallPage(int page, PageMaker maker);
    static bool HasPage(int page);
    // Empties every slot (tests).
    static void ResetPages();

    // Makes the seven pages, in the order of the fields below.
    explicit CPropertySheetDialogOptions(CBaseWindow* owner);
    ~CPropertySheetDialogOptions() override;

    // Runs the sheet at the named page; at the first page there is when that one is not built.
    void Open(int page);
    // The tab index of the named page among those built; 0 when it is not built.
    int TabIndexOf(int page) const;
    // True when no slot has a page: the sheet would have nothing to show.
    bool IsEmpty() const;

    // The Main page (the Profiles page copies the place it shows into it); null when not built.
    CPropertyPage* GetFirstPage() const { return m_main; }
    CPropertyPage* GetPage(int page) const;
    // The place last shown by the Main or the Profiles page; not owned, null at first.
    CStrPlace* GetSelectedPlace() const { return m_selectedPlace; }
    void SetSelectedPlace(CStrPlace* place) { m_selectedPlace = place; }

protected:
    // Main, Profiles, Connections, Event log, Cell history, Options 1, Options 2: the tab order.
    void AddPages() override;

private:
    std::unique_ptr<CPropertyPage> MakePage(int page);

    // The pages, owned here; the sheet base only lists them.
    std::unique_ptr<CPropertyPage> m_connectionsPage;
    std::unique_ptr<CPropertyPage> m_options1Page;
    std::unique_ptr<CPropertyPage> m_options2Page;
    std::unique_ptr<CPropertyPage> m_mainPage;
    std::unique_ptr<CPropertyPage> m_profilesPage;
    std::unique_ptr<CPropertyPage> m_eventLogPage;
    std::unique_ptr<CPropertyPage> m_cellHistoryPage;
    CPropertyPage* m_main = nullptr;
    CStrPlace* m_selectedPlace = nullptr;

    static std::array<PageMaker, kPageCount> s_makers; // GUI thread only
};
