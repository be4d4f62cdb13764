// The connections and event-log pages on the started program, driven through taps and soft keys: two
// simulated connections are listed, a tap connects one and paints its cell green, the idle hang-up
// leaves its notification, and the events page lists what happened, shows an event's detail on its own
// thread (which the application ends when it goes, and which gives the sheet its activation back when
// it closes) and clears.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DialogEnvironment.h"
#include "PageFixture.h"
#include "dialogs/EventDetailDialog.h"
#include "dialogs/EventDetailThreads.h"
#include "foundation/AppHooks.h"
#include "foundation/EventLogMgr.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "pages/PropertyPageConnections.h"
#include "pages/PropertyPageEventLog.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/device/RemoteAccess.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/registry/Registry.h"
#include "platform/ui/BoxQueue.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/dialogs/DialogScript.h"
#include "schedule/ConnectionsMgr.h"
#include "shell/AppConnMgr.h"
#include "shell/WindowMain.h"

namespace {

using namespace plat::ui;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CRegistrySettings& Store() {
    return *CRegistrySettings::GetInstance();
}

const std::wstring kInternet = L"Internet";

bool WaitFor(const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 400 && !done(); ++attempt) {
        TestDriver::RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

bool IsUp(const std::wstring& name) {
    for (const plat::RasEntryState& entry :
         plat::ListRasEntries().value_or(std::vector<plat::RasEntryState>{}))
        if (entry.name == name)
            return entry.connected;
    return false;
}

bool IdleCheckPending() {
    for (const OwnNotifications::Entry& entry :
         OwnNotifications::List().value_or(std::vector<OwnNotifications::Entry>{}))
        if (entry.arguments == CConnectionsMgr::kIdleNotificationArguments)
            return true;
    return false;
}

int Rows(HWND list) {
    return static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
}

int RowOf(HWND list, const std::wstring& name) {
    for (int row = 0; row < Rows(list); ++row)
        if (TestDriver::ListRowText(list, row).at(0) == name)
            return row;
    return -1;
}

COLORREF Cell(HWND list, int row, int column) {
    InvalidateRect(list, nullptr, true);
    UpdateWindow(list);
    for (const ListViewPaintedCell& cell : TestDriver::ListPaintedCells(list))
        if (cell.row == row && cell.column == column)
            return cell.background;
    return CLR_INVALID;
}

int TabOf(int page) {
    return static_cast<CPropertySheetDialogOptions*>(CPropertySheetDialog::GetCurrentSheet())
        ->TabIndexOf(page);
}

class ConnectionsAndEventsOnProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; }));
        DialogEnvironment::LoadResources();
        script.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        boxes.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        // The detail runs its own loop on its own thread: the script answers the GUI thread's only.
        const std::thread::id gui = std::this_thread::get_id();
        auto previous = ModalLoop::SetIdleHook(nullptr);
        ModalLoop::SetIdleHook([previous, gui](int depth) {
            if (std::this_thread::get_id() == gui && previous)
                previous(depth);
        });
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update([](plat::PhoneState& state) {
            state.equipmentState = plat::kEquipStateFull;
            state.registrationWanted = 1;
            state.coverage = 1;
            state.connLatencyMs = 50;
        }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
        // Nothing up at the start: the tap's connection is then a change of the manager's status, which
        // the log records, however the hang-up of another entry and the connect fall together.
        ASSERT_EQ(plat::SetRasConnected(plat::kFreshEntryName, false), plat::RasEdit::Done);
        Store().SetDWORD(Settings::kActivateIdle, 0);
        // The log reads how many entries it keeps when it is made; the program's start routes the
        // managers' events to it.
        Store().SetDWORD(Settings::kEventsLogItemsScreen, 100);
        m_hooks = *AppHooks::Current();
        AppHooks hooks = m_hooks;
        hooks.addEvent = [](int category, int severity, const std::wstring& resume,
                            const std::wstring& description) {
            CEventLogMgr::AddEvent(category, severity, resume, description);
        };
        AppHooks::Install(std::move(hooks));
        // What "tavrenolix-device connections add Internet" does.
        const std::wstring network = L"{net-Internet}";
        ASSERT_EQ(plat::AddRasEntry(kInternet, network), plat::RasEdit::Done);
        ASSERT_TRUE(plat::WriteConnMgrProvider(std::wstring(plat::kConnMgrProvidersKey) + L"\\" +
                                                   plat::kFreshProviderNetworkKey + L"\\" + kInternet,
                                               network));
    }
    void TearDown() override {
        AppHooks::Install(m_hooks);
        plat::RemoveRasEntry(kInternet);
        plat::SetRasConnected(plat::kFreshEntryName, false);
        Store().SetDWORD(Settings::kActivateIdle, 0);
        OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; });
        CPropertySheetDialogOptions::ResetPages();
        EXPECT_TRUE(script.Finished()) << "steps left over";
        EXPECT_TRUE(boxes.Pending().empty()) << "expected boxes never came";
        TestDriver::Reset();
    }

    DialogScript script;
    BoxQueue boxes;

private:
    AppHooks m_hooks;
};

TEST_F(ConnectionsAndEventsOnProgramTest, TwoConnectionsTheTapTheIdleHangUpAndTheEvents) {
    std::vector<HWND> details;
    {
        CAppConnMgr app;
        ASSERT_TRUE(app.InitGUI());
        const HWND main = app.GetMainWindow()->GetHandle();
        ShowWindow(main, SW_SHOWNORMAL);
        TestDriver::RunUntilIdle();

        script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CWindowMain::kCommandOptions)); });
        HWND events{};
        script.On(T(L"OPTIONS"), [&](HWND frame) {
            CTestSheet::TapTab(frame, TabOf(CPropertySheetDialogOptions::kPageConnections));
            const HWND page = PropertySheetActivePage(frame);
            const HWND list = GetDlgItem(page, CPropertyPageConnections::kList);
            ASSERT_EQ(Rows(list), 2);
            EXPECT_GE(RowOf(list, plat::kFreshEntryName), 0);
            const int internet = RowOf(list, kInternet);
            ASSERT_GE(internet, 0);

            ASSERT_TRUE(TestDriver::TapListCell(list, internet, CPropertyPageConnections::kColumnConnected));
            EXPECT_TRUE(WaitFor([&] {
                return IsUp(kInternet) &&
                       Cell(list, RowOf(list, kInternet), CPropertyPageConnections::kColumnConnected) ==
                           CPropertyPageConnections::kOnColour;
            }));

            ASSERT_TRUE(TestDriver::TapControl(page, CPropertyPageConnections::kIdleCheck));
            ASSERT_TRUE(TestDriver::TapControl(page, CPropertyPageConnections::kSecondsEdit));
            SetDlgItemText(page, CPropertyPageConnections::kSecondsEdit, L"");
            TestDriver::TypeText(L"30");
            EXPECT_FALSE(IdleCheckPending());

            // Leaving the tab stores the idle hang-up and arms its check.
            CTestSheet::TapTab(frame, TabOf(CPropertySheetDialogOptions::kPageEventLog));
            EXPECT_TRUE(IdleCheckPending());
            EXPECT_EQ(Store().GetDWORD(Settings::kSecondsIdle), 30u);

            events = GetDlgItem(PropertySheetActivePage(frame), CPropertyPageEventLog::kList);
            // The connection's status change is among the events, newest first.
            ASSERT_TRUE(WaitFor([&] { return Rows(events) > 0; }));
            const auto newest = CEventLogMgr::GetInstance()->GetEntry(0);
            ASSERT_TRUE(newest);
            EXPECT_EQ(TestDriver::ListRowText(events, 0).at(1), newest->GetResume());
            ASSERT_TRUE(TestDriver::TapListCell(events, 0, 1));
            ASSERT_TRUE(WaitFor([] { return !CEventDetailThreads::GetInstance().Windows().empty(); }));
            details = CEventDetailThreads::GetInstance().Windows();
            EXPECT_EQ(GetDlgItemText(details.front(), CEventDetailDialog::kResumeEdit), newest->GetResume());

            // The detail is the active window now, on its own thread; the page behind it still works.
            const HWND eventsPage = PropertySheetActivePage(frame);
            // Clear empties the log on this thread at once; the managers go on logging meanwhile, so at
            // most the entry of that moment may be there, and the list follows the log.
            CEventLogMgr& log = *CEventLogMgr::GetInstance();
            ASSERT_GT(log.GetCount(), 0);
            SendMessage(eventsPage, WM_COMMAND, MAKEWPARAM(CPropertyPageEventLog::kClearCommand, 0), 0);
            EXPECT_LE(log.GetCount(), 1);
            EXPECT_TRUE(WaitFor([&] { return Rows(events) == log.GetCount(); }));
            EXPECT_EQ(GetDlgItemText(details.front(), CEventDetailDialog::kResumeEdit), newest->GetResume());
            SendMessage(eventsPage, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        });
        EXPECT_TRUE(TestDriver::SoftKey(1));
        TestDriver::RunUntilIdle();
        EXPECT_TRUE(script.Finished());
        // The detail outlived the sheet; the application's end closes it.
        EXPECT_EQ(CEventDetailThreads::GetInstance().RunningCount(), 1);
    }
    EXPECT_EQ(CEventDetailThreads::GetInstance().RunningCount(), 0);
    for (const HWND detail : details)
        EXPECT_FALSE(IsWindow(detail));
}

TEST_F(ConnectionsAndEventsOnProgramTest, AClosedEventDetailGivesTheSheetItsActivationBack) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    ShowWindow(app.GetMainWindow()->GetHandle(), SW_SHOWNORMAL);
    TestDriver::RunUntilIdle();

    script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CWindowMain::kCommandOptions)); });
    script.On(T(L"OPTIONS"), [&](HWND frame) {
        CTestSheet::TapTab(frame, TabOf(CPropertySheetDialogOptions::kPageEventLog));
        const HWND events = GetDlgItem(PropertySheetActivePage(frame), CPropertyPageEventLog::kList);
        ASSERT_TRUE(WaitFor([&] { return Rows(events) > 0; }));
        ASSERT_TRUE(TestDriver::TapListCell(events, 0, 1));
        ASSERT_TRUE(WaitFor([] { return !CEventDetailThreads::GetInstance().Windows().empty(); }));
        const HWND detail = CEventDetailThreads::GetInstance().Windows().front();
        EXPECT_TRUE(WaitFor([&] { return GetActiveWindow() == detail; }));

        // Its own thread ends the dialog; the sheet beneath is active again, with no tap.
        PostMessage(detail, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        EXPECT_TRUE(WaitFor([] { return CEventDetailThreads::GetInstance().RunningCount() == 0; }));
        EXPECT_EQ(GetActiveWindow(), frame);
        SendMessage(PropertySheetActivePage(frame), WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    });
    EXPECT_TRUE(TestDriver::SoftKey(1));
    TestDriver::RunUntilIdle();
    EXPECT_TRUE(script.Finished());
}

} // namespace
