// Tests of the cell-history page in a real sheet over a real volume: the rows and their colours, the
// menu states, assigning and removing a row's location through holds, the place choice and the boxes,
// clearing, "no coverage", and the count arriving from another thread.
#include "pages/PropertyPageCellHistory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "PageFixture.h"
#include "data/DB.h"
#include "data/StrLocation.h"
#include "data/TableLocation.h"
#include "data/TablePlaces.h"
#include "dialogs/ChoosePlaceDialog.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "platform/core/Clock.h"
#include "platform/core/VirtualClock.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "schedule/CellHistory.h"

namespace {

using namespace plat::ui;

// Expected texts are looked up by key at run time, so the checks don't depend on the wording of a
// language.
std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// Counts what the page tells the schedule engine, and what the hold menu offers.
class CTestCellHistoryPage : public CPropertyPageCellHistory {
public:
    using CPropertyPageCellHistory::CPropertyPageCellHistory;
    // The page object lives as long as the fixture, so this count adds up over several runs of the
    // sheet: a test that runs it once for No and once for Yes checks the sum.
    int engineTold = 0;
    std::vector<bool> holdEnabled; // Assign, Unassign of the last hold menu

protected:
    // The base method is not called: the count is all that happens.
    void ChangeInDB() override { ++engineTold; }
    // The states are read before the base call, because the menu runs and closes inside it. The
    // base's result is passed on, so a chosen command still takes effect.
    UINT TrackHoldMenu(HMENU menu, int x, int y) override {
        holdEnabled = {IsEnabled(menu, kAssignCommand), IsEnabled(menu, kUnassignCommand)};
        return CPropertyPageCellHistory::TrackHoldMenu(menu, x, y);
    }

public:
    // Either flag alone is enough for the item to count as not enabled.
    static bool IsEnabled(HMENU menu, UINT command) {
        return (GetMenuState(menu, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
    }
};

class CellHistoryPageTest : public DialogFixture {
protected:
    // The base goes first, then any file left by an earlier run is removed; removing a file that
    // doesn't exist is no error. Each test thus opens a fresh volume.
    void SetUp() override {
        DialogFixture::SetUp();
        m_volume = DialogEnvironment::DeviceFolder() / "cell-history-page-test.db";
        std::filesystem::remove(m_volume);
        m_db = std::make_unique<CDB>(m_volume);
        m_db->OpenDB();
        SetCellMode(true);
    }
    // The mode lives in the registry settings, which outlast the fixture, so it is put back here
    // after a test in LAC mode. The database is closed and destroyed before its file is removed.
    void TearDown() override {
        SetCellMode(true);
        DialogFixture::TearDown();
        m_db->CloseDB();
        m_db.reset();
        std::filesystem::remove(m_volume);
    }

    // Stores 1 for cells and 0 for LACs. Bind and BoundTo follow this setting, so the same helper
    // call reaches the other table after a switch.
    static void SetCellMode(bool cells) {
        CRegistrySettings::GetInstance()->SetDWORD(Settings::kLocationMode, cells ? 1 : 0);
    }
    // The record goes in with kNoId; its key is read back only after Insert, and the tests use
    // that as the place's id.
    int AddPlace(const std::wstring& name) {
        CStrPlace place(name, name, L"", CStrPlace::kNoId);
        m_db->GetPlaces()->Insert(place);
        return place.GetKey();
    }
    // Binds a value of the current location mode to a place.
    void Bind(int value, int place) {
        std::unique_ptr<CStrLocation> location = CreateLocationRecord();
        location->SetValue(value);
        location->SetPlace(place);
        m_db->GetLocationTable()->Insert(*location);
    }
    // The place a value of the current mode is bound to, or 0.
    int BoundTo(int value) {
        std::unique_ptr<CStrLocation> location = CreateLocationRecord();
        location->SetValue(value);
        return m_db->GetLocationTable()->FindAndFill(*location) ? location->GetPlace() : 0;
    }
    // The handle is asked for anew on each call, since one page object is shown in several runs of
    // the sheet within a test.
    HWND List() const { return GetDlgItem(page.GetHWND(), CPropertyPageCellHistory::kList); }
    int Rows() const { return static_cast<int>(SendMessage(List(), LVM_GETITEMCOUNT, 0, 0)); }
    // The background the list painted for a row (its first cell).
    COLORREF Background(int row) {
        // Pending painting is done now, so that the cells read below show the current state and
        // not the one before the last change.
        UpdateWindow(List());
        for (const ListViewPaintedCell& cell : TestDriver::ListPaintedCells(List()))
            if (cell.row == row && cell.column == 0)
                return cell.background;
        // The failure is recorded here; the 0 only lets the caller go on.
        ADD_FAILURE() << "row " << row << " was not painted";
        return 0;
    }
    // In the place choice, taps the place of that name.
    void ExpectPlaceChosen(const std::wstring& name) {
        // Queued before the sheet runs, because the dialog opens from inside a page command. The
        // tap alone makes the choice: nothing confirms it afterwards.
        script->On(CChoosePlaceDialog::kTemplates.ForPage(), [name](HWND dialog) {
            const HWND list = GetDlgItem(dialog, CChoosePlaceDialog::kList);
            const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
            for (int row = 0; row < count; ++row) {
                if (TestDriver::ListRowText(list, row).at(0) == name) {
                    EXPECT_TRUE(TestDriver::TapListCell(list, row, 0));
                    return;
                }
            }
            ADD_FAILURE() << "no place to choose";
        });
    }
    void ExpectHoldChoice(UINT command) {
        script->OnAny([command](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(command)); });
    }
    // Runs the sheet with the page; the step runs on it, then the left key closes it.
    void RunPage(const std::function<void()>& step) {
        // An ASSERT that fails in the step leaves only the step, so the soft key below still
        // closes the sheet and Run returns.
        script->On(CTestSheet::kTitle, [&, step](HWND) {
            step();
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        EXPECT_EQ(sheet.Run({&page}), 1);
    }
    // Sent, not posted: the command, with the boxes and dialogs it opens, is finished when this
    // returns.
    void Command(int command) { SendMessage(page.GetHWND(), WM_COMMAND, MAKEWPARAM(command, 0), 0); }

    // Holds need a clock that the test moves; the history stamps its rows with it.
    plat::ScopedClock m_clock{
        std::make_shared<plat::VirtualClock>(plat::SystemTime{2026, 1, 0, 5, 9, 5, 0, 0})};
    std::filesystem::path m_volume;
    std::unique_ptr<CDB> m_db;
    CTestSheet sheet;
    CCellHistory history{100};
    // The page keeps hold of the sheet and the history, so both are declared before it and
    // destroyed after it.
    CTestCellHistoryPage page{sheet.AsSheet(), &history};
};

TEST_F(CellHistoryPageTest, AnEmptyHistoryShowsNoRowsAndAssignAndUnassignAskForARow) {
    // One box is queued for each of the two commands.
    boxes.ExpectBox(T(L"SELECT PERIOD"), IDOK);
    boxes.ExpectBox(T(L"SELECT PERIOD"), IDOK);
    RunPage([&] {
        EXPECT_EQ(Rows(), 0);
        Command(CPropertyPageCellHistory::kAssignCommand);
        Command(CPropertyPageCellHistory::kUnassignCommand);
    });
    EXPECT_EQ(page.engineTold, 0);
}

TEST_F(CellHistoryPageTest, RowsShowTimeCellLacAndPlaceNewestFirstAndOnlyPlacedRowsAreGreen) {
    const int home = AddPlace(L"Home");
    Bind(1234, home);
    // Added first, so it ends up below: 777 becomes row 0 and 1234 row 1. Only 1234 is bound to a
    // place.
    history.AddCell(1234, 56);
    history.AddCell(777, 57);
    RunPage([&] {
        ASSERT_EQ(Rows(), 2);
        const std::vector<std::wstring> newest = TestDriver::ListRowText(List(), 0);
        // Stops here if a column is lacking, since the lines below index up to 3.
        ASSERT_EQ(newest.size(), 4u);
        // Hour 9 and minute 5 of the fixture's clock, both padded to two digits.
        EXPECT_EQ(newest[0], L"09:05");
        EXPECT_EQ(newest[1], L"777");
        EXPECT_EQ(newest[2], L"57");
        EXPECT_EQ(newest[3], T(L"UNKNOWN"));
        EXPECT_EQ(TestDriver::ListRowText(List(), 1)[3], L"Home");
        EXPECT_EQ(Background(0), CPropertyPageCellHistory::kNoPlaceColour);
        EXPECT_EQ(Background(1), CPropertyPageCellHistory::kPlaceColour);
    });
}

struct MenuCase {
    const char* name;
    int select; // row to select, -1 none
    bool assign;
    bool unassign;
};

TEST_F(CellHistoryPageTest, TheLocationItemsFollowTheSelectedRowInBothMenus) {
    const int home = AddPlace(L"Home");
    Bind(1234, home);
    history.AddCell(1234, 56); // row 1: placed
    history.AddCell(777, 57);  // row 0: no place
    // The order matters for the first loop: a tap selects a row and nothing clears the selection
    // again, so the case without a row has to come first.
    const MenuCase cases[] = {
        {"no row", -1, false, false},
        {"no place", 0, true, false},
        {"a place", 1, false, true},
    };
    RunPage([&] {
        // The activation made the kept sub-menu.
        const HMENU menu = page.GetLocationMenu();
        ASSERT_TRUE(menu);
        for (const MenuCase& c : cases) {
            if (c.select >= 0) {
                ASSERT_TRUE(TestDriver::TapListCell(List(), c.select, 0)) << c.name;
            }
            // Stands in for the opening of the menu: the page sets the items' states on this
            // message, and they can be read without showing anything.
            SendMessage(page.GetHWND(), WM_INITMENUPOPUP, MenuToParam(menu), 0);
            EXPECT_EQ(CTestCellHistoryPage::IsEnabled(menu, CPropertyPageCellHistory::kAssignCommand),
                      c.assign)
                << c.name;
            EXPECT_EQ(CTestCellHistoryPage::IsEnabled(menu, CPropertyPageCellHistory::kUnassignCommand),
                      c.unassign)
                << c.name;
        }
    });

    // The second loop checks the same states in the hold menu. The case without a row is left out,
    // because a hold is made on a row.
    for (const MenuCase& c : cases) {
        if (c.select < 0)
            continue;
        // Choosing nothing: the point of the menu is what it offers.
        script->On(CTestSheet::kTitle, [&](HWND) {
            EXPECT_TRUE(TestDriver::HoldListCell(List(), c.select, 0));
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        // Escape ends the menu without a command, so the hold above returns and the soft key can
        // close the sheet.
        script->OnAny([](HWND) { TestDriver::Key(VK_ESCAPE); });
        EXPECT_EQ(sheet.Run({&page}), 1);
        // The parentheses around the vector keep the comma in its braces from splitting the
        // macro's arguments.
        EXPECT_EQ(page.holdEnabled, (std::vector<bool>{c.assign, c.unassign})) << c.name;
    }
}

TEST_F(CellHistoryPageTest, AssignFromAHoldBindsTheValueAndGreensEveryRowOfIt) {
    AddPlace(L"Home");
    history.AddCell(1234, 56);
    history.AddCell(777, 57);
    history.AddCell(1234, 56);
    // This step only starts the hold and leaves the sheet open. The menu choice and the place
    // choice follow, and the second step for the same title does the checks and closes.
    script->On(CTestSheet::kTitle, [&](HWND) {
        ASSERT_EQ(Rows(), 3);
        EXPECT_TRUE(TestDriver::HoldListCell(List(), 0, 0));
    });
    ExpectHoldChoice(CPropertyPageCellHistory::kAssignCommand);
    ExpectPlaceChosen(L"Home");
    script->On(CTestSheet::kTitle, [&](HWND) {
        // Newest first, the rows are 1234, 777, 1234, so one assignment has to show in rows 0 and
        // 2.
        for (const int row : {0, 2})
            EXPECT_EQ(TestDriver::ListRowText(List(), row)[3], L"Home") << row;
        // Row 0 shows the selection; the other row of the value is green, the one between white.
        EXPECT_EQ(Background(2), CPropertyPageCellHistory::kPlaceColour);
        EXPECT_EQ(Background(1), CPropertyPageCellHistory::kNoPlaceColour);
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(sheet.Run({&page}), 1);
    EXPECT_NE(BoundTo(1234), 0);
    // One assignment is told once, although two rows changed.
    EXPECT_EQ(page.engineTold, 1);
}

TEST_F(CellHistoryPageTest, AValueOfAnotherPlaceIsAskedAboutAndTheEngineIsToldEitherWay) {
    const int home = AddPlace(L"Home");
    const int work = AddPlace(L"Work");
    SetCellMode(false); // the LAC is what is bound
    Bind(56, work);
    history.AddCell(1234, 56);
    // No comes first because it leaves 56 with Work, so the Yes run starts from the same binding.
    // The other way round, 56 would already belong to Home and there would be nothing to ask.
    for (const int answer : {IDNO, IDYES}) {
        script->On(CTestSheet::kTitle, [&](HWND) {
            EXPECT_TRUE(TestDriver::TapListCell(List(), 0, 0));
            Command(CPropertyPageCellHistory::kAssignCommand);
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        ExpectPlaceChosen(L"Home");
        boxes.ExpectBox(T(L"LOCATION ASSIGNED"), answer);
        EXPECT_EQ(sheet.Run({&page}), 1);
        EXPECT_EQ(BoundTo(56), answer == IDYES ? home : work) << answer;
    }
    // One from each run: the refused change counts too.
    EXPECT_EQ(page.engineTold, 2);
    // Back to cells, so that BoundTo now looks for 1234 among the cells and not the LACs.
    SetCellMode(true);
    EXPECT_EQ(BoundTo(1234), 0) << "the cell id was never bound";
}

TEST_F(CellHistoryPageTest, UnassignAsksAndOnlyYesRemovesTheBinding) {
    const int home = AddPlace(L"Home");
    Bind(1234, home);
    history.AddCell(1234, 56);
    const std::wstring question =
        plat::Format(T(L"CONFIRM DEALLOCATE"), std::wstring(L"Cell"), 1234, std::wstring(L"Home"));
    // No keeps the binding, which the Yes run then needs in order to have something to remove.
    for (const int answer : {IDNO, IDYES}) {
        script->On(CTestSheet::kTitle, [&](HWND) { EXPECT_TRUE(TestDriver::HoldListCell(List(), 0, 0)); });
        ExpectHoldChoice(CPropertyPageCellHistory::kUnassignCommand);
        boxes.ExpectBox(question, answer);
        script->On(CTestSheet::kTitle, [&](HWND) { EXPECT_TRUE(TestDriver::SoftKey(0)); });
        EXPECT_EQ(sheet.Run({&page}), 1);
        EXPECT_EQ(BoundTo(1234), answer == IDYES ? 0 : home) << answer;
    }
    // Here only the Yes run tells the engine, unlike an assignment, where both answers do.
    EXPECT_EQ(page.engineTold, 1);
}

TEST_F(CellHistoryPageTest, ClearEmptiesTheListAtOnce) {
    history.AddCell(1234, 56);
    history.AddCell(777, 57);
    RunPage([&] {
        ASSERT_EQ(Rows(), 2);
        Command(CPropertyPageCellHistory::kClearCommand);
        // Lets posted messages be handled before the rows are counted.
        TestDriver::RunUntilIdle();
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(history.GetCount(), 0);
    });
}

TEST_F(CellHistoryPageTest, NoCoverageIsNoPlacesLocation) {
    AddPlace(L"Home");
    // Cell 0 with LAC 0 stands for no coverage. It still makes a row that can be selected, but
    // assigning it ends in the box; no place choice is queued.
    history.AddCell(0, 0);
    boxes.ExpectBox(T(L"NO LOCATION"), IDOK);
    RunPage([&] {
        ASSERT_TRUE(TestDriver::TapListCell(List(), 0, 0));
        Command(CPropertyPageCellHistory::kAssignCommand);
    });
    EXPECT_EQ(BoundTo(0), 0);
    EXPECT_EQ(page.engineTold, 0);
}

TEST_F(CellHistoryPageTest, ChangesFromAnotherThreadArriveAsRows) {
    RunPage([&] {
        std::thread radio([&] {
            history.AddCell(1234, 56);
            history.AddCell(777, 57);
        });
        // After the join both entries are in the history, but this thread has handled no messages
        // since, so the list is still empty. RunUntilIdle then brings both rows.
        radio.join();
        EXPECT_EQ(Rows(), 0) << "only posted";
        TestDriver::RunUntilIdle();
        EXPECT_EQ(Rows(), 2);
    });
    // The sheet is gone: the post to its list fails quietly.
    history.AddCell(555, 58);
    TestDriver::RunUntilIdle();
}

} // namespace
