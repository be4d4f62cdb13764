// CPropertyPageCellHistory: the settings page that lists the cell history, newest first, as a virtual
// list, and binds a row's cell id or LAC to a place, removes that binding or empties the history.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "dialogs/DialogTemplates.h"
#include "pages/PropertyPage.h"
#include "platform/ui/Menu.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "schedule/CellHistoryEntry.h"
#include "schedule/ICellHistoryListener.h"

class CCellHistory;

class CPropertyPageCellHistory : public CPropertyPage, public ICellHistoryListener {
public:
    static constexpr CDialogTemplates kTemplates{192, 193, 194};
    static constexpr CDialogTemplates kChoosePlaceTemplates{153, 154, 155};
    static constexpr int kMenuBar = 1143;
    static constexpr int kHoldMenu = 183;
    static constexpr int kList = 1138;
    static constexpr int kMenuButton = 40006;
    static constexpr int kAssignCommand = 40255;
    static constexpr int kUnassignCommand = 40256;
    static constexpr int kHelpCommand = 40241;
    static constexpr int kClearCommand = 40252;
    // Grid lines, full-row select, one-click activation.
    static constexpr std::uint32_t kListExtendedStyle = 0x61;
    static constexpr int kColumnWidths[] = {35, 45, 45, 1000};
    static constexpr plat::ui::COLORREF kPlaceColour = 0x0080FF80; // RGB(128, 255, 128)
    static constexpr plat::ui::COLORREF kNoPlaceColour = 0x00FFFFFF;

    // The history is not owned; null takes the process-wide one.
    explicit CPropertyPageCellHistory(CPropertySheetDialog* sheet, CCellHistory* history = nullptr);
    ~CPropertyPageCellHistory() override;

    // Fills the sheet's cell-history slot.
    static void Install();

    int GetDialogId() override { return kTemplates.ForPage(); }
    std::wstring GetTitle() override;
    std::wstring GetHelpId() override { return L"cell_history"; }
    void SetHWND(plat::ui::HWND hwnd) override;

    // Any thread: only posts the count to the list's window (a window that is gone drops it).
    void OnEntryCount(int count) override;

    void AssignLocation();
    void UnassignLocation();

    // The soft-key bar's location sub-menu; null until the page was activated.
    plat::ui::HMENU GetLocationMenu() const { return m_locationMenu; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnSetActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                    plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;
    int OnNotify(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                 plat::ui::LPARAM lParam) override;
    int OnContextMenu(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                      plat::ui::LPARAM lParam) override;
    int OnInitMenuPopup(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                        plat::ui::LPARAM lParam) override;

    // The seams the tests watch: the schedule engine told of a change, and the hold menu tracked at the
    // point (the chosen command, 0 for none).
    virtual void ChangeInDB();
    virtual plat::ui::UINT TrackHoldMenu(plat::ui::HMENU menu, int x, int y);

private:
    plat::ui::HWND List() const;
    // The selected row within the history with its entry; none (after "SELECT PERIOD" when nothing is
    // selected) otherwise.
    std::optional<CCellHistoryEntry> SelectedEntry(int& row);
    // The entry's key by the location mode: its cell id or its LAC, as stored.
    static int LocationValue(CCellHistoryEntry& entry);
    static bool IsCellMode();
    void EnableLocationItems(plat::ui::HMENU menu);
    void RedrawRows();
    void FillDisplayInfo(plat::ui::LVITEM& item);
    plat::ui::LRESULT CustomDraw(plat::ui::NMLVCUSTOMDRAW& draw);

    CCellHistory& m_history;
    plat::ui::HMENU m_locationMenu;     // the soft-key sub-menu, null until the page is activated
    std::atomic<plat::ui::HWND> m_list; // read by the listener on the radio's thread
};
