// Tests of the Main page in the real options sheet over a real volume and the location manager: the
// shown place and its list, assigning and removing the current location with the boxes, adding through
// the value dialog's slot, holds on either column, the list's and the fields' colours, the location
// mode, and the texts.
#include "pages/PropertyPageDialogMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "PageFixture.h"
#include "data/DB.h"
#include "data/StrCell.h"
#include "data/StrLAC.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePlaces.h"
#include "dialogs/AddLocationDialog.h"
#include "dialogs/ValueDialogSlots.h"
#include "dialogs/ValueDialogs.h"
#include "foundation/ExceptionDB.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Format.h"
#include "platform/core/VirtualClock.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/controls/StaticControl.h"
#include "platform/ui/gdi/Gdi.h"
#include "schedule/RilMgr.h"

namespace {

using namespace plat::ui;
using Page = CPropertyPageDialogMain;
using Sheet = CPropertySheetDialogOptions;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// Counts what the page tells the schedule engine; a list fill may be made to fail once.
class CTestMainPage : public CPropertyPageDialogMain {
public:
    using CPropertyPageDialogMain::CPropertyPageDialogMain;
    // The page goes away with its sheet, so a test that needs this count afterwards copies it to a
    // local within the step.
    int engineTold = 0;
    bool failNextFill = false;
    // Whether another thread could take the page lock now.
    bool LockIsFree() {
        // The question is asked from a second thread, because the answer for the calling thread
        // would prove nothing: a recursive lock lets its owner in again, and on a plain mutex the
        // owner's try_lock is undefined. The join makes the result ready before it is returned.
        bool free = false;
        std::thread([&] {
            free = PageLock().try_lock();
            if (free)
                PageLock().unlock();
        }).join();
        return free;
    }

    bool FillLocationList(int placeId) override {
        if (failNextFill) {
            // Reset before the throw, so that only one fill fails and the next works normally.
            failNextFill = false;
            throw CExceptionDB(L"the table failed");
        }
        return CPropertyPageDialogMain::FillLocationList(placeId);
    }

protected:
    void ChangeInDB() override { ++engineTold; }
};

class MainPageTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        m_volume = DialogEnvironment::DeviceFolder() / "main-page-test.db";
        std::filesystem::remove(m_volume);
        m_db = std::make_unique<CDB>(m_volume);
        m_db->OpenDB();
        // These three make the current location of the tests: cell mode, cell 1234, LAC 56.
        ril.SetLocationMode(1);
        ril.SetCellId(1234);
        ril.SetLac(56);
        // The sheet makes its pages through this factory, so each opening gets a new test page.
        // The sheet owns it; the fixture keeps a bare pointer, valid only while the sheet is
        // there.
        Sheet::InstallPage(Sheet::kPageMain, [this](Sheet& sheet) -> std::unique_ptr<CPropertyPage> {
            auto made = std::make_unique<CTestMainPage>(&sheet);
            page = made.get();
            return made;
        });
    }
    void TearDown() override {
        // The installed factory captures this fixture, and a dialog slot may capture a test's
        // locals. Both are taken out before those objects go.
        Sheet::ResetPages();
        CValueDialogs::Reset();
        // A test may leave LAC mode behind in the stored settings, so cell mode is put back.
        ril.SetLocationMode(1);
        DialogFixture::TearDown();
        m_db->CloseDB();
        m_db.reset();
        std::filesystem::remove(m_volume);
    }

    // The description is derived from the name, Home giving "Home description", so a test can tell
    // from it which place is shown.
    int AddPlace(const std::wstring& name, const std::wstring& image = L"") {
        CStrPlace place(name, name + L" description", image, CStrPlace::kNoId);
        m_db->GetPlaces()->Insert(place);
        return place.GetKey();
    }
    // The kind is passed in and doesn't follow the location mode, so a test can fill both tables
    // whatever the mode is.
    void Bind(bool isCell, int value, int place) {
        if (isCell) {
            CStrCell cell;
            cell.SetValue(value);
            cell.SetPlace(place);
            m_db->GetCells()->Insert(cell);
        } else {
            CStrLAC lac;
            lac.SetValue(value);
            lac.SetPlace(place);
            m_db->GetLACs()->Insert(lac);
        }
    }
    // The place the value is bound to in its table, or -1.
    int BoundTo(bool isCell, int value) {
        if (isCell) {
            CStrCell cell;
            cell.SetValue(value);
            return m_db->GetCells()->FindAndFill(cell) ? cell.GetPlace() : -1;
        }
        CStrLAC lac;
        lac.SetValue(value);
        return m_db->GetLACs()->FindAndFill(lac) ? lac.GetPlace() : -1;
    }

    // Needs the page's window, so this and the helpers built on it can be used only inside a
    // RunPage step.
    HWND Item(int id) const { return GetDlgItem(page->GetHWND(), id); }
    HWND List() const { return Item(Page::kList); }
    std::wstring Text(int id) const { return GetDlgItemText(page->GetHWND(), id); }
    int Rows() const { return static_cast<int>(SendMessage(List(), LVM_GETITEMCOUNT, 0, 0)); }
    std::vector<std::vector<std::wstring>> AllRows() const {
        std::vector<std::vector<std::wstring>> rows;
        for (int row = 0; row < Rows(); ++row)
            rows.push_back(TestDriver::ListRowText(List(), row));
        return rows;
    }
    // Opens the place list and taps the entry of that name ("" the empty first one).
    void ChoosePlace(const std::wstring& name) { CTestSheet::ChooseInCombo(Item(Page::kPlaceCombo), name); }
    std::wstring ComboText(int index) const { return GetComboItemText(Item(Page::kPlaceCombo), index); }
    void ChooseMenu(UINT command) {
        // The pop-up runs its own loop: the item is chosen from there.
        script->OnAny([command](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(command)); });
        ASSERT_TRUE(TestDriver::SoftKey(1));
    }
    void ExpectHoldChoice() {
        script->OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(Page::kUnassignCommand)); });
    }
    // Runs the options sheet at this page; the step runs on it, then the left key closes it.
    void RunPage(const std::function<void()>& step) {
        // A new sheet for each run, so the page starts from the database and the settings as they
        // are then, with no selection left from the run before.
        Sheet sheet(nullptr);
        script->On(T(L"OPTIONS"), [&, step](HWND) {
            step();
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        sheet.Open(Sheet::kPageMain);
        // The sheet takes its page with it at the end of this function, so the pointer must not be
        // used after it.
        page = nullptr;
    }
    void ExpectQuestion(const wchar_t* key, const wchar_t* kind, int value, const std::wstring& place,
                        int answer) {
        // The arguments go in as kind, number and place, for example Cell, 1234, Home.
        boxes.ExpectBox(plat::Format(T(key), kind, value, place), answer);
    }

    // Holds need a clock that the test moves.
    plat::ScopedClock m_clock{
        std::make_shared<plat::VirtualClock>(plat::SystemTime{2026, 1, 0, 5, 9, 5, 0, 0})};
    std::filesystem::path m_volume;
    std::unique_ptr<CDB> m_db;
    CRilMgr ril;
    CTestMainPage* page = nullptr;
};

TEST_F(MainPageTest, AShownPlaceListsItsCellsAndLacsSideBySideAndTheButtonFollowsTheMode) {
    const int many = AddPlace(L"Many LACs");
    Bind(true, 5, many);
    for (const int lac : {56, 57, 58})
        Bind(false, lac, many);
    const int cells = AddPlace(L"Many cells");
    for (const int cell : {1, 2, 3})
        Bind(true, cell, cells);
    Bind(false, 9, cells);
    struct Case {
        const char* name;
        std::wstring place;
        int mode;
        std::vector<std::vector<std::wstring>> rows;
        const wchar_t* button;
    };
    // There are as many rows as the longer of the two columns has numbers, and the shorter one is
    // filled up with blanks. The button compares only the number of the mode: cell 1234 is not in
    // the list, but LAC 56 is, so the same place gives ASSIGN in cell mode and UNASSIGN in LAC
    // mode.
    const Case cases[] = {
        {"more LACs, cell mode: the current LAC is no match",
         L"Many LACs",
         1,
         {{L"5", L"56"}, {L"", L"57"}, {L"", L"58"}},
         L"ASSIGN"},
        {"more LACs, LAC mode: the current LAC matches",
         L"Many LACs",
         0,
         {{L"5", L"56"}, {L"", L"57"}, {L"", L"58"}},
         L"UNASSIGN"},
        {"more cells", L"Many cells", 1, {{L"1", L"9"}, {L"2", L""}, {L"3", L""}}, L"ASSIGN"},
    };
    for (const Case& c : cases) {
        // Set before the sheet opens, so that the page comes up in that mode.
        ril.SetLocationMode(c.mode);
        RunPage([&] {
            ChoosePlace(c.place);
            EXPECT_EQ(AllRows(), c.rows) << c.name;
            EXPECT_EQ(Text(Page::kAssignButton), T(c.button)) << c.name;
            // The flag is 1 while the button assigns and 0 while it removes. The std::wstring
            // makes this compare characters and not pointers.
            EXPECT_EQ(page->GetAssignFlag(), c.button == std::wstring(L"ASSIGN") ? 1 : 0) << c.name;
            EXPECT_EQ(Text(Page::kDescription), c.place + L" description") << c.name;
        });
    }
    // The last case ran in cell mode, and closing the page has left it that way.
    EXPECT_EQ(ril.GetLocationMode(), 1);
}

TEST_F(MainPageTest, APlaceWithoutAnImageKeepsThePictureAndTheEmptyEntryShowsTheDefaultPlace) {
    AddPlace(L"Home", L"place_home.png");
    AddPlace(L"Bare");
    CStrPlace fallback;
    fallback.SetKey(0);
    // A fresh volume already has this place, though the test didn't add it.
    ASSERT_TRUE(m_db->GetPlaces()->FindAndFill(fallback)) << "the default place is place 0";
    RunPage([&] {
        // Serves as a marker: as long as the picture control returns this handle, the page hasn't
        // set an image of its own.
        const HBITMAP before = CreateCompatibleBitmap(HDC{}, 48, 48);
        SendMessage(Item(Page::kPicture), STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(before.value));
        ChoosePlace(L"Bare");
        EXPECT_EQ(page->GetShownPlace().GetName(), L"Bare");
        EXPECT_EQ(SendMessage(Item(Page::kPicture), STM_GETIMAGE, IMAGE_BITMAP, 0),
                  static_cast<LRESULT>(before.value));
        ChoosePlace(L"Home");
        EXPECT_NE(SendMessage(Item(Page::kPicture), STM_GETIMAGE, IMAGE_BITMAP, 0),
                  static_cast<LRESULT>(before.value));
        SendMessage(Item(Page::kPicture), STM_SETIMAGE, IMAGE_BITMAP, 0);
        DeleteObject(before);

        // The empty line is only a way to reach place 0. Once that is shown, the combo's selection
        // moves to the entry with its name.
        ChoosePlace(L"");
        EXPECT_EQ(page->GetShownPlace().GetKey(), 0);
        const auto selected = SendMessage(Item(Page::kPlaceCombo), CB_GETCURSEL, 0, 0);
        EXPECT_EQ(ComboText(static_cast<int>(selected)), fallback.GetName()) << "place 0's own entry";
    });
}

TEST_F(MainPageTest, ACellOfAnotherPlaceIsAskedAboutAndTheEngineIsToldEitherWay) {
    const int home = AddPlace(L"Home");
    const int office = AddPlace(L"Office");
    struct Case {
        int answer;
        int owner;
    };
    for (const Case& c : {Case{IDYES, home}, Case{IDNO, office}}) {
        // The Yes run moved the cell to Home, so each run starts again with the cell bound to
        // Office.
        m_db->GetCells()->DeleteAll();
        Bind(true, 1234, office);
        // Two boxes in a row: first whether to assign at all, then, as the cell belongs to Office,
        // whether to take it over. Only the second answer differs between the cases.
        ExpectQuestion(L"CONFIRM ALLOCATE", L"Cell", 1234, L"Home", IDYES);
        boxes.ExpectBox(T(L"LOCATION ASSIGNED"), c.answer);
        // Starts at -1, so that a step that didn't run can't pass for a count of 0.
        int told = -1;
        std::wstring button;
        RunPage([&] {
            ChoosePlace(L"Home");
            ASSERT_TRUE(TestDriver::TapControl(page->GetHWND(), Page::kAssignButton));
            told = page->engineTold;
            button = Text(Page::kAssignButton);
        });
        EXPECT_EQ(BoundTo(true, 1234), c.owner);
        EXPECT_EQ(told, 1);
        // After No the shown place is still Home, which doesn't have cell 1234, so the button goes
        // on offering to assign.
        EXPECT_EQ(button, T(c.owner == home ? L"UNASSIGN" : L"ASSIGN")) << "the place is shown again";
    }
}

TEST_F(MainPageTest, AssignRefusesWithoutAPlaceOrCoverageAndAMissingNumberIsNotFound) {
    const int home = AddPlace(L"Home");
    // Cell 1234 isn't bound yet, so the page opens without a place and the button has nothing to
    // assign to.
    boxes.ExpectBox(T(L"SELECT PROFILE"), IDOK);
    RunPage([&] { ASSERT_TRUE(TestDriver::TapControl(page->GetHWND(), Page::kAssignButton)); });

    // Both numbers at 0 mean no coverage. The place is chosen this time, so the refusal is about
    // the location.
    ril.SetCellId(0);
    ril.SetLac(0);
    boxes.ExpectBox(T(L"NO LOCATION"), IDOK);
    int told = -1;
    RunPage([&] {
        ChoosePlace(L"Home");
        ASSERT_TRUE(TestDriver::TapControl(page->GetHWND(), Page::kAssignButton));
        told = page->engineTold;
    });
    EXPECT_EQ(BoundTo(true, 0), -1) << "no coverage is no location";
    EXPECT_EQ(told, 0);

    ril.SetCellId(1234);
    Bind(true, 1234, home);
    ExpectQuestion(L"CONFIRM DEALLOCATE", L"Cell", 1234, L"Home", IDYES);
    boxes.ExpectBox(T(L"LOCATION NOT FOUND"), IDOK);
    RunPage([&] {
        ChoosePlace(L"Home");
        ASSERT_EQ(Text(Page::kAssignButton), T(L"UNASSIGN"));
        // The page still shows UNASSIGN from its last fill, so the tap asks its question as usual.
        // Only the removal itself finds nothing, which brings the second box.
        m_db->GetCells()->DeleteAll(); // gone behind the page's back
        ASSERT_TRUE(TestDriver::TapControl(page->GetHWND(), Page::kAssignButton));
        // The place is shown again after the failed removal, so the button matches the table once
        // more.
        EXPECT_EQ(Text(Page::kAssignButton), T(L"ASSIGN"));
    });
}

TEST_F(MainPageTest, AddLocationInsertsTheNumberAsksAboutAnotherPlacesAndIsGreyWithoutItsDialog) {
    const int home = AddPlace(L"Home");
    const int office = AddPlace(L"Office");
    Bind(true, 42, office);
    std::vector<int> numbers = {777, 42};
    std::vector<bool> kinds;
    CValueDialogs::Install<CValueDialogs::AddLocation>([&](HWND, CValueDialogs::AddLocation& values) {
        kinds.push_back(values.isCell);
        values.number = numbers.front();
        numbers.erase(numbers.begin());
        // Reports the dialog as confirmed, so the page goes on with the number.
        return 1;
    });
    // Only one box for two additions: 777 goes in without a question.
    boxes.ExpectBox(T(L"LOCATION ASSIGNED"), IDYES);
    int told = -1;
    RunPage([&] {
        ChoosePlace(L"Home");
        ChooseMenu(Page::kAddCommand);
        ChooseMenu(Page::kAddCommand);
        told = page->engineTold;
        // The list is in order of number, not of insertion: 777 was added first and stands second.
        EXPECT_EQ(AllRows(), (std::vector<std::vector<std::wstring>>{{L"42", L""}, {L"777", L""}}));
    });
    EXPECT_EQ(BoundTo(true, 777), home);
    EXPECT_EQ(BoundTo(true, 42), home);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(kinds, (std::vector<bool>{true, true}));

    // With the slot empty, only the item that needs the dialog turns grey; removing stays
    // available.
    CValueDialogs::Reset();
    RunPage([&] {
        const HWND bar = SHFindMenuBar(page->GetHWND());
        const HMENU menu = MenuFromParam(static_cast<std::uintptr_t>(
            SendMessage(bar, SHCMBM_GETSUBMENU, 0, static_cast<LPARAM>(Page::kMenuButton))));
        ASSERT_TRUE(menu);
        EXPECT_NE(GetMenuState(menu, Page::kAddCommand, MF_BYCOMMAND) & MF_GRAYED, 0u);
        EXPECT_EQ(GetMenuState(menu, Page::kRemoveCommand, MF_BYCOMMAND) & MF_GRAYED, 0u);
    });
}

TEST_F(MainPageTest, TheRealAddLocationDialogAsksForALacInLacMode) {
    const int home = AddPlace(L"Home");
    ril.SetLocationMode(0);
    // Fills the slots with the program's own dialogs in place of a test function.
    CValueDialogSlots::InstallAll();
    RunPage([&] {
        ChoosePlace(L"Home");
        // The menu choice and the dialog's step are both queued before the soft key, since both
        // run inside that one call.
        script->OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(Page::kAddCommand)); });
        script->On(CAddLocationDialog::kTemplateId, [](HWND dialog) {
            EXPECT_EQ(GetDlgItemText(dialog, CAddLocationDialog::kNumberLabel), L"LAC:");
            SetFocus(GetDlgItem(dialog, CAddLocationDialog::kNumberEdit));
            TestDriver::TypeText(L"4321");
            EXPECT_TRUE(TestDriver::TapControl(dialog, IDOK));
        });
        ASSERT_TRUE(TestDriver::SoftKey(1));
        // The number stands in the second column, where the LACs are, with no cell beside it.
        EXPECT_EQ(AllRows(), (std::vector<std::vector<std::wstring>>{{L"", L"4321"}}));
    });
    EXPECT_EQ(BoundTo(false, 4321), home);
    EXPECT_EQ(BoundTo(true, 4321), -1);
}

TEST_F(MainPageTest, RemoveLocationAsksForARowWithANumberOfTheMode) {
    const int home = AddPlace(L"Home");
    Bind(false, 56, home);
    Bind(false, 57, home);
    Bind(true, 5, home);
    // One expectation for each of the three attempts: no row selected, a row without a cell, and a
    // row with cell 5.
    boxes.ExpectBox(T(L"SELECT LOCATION"), IDOK);
    boxes.ExpectBox(plat::Format(T(L"SELECT ROW VALID CELL"), L"Cell"), IDOK);
    ExpectQuestion(L"CONFIRM DEALLOCATE", L"Cell", 5, L"Home", IDYES);
    RunPage([&] {
        ChoosePlace(L"Home");
        ChooseMenu(Page::kRemoveCommand);
        ASSERT_TRUE(TestDriver::TapListCell(List(), 1, 1)); // a LAC only: no cell in this row
        ChooseMenu(Page::kRemoveCommand);
        // The tap is on the LAC column, yet cell 5 is removed: for the menu command the mode
        // decides, and the tap only selects the row.
        ASSERT_TRUE(TestDriver::TapListCell(List(), 0, 1));
        ChooseMenu(Page::kRemoveCommand);
    });
    EXPECT_EQ(BoundTo(true, 5), -1);
    EXPECT_EQ(BoundTo(false, 56), home);
}

TEST_F(MainPageTest, AHoldRemovesTheNumberOfTheHeldColumnWhateverTheMode) {
    const int home = AddPlace(L"Home");
    Bind(true, 5, home);
    Bind(false, 57, home);
    ExpectQuestion(L"CONFIRM DEALLOCATE", L"LAC", 57, L"Home", IDYES);
    ExpectQuestion(L"CONFIRM DEALLOCATE", L"Cell", 5, L"Home", IDYES);
    int told = -1;
    RunPage([&] {
        // Unlike the menu command, a hold goes by the column under it, so LAC 57 can be removed
        // while the mode is cell.
        ChoosePlace(L"Home");
        ExpectHoldChoice();
        ASSERT_TRUE(TestDriver::HoldListCell(List(), 0, 1));
        EXPECT_EQ(BoundTo(false, 57), -1) << "the LAC, in cell mode";
        EXPECT_EQ(BoundTo(true, 5), home);
        // Exactly at the end of column 0 is still column 0.
        ASSERT_TRUE(TestDriver::TapListCell(List(), 0, 1));
        RECT bounds;
        ASSERT_TRUE(GetWindowRect(List(), bounds));
        // The first field carries the request on the way in: LVIR_BOUNDS asks for the whole row,
        // and the answer overwrites the rectangle.
        RECT row{LVIR_BOUNDS, 0, 0, 0};
        ASSERT_TRUE(SendMessage(List(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
        POINT middle{0, (row.top + row.bottom) / 2};
        // WM_CONTEXTMENU carries screen coordinates, so the middle of the row is converted from
        // the list's own.
        ClientToScreen(List(), middle);
        // The list's left edge on the screen plus the width of column 0: an edge at 10 and a width
        // of 100 would give 110. This is the boundary value, where a wrong comparison would pick
        // the LAC column.
        const int columnEnd = bounds.left + static_cast<int>(SendMessage(List(), LVM_GETCOLUMNWIDTH, 0, 0));
        ExpectHoldChoice();
        SendMessage(page->GetHWND(), WM_CONTEXTMENU, static_cast<WPARAM>(HwndToParam(List())),
                    MAKELPARAM(columnEnd, middle.y));
        told = page->engineTold;
    });
    EXPECT_EQ(BoundTo(true, 5), -1);
    // One for each of the two removals.
    EXPECT_EQ(told, 2);
}

TEST_F(MainPageTest, TheCurrentCellIsGreenInEitherModeAndOtherRowsAlternate) {
    const int home = AddPlace(L"Home");
    // In order of number, the current cell 1234 lands in row 1, between two rows with the even
    // colour.
    for (const int cell : {1, 1234, 3000})
        Bind(true, cell, home);
    // The row's colour depends on the current cell in LAC mode too, so both runs expect the same
    // three colours.
    for (const int mode : {1, 0}) {
        ril.SetLocationMode(mode);
        RunPage([&] {
            ChoosePlace(L"Home");
            UpdateWindow(List());
            // Starts at 0, which a row that isn't painted would keep.
            std::vector<COLORREF> column0(3, 0);
            for (const ListViewPaintedCell& cell : TestDriver::ListPaintedCells(List()))
                if (cell.column == 0 && cell.row < 3)
                    column0[static_cast<std::size_t>(cell.row)] = cell.background;
            EXPECT_EQ(column0, (std::vector<COLORREF>{Page::kEvenRow, Page::kHighlight, Page::kEvenRow}))
                << "mode " << mode;
        });
    }
}

TEST_F(MainPageTest, TheFieldOfTheModeIsHighlightedThoughReadOnlyFieldsAskAsStatics) {
    for (const int mode : {1, 0}) {
        ril.SetLocationMode(mode);
        RunPage([&] {
            UpdateWindow(page->GetHWND());
            // A point close to the corner, to read the field's background and not its text.
            const COLORREF cell = TestDriver::ClientPixel(Item(Page::kFieldCell), 2, 2);
            const COLORREF lac = TestDriver::ClientPixel(Item(Page::kFieldLac), 2, 2);
            EXPECT_EQ(cell == Page::kHighlight, mode == 1) << "mode " << mode;
            EXPECT_EQ(lac == Page::kHighlight, mode == 0) << "mode " << mode;
            // The caption is a static as well, and must not take the highlight along with the
            // fields.
            EXPECT_NE(TestDriver::ClientPixel(Item(Page::kCaptionLocation), 1, 1), Page::kHighlight);
        });
    }
}

TEST_F(MainPageTest, AModeRadioStoresTheModeAndTellsTheEngineOnlyWhenItChanged) {
    int told = -1;
    RunPage([&] {
        EXPECT_EQ(IsDlgButtonChecked(page->GetHWND(), Page::kRadioCell), BST_CHECKED);
        ASSERT_TRUE(TestDriver::TapControl(page->GetHWND(), Page::kRadioLac));
        // Checked with the sheet still open: the tap itself stores the mode.
        EXPECT_EQ(CRegistrySettings::GetInstance()->GetDWORD(Settings::kLocationMode), 0u);
        EXPECT_EQ(page->engineTold, 1);
        // A second tap on the radio that is already on must not tell the engine again.
        ASSERT_TRUE(TestDriver::TapControl(page->GetHWND(), Page::kRadioLac));
        told = page->engineTold;
    });
    EXPECT_EQ(told, 1) << "the same mode again, and leaving the page, change nothing";
    EXPECT_EQ(ril.GetLocationMode(), 0);
}

TEST_F(MainPageTest, TheCurrentPlaceIsShownAtOnceAndAFailedListLeavesThePageUsable) {
    const int home = AddPlace(L"Home");
    AddPlace(L"Office");
    // The current cell belongs to Home, so the page opens with that place without a choice.
    Bind(true, 1234, home);
    RunPage([&] {
        EXPECT_EQ(page->GetShownPlace().GetName(), L"Home");
        EXPECT_EQ(Text(Page::kFieldCell), L"1234");
        EXPECT_EQ(Text(Page::kFieldLac), L"56");
        page->failNextFill = true;
        // The exception passes through ShowRegistry to the caller, so the page lock has to be let
        // go on that way out too.
        EXPECT_THROW(page->ShowRegistry(home), CExceptionDB);
        EXPECT_TRUE(page->LockIsFree());
        // Shows a place through the normal path again; the failing fill was used up by the call
        // above.
        ChoosePlace(L"Office");
        EXPECT_EQ(page->GetShownPlace().GetName(), L"Office") << "the lock was released";
    });
}

TEST_F(MainPageTest, EveryTextOfThePageIsTranslated) {
    AddPlace(L"Home");
    for (const int orientation : {CBaseWindow::kOrientationPortrait, CBaseWindow::kOrientationLandscape,
                                  CBaseWindow::kOrientationSquare}) {
        // Set before the sheet opens, so that each run builds the page for that orientation.
        mainWindow.SetOrientation(orientation);
        RunPage([&] {
            std::vector<std::wstring> texts;
            // Walks all direct children of the page, so a control added later is covered without
            // changing this test.
            for (HWND child = GetWindow(page->GetHWND(), GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT))
                texts.push_back(GetWindowText(child));
            const HWND bar = SHFindMenuBar(page->GetHWND());
            const HMENU menu = MenuFromParam(static_cast<std::uintptr_t>(
                SendMessage(bar, SHCMBM_GETSUBMENU, 0, static_cast<LPARAM>(Page::kMenuButton))));
            ASSERT_TRUE(menu);
            // Items are read by position, so the loop needs no list of command ids.
            for (int item = 0; item < GetMenuItemCount(menu); ++item)
                texts.push_back(GetMenuString(menu, static_cast<UINT>(item), MF_BYPOSITION));
            texts.push_back(page->GetTitle());
            // Four question marks in a text count as untranslated.
            for (const std::wstring& text : texts)
                EXPECT_EQ(text.find(L"????"), std::wstring::npos) << orientation;
            // Two exact comparisons on top: the search for the marker alone wouldn't notice a text
            // that is translated but in the wrong place.
            EXPECT_EQ(Text(Page::kGroupMode), T(L"LOCATION MODE"));
            EXPECT_EQ(GetMenuString(menu, 0, MF_BYPOSITION), T(L"MENU_ADD_LOCATION"));
        });
    }
}

} // namespace
