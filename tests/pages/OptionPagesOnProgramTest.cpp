// The cell-history and options pages on the started program, driven through taps, keys and soft keys:
// the phone's moves arrive as rows, the Location menu binds a row's LAC to a place, and a typed
// SIM PIN is stored sealed and shown as stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "DialogEnvironment.h"
#include "PageFixture.h"
#include "data/DB.h"
#include "data/StrLocation.h"
#include "data/StrPlace.h"
#include "data/TableLocation.h"
#include "data/TablePlaces.h"
#include "dialogs/ChoosePlaceDialog.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "pages/PropertyPageCellHistory.h"
#include "pages/PropertyPageDialogOptions1.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Text.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/ui/BoxQueue.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlDescription.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/dialogs/DialogScript.h"
#include "shell/AppConnMgr.h"
#include "shell/WindowMain.h"

namespace {

using namespace plat::ui;

// Expected texts go through the translator the program itself uses, so the checks hold for
// whichever language is loaded.
std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CRegistrySettings& Store() {
    return *CRegistrySettings::GetInstance();
}

// The phone and the settings store outlive a test, so whatever a test changes in them is put back
// in TearDown.
class OptionPagesOnProgramTest : public ScriptedDialogTest {
protected:
    void SetUp() override {
        ScriptedDialogTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // asked for here.
        if (HasFatalFailure())
            return;
        m_locationMode = Store().GetDWORD(Settings::kLocationMode);
    }
    void TearDown() override {
        // Runs even after a failed SetUp; the phone, the settings and the page table are put back
        // before the base takes its environment down.
        PutPhoneIn(1001, 10);
        Store().SetDWORD(Settings::kLocationMode, m_locationMode);
        Store().SetBinaryValue(Settings::kPin, {});
        CPropertySheetDialogOptions::ResetPages();
        ScriptedDialogTest::TearDown();
    }

    // Cell and LAC change in a single update, so no state with only one of them new is seen. The
    // phone's own work is waited for first and the window messages after it, so a move is handled
    // before the next one begins.
    static void PutPhoneIn(int cellId, int lac) {
        ASSERT_TRUE(plat::SimulatedPhone::Get().Update([&](plat::PhoneState& state) {
            state.cellId = cellId;
            state.lac = lac;
        }));
        ASSERT_TRUE(plat::SimulatedPhone::Get().WaitIdle());
        TestDriver::RunUntilIdle();
    }
    // Column 1 holds the cell id as text. The result is -1 when no row matches, which fails a
    // comparison with a real row number.
    static int RowOf(HWND list, const std::wstring& cell) {
        const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row)
            if (TestDriver::ListRowText(list, row).at(1) == cell)
                return row;
        return -1;
    }

private:
    // This default is what TearDown writes back if SetUp stops before reading the store.
    std::uint32_t m_locationMode = 1;
};

// The tab of a page in the options sheet on show.
int TabOf(int page) {
    // The cast is unchecked, so call this only while the options sheet is the current sheet.
    return static_cast<CPropertySheetDialogOptions*>(CPropertySheetDialog::GetCurrentSheet())
        ->TabIndexOf(page);
}

// The steps are queued first and run one after another as their windows open, once the soft key
// after them is pressed. They capture locals by reference, so they must all have run before the
// body ends.
TEST_F(OptionPagesOnProgramTest, MovesBecomeRowsTheMenuBindsTheLacAndTheSimPinIsStoredSealed) {
    // Set before the program object exists, so it starts in this mode; the binding is later looked
    // up by LAC.
    Store().SetDWORD(Settings::kLocationMode, 0);
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    // The sheet opens at its first page built: the pages before the cell history page are not under test.
    CPropertySheetDialogOptions::InstallPage(CPropertySheetDialogOptions::kPageProfiles, {});
    const HWND main = app.GetMainWindow()->GetHandle();
    ShowWindow(main, SW_SHOWNORMAL);
    TestDriver::RunUntilIdle();
    // Built without an id; Insert gives the record its key, which is compared with the stored
    // binding at the end.
    CStrPlace home(L"Home", L"At home", L"place_home.png", CStrPlace::kNoId);
    CDB::GetInstance()->GetPlaces()->Insert(home);
    // Two moves with different LACs: 777 ends in row 0 and 1234 in row 1. Binding LAC 56 must then
    // change row 1 alone.
    PutPhoneIn(1234, 56);
    PutPhoneIn(777, 57);

    script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CWindowMain::kCommandOptions)); });
    // Declared outside the steps because the first options step fills it and the second one reads
    // it.
    HWND list{};
    script.On(T(L"OPTIONS"), [&](HWND frame) {
        // The sheet opens at its first page, the Main page.
        CTestSheet::TapTab(frame, TabOf(CPropertySheetDialogOptions::kPageCellHistory));
        const HWND page = PropertySheetActivePage(frame);
        list = GetDlgItem(page, CPropertyPageCellHistory::kList);
        ASSERT_TRUE(IsWindow(list));
        EXPECT_EQ(RowOf(list, L"777"), 0) << "newest first";
        EXPECT_EQ(RowOf(list, L"1234"), 1);
        EXPECT_EQ(TestDriver::ListRowText(list, 1).at(3), T(L"UNKNOWN"));
        // The program runs on the real clock, where a hold cannot be timed: the row, then the soft key's
        // Location sub-menu.
        EXPECT_TRUE(TestDriver::TapListCell(list, 1, 0));
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script.OnAny([](HWND) {
        TestDriver::Key(VK_DOWN);
        TestDriver::Key(VK_RIGHT);
    });
    script.OnAny(
        [](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CPropertyPageCellHistory::kAssignCommand)); });
    // The row of the new place is not fixed, so it is searched by name; the tap alone makes the
    // choice.
    script.On(CChoosePlaceDialog::kTemplates.ForPage(), [&](HWND dialog) {
        const HWND places = GetDlgItem(dialog, CChoosePlaceDialog::kList);
        const int count = static_cast<int>(SendMessage(places, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            if (TestDriver::ListRowText(places, row).at(0) == L"Home") {
                EXPECT_TRUE(TestDriver::TapListCell(places, row, 0));
            }
        }
    });
    // Runs when the sheet is back on top after the place dialog.
    script.On(T(L"OPTIONS"), [&](HWND frame) {
        EXPECT_EQ(TestDriver::ListRowText(list, 1).at(3), L"Home");
        EXPECT_EQ(TestDriver::ListRowText(list, 0).at(3), T(L"UNKNOWN"));

        CTestSheet::TapTab(frame, TabOf(CPropertySheetDialogOptions::kPageOptions1));
        const HWND options1 = PropertySheetActivePage(frame);
        ASSERT_TRUE(TestDriver::TapControl(options1, CPropertyPageDialogOptions1::kPinEdit));
        TestDriver::TypeText(L"4321");
        // Four typed digits must show as exactly four stars between the quotes.
        EXPECT_NE(
            DescribeControl(GetDlgItem(options1, CPropertyPageDialogOptions1::kPinEdit)).find("\"****\""),
            std::string::npos);
        CTestSheet::TapTab(frame, TabOf(CPropertySheetDialogOptions::kPageOptions2));
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_TRUE(TestDriver::SoftKey(1));
    TestDriver::RunUntilIdle();
    // Without this check, a step whose window never opened would skip its expectations unnoticed.
    EXPECT_TRUE(script.Finished());

    std::unique_ptr<CStrLocation> lac = CreateLocationRecord();
    lac->SetValue(56);
    ASSERT_TRUE(CDB::GetInstance()->GetLocationTable()->FindAndFill(*lac));
    EXPECT_EQ(lac->GetPlace(), home.GetKey());

    // The buffer is larger than needed; size receives the stored length, and the resize keeps the
    // unused zeros out of the search and the unsealing.
    std::vector<std::uint8_t> sealed(100);
    std::uint32_t size = 0;
    ASSERT_EQ(Store().QueryValue(Settings::kPin, sealed, size), 0);
    sealed.resize(size);
    // In UTF-16LE "4321" is the eight bytes 34 00 33 00 32 00 31 00; search returns the end when
    // that run is nowhere in the stored value.
    const std::vector<std::uint8_t> plain = plat::WideToUtf16Le(L"4321");
    EXPECT_EQ(std::search(sealed.begin(), sealed.end(), plain.begin(), plain.end()), sealed.end());
    // Unsealing works in place: count goes in as the sealed length and comes back as the plain
    // one, so only that many bytes are read.
    std::size_t count = sealed.size();
    ASSERT_TRUE(VornUtils::Desencriptar(sealed, count));
    EXPECT_EQ(plat::Utf16LeToWide(std::span<const std::uint8_t>(sealed.data(), count)), L"4321");
    EXPECT_EQ(app.GetPhoneMgr().GetPin(), L"4321");
}

} // namespace
