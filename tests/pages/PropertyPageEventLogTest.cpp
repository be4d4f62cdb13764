// Tests of the event-log page in a real sheet over a log of its own: the rows and their colours,
// clearing, the test run on the virtual clock, the detail on a thread of its own with its own copy, and
// the counts arriving from the log's thread.
#include "pages/PropertyPageEventLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "PageFixture.h"
#include "dialogs/EventDetailDialog.h"
#include "dialogs/EventDetailThreads.h"
#include "foundation/EventLogMgr.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "platform/core/Clock.h"
#include "platform/core/VirtualClock.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/controls/ListViewTypes.h"

namespace {

using namespace plat::ui;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// Entries go in at once, without the worker; the test run needs the worker and starts it.
class CTestEventLog : public CEventLogMgr {
public:
    using CEventLogMgr::CEventLogMgr;
    void Add(int severity, const std::wstring& resume, const std::wstring& description = L"d") {
        AddEntry(std::make_unique<CEventLogEntry>(6, plat::GetLocalTime(), severity, resume, description, 1));
    }
};

class EventLogPageTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // A detail dialog runs its own loop on its own thread: the script answers the GUI thread's only.
        const std::thread::id gui = std::this_thread::get_id();
        auto previous = ModalLoop::SetIdleHook(nullptr);
        ModalLoop::SetIdleHook([previous, gui](int depth) {
            if (std::this_thread::get_id() == gui && previous)
                previous(depth);
        });
    }
    void TearDown() override {
        CEventDetailThreads::GetInstance().EndAll();
        EndLog();
        DialogFixture::TearDown();
    }

    static std::filesystem::path Folder() {
        auto folder = DialogEnvironment::DeviceFolder() / "event-log-page";
        std::filesystem::create_directories(folder);
        return folder;
    }
    // The log reads how many entries it keeps when it is made.
    static std::unique_ptr<CTestEventLog> MakeLog() {
        CRegistrySettings::GetInstance()->SetDWORD(Settings::kEventsLogItemsScreen, 100);
        return std::make_unique<CTestEventLog>(Folder());
    }
    // A started worker pauses on the virtual clock: the clock moves while it ends.
    void EndLog() {
        page.reset();
        std::atomic<bool> ended{false};
        std::thread ending([&] {
            log.reset();
            ended = true;
        });
        PumpUntil([&] { return ended.load(); });
        ending.join();
    }

    HWND List() const { return GetDlgItem(page->GetHWND(), CPropertyPageEventLog::kList); }
    int Rows() const { return static_cast<int>(SendMessage(List(), LVM_GETITEMCOUNT, 0, 0)); }
    std::vector<ListViewPaintedCell> Painted() {
        InvalidateRect(List(), nullptr, true);
        UpdateWindow(List());
        return TestDriver::ListPaintedCells(List());
    }
    void RunPage(const std::function<void()>& step) {
        script->On(CTestSheet::kTitle, [&, step](HWND) {
            step();
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(sheet.Run({page.get()}), 1);
    }
    void Command(int command) { SendMessage(page->GetHWND(), WM_COMMAND, MAKEWPARAM(command, 0), 0); }
    // Moves the virtual clock in small steps, running the GUI thread's messages, until done() holds.
    void PumpUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "nothing came";
            if (clock->TimedWaiterCount() > 0)
                clock->AdvanceBy(WorkerThread::kPauseAfterCommandMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            TestDriver::RunUntilIdle();
        }
    }
    // Waits (real time: a thread starting) until a detail dialog is up.
    static HWND WaitForDetail() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (CEventDetailThreads::GetInstance().Windows().empty()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return HWND{};
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            TestDriver::RunUntilIdle();
        }
        return CEventDetailThreads::GetInstance().Windows().front();
    }

    std::shared_ptr<plat::VirtualClock> clock =
        std::make_shared<plat::VirtualClock>(plat::SystemTime{2026, 1, 0, 5, 9, 5, 7, 0});
    plat::ScopedClock scopedClock{clock};
    CTestSheet sheet;
    std::unique_ptr<CTestEventLog> log = MakeLog();
    std::unique_ptr<CPropertyPageEventLog> page =
        std::make_unique<CPropertyPageEventLog>(sheet.AsSheet(), log.get());
};

TEST_F(EventLogPageTest, RowsShowTimeAndResumeNewestFirstWithTheMenuTexts) {
    log->Add(CEventLogEntry::kInfo, L"older");
    log->Add(CEventLogEntry::kInfo, L"newer");
    RunPage([&] {
        ASSERT_EQ(Rows(), 2);
        EXPECT_EQ(TestDriver::ListRowText(List(), 0), (std::vector<std::wstring>{L"09:05:07", L"newer"}));
        EXPECT_EQ(TestDriver::ListRowText(List(), 1)[1], L"older");
        EXPECT_EQ(GetDlgItemText(page->GetHWND(), CPropertyPageEventLog::kSeverityLabel),
                  T(L"DIALOG_EVENT_LOG_TEXT_SEVERITY"));
        const HMENU menu = MenuFromParam(static_cast<std::uintptr_t>(
            SendMessage(page->GetMenuBar(), SHCMBM_GETSUBMENU, 0, CPropertyPageEventLog::kMenuButton)));
        ASSERT_TRUE(menu);
        const std::vector<std::pair<UINT, std::wstring>> items = {
            {CPropertyPageEventLog::kOptionsCommand, T(L"DIALOG_EVENT_LOG_MENU_OPTIONS")},
            {CPropertyPageEventLog::kHelpCommand, T(L"MENU_HELP_TEXT")},
            {CPropertyPageEventLog::kClearCommand, T(L"DIALOG_EVENT_LOG_LIST_MENU_CLEAR")},
            {CPropertyPageEventLog::kTestCommand, T(L"DIALOG_EVENT_LOG_LIST_MENU_TEST")},
        };
        for (std::size_t position = 0; position < items.size(); ++position) {
            EXPECT_EQ(GetMenuItemID(menu, static_cast<int>(position)), items[position].first);
            EXPECT_EQ(GetMenuString(menu, static_cast<UINT>(position), MF_BYPOSITION),
                      items[position].second);
        }
    });
}

TEST_F(EventLogPageTest, EachSeverityPaintsItsRowBackground) {
    const struct {
        int severity;
        COLORREF background;
    } cases[] = {
        {CEventLogEntry::kTrace, RGB(255, 255, 255)}, {CEventLogEntry::kDebug, RGB(255, 255, 255)},
        {CEventLogEntry::kInfo, RGB(128, 255, 128)},  {CEventLogEntry::kWarning, RGB(255, 128, 128)},
        {CEventLogEntry::kError, RGB(255, 50, 50)},   {CEventLogEntry::kFatal, ControlPainter::kFace},
    };
    // Newest first: the last case is row 0.
    for (const auto& c : cases)
        log->Add(c.severity, std::to_wstring(c.severity));
    RunPage([&] {
        const auto painted = Painted();
        const int rows = static_cast<int>(std::size(cases));
        for (int row = 0; row < rows; ++row) {
            const auto& c = cases[rows - 1 - row];
            for (const int column : {0, 1}) {
                const auto cell = std::find_if(painted.begin(), painted.end(), [&](const auto& p) {
                    return p.row == row && p.column == column;
                });
                ASSERT_NE(cell, painted.end()) << "row " << row;
                EXPECT_EQ(cell->background, c.background)
                    << "severity " << c.severity << " column " << column;
            }
        }
    });
}

TEST_F(EventLogPageTest, ClearEmptiesTheListAtOnceAndEntriesFromTheLogsThreadArriveAsRows) {
    log->Add(CEventLogEntry::kInfo, L"a");
    log->Add(CEventLogEntry::kInfo, L"b");
    RunPage([&] {
        ASSERT_EQ(Rows(), 2);
        Command(CPropertyPageEventLog::kClearCommand);
        TestDriver::RunUntilIdle();
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(log->GetCount(), 0);

        std::thread worker([&] { log->Add(CEventLogEntry::kInfo, L"c"); });
        worker.join();
        EXPECT_EQ(Rows(), 0) << "only posted";
        TestDriver::RunUntilIdle();
        EXPECT_EQ(Rows(), 1);
    });
    // The sheet is gone: the post to its list fails quietly.
    log->Add(CEventLogEntry::kInfo, L"d");
    TestDriver::RunUntilIdle();
}

TEST_F(EventLogPageTest, TestWritesTwentyWhiteDebugRowsHalfASecondApart) {
    log->Start();
    RunPage([&] {
        const std::uint64_t start = clock->MonotonicMs();
        Command(CPropertyPageEventLog::kTestCommand);
        PumpUntil([&] { return Rows() == 1; });
        EXPECT_EQ(TestDriver::ListRowText(List(), 0)[1], L"0");
        PumpUntil([&] { return Rows() == CPropertyPageEventLog::kTestEntries; });
        // Nineteen pauses of half a second lie between the first entry and the last.
        EXPECT_GE(clock->MonotonicMs() - start, 19u * CPropertyPageEventLog::kTestPauseMs);
        for (int row = 0; row < CPropertyPageEventLog::kTestEntries; ++row) {
            EXPECT_EQ(TestDriver::ListRowText(List(), row)[1],
                      std::to_wstring(CPropertyPageEventLog::kTestEntries - 1 - row));
            const auto entry = log->GetEntry(row);
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->GetSeverity(), CEventLogEntry::kDebug);
            EXPECT_EQ(entry->GetDescription(), L"test");
        }
        for (const ListViewPaintedCell& cell : Painted())
            EXPECT_EQ(cell.background, CPropertyPageEventLog::kTraceColour) << cell.row;
        PumpUntil([&] { return page->RunningTests() == 0; });
    });
}

TEST_F(EventLogPageTest, TheTestRunStopsWithThePage) {
    log->Start();
    RunPage([&] {
        Command(CPropertyPageEventLog::kTestCommand);
        PumpUntil([&] { return Rows() == 2; });
    });
    // The run is in a pause: the page's end cancels it without the clock moving.
    page.reset();
    const int written = log->GetCount();
    for (int i = 0; i < 200; ++i) {
        clock->AdvanceBy(WorkerThread::kPauseAfterCommandMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_LT(written, CPropertyPageEventLog::kTestEntries);
    EXPECT_EQ(log->GetCount(), written);
}

TEST_F(EventLogPageTest, ATapOpensTheDetailOnItsOwnThreadAndAClearLeavesItsCopyOnShow) {
    log->Add(CEventLogEntry::kWarning, L"battery low", L"below ten per cent");
    script->On(CTestSheet::kTitle, [&](HWND) {
        ASSERT_TRUE(TestDriver::TapListCell(List(), 0, 1));
        // The tap came back while the detail runs its own loop: the page is still this thread's.
        const HWND detail = WaitForDetail();
        ASSERT_TRUE(detail);
        EXPECT_EQ(GetDlgItemText(detail, CEventDetailDialog::kTimeEdit), L"2026-01-05 09:05:07");
        EXPECT_EQ(GetDlgItemText(detail, CEventDetailDialog::kSeverityEdit), L"WARNING");
        EXPECT_EQ(GetDlgItemText(detail, CEventDetailDialog::kDescriptionEdit), L"below ten per cent");

        Command(CPropertyPageEventLog::kClearCommand);
        TestDriver::RunUntilIdle();
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(GetDlgItemText(detail, CEventDetailDialog::kResumeEdit), L"battery low");
        // The application's shutdown ends it.
        CEventDetailThreads::GetInstance().EndAll();
        EXPECT_EQ(CEventDetailThreads::GetInstance().RunningCount(), 0);
        EXPECT_TRUE(CEventDetailThreads::GetInstance().Windows().empty());
        // The sheet need not be the active window again: its page's Cancel closes it.
        Command(IDCANCEL);
    });
    EXPECT_EQ(sheet.Run({page.get()}), 1);
}

TEST_F(EventLogPageTest, ADetailOutlivesThePageThatOpenedItUntilTheApplicationEndsIt) {
    log->Add(CEventLogEntry::kError, L"no network");
    page->ShowEntryDetail(*log->GetEntry(0));
    ASSERT_TRUE(WaitForDetail());
    page.reset();
    log->Clear();
    EXPECT_EQ(CEventDetailThreads::GetInstance().RunningCount(), 1);
    EXPECT_EQ(
        GetDlgItemText(CEventDetailThreads::GetInstance().Windows().front(), CEventDetailDialog::kResumeEdit),
        L"no network");
    CEventDetailThreads::GetInstance().EndAll();
    EXPECT_EQ(CEventDetailThreads::GetInstance().RunningCount(), 0);
}

} // namespace
