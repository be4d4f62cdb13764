// The place dialogs and the options sheet on the started program, driven only through taps, keys, soft
// keys and the box responder: a new place with its icon and whole-day period, as the device tool then
// lists it; the place chooser offering it; and Menu, Options opening the sheet over the main window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DialogEnvironment.h"
#include "PageFixture.h"
#include "data/StrPlace.h"
#include "dialogs/ChoosePlaceDialog.h"
#include "dialogs/PlaceDialog.h"
#include "foundation/OwnNotifications.h"
#include "foundation/Translator.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/ui/BoxQueue.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/dialogs/DialogScript.h"
#include "shell/AppConnMgr.h"
#include "shell/WindowMain.h"
#include "windows/ButtonOwnCurrentLocation.h"

namespace {

using namespace plat::ui;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

class PlaceDialogOverMainWindowTest : public ScriptedDialogTest {
protected:
    void TearDown() override {
        CPropertySheetDialogOptions::ResetPages();
        ScriptedDialogTest::TearDown();
    }
};

TEST_F(PlaceDialogOverMainWindowTest, ANewPlaceWithItsIconIsStoredOfferedAndTheSheetOpensFromTheMenu) {
    CAppConnMgr app;
    ASSERT_TRUE(app.InitGUI());
    CWindowMain* window = app.GetMainWindow();
    const HWND main = window->GetHandle();
    ShowWindow(main, SW_SHOWNORMAL);
    TestDriver::RunUntilIdle();
    const int house = IndexOfPlaceIcon(L"place_home.png");
    ASSERT_GE(house, 0);

    // A new place, as the main window and the Profiles page open it.
    CStrPlace place;
    int customise = -5;
    CPlaceDialog dialog(main, CPlaceDialog::kTemplates.ForDialog(), &place, true, &customise);
    boxes.ExpectBox(T(L"CONFIRM CREATE DEFAULT SCHEDULE"), IDYES);
    boxes.ExpectBox(T(L"CONFIRM CUSTOMIZA ACTION"), IDNO);
    script.On(107, [&](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(main)) << "the main window waits under the dialog";
        ASSERT_TRUE(TestDriver::TapControl(dlg, CPlaceDialog::kNameEdit));
        TestDriver::TypeText(L"Home");
        ASSERT_TRUE(TestDriver::TapControl(dlg, CPlaceDialog::kDescriptionEdit));
        TestDriver::TypeText(L"My flat");
        ASSERT_TRUE(TestDriver::TapControl(dlg, CPlaceDialog::kChangeIconButton));
        EXPECT_TRUE(TestDriver::SoftKey(1));
    });
    script.On(153, [&](HWND dlg) {
        EXPECT_TRUE(TestDriver::TapListCell(GetDlgItem(dlg, CChoosePlaceDialog::kList), house, 0));
    });
    script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CPlaceDialog::kSaveCommand)); });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(customise, 0);
    EXPECT_TRUE(IsWindowEnabled(main));

    int code = -1;
    const std::string listing = DialogEnvironment::RunDeviceTool({"places"}, code);
    EXPECT_EQ(code, 0);
    const std::string home =
        "place " + std::to_string(place.GetKey()) + " \"Home\" (My flat)\n  image: place_home.png\n";
    EXPECT_NE(listing.find(home), std::string::npos) << listing;
    EXPECT_NE(listing.find("period \"All day\" 00:00-00:00 (id "), std::string::npos) << listing;

    // The place chooser offers it, and never the default place.
    CChoosePlaceDialog chooser(main, CChoosePlaceDialog::kTemplates.ForDialog());
    script.On(153, [&](HWND dlg) {
        const HWND list = GetDlgItem(dlg, CChoosePlaceDialog::kList);
        int homeRow = -1;
        const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            LVITEM item;
            item.mask = LVIF_PARAM;
            item.iItem = row;
            SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
            EXPECT_NE(item.lParam, CStrPlace::kDefaultPlaceId);
            if (TestDriver::ListRowText(list, row).at(0) == L"Home")
                homeRow = row;
        }
        ASSERT_GE(homeRow, 0);
        EXPECT_TRUE(TestDriver::TapListCell(list, homeRow, 0));
    });
    ASSERT_EQ(chooser.DoModal(), 1);
    EXPECT_EQ(chooser.GetChosenKey(), place.GetKey());
    EXPECT_EQ(chooser.GetChosenName(), L"Home");

    // Menu, Options: the sheet over the disabled main window at its Main page.
    CNotePage* shown = nullptr; // lives while the sheet does, inside OpenOptionsSheet
    int sheetsShown = 0;
    CPropertySheetDialogOptions::InstallPage(CPropertySheetDialogOptions::kPageMain,
                                             [&](CPropertySheetDialogOptions& sheet) {
                                                 auto page = std::make_unique<CNotePage>(&sheet, L"Main");
                                                 shown = page.get();
                                                 return std::unique_ptr<CPropertyPage>(std::move(page));
                                             });
    script.OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CWindowMain::kCommandOptions)); });
    script.On(T(L"OPTIONS"), [&](HWND frame) {
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(PropertySheetActivePage(frame), shown->GetHWND());
        EXPECT_FALSE(IsWindowEnabled(main));
        EXPECT_EQ(shown->setActiveCalls, 1);
        ++sheetsShown;
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_TRUE(TestDriver::SoftKey(1));
    TestDriver::RunUntilIdle();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(sheetsShown, 1);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetFocus(), window->GetPlaceButton()->GetHWND());
}

} // namespace
