// Tests of the Places page in a real options sheet over a real volume: the 24-hour bar read from the
// screen, the period and place lists after each command, the menu tree rebuilt on show, and when the
// schedule engine is told.
#include "pages/PropertyPageDialogProfiles.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "DialogFixture.h"
#include "ProfilesPageFixture.h"
#include "data/DB.h"
#include "data/TableActions.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/Translator.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Format.h"
#include "platform/core/VirtualClock.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/ListViewTypes.h"

using namespace profiles_test;

namespace {

// The samples below fix the colour by a period's place in the list: the first and third of a run
// take kFirst, the second kSecond, and the seventh is back at kFirst.
constexpr COLORREF kFirst = RGB(255, 150, 150);
constexpr COLORREF kSecond = RGB(150, 255, 150);

// The expected x counts from the left edge of the rectangle, so its left of 10 never shows up in
// the result. On a width of 100, 6:30 gives 25 for the hours plus 2 for the half hour, 27.
// Rounding the hour width to 4 first would give 26 here and 96 instead of 100 at 24:00, so the
// hour must be multiplied before it is divided.
TEST(ProfilesPageTimeToX, TruncatesAtEachStep) {
    struct Case {
        int width, hour, minute, x;
    };
    for (const Case& c : {Case{240, 12, 30, 125}, Case{240, 0, 0, 0}, Case{240, 23, 59, 239},
                          Case{100, 6, 30, 27}, Case{100, 24, 0, 100}}) {
        EXPECT_EQ(Page::TimeToX(RECT{10, 0, 10 + c.width, 6}, c.hour, c.minute), c.x)
            << c.width << " " << c.hour << ":" << c.minute;
    }
}

// Only 0 and 1 have a template of their own. Every other value tried, 7 included, falls back to
// 170.
TEST(ProfilesPageTemplates, OnePerOrientation) {
    EXPECT_EQ(Page::GetDialogIdFor(0), 171);
    EXPECT_EQ(Page::GetDialogIdFor(1), 172);
    EXPECT_EQ(Page::GetDialogIdFor(2), 170);
    EXPECT_EQ(Page::GetDialogIdFor(7), 170);
}

TEST_F(ProfilesPageTest, TheBarShowsEveryPeriodInItsColourAcrossMidnight) {
    struct Sample {
        int hour, minute;
        COLORREF colour;
    };
    struct Case {
        const wchar_t* name;
        // Begin hour, begin minute, end hour, end minute, in the order AddPeriodRow takes them.
        std::vector<std::array<int, 4>> periods;
        std::vector<Sample> samples;
    };
    // Begin and end decide how a period lies on the bar. Equal times, 0:00 to 0:00, fill the whole
    // day and not an empty stretch. An end before the begin wraps: 22:00 to 6:00 must colour 23:00
    // as well as 0:10 and 5:00, which takes two pieces on a bar running from 0 to 24.
    const Case cases[] = {
        {L"whole day", {{0, 0, 0, 0}}, {{0, 10, kFirst}, {12, 0, kFirst}, {23, 40, kFirst}}},
        {L"day and night",
         {{8, 0, 18, 0}, {18, 0, 8, 0}},
         {{9, 0, kFirst},
          {17, 0, kFirst},
          {19, 0, kSecond},
          {23, 40, kSecond},
          {0, 10, kSecond},
          {7, 0, kSecond}}},
        {L"one night", {{22, 0, 6, 0}}, {{0, 10, kFirst}, {5, 0, kFirst}, {23, 0, kFirst}}},
        {L"seven periods",
         {{0, 0, 1, 0},
          {2, 0, 3, 0},
          {4, 0, 5, 0},
          {6, 0, 7, 0},
          {8, 0, 9, 0},
          {10, 0, 11, 0},
          {12, 0, 13, 0}},
         {{0, 20, kFirst}, {2, 20, kSecond}, {12, 20, kFirst}}},
    };
    for (const Case& c : cases) {
        // A place of its own keeps the periods of earlier cases out of the list, so the row count
        // and the colours, which follow list position, start afresh.
        const int place = AddPlace(c.name);
        std::vector<int> ids;
        for (const auto& p : c.periods)
            ids.push_back(AddPeriodRow(place, L"p", p[0], p[1], p[2], p[3]));
        Run(place, [&](CTestProfilesPage& page, HWND hwnd) {
            EXPECT_EQ(Rows(hwnd, Page::kPeriodList), static_cast<int>(c.periods.size())) << c.name;
            for (const Sample& s : c.samples)
                EXPECT_EQ(BarAt(hwnd, s.hour, s.minute), s.colour)
                    << c.name << " " << s.hour << ":" << s.minute;
            EXPECT_EQ(page.GetPeriodColor(ids.front()), kFirst) << c.name;
        });
    }
}

// Follows one page through two steps, the empty list entry and then the delete command. The shown
// place and the selected period are separate state: the first step clears only the period, the
// second clears both.
TEST_F(ProfilesPageTest, PlaceCommandsAndTheEmptyEntryLeaveNoPeriodSelected) {
    const int work = AddPlace(L"Work");
    const int office = AddPeriodRow(work, L"Office", 8, 0, 18, 0);
    Run(work, [&](CTestProfilesPage& page, HWND hwnd) {
        // Nothing has been clicked yet, so opening the page on a place must itself select a
        // period. The caption is built from the names of both.
        EXPECT_EQ(page.GetSelectedPeriod().GetKey(), office);
        EXPECT_EQ(GetWindowText(GetDlgItem(hwnd, Page::kActionsCaption)),
                  CTranslator::GetInstance()->FormatText(L"ACTIONS FO", L"Work", L"Office"));

        // The empty first entry of the place list.
        const HWND combo = GetDlgItem(hwnd, Page::kPlaceCombo);
        // CB_SETCURSEL changes the selection without sending CBN_SELCHANGE, so the notification
        // has to be sent by hand. Its LPARAM is 0, which means the page must recognise the combo
        // box by its id and not by its window handle.
        SendMessage(combo, CB_SETCURSEL, 0, 0);
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(Page::kPlaceCombo, CBN_SELCHANGE), 0);
        EXPECT_EQ(Rows(hwnd, Page::kPeriodList), 0);
        EXPECT_EQ(Rows(hwnd, Page::kActionList), 0);
        // A key of -1 stands for no period, and further down for no place.
        EXPECT_EQ(page.GetSelectedPeriod().GetKey(), -1);
        EXPECT_EQ(GetWindowText(GetDlgItem(hwnd, Page::kActionsCaption)), L"");
        // The colour is read from the screen, so pending painting has to run before the old period
        // can be gone from the bar.
        TestDriver::RunUntilIdle();
        EXPECT_NE(BarAt(hwnd, 12, 0), kFirst) << "the bar follows the emptied list";
        // Edit and delete still act on the place shown before.
        EXPECT_EQ(page.GetShownPlace().GetKey(), work);
        // The expected box is set up before the command, since the command opens the box and needs
        // the answer while it is still running.
        boxes.ExpectBox(plat::Format(T(L"CONFIRM DELETE PROFILE"), L"Work"), IDYES);
        Choose(Page::kRemovePlace);
        EXPECT_EQ(page.GetShownPlace().GetKey(), -1);
        EXPECT_EQ(page.GetSelectedPeriod().GetKey(), -1);
        EXPECT_EQ(Rows(hwnd, Page::kPeriodList), 0);
        // One call for the whole run: deleting told the engine, and choosing the empty entry
        // earlier did not.
        EXPECT_EQ(page.engineTold, 1);
    });
    // The lookup goes by key, so a record with nothing but its key set is enough. The periods must
    // go with their place, or rows would remain that belong to no place.
    CStrPlace gone;
    gone.SetKey(work);
    EXPECT_FALSE(m_db->GetPlaces()->FindAndFill(gone));
    EXPECT_EQ(PeriodCount(work), 0u);
}

// The refusal must come before anything changes: the page still shows the place, the engine hears
// nothing and the row can still be found.
TEST_F(ProfilesPageTest, TheDefaultPlaceCannotBeDeleted) {
    Run(CStrPlace::kDefaultPlaceId, [&](CTestProfilesPage& page, HWND) {
        boxes.ExpectBox(T(L"REMOVE DEFAULT PROFILE NOT ALLOWED"), IDOK);
        Choose(Page::kRemovePlace);
        EXPECT_EQ(page.GetShownPlace().GetKey(), CStrPlace::kDefaultPlaceId);
        EXPECT_EQ(page.engineTold, 0);
    });
    CStrPlace kept;
    kept.SetKey(CStrPlace::kDefaultPlaceId);
    EXPECT_TRUE(m_db->GetPlaces()->FindAndFill(kept));
}

TEST_F(ProfilesPageTest, RemovingTheLastPeriodLeavesNoneSelected) {
    const int work = AddPlace(L"Work");
    AddPeriodRow(work, L"Office", 8, 0, 18, 0);
    Run(work, [&](CTestProfilesPage& page, HWND hwnd) {
        // The period name goes in first and the place name second, so swapping the arguments in
        // the page would fail here.
        boxes.ExpectBox(plat::Format(T(L"CONFIRM REMOVE TIME FRAME"), L"Office", L"Work"), IDYES);
        Choose(Page::kRemovePeriod);
        EXPECT_EQ(Rows(hwnd, Page::kPeriodList), 0);
        EXPECT_EQ(page.GetSelectedPeriod().GetKey(), -1);
        EXPECT_EQ(GetWindowText(GetDlgItem(hwnd, Page::kActionsCaption)), L"");
        // The schedule lost a period, so the engine is told once. The edit attempt below ends in a
        // message and changes nothing.
        EXPECT_EQ(page.engineTold, 1);
        // No row is left: editing asks for one.
        boxes.ExpectBox(T(L"SELECT PERIOD"), IDOK);
        Choose(Page::kEditPeriod);
    });
    EXPECT_EQ(PeriodCount(work), 0u);
}

TEST_F(ProfilesPageTest, AddingAPeriodRefillsTheListOnlyWhenTheDialogSaves) {
    const int work = AddPlace(L"Work");
    // Cancel (2) runs before save (1) because both runs share one place. The other way round, the
    // cancelled run would open with the saved row already listed and its count of 0 would fail.
    for (const int result : {2, 1}) {
        Run(work, [&](CTestProfilesPage& page, HWND hwnd) {
            // Plays the part of the period dialog. On save it writes the row to the table itself,
            // so the page can only show it by reading the table again.
            page.periodDialog = [&](CStrPeriod& period, bool isNew) {
                EXPECT_TRUE(isNew);
                // The page has to fill in the place before it opens the dialog. Without that id
                // the new row would belong to no place.
                EXPECT_EQ(period.GetIdPlace(), work);
                if (result == 1) {
                    CStrPeriod added;
                    added.SetName(L"Office");
                    added.SetIdPlace(period.GetIdPlace());
                    added.SetBegin(At(8, 0));
                    added.SetEnd(At(18, 0));
                    m_db->GetPeriods()->Insert(added);
                }
                return result;
            };
            Choose(Page::kAddPeriod);
            EXPECT_EQ(Rows(hwnd, Page::kPeriodList), result == 1 ? 1 : 0);
            EXPECT_EQ(page.engineTold, result == 1 ? 1 : 0);
            if (result == 1) {
                // The columns are name, begin and end, with hours padded to two digits.
                EXPECT_EQ(TestDriver::ListRowText(Periods(hwnd), 0),
                          (std::vector<std::wstring>{L"Office", L"08:00", L"18:00"}));
                EXPECT_EQ(BarAt(hwnd, 12, 0), kFirst);
            }
        });
    }
}

TEST_F(ProfilesPageTest, LeavingThePageTellsTheEngineOnlyAfterActionEdits) {
    for (const bool modified : {false, true}) {
        // Starts at -1, a value the counter cannot give, so a handler that never ran fails in both
        // rounds.
        int told = -1;
        // The sheet is a local here because the counter is read after the soft key has been
        // pressed. The page is reached through the sheet, which has to outlive that read.
        Sheet sheet(nullptr);
        // Registered before Open, as the handler runs while Open is still going on. It reaches the
        // sheet by reference for the same reason.
        script->On(T(L"OPTIONS"), [&](HWND) {
            // The cast is unchecked and holds only as long as this sheet creates its profiles page
            // as a CTestProfilesPage.
            auto* page = static_cast<CTestProfilesPage*>(sheet.GetPage(Sheet::kPageProfiles));
            // SetModified stands for an edited action. The edit itself does not reach the engine;
            // the flag is looked at when the page is left.
            if (modified)
                page->SetModified();
            EXPECT_TRUE(TestDriver::SoftKey(0));
            told = page->engineTold;
        });
        sheet.Open(Sheet::kPageProfiles);
        EXPECT_EQ(told, modified ? 1 : 0);
    }
}

TEST_F(ProfilesPageTest, ANewPlaceIsShownAndSelectedInTheList) {
    Run(CStrPlace::kNoId, [&](CTestProfilesPage& page, HWND hwnd) {
        // The dialog hands its result back through the reference, so the page learns the new place
        // from that object and has to add it to the list and select it there.
        page.placeDialog = [&](CStrPlace& place, bool isNew) {
            EXPECT_TRUE(isNew);
            place = CStrPlace(L"Work", L"Office", L"", CStrPlace::kNoId);
            m_db->GetPlaces()->Insert(place);
            return 1;
        };
        Choose(Page::kAddPlace);
        EXPECT_EQ(page.GetShownPlace().GetName(), L"Work");
        const HWND combo = GetDlgItem(hwnd, Page::kPlaceCombo);
        const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives -1 when nothing is selected. Stopping here keeps that from being used
        // as an index in the next message.
        ASSERT_GE(index, 0);
        // Compares keys and not texts: the item data ties a list entry to its place, and later
        // commands depend on that link being right.
        EXPECT_EQ(static_cast<int>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0)),
                  page.GetShownPlace().GetKey());
    });
}

TEST_F(ProfilesPageTest, HoldingAPeriodOffersTheScheduleItemsForIt) {
    auto clock = std::make_shared<plat::VirtualClock>();
    // The virtual clock takes over before the page opens, so the page and the hold on the list run
    // on the same time.
    plat::ScopedClock scoped(clock);
    const int work = AddPlace(L"Work");
    AddPeriodRow(work, L"Office", 8, 0, 18, 0);
    const int night = AddPeriodRow(work, L"Night", 18, 0, 8, 0);
    Run(work, [&](CTestProfilesPage& page, HWND hwnd) {
        int edited = -1;
        // Notes which period the page passes in, then returns 2 for a cancelled dialog. That is
        // why the engine count stays 0 at the end.
        page.periodDialog = [&](CStrPeriod& period, bool isNew) {
            EXPECT_FALSE(isNew);
            edited = period.GetKey();
            return 2;
        };
        // The menu opens while the hold is being handled, so the choice has to be scripted
        // beforehand.
        script->OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(Page::kEditPeriod)); });
        // Row 1 is Night, the second period. Getting its key in the dialog shows that the menu
        // acts on the row that was held and not simply on the first one.
        EXPECT_TRUE(TestDriver::HoldListCell(Periods(hwnd), 1, 0));
        TestDriver::RunUntilIdle();
        EXPECT_EQ(edited, night);
        EXPECT_EQ(page.engineTold, 0) << "cancelled";
    });
}

// The commands of a menu and its sub-menus by position, with their texts.
void Collect(HMENU menu, std::vector<std::pair<std::wstring, int>>& out, std::vector<HMENU>& subs) {
    // Walks depth first and notes a sub-menu before its contents, so two walks over an unchanged
    // menu give equal vectors.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const HMENU sub = GetSubMenu(menu, i);
        // GetMenuItemID has no command id for an entry that opens a sub-menu, so such an entry is
        // given 0. The caller drops zeros when it gathers the commands.
        out.emplace_back(GetMenuString(menu, static_cast<UINT>(i), MF_BYPOSITION),
                         sub ? 0 : static_cast<int>(GetMenuItemID(menu, i)));
        if (sub) {
            subs.push_back(sub);
            Collect(sub, out, subs);
        }
    }
}

TEST_F(ProfilesPageTest, TheMenuHoldsTheWholeTreeTranslatedAndKeepsItsSubMenus) {
    Run(CStrPlace::kDefaultPlaceId, [&](CTestProfilesPage& page, HWND hwnd) {
        // The menu belongs to the soft key bar and not to the page window, so it is fetched from
        // the bar by the id of its button.
        const HWND bar = SHFindMenuBar(hwnd);
        const HMENU menu = MenuFromParam(static_cast<std::uintptr_t>(
            SendMessage(bar, SHCMBM_GETSUBMENU, 0, static_cast<LPARAM>(Page::kMenuButton))));
        ASSERT_TRUE(menu);
        std::vector<std::pair<std::wstring, int>> items;
        std::vector<HMENU> subs;
        Collect(menu, items, subs);
        // A set ignores order and repeats: the check covers which commands exist, not where they
        // stand or how often.
        std::set<int> commands;
        for (const auto& [text, id] : items) {
            if (id != 0)
                commands.insert(id);
        }
        // 3 ids from the first range and 68 from the second, less 40194 and plus 40241, make 71
        // commands. A new menu command has to be added here as well.
        std::set<int> expected;
        for (int id = 40148; id <= 40150; ++id)
            expected.insert(id);
        for (int id = 40155; id <= 40222; ++id)
            expected.insert(id);
        expected.erase(40194);
        expected.insert(40241);
        EXPECT_EQ(commands, expected);
        EXPECT_EQ(GetMenuString(menu, 0, MF_BYPOSITION), T(L"PAGE PROFILES"));
        EXPECT_EQ(GetMenuString(menu, 1, MF_BYPOSITION), T(L"SCHEDULE"));
        EXPECT_EQ(GetMenuString(GetSubMenu(menu, 1), 0, MF_BYPOSITION), T(L"MENU_ADD"));
        EXPECT_EQ(GetMenuString(menu, 3, MF_BYPOSITION), T(L"MENU_HELP_TEXT"));
        // Wi-Fi on leaving: the two ids apart from the rest.
        const HMENU wifi = GetSubMenu(GetSubMenu(GetSubMenu(GetSubMenu(menu, 2), 1), 0), 1);
        EXPECT_EQ(GetMenuItemID(wifi, 0), 40193u);
        EXPECT_EQ(GetMenuItemID(wifi, 1), 40222u);
        // Shown again, every sub-menu keeps its handle.
        page.Reactivate();
        std::vector<std::pair<std::wstring, int>> again;
        std::vector<HMENU> subsAgain;
        Collect(menu, again, subsAgain);
        EXPECT_EQ(again, items);
        EXPECT_EQ(subsAgain, subs);
        // The sum is 3 + 2 * 14 = 31, counting sub-menus at every depth. A sub-menu added or
        // removed anywhere changes it.
        EXPECT_EQ(subs.size(), 3u + 2u * (1u + 1u + 7u + 1u + 1u + 2u + 1u));
    });
}

} // namespace

TEST_F(ProfilesPageTest, TheActionListPairsMomentsShowsValuesAndDropsMeaninglessActions) {
    using Shown = std::vector<std::array<std::wstring, 3>>;
    struct Case {
        const wchar_t* name;
        // Inserted in this order, which decides the pairing and the order of the rows.
        std::vector<ActionRow> actions;
        // Each row holds the action's name, its value on entering and its value on leaving. An
        // empty string is a moment without an action.
        Shown rows;
        // Actions still stored after the list was shown. It can exceed what the rows show, as a
        // value the page cannot name may be hidden and yet kept.
        std::size_t left;
    };
    const std::wstring bt = T(L"BLUETOOTH BUTTON");
    const std::wstring on = T(L"ON");
    const std::wstring off = T(L"OFF");
    const std::wstring speaker = T(L"SPEAKER");
    const std::wstring light = T(L"BACKLIGHT");
    // Only the first enter and exit of a kind share a row; a second pair gets a row for each
    // moment. Bluetooth value 10 means no change and is deleted, while for the backlight 10 is a
    // level. There the low word is battery and the high word mains, so 3 + 10 * 65536 reads Bat:3
    // AC:10 and a plain 10 reads Bat:10 AC:0. The ringer's 4 shows as 80%, and -1 leaves the
    // percentage out. Kind 9 with value 7 gets no row but stays stored.
    const std::vector<Case> cases = {
        {L"enter and exit share a row", {{1, 0, 1, -1}, {1, 1, 0, -1}}, {{bt, on, off}}, 2},
        {L"two on enter",
         {{14, 0, -1, -1, L"111"}, {14, 0, -1, -1, L"222"}},
         {{T(L"SMS"), L"111", L""}, {T(L"SMS"), L"222", L""}},
         2},
        {L"enter exit enter exit",
         {{1, 0, 1, -1}, {1, 1, 0, -1}, {1, 0, 2, -1}, {1, 1, 1, -1}},
         {{bt, on, off}, {bt, T(L"DISCOVERABLE"), L""}, {bt, L"", on}},
         4},
        {L"vibrate off and an empty file are deleted",
         {{11, 0, 0, -1}, {12, 1, -1, -1}, {12, 0, -1, -1, L"\\My Documents\\a.txt"}},
         {{T(L"OPEN FILE"), L"a.txt", L""}},
         1},
        {L"backlight levels, and a 10 there is a level",
         {{52, 0, 3 + 10 * 65536, -1}, {52, 1, 10, -1}},
         {{light, L"Bat:3 AC:10", L"Bat:10 AC:0"}},
         2},
        {L"ringer levels", {{2, 0, 2, 4}, {2, 1, 2, -1}}, {{speaker, L"ON - 80%", on}}, 2},
        {L"no change deleted, unknown shown",
         {{1, 0, 10, -1}, {0, 1, -1, -1}},
         {{T(L"WIFI BUTTON"), L"", L"?-1"}},
         1},
        {L"call forward and an unlisted power",
         {{51, 0, 1, -1, L"555"}, {9, 0, 7, -1}},
         {{T(L"CALL FORWARDING"), L"ON-555", L""}},
         2},
    };
    const int place = AddPlace(L"Home");
    for (const Case& c : cases) {
        // The place is shared and gathers one period per case, so each run has to select its own
        // period before it looks at the actions.
        const int period = AddPeriodRow(place, c.name, 8, 0, 9, 0);
        for (const ActionRow& a : c.actions) {
            CStrAction action;
            action.SetId(a.kind);
            action.SetType(a.moment);
            action.SetIdPeriod(period);
            action.SetIntOp1(a.op1);
            action.SetIntOp3(a.op3);
            action.SetSzOp1(a.sz1);
            action.SetSzOp3(a.sz3);
            m_db->GetActions()->Insert(action);
        }
        Run(place, [&](CTestProfilesPage& page, HWND hwnd) {
            page.SelectPeriod(period);
            HWND list = GetDlgItem(hwnd, Page::kActionList);
            // Stops before cells of missing rows are read. The ASSERT leaves only the lambda, so
            // the stored count below is still checked.
            ASSERT_EQ(Rows(hwnd, Page::kActionList), static_cast<int>(c.rows.size())) << c.name;
            for (std::size_t r = 0; r < c.rows.size(); ++r)
                for (int col = 0; col < 3; ++col)
                    EXPECT_EQ(CellText(list, static_cast<int>(r), col),
                              c.rows[r][static_cast<std::size_t>(col)])
                        << c.name << " row " << r << " column " << col;
        });
        // Read after the page has run, because filling the list is what deletes the meaningless
        // actions.
        std::vector<CStrAction> left;
        m_db->GetActions()->GetAllRecordsForPeriod(left, period);
        EXPECT_EQ(left.size(), c.left) << c.name;
    }
}

TEST_F(ProfilesPageTest, TheActionListGrowsPastAHundredRows) {
    const int place = AddPlace(L"Home");
    const int period = AddPeriodRow(place, L"Busy", 8, 0, 9, 0);
    // All 150 are messages on entering, and actions of the same moment do not share a row, so each
    // must give one. The number as text lets a cell show which action it holds.
    for (int i = 0; i < 150; ++i) {
        CStrAction action;
        action.SetId(CStrAction::kKindSendSms);
        action.SetType(CStrAction::kMomentStart);
        action.SetIdPeriod(period);
        action.SetSzOp1(std::to_wstring(i));
        m_db->GetActions()->Insert(action);
    }
    Run(place, [&](CTestProfilesPage& page, HWND hwnd) {
        page.SelectPeriod(period);
        EXPECT_EQ(Rows(hwnd, Page::kActionList), 150);
        EXPECT_EQ(CellText(GetDlgItem(hwnd, Page::kActionList), 149, 1), L"149");
        // The second argument counts moments, 0 for entering and 1 for leaving, whereas CellText
        // counts the name as column 0. A result of 0 means the cell has no action.
        EXPECT_NE(page.ActionInCell(149, 0), 0u);
        EXPECT_EQ(page.ActionInCell(149, 1), 0u);
    });
}

TEST_F(ProfilesPageTest, ValueCellsShowWhetherTheActionRunsToday) {
    auto clock = std::make_shared<plat::VirtualClock>();
    plat::ScopedClock scoped(clock);
    const int place = AddPlace(L"Home");
    const int period = AddPeriodRow(place, L"Day", 8, 0, 9, 0);
    // Seven flags for the days, Sunday first, then one that switches the action on. The first mask
    // leaves out Sunday and Saturday; the second has every day but is switched off, so it must
    // look disabled on both dates.
    CStrAction::MaskFlags weekdays{false, true, true, true, true, true, false, true};
    CStrAction::MaskFlags disabled{true, true, true, true, true, true, true, false};
    for (const auto& [kind, mask] : {std::pair{CStrAction::kKindWifi, CStrAction::MaskFromFlags(weekdays)},
                                     std::pair{CStrAction::kKindBeam, CStrAction::MaskFromFlags(disabled)}}) {
        // No moment is set, and the checks below rely on the default being entering: column 1 is
        // coloured and column 2 stays empty.
        CStrAction action;
        action.SetId(kind);
        action.SetIdPeriod(period);
        action.SetIntOp1(1);
        action.SetIntOp2(mask);
        m_db->GetActions()->Insert(action);
    }
    struct Case {
        int day, dayOfWeek;
        COLORREF weekdaysOnly;
    };
    // 3 January 2027 is a Sunday and the 4th a Monday, so the date and the day number agree. Only
    // the Wi-Fi row changes its colour between them.
    for (const Case& c : {Case{3, 0, Page::kNotTodayColour}, Case{4, 1, Page::kActiveTodayColour}}) {
        // 8:30 lies inside the 8:00 to 9:00 period, so the day is the only thing that differs
        // between the two runs.
        plat::SystemTime now = At(8, 30);
        now.year = 2027;
        now.month = 1;
        now.day = static_cast<std::uint16_t>(c.day);
        now.dayOfWeek = static_cast<std::uint16_t>(c.dayOfWeek);
        clock->SetLocalTime(now);
        Run(place, [&](CTestProfilesPage& page, HWND hwnd) {
            page.SelectPeriod(period);
            TestDriver::RunUntilIdle();
            HWND list = GetDlgItem(hwnd, Page::kActionList);
            auto pixel = [&](int row, int column) {
                RECT cell;
                // LVM_GETSUBITEMRECT takes the column in the top field and then overwrites the
                // rectangle with the cell's bounds, so it has to be set anew for each call.
                cell.top = column;
                SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                            reinterpret_cast<LPARAM>(&cell));
                // A point near the upper right corner gives the background as long as the cell's
                // text does not reach that far.
                POINT point{cell.right - 3, cell.top + 2};
                // The rectangle is in list coordinates while the pixel is read in those of the
                // page, so the point goes through the screen.
                ClientToScreen(list, point);
                ScreenToClient(hwnd, point);
                return TestDriver::ClientPixel(hwnd, point.x, point.y);
            };
            EXPECT_EQ(pixel(0, 1), c.weekdaysOnly) << "day " << c.dayOfWeek;
            EXPECT_EQ(pixel(1, 1), Page::kDisabledColour);
            EXPECT_EQ(pixel(0, 2), RGB(255, 255, 255)) << "a cell without an action";
            // The name column keeps its row stripes whatever state the action is in; only value
            // cells carry that colour.
            EXPECT_EQ(pixel(0, 0), Page::kEvenRowColour);
            EXPECT_EQ(pixel(1, 0), Page::kOddRowColour);
        });
    }
}

TEST_F(ProfilesPageTest, SetActionAsksTheDaysOnlyForAChangeAndACancelLeavesNoNewAction) {
    const int place = AddPlace(L"Home");
    const int period = AddPeriodRow(place, L"Day", 8, 0, 9, 0);
    // Looks up without creating, otherwise the check after the cancelled Wi-Fi action would find
    // one it had made itself. It is called anew for each check so that the stored state is read
    // after the last change.
    auto stored = [&](int kind) { return m_db->GetActions()->FindOrCreate(period, kind, false, 0); };
    Run(place, [&](CTestProfilesPage& page, HWND) {
        page.SelectPeriod(period);
        int answer = 1;
        page.weekDays = [&](int& mask) {
            mask = 1;
            return answer;
        };
        page.SetAction(CStrAction::kKindBluetooth, 0, 1, L"");
        ASSERT_TRUE(stored(CStrAction::kKindBluetooth));
        EXPECT_EQ(stored(CStrAction::kKindBluetooth)->GetIntOp1(), 1);
        // The mask chosen in the day dialog ends up in the second operand, next to the value in
        // the first.
        EXPECT_EQ(stored(CStrAction::kKindBluetooth)->GetIntOp2(), 1);
        EXPECT_TRUE(page.IsModified());
        EXPECT_EQ(Rows(page.GetHWND(), Page::kActionList), 1);

        page.SetAction(CStrAction::kKindBluetooth, 0, 1, L"");
        EXPECT_EQ(page.weekDaysAsked, 1) << "the same value asks nothing";

        page.SetAction(CStrAction::kKindRinger, 0, 2, L"", 4);
        page.SetAction(CStrAction::kKindRinger, 0, 2, L"", 3);
        // One question for Bluetooth plus two for the ringer. The ringer's value is 2 both times
        // and only its level goes from 4 to 3.
        EXPECT_EQ(page.weekDaysAsked, 3) << "the ringer always asks";
        EXPECT_EQ(stored(CStrAction::kKindRinger)->GetIntOp3(), 3);

        page.SetAction(CStrAction::kKindCallForward, 0, 1, L"555");
        // The value stays 1 and only the text differs, so the comparison for a change has to
        // include the text.
        page.SetAction(CStrAction::kKindCallForward, 0, 1, L"777");
        EXPECT_EQ(stored(CStrAction::kKindCallForward)->GetSzOp1(), L"777") << "a changed number is stored";

        // The action is created before the days are asked, so a cancel has to remove a new one and
        // leave an existing one with its old value: Wi-Fi disappears, Bluetooth stays at 1.
        answer = 2;
        page.SetAction(CStrAction::kKindWifi, 0, 1, L"");
        EXPECT_FALSE(stored(CStrAction::kKindWifi)) << "a cancel removes the action it created";
        page.SetAction(CStrAction::kKindBluetooth, 0, 0, L"");
        EXPECT_EQ(stored(CStrAction::kKindBluetooth)->GetIntOp1(), 1) << "a cancel keeps an earlier action";
    });
}

TEST_F(ProfilesPageTest, SetActionWithoutAPeriodOrWithOneJustRemovedStoresNothing) {
    const int place = AddPlace(L"Home");
    const int period = AddPeriodRow(place, L"Day", 8, 0, 9, 0);
    Run(place, [&](CTestProfilesPage& page, HWND) {
        page.SelectPeriod(period);
        // Would accept the days if asked, so the absence of a stored action comes from the page's
        // own check and not from a cancel.
        page.weekDays = [](int&) { return 1; };
        CStrPeriod gone;
        gone.SetKey(period);
        ASSERT_TRUE(m_db->GetPeriods()->FindAndFill(gone));
        // Deletes the row behind the page's back while the page still has it selected. SetAction
        // therefore has to look in the table and not rely on its own copy, or it would store an
        // action for a period that no longer exists.
        m_db->GetPeriods()->DeleteRecord(gone);
        boxes.ExpectBox(T(L"SELECT PROFILE SCHEDULE"), IDOK);
        page.SetAction(CStrAction::kKindVibrate, 0, 1, L"");
        EXPECT_EQ(page.weekDaysAsked, 0);
        EXPECT_FALSE(page.IsModified());
    });
    std::vector<CStrAction> left;
    m_db->GetActions()->GetAllRecordsForPeriod(left, period);
    EXPECT_TRUE(left.empty());
    // The other way to have no period: a place that never had one. It ends in the same message,
    // again before the days are asked.
    const int empty = AddPlace(L"Empty");
    Run(empty, [&](CTestProfilesPage& page, HWND) {
        boxes.ExpectBox(T(L"SELECT PROFILE SCHEDULE"), IDOK);
        page.SetAction(CStrAction::kKindVibrate, 0, 1, L"");
        EXPECT_EQ(page.weekDaysAsked, 0);
    });
}

TEST_F(ProfilesPageTest, ActionCommandsStoreTheirKindMomentAndValue) {
    struct Case {
        int command, kind, moment, value;
    };
    const int place = AddPlace(L"Home");
    // Covers both moments for commands that share a kind, such as 40158, which stores Bluetooth 0
    // on entering, and 40192, which stores 2 on leaving.
    for (const Case& c :
         {Case{40158, 1, 0, 0}, Case{40192, 1, 1, 2}, Case{40162, 0, 0, 0}, Case{40222, 0, 1, 0},
          Case{40164, 2, 0, 1}, Case{40198, 3, 1, 1}, Case{40170, 4, 0, 2}, Case{40203, 5, 1, 0},
          Case{40174, 50, 0, 1}, Case{40180, 11, 0, 1}, Case{40187, 9, 0, 0x00100000},
          Case{40221, 9, 1, 0x00800000}}) {
        // A period for each command, so the single action found afterwards can only come from that
        // command.
        const int period = AddPeriodRow(place, std::to_wstring(c.command), 8, 0, 9, 0);
        Run(place, [&](CTestProfilesPage& page, HWND hwnd) {
            page.SelectPeriod(period);
            page.weekDays = [](int&) { return 1; };
            SendMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(c.command), 0);
            EXPECT_TRUE(page.IsModified()) << c.command;
        });
        std::vector<CStrAction> stored;
        m_db->GetActions()->GetAllRecordsForPeriod(stored, period);
        // Must stop here if nothing was stored, as the lines below read the first element.
        ASSERT_EQ(stored.size(), 1u) << c.command;
        EXPECT_EQ(stored[0].GetId(), c.kind) << c.command;
        EXPECT_EQ(stored[0].GetType(), c.moment) << c.command;
        EXPECT_EQ(stored[0].GetIntOp1(), c.value) << c.command;
    }
}

TEST_F(ProfilesPageTest, AResetOnEnteringIsRefused) {
    const int place = AddPlace(L"Home");
    const int period = AddPeriodRow(place, L"Day", 8, 0, 9, 0);
    Run(place, [&](CTestProfilesPage& page, HWND hwnd) {
        page.SelectPeriod(period);
        page.weekDays = [](int&) { return 1; };
        // One box is expected for the two commands that follow. 40194 is also the id that the menu
        // test takes out of its expected range, so here it can only arrive as a direct message.
        boxes.ExpectBox(T(L"RESET ACTION NOT ALLOWED"), IDOK);
        SendMessage(hwnd, WM_COMMAND, 40189, 0);
        SendMessage(hwnd, WM_COMMAND, 40194, 0);
        // The day dialog would have accepted, so a count of 0 shows that the refusal comes before
        // the question and before any action is created.
        EXPECT_EQ(page.weekDaysAsked, 0);
        EXPECT_FALSE(page.IsModified());
    });
    std::vector<CStrAction> stored;
    m_db->GetActions()->GetAllRecordsForPeriod(stored, period);
    EXPECT_TRUE(stored.empty());
}
