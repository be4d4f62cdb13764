// CPropertyPageConnections: the settings page of the phone's data connections: one row per entry with
// three coloured switches (enabled, connected, always on) that a tap toggles, the preferred connection,
// the idle hang-up's settings and its statistics. It follows the connections manager while it is open.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "dialogs/DialogTemplates.h"
#include "foundation/INotify.h"
#include "foundation/IStatusListener.h"
#include "pages/PropertyPage.h"
#include "platform/ui/WindowTypes.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/gdi/GdiTypes.h"

class CConnectionsMgr;

class CPropertyPageConnections : public CPropertyPage, public IStatusListener, public INotify {
public:
    static constexpr CDialogTemplates kTemplates{130, 131, 138};
    static constexpr int kMenuBar = 132;
    static constexpr int kList = 1023;
    static constexpr int kPreferredCombo = 1024;
    static constexpr int kDefaultLabel = 1091;
    static constexpr int kIdleCheck = 1009;
    static constexpr int kSecondsEdit = 1032;
    static constexpr int kSecondsUpDown = 1033;
    static constexpr int kSecondsLabel = 1115;
    static constexpr int kLastCheckLabel = 1034;
    static constexpr int kHangUpsLabel = 1035;
    static constexpr int kLastHangUpLabel = 1036;
    static constexpr int kTrafficLabel = 1037;
    static constexpr int kChecksLabel = 1038;
    static constexpr int kLeftButton = 101;
    static constexpr int kMenuButton = 40006;
    static constexpr int kRefreshCommand = 40040;
    static constexpr int kHelpCommand = 40241;
    // Columns: the name, then the three switches.
    static constexpr int kColumnName = 0;
    static constexpr int kColumnEnabled = 1;
    static constexpr int kColumnConnected = 2;
    static constexpr int kColumnAlwaysOn = 3;
    static constexpr int kSwitchColumnWidth = 50;
    // The empty combo entry's data: no entry preferred.
    static constexpr int kNoPreferred = -1;
    static constexpr int kSecondsLow = 20;
    static constexpr int kSecondsHigh = 999;
    // Grid lines, full-row select, one-click activation and no horizontal scroll bar.
    static constexpr std::uint32_t kListExtendedStyle = 0x10000061;
    static constexpr plat::ui::COLORREF kOnColour = plat::ui::RGB(0, 255, 0);
    static constexpr plat::ui::COLORREF kOffColour = plat::ui::RGB(255, 0, 0);
    static constexpr plat::ui::COLORREF kNameText = plat::ui::RGB(0, 0, 0);
    static constexpr plat::ui::COLORREF kNameBackground = plat::ui::RGB(255, 255, 255);
    // What the listeners post to the page's window: they run on the managers' threads.
    static constexpr plat::ui::UINT kMsgStatusChanged = plat::ui::WM_APP + 0x201;
    static constexpr plat::ui::UINT kMsgRefresh = plat::ui::WM_APP + 0x202;

    // One row as the page shows it: a copy taken on the GUI thread when the list is filled.
    struct Row {
        std::wstring name;
        bool enabled = false;
        bool connected = false;
        bool alwaysOn = false;
    };

    // The manager is not owned; null takes the process-wide one.
    explicit CPropertyPageConnections(CPropertySheetDialog* sheet, CConnectionsMgr* connections = nullptr);
    ~CPropertyPageConnections() override;

    // Fills the sheet's connections slot (left empty while there is no connections manager).
    static void Install();

    int GetDialogId() override { return kTemplates.ForPage(); }
    std::wstring GetTitle() override;
    std::wstring GetHelpId() override { return L"connections_dialog"; }
    void SetHWND(plat::ui::HWND hwnd) override;

    // Any thread: only post to the page's window (a window that is gone drops it).
    void StatusChanged(int status, int managerId, int reason) override;
    const std::wstring& GetName() override { return m_listenerName; }
    void Notify(int receiverId, int value) override;

    // GUI thread.
    void FillList();
    void FillConnectionCombo(plat::ui::HWND page);
    // The five statistics labels.
    void ShowStatistics();
    const std::vector<Row>& GetRows() const { return m_rows; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnSetActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                    plat::ui::LPARAM lParam) override;
    int OnKillActive(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;
    int OnNotify(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                 plat::ui::LPARAM lParam) override;
    int OnMessage(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

    // The seams the tests watch: the idle check armed when the box went on, forgotten when it went off.
    virtual void ArmIdleCheck();
    virtual void ForgetIdleCheck();

private:
    plat::ui::HWND List() const;
    void Refresh();
    void PostOnce(std::atomic<bool>& posted, plat::ui::UINT message);
    plat::ui::LRESULT CustomDraw(plat::ui::NMLVCUSTOMDRAW& draw) const;
    void Toggle(int row, int column);
    void PreferredChanged();
    void EnableSeconds(plat::ui::HWND hwnd);

    CConnectionsMgr& m_connections;
    const std::wstring m_listenerName = L"CPropertyPageConnections";
    std::atomic<plat::ui::HWND> m_window; // read by the listeners on the managers' threads
    // Set by a listener that posted, cleared by the GUI thread as it handles the post: a burst of calls
    // makes one post each.
    std::atomic<bool> m_statusPosted{false};
    std::atomic<bool> m_refreshPosted{false};
    std::vector<Row> m_rows; // the GUI thread's alone: what the list shows
};
