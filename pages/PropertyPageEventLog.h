// CPropertyPageEventLog: the settings page that shows the user's event log, newest first, as a virtual
// list coloured by severity; a selected row opens its detail on a thread of its own, and the menu opens
// the log's options, clears the log and writes twenty test entries.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dialogs/DialogTemplates.h"
#include "foundation/IEventLogListener.h"
#include "pages/PropertyPage.h"
#include "platform/core/Thread.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/gdi/GdiTypes.h"

class CEventLogEntry;
class CEventLogMgr;

class CPropertyPageEventLog : public CPropertyPage, public IEventLogListener {
public:
    static constexpr CDialogTemplates kTemplates{180, 181, 182};
    static constexpr int kMenuBar = 1133;
    static constexpr int kList = 1128;
    static constexpr int kSeverityLabel = 1126;
    static constexpr int kMenuButton = 40006;
    static constexpr int kOptionsCommand = 40002;
    static constexpr int kHelpCommand = 40241;
    static constexpr int kClearCommand = 40252;
    static constexpr int kTestCommand = 40250;
    // Grid lines, full-row select, one-click activation.
    static constexpr std::uint32_t kListExtendedStyle = 0x61;
    static constexpr int kTimeColumnWidth = 50;
    static constexpr int kMessageColumnWidth = 1000;
    // The test run: entries "0" to "19", half a second apart.
    static constexpr int kTestEntries = 20;
    static constexpr std::uint32_t kTestPauseMs = 500;

    // Row backgrounds by severity; FATAL keeps the list's own.
    static constexpr plat::ui::COLORREF kTraceColour = plat::ui::RGB(255, 255, 255);
    static constexpr plat::ui::COLORREF kInfoColour = plat::ui::RGB(128, 255, 128);
    static constexpr plat::ui::COLORREF kWarningColour = plat::ui::RGB(255, 128, 128);
    static constexpr plat::ui::COLORREF kErrorColour = plat::ui::RGB(255, 50, 50);

    // The log is not owned; null takes the process-wide one.
    explicit CPropertyPageEventLog(CPropertySheetDialog* sheet, CEventLogMgr* log = nullptr);
    // Stops a test run still writing, then leaves the log.
    ~CPropertyPageEventLog() override;

    // Fills the sheet's event-log slot.
    static void Install();

    int GetDialogId() override { return kTemplates.ForPage(); }
    std::wstring GetTitle() override;
    std::wstring GetHelpId() override { return L"log_dialog"; }
    void SetHWND(plat::ui::HWND hwnd) override;

    // The log's worker or the thread that clears it: only posts the count to the list's window.
    void OnEntryCount(int count) override;

    // Opens the entry's detail on a thread of its own, which keeps the copy.
    void ShowEntryDetail(const CEventLogEntry& entry);
    void ShowOptions();
    void StartTest();
    // Threads of test runs not yet ended (tests).
    int RunningTests();

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnSetActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                    plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;
    int OnNotify(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                 plat::ui::LPARAM lParam) override;

private:
    void FillDisplayInfo(plat::ui::LVITEM& item);
    plat::ui::LRESULT CustomDraw(plat::ui::NMLVCUSTOMDRAW& draw);
    void ItemChanged(const plat::ui::NMLISTVIEW& change);
    void RunTest();

    CEventLogMgr& m_log;
    std::atomic<plat::ui::HWND> m_list;                 // read by the listener on the log's thread
    std::vector<std::unique_ptr<plat::Thread>> m_tests; // the GUI thread's alone
};
