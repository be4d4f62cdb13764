// The Places page in a real options sheet over a real volume: a page whose dialogs and engine call a
// test replaces, and the fixture that runs the sheet at it and reads its lists.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "data/DB.h"
#include "data/TableActions.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "dialogs/ValueDialogs.h"
#include "foundation/Translator.h"
#include "pages/PropertyPageDialogProfiles.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ListViewTypes.h"

namespace profiles_test {

using namespace plat::ui;
using Sheet = CPropertySheetDialogOptions;
using Page = CPropertyPageDialogProfiles;

// Inline because a header's function may be compiled into several test files.
inline std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// Counts what the page tells the engine; the period and place dialogs are the test's.
class CTestProfilesPage : public Page {
public:
    using Page::Page;
    // Goes up once per ChangeInDB call; the base version is not called, so no engine has to run.
    int engineTold = 0;
    // Left empty, a function lets the page's real dialog run. When set, it edits the page's own
    // record through the reference, and its return value stands for the dialog's result.
    std::function<int(CStrPeriod& period, bool isNew)> periodDialog;
    std::function<int(CStrPlace& place, bool isNew)> placeDialog;
    std::function<int(int& mask)> weekDays;
    // Counts the real dialog's runs as well as the replaced ones.
    int weekDaysAsked = 0;
    // Calls the handler directly, as if the user had come back to the tab, without a tab change.
    void Reactivate() { OnSetActive(GetHWND(), 0, 0, 0); }
    // The cast gives write access to the record the page holds, not to a copy, so changes show up
    // in the page at once.
    CStrPeriod* PeriodRecord() { return const_cast<CStrPeriod*>(&GetSelectedPeriod()); }

protected:
    void ChangeInDB() override { ++engineTold; }
    int RunWeekDaysDialog(int& mask) override {
        ++weekDaysAsked;
        return weekDays ? weekDays(mask) : Page::RunWeekDaysDialog(mask);
    }
    int RunPeriodDialog(bool isNew) override {
        return periodDialog ? periodDialog(*PeriodRecord(), isNew) : Page::RunPeriodDialog(isNew);
    }
    int RunPlaceDialog(bool isNew) override {
        return placeDialog ? placeDialog(const_cast<CStrPlace&>(GetShownPlace()), isNew)
                           : Page::RunPlaceDialog(isNew);
    }
};

// Only the time of day is set; the date fields keep their defaults. Values are narrowed without a
// range check.
inline plat::SystemTime At(int hour, int minute) {
    plat::SystemTime time;
    time.hour = static_cast<std::uint16_t>(hour);
    time.minute = static_cast<std::uint16_t>(minute);
    return time;
}

// A test fills the tables with the Add helpers, then calls Run; Choose and the list readers belong
// inside Run's step, while the sheet is open.
class ProfilesPageTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        CValueDialogs::Reset();
        m_volume = DialogEnvironment::DeviceFolder() / "profiles-page-test.db";
        // A file left by a run that broke off would bring its rows into this test.
        std::filesystem::remove(m_volume);
        m_db = std::make_unique<CDB>(m_volume);
        m_db->OpenDB();
        // The sheet builds its page through this factory, which is what makes the cast to
        // CTestProfilesPage in Run valid.
        Sheet::InstallPage(Sheet::kPageProfiles, [](Sheet& sheet) -> std::unique_ptr<CPropertyPage> {
            return std::make_unique<CTestProfilesPage>(&sheet);
        });
    }
    // The page factory goes first and the volume last; the database is closed and destroyed before
    // its file is deleted.
    void TearDown() override {
        Sheet::ResetPages();
        CValueDialogs::Reset();
        DialogFixture::TearDown();
        m_db->CloseDB();
        m_db.reset();
        std::filesystem::remove(m_volume);
    }

    // Returns the key that Insert gave the record, for use in AddPeriodRow and Run.
    int AddPlace(const std::wstring& name) {
        CStrPlace place(name, name + L" description", L"", CStrPlace::kNoId);
        m_db->GetPlaces()->Insert(place);
        return place.GetKey();
    }
    // Writes to the table directly, past the page and its dialogs. A whole day is 0, 0, 0, 0, that
    // is 00:00-00:00.
    int AddPeriodRow(int place, const std::wstring& name, int h0, int m0, int h1, int m1) {
        CStrPeriod period;
        period.SetName(name);
        period.SetIdPlace(place);
        period.SetBegin(At(h0, m0));
        period.SetEnd(At(h1, m1));
        m_db->GetPeriods()->Insert(period);
        return period.GetKey();
    }
    // Mind the names: SetId takes the kind of action and SetType the moment it runs, not a row
    // key. Fields without a parameter keep their defaults.
    CStrAction AddAction(int period, int kind, int moment, int op1, int op3 = CStrAction::kNoId,
                         const std::wstring& sz1 = L"") {
        CStrAction action;
        action.SetId(kind);
        action.SetType(moment);
        action.SetIdPeriod(period);
        action.SetIntOp1(op1);
        action.SetIntOp3(op3);
        action.SetSzOp1(sz1);
        m_db->GetActions()->Insert(action);
        return action;
    }
    // Reads the table rather than the page's list, so a test sees what was really stored.
    std::vector<CStrAction> StoredActions(int period) {
        std::vector<CStrAction> actions;
        m_db->GetActions()->GetAllRecordsForPeriod(actions, period);
        return actions;
    }
    std::size_t PeriodCount(int place) {
        std::vector<CStrPeriod> periods;
        m_db->GetPeriods()->GetAllRecordsForPlace(periods, place);
        return periods.size();
    }

    // Runs the sheet at the page showing the place (or none) and calls the step on the page; the sheet
    // then closes through the left soft key.
    void Run(int place, const std::function<void(CTestProfilesPage& page, HWND hwnd)>& step) {
        // The place is passed by address and only its key is filled in; it stays alive until Open
        // returns.
        Sheet sheet(nullptr);
        CStrPlace shared;
        if (place != CStrPlace::kNoId) {
            shared.SetKey(place);
            sheet.SetSelectedPlace(&shared);
        }
        // Queued before Open, because Open does not return until the sheet has closed.
        script->On(T(L"OPTIONS"), [&](HWND) {
            auto* page = static_cast<CTestProfilesPage*>(sheet.GetPage(Sheet::kPageProfiles));
            TestDriver::RunUntilIdle();
            // Noted before the step runs, since Choose finds the page's menu through it.
            s_page = page->GetHWND();
            step(*page, page->GetHWND());
            // A failed ASSERT inside the step leaves only the step, so the sheet is still closed
            // and Open can return.
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });
        sheet.Open(Sheet::kPageProfiles);
    }

    // The command from the right soft key's menu, opening its sub-menu first.
    void Choose(int command) {
        // The place commands form one unbroken range of ids under the first sub-menu; every other
        // command is looked for under the second.
        const int top = (command >= Page::kAddPlace && command <= Page::kRemovePlace) ? 0 : 1;
        script->OnAny([top](HWND) {
            const PopupMenu* open = PopupMenu::Current();
            ASSERT_TRUE(open);
            RECT item;
            ASSERT_TRUE(open->ItemRect(BarMenu(GetActivePage()), static_cast<UINT>(top), item));
            TestDriver::Tap((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        });
        script->OnAny(
            [command](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(static_cast<UINT>(command))); });
        // Both steps are already queued when this opens the menu: the first taps the sub-menu's
        // entry, the second the command.
        EXPECT_TRUE(TestDriver::SoftKey(1));
        TestDriver::RunUntilIdle();
    }
    static HWND GetActivePage() { return s_page; }
    static HMENU BarMenu(HWND page) {
        return MenuFromParam(static_cast<std::uintptr_t>(
            SendMessage(SHFindMenuBar(page), SHCMBM_GETSUBMENU, 0, static_cast<LPARAM>(Page::kMenuButton))));
    }
    // Keeps its value after the sheet has closed, so it is good only within Run's step.
    static inline HWND s_page{};
    static HWND Periods(HWND page) { return GetDlgItem(page, Page::kPeriodList); }
    static int Rows(HWND page, int id) {
        return static_cast<int>(SendMessage(GetDlgItem(page, id), LVM_GETITEMCOUNT, 0, 0));
    }
    // Works out the bar's place from the period list: same left and right edges, kBarGap below its
    // bottom, kBarHeight high. The list's corners come in screen coordinates and are turned into
    // the page's own, which ClientPixel needs.
    static RECT Bar(HWND page) {
        RECT list;
        GetWindowRect(Periods(page), list);
        POINT a{list.left, list.top};
        POINT b{list.right, list.bottom};
        ScreenToClient(page, a);
        ScreenToClient(page, b);
        return RECT{a.x, b.y + Page::kBarGap, b.x, b.y + Page::kBarGap + Page::kBarHeight};
    }
    // The bar's colour at a time of day.
    static COLORREF BarAt(HWND page, int hour, int minute) {
        const RECT bar = Bar(page);
        // TimeToX counts from the bar's left edge. One pixel further right reads the colour that
        // follows the given minute, not the one on the boundary.
        return TestDriver::ClientPixel(page, bar.left + Page::TimeToX(bar, hour, minute) + 1, bar.top + 3);
    }

    std::filesystem::path m_volume;
    std::unique_ptr<CDB> m_db;
};

// The text fields have defaults, so a row can be written with its four numbers alone.
struct ActionRow {
    int kind, moment, op1, op3;
    std::wstring sz1 = {}, sz3 = {};
};

// The row travels in the message and the column in the item. The buffer starts zeroed and holds
// 259 characters and the terminator, so a cell that yields nothing comes back as an empty string.
inline std::wstring CellText(HWND list, int row, int column) {
    std::vector<wchar_t> buffer(260, L'\0');
    LVITEM item;
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer.data();
}

} // namespace profiles_test
